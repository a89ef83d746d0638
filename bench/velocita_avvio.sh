#!/usr/bin/env bash
# Times the synthetic game's start to its first frame (headless, one frame)
# through two builds side by side: each installs the synthetic archive with
# its own program, then the two start in turn, pinned to one core, and the
# median of each is printed with the ratio A/B (above 1: B is faster).
#
#   bench/velocita_avvio.sh BUILD_A BUILD_B [ROUNDS]   (default 21 rounds)
#
# Each build folder must already be built (grandbrume-prova and the
# synthetic archive, build/gioco_sintetico/); nothing is built here.
set -euo pipefail

[ $# -ge 2 ] || { echo "uso: $0 BUILD_A BUILD_B [GIRI]" >&2; exit 2; }
giri=${3:-21}
nucleo=${NUCLEO:-2}
command -v taskset >/dev/null || { echo "manca taskset" >&2; exit 1; }

lavoro=$(mktemp -d "${TMPDIR:-/tmp}/velocita-avvio-XXXXXX")
trap 'rm -rf "$lavoro"' EXIT

prepara() {
    local nome=$1 build
    build=$(cd "$2" && pwd)
    local programma=$build/bin/grandbrume-prova archivio=$build/gioco_sintetico/GrandBrumeAGAr6.lha
    [ -x "$programma" ] || { echo "manca $programma" >&2; exit 1; }
    [ -f "$archivio" ] || { echo "manca $archivio" >&2; exit 1; }
    mkdir -p "$lavoro/$nome/dati" "$lavoro/$nome/ram" "$lavoro/$nome/corsa"
    QZ_DATI=$lavoro/$nome/dati "$programma" --installa-originale "$archivio" \
        >"$lavoro/$nome/installa.log" 2>&1 || { echo "$nome: installazione fallita" >&2; cat "$lavoro/$nome/installa.log" >&2; exit 1; }
    echo "$programma" > "$lavoro/$nome/programma"
}

# One start in nanoseconds; the run must reach its frame.
corsa() {
    local nome=$1 programma t0 t1
    programma=$(cat "$lavoro/$nome/programma")
    t0=$(date +%s%N)
    (cd "$lavoro/$nome/corsa" && AMIGA_QUADRI=1 QZ_DATI=$lavoro/$nome/dati QZ_RAM=$lavoro/$nome/ram \
        taskset -c "$nucleo" "$programma" >"$lavoro/$nome/corsa.log" 2>&1) || true
    t1=$(date +%s%N)
    [ -f "$lavoro/$nome/corsa/quadro.bmp" ] || { echo "$nome: nessun quadro" >&2; cat "$lavoro/$nome/corsa.log" >&2; exit 1; }
    rm -f "$lavoro/$nome/corsa/quadro.bmp"
    echo $(((t1 - t0) / 1000))
}

mediana() {
    sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

prepara a "$1"
prepara b "$2"
corsa a >/dev/null
corsa b >/dev/null
for _ in $(seq 1 "$giri"); do
    corsa a >>"$lavoro/a.us"
    corsa b >>"$lavoro/b.us"
done
ma=$(mediana <"$lavoro/a.us")
mb=$(mediana <"$lavoro/b.us")
awk -v a="$ma" -v b="$mb" -v n="$giri" -v na="$1" -v nb="$2" 'BEGIN {
    printf "A %s: mediana %.1f ms (%d giri)\n", na, a / 1000, n
    printf "B %s: mediana %.1f ms\n", nb, b / 1000
    printf "rapporto A/B: %.2f\n", a / b
}'
