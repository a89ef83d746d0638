#!/usr/bin/env bash
# Runs a command on a private virtual X server (Xvfb, drawn by Mesa's
# software renderer) and exits with the command's status. The server picks
# its own free display number (-displayfd), so any number of these can run
# at once, as CTest's parallel jobs do; xvfb-run -a can race for one.
set -u
if [ "$#" -eq 0 ]; then
  echo "uso: $0 COMANDO [ARGOMENTI...]" >&2
  exit 2
fi

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$cartella/schermo" 2>"$cartella/errori" &
server=$!

# The server writes its display number and a line end once it is ready.
for _ in $(seq 1 200); do
  if grep -q . "$cartella/schermo" 2>/dev/null && [ "$(tail -c1 "$cartella/schermo" | od -An -c | tr -d ' ')" = '\n' ]; then
    break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "[xvfb] il server non parte:" >&2
    cat "$cartella/errori" >&2
    exit 1
  fi
  sleep 0.05
done
numero=$(head -n1 "$cartella/schermo")
if [ -z "$numero" ]; then
  echo "[xvfb] il server non ha dato il suo schermo" >&2
  kill "$server" 2>/dev/null
  exit 1
fi

DISPLAY=":$numero" "$@"
esito=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$esito"
