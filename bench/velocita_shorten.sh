#!/usr/bin/env bash
# Times our Shorten decoding beside ffmpeg's on the same large stream and
# prints the ratio ffmpeg time / our time (above 1: we are faster). Both
# read the stream and write the PCM to /dev/null; best of a few runs each.
#   bench/velocita_shorten.sh BUILD_FOLDER [SECONDS_OF_AUDIO] [RUNS]
# The build folder must already hold bin/qz_shorten_decodifica: the script
# builds nothing, so it measures exactly the build it is given.
set -euo pipefail
if [ "$#" -lt 1 ]; then
  echo "uso: $0 CARTELLA_BUILD [SECONDI_DI_AUDIO] [GIRI]" >&2
  exit 2
fi
driver=$(realpath -m "$1")/bin/qz_shorten_decodifica
secondi=${2:-300}
giri=${3:-5}
[ -x "$driver" ] || { echo "manca $driver: cmake --build $1 --target qz_shorten_decodifica" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "manca ffmpeg: tools/prepara.sh" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$driver" --crea "$tmp/grande.shn" "$secondi"

# Same samples from both first (ours carry the 44-byte WAVE header).
"$driver" "$tmp/grande.shn" "$tmp/nostro.raw"
ffmpeg -nostdin -v error -f shn -i "$tmp/grande.shn" -f s16le -y "$tmp/ffmpeg.raw"
if ! cmp -s <(tail -c +45 "$tmp/nostro.raw") "$tmp/ffmpeg.raw"; then
  echo "velocita_shorten: i campioni differiscono da quelli di ffmpeg" >&2
  exit 1
fi
rm -f "$tmp/nostro.raw" "$tmp/ffmpeg.raw"

migliore() {
  local meglio=""
  for _ in $(seq "$giri"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    local d=$((t1 - t0))
    if [ -z "$meglio" ] || [ "$d" -lt "$meglio" ]; then meglio=$d; fi
  done
  echo "$meglio"
}

nostro=$(migliore "$driver" "$tmp/grande.shn" /dev/null)
loro=$(migliore ffmpeg -nostdin -v error -f shn -i "$tmp/grande.shn" -f s16le -y /dev/null)
awk -v n="$nostro" -v f="$loro" -v s="$secondi" 'BEGIN {
  printf "Shorten, %d s stereo 16-bit: nostro %.3f s, ffmpeg %.3f s, rapporto ffmpeg/nostro %.2f\n", s, n / 1e9, f / 1e9, f / n
}'
