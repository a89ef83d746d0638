#!/usr/bin/env bash
# The pictures of every look and filter drawn by two builds (built
# beforehand: this script builds nothing), each on a private Xvfb with the
# same frames, set side by side: for each picture, how many pixels differ
# and by how much at most. A change made for speed should show none, or a
# code here and there where float rounding tips a dither or a mask edge.
#
#   bench/confronta_quadro.sh /tmp/base-quadro/build build
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -ne 2 ]; then
  echo "uso: $0 CARTELLA_BUILD_PRIMA CARTELLA_BUILD_DOPO" >&2
  exit 2
fi
for cartella in "$@"; do
  [ -x "$cartella/bin/quadro_immagini" ] || { echo "manca $cartella/bin/quadro_immagini" >&2; exit 1; }
done

lavoro=$(mktemp -d "${TMPDIR:-/tmp}/confronta-quadro-XXXXXX")
trap 'rm -rf "$lavoro"' EXIT
mkdir "$lavoro/prima" "$lavoro/dopo"
tools/con_xvfb.sh "$1/bin/quadro_immagini" "$lavoro/prima"
tools/con_xvfb.sh "$2/bin/quadro_immagini" "$lavoro/dopo"
"$2/bin/quadro_immagini" --confronta "$lavoro/prima" "$lavoro/dopo"
