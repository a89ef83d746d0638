#!/usr/bin/env bash
# Runs each test executable of a build folder whole, as one process, with
# the cases CTest knows of it, its emulator (the window tests' private Xvfb),
# its environment and its working folder, as CTest would run them one by
# one. CTest gives every case a process of its own, so a fixture that leaves
# state behind for the next case, or a case that depends on another having
# run first, shows up only here. Further arguments go to every executable:
#
#   tools/prova_intere.sh build
#   tools/prova_intere.sh build-O0 --gtest_shuffle --gtest_repeat=2
#
# LAVORI (default 4) executables run at a time. Each one's output goes to
# CARTELLA/prove_intere/NAME.log; the script prints each one's time and
# status and the failed cases, and exits 1 when any executable failed.
set -uo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -lt 1 ]; then
  echo "uso: $0 CARTELLA_BUILD [ARGOMENTI_GTEST...]" >&2
  exit 2
fi
cartella=$(realpath "$1")
shift
lavori=${LAVORI:-4}
command -v jq >/dev/null || { echo "manca jq: tools/prepara.sh" >&2; exit 2; }

elenco=$(ctest --test-dir "$cartella" --show-only=json-v1) || exit 2
registro="$cartella/prove_intere"
rm -rf "$registro"
mkdir -p "$registro"

# One line per executable run: the command without its case filter, the
# environment and the working folder it shares with its cases, and the
# cases' filters joined into one. An executable registered twice with
# different environments (the GLSL 1.20 run) stays two runs.
gruppi=$(jq -c '
  [.tests[] | {
     comando: [.command[] | select(startswith("--gtest_filter=") | not)],
     filtro: ([.command[] | select(startswith("--gtest_filter=")) | ltrimstr("--gtest_filter=")]
              | first // "*"),
     ambiente: [.properties[]? | select(.name == "ENVIRONMENT") | .value[]],
     cartella: ([.properties[]? | select(.name == "WORKING_DIRECTORY") | .value] | first // ".")
   }]
  | group_by([.comando, .ambiente, .cartella])[]
  | {comando: .[0].comando, ambiente: .[0].ambiente, cartella: .[0].cartella,
     filtro: (map(.filtro) | join(":"))}' <<<"$elenco")

# Runs one group; writes its log, and a status line for the summary.
esegui_gruppo() {
  local gruppo=$1 n=$2 extra=("${@:3}")
  local -a comando ambiente
  mapfile -t comando < <(jq -r '.comando[]' <<<"$gruppo")
  mapfile -t ambiente < <(jq -r '.ambiente[]' <<<"$gruppo")
  local dove filtro nome
  dove=$(jq -r '.cartella' <<<"$gruppo")
  filtro=$(jq -r '.filtro' <<<"$gruppo")
  nome=$(basename "$(printf '%s\n' "${comando[@]}" | grep -m1 '/bin/')")
  [ "${#ambiente[@]}" -gt 0 ] && nome="$nome+env$n"
  local t0 t1 esito
  t0=$(date +%s.%N)
  (cd "$dove" && env "${ambiente[@]}" "${comando[@]}" "--gtest_filter=$filtro" "${extra[@]}") \
    >"$registro/$nome.log" 2>&1
  esito=$?
  t1=$(date +%s.%N)
  awk -v n="$nome" -v e="$esito" -v a="$t0" -v b="$t1" \
    'BEGIN { printf "%-28s %s %7.1f s\n", n, (e == 0 ? "ok     " : "FALLITO"), b - a }' \
    >"$registro/$nome.esito"
}

inizio=$(date +%s.%N)
n=0
while IFS= read -r gruppo; do
  n=$((n + 1))
  while [ "$(jobs -rp | wc -l)" -ge "$lavori" ]; do wait -n; done
  esegui_gruppo "$gruppo" "$n" "$@" &
done <<<"$gruppi"
wait
fine=$(date +%s.%N)

falliti=0
for f in "$registro"/*.esito; do
  cat "$f"
  if grep -q FALLITO "$f"; then
    falliti=1
    log="${f%.esito}.log"
    # The shuffled order's seeds (--gtest_random_seed repeats one).
    grep -o "with a seed of [0-9]*" "$log" | sed 's/^/    /'
    grep -E '^\[  FAILED  \] .*\([0-9]+ ms\)$' "$log" | sort -u | sed 's/^/    /'
    tail -n 3 "$log" | sed 's/^/    | /'
  fi
done
awk -v a="$inizio" -v b="$fine" 'BEGIN { printf "totale: %.1f s\n", b - a }'
exit "$falliti"
