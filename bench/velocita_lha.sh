#!/usr/bin/env bash
# Times the installer's LHA reader beside lhasa on one large -lh5- archive
# of mixed, compressible data (about 200 MB unpacked), and prints the ratio
# lhasa time / our time (above 1: we are faster) and each tool's peak
# resident memory beside the archive's size.
#
#   bench/velocita_lha.sh BUILD_FOLDER [MB]     (default 200)
#
# The build folder must already hold bin/qz_lha_estrai: the script builds
# nothing, so it measures exactly the build it is given. Both tools extract
# the same archive into a fresh folder on the same file system (TMPDIR, or
# /tmp); each is run three times and its best time kept.
set -euo pipefail
if [ "$#" -lt 1 ]; then
  echo "uso: $0 CARTELLA_BUILD [MB]" >&2
  exit 2
fi
nostro=$(realpath -m "$1")/bin/qz_lha_estrai
mb=${2:-200}
[ -x "$nostro" ] || { echo "manca $nostro: cmake --build $1 --target qz_lha_estrai" >&2; exit 1; }
for t in jlha lhasa /usr/bin/time; do command -v "$t" >/dev/null || { echo "manca $t: tools/prepara.sh" >&2; exit 1; }; done

lavoro=$(mktemp -d "${TMPDIR:-/tmp}/velocita-lha-XXXXXX")
trap 'rm -rf "$lavoro"' EXIT
mkdir "$lavoro/dati"
cd "$lavoro/dati"

# The mix: numbered text lines, base64 of random bytes (text that compresses
# to about three quarters), long runs, and a little incompressible data.
quarto=$((mb * 1024 * 1024 / 4))
{ seq 1 100000000 || true; } | head -c $((quarto + quarto / 2)) > numeri.txt
{ head -c $((quarto * 3 / 4)) /dev/urandom | base64 -w 76 || true; } | head -c "$quarto" > base64.txt
for i in $(seq 1 64); do head -c $((quarto / 64)) /dev/zero | tr '\0' "\\$(printf '%03o' $((i + 32)))"; done > corse.bin
head -c $((quarto / 2)) /dev/urandom > casuale.bin
cd ..

echo "dati: $(du -sm dati | cut -f1) MB; compressione -lh5- con jlha..."
(cd dati && jlha a2o5 ../prova.lzh numeri.txt base64.txt corse.bin casuale.bin >/dev/null)
echo "archivio: $(du -m prova.lzh | cut -f1) MB"

migliore() {
    local best=""
    for _ in 1 2 3; do
        rm -rf "$lavoro/uscita" && mkdir "$lavoro/uscita"
        local t0 t1
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        t1=$(date +%s.%N)
        best=$(echo "$t0 $t1 $best" | awk '{t = $2 - $1; if ($3 == "" || t < $3) print t; else print $3}')
    done
    echo "$best"
}

# Peak resident memory in MB of one more extraction.
picco() {
    rm -rf "$lavoro/uscita" && mkdir "$lavoro/uscita"
    /usr/bin/time -f %M -o "$lavoro/picco" "$@" >/dev/null 2>&1
    awk '{printf "%.0f", $1 / 1024}' "$lavoro/picco"
}

ours=$(migliore "$nostro" "$lavoro/prova.lzh" "$lavoro/uscita")
ours_mb=$(picco "$nostro" "$lavoro/prova.lzh" "$lavoro/uscita")
for f in numeri.txt base64.txt corse.bin casuale.bin; do
    cmp -s "dati/$f" "uscita/$f" || { echo "qz_lha_estrai: $f diverso" >&2; exit 1; }
done
theirs=$(migliore lhasa "xqfw=$lavoro/uscita" "$lavoro/prova.lzh")
theirs_mb=$(picco lhasa "xqfw=$lavoro/uscita" "$lavoro/prova.lzh")
for f in numeri.txt base64.txt corse.bin casuale.bin; do
    cmp -s "dati/$f" "uscita/$f" || { echo "lhasa: $f diverso" >&2; exit 1; }
done

awk -v mb="$(du -sm dati | cut -f1)" -v o="$ours" -v l="$theirs" -v om="$ours_mb" \
    -v lm="$theirs_mb" -v am="$(du -m prova.lzh | cut -f1)" 'BEGIN {
    printf "qz_lha_estrai: %.2f s (%.0f MB/s), memoria massima %d MB\n", o, mb / o, om
    printf "lhasa:         %.2f s (%.0f MB/s), memoria massima %d MB\n", l, mb / l, lm
    printf "rapporto lhasa/nostro: %.2f; archivio %d MB, nostra memoria oltre: %d MB\n", l / o, am, om - am
}'
