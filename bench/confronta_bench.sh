#!/usr/bin/env bash
# One Google Benchmark program of two builds side by side: the program of
# each build folder run in turn (the order changing every round), pinned
# to one core, the benchmarks the filter picks; prints for each benchmark
# the median items per second of each build and the ratio second/first
# (above 1: the second build is faster). Builds nothing.
#   bench/confronta_bench.sh BUILD_A BUILD_B PROGRAM [FILTER] [RUNS] [CPU]
# e.g. the per-instruction hook loop against a build of 753bada:
#   bench/confronta_bench.sh /tmp/753bada/build build bench_m68k CicloStrettoConAggancio
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "uso: $0 CARTELLA_BUILD_A CARTELLA_BUILD_B PROGRAMMA [FILTRO] [GIRI] [CPU]" >&2
  exit 2
fi
a=$(realpath "$1")
b=$(realpath "$2")
programma=$3
filtro=${4:-.}
giri=${5:-11}
cpu=${6:-2}
for cartella in "$a" "$b"; do
  [ -x "$cartella/bin/$programma" ] || { echo "manca $cartella/bin/$programma" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Each run's CSV rows: name, items per second, tagged with the build.
: >"$tmp/righe"
for giro in $(seq "$giri"); do
  if [ $((giro % 2)) = 0 ]; then ordine="a b"; else ordine="b a"; fi
  for chi in $ordine; do
    if [ "$chi" = a ]; then cartella=$a; else cartella=$b; fi
    taskset -c "$cpu" "$cartella/bin/$programma" --benchmark_filter="$filtro" \
      --benchmark_format=csv 2>/dev/null >"$tmp/csv"
    # name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,...
    awk -F, -v chi="$chi" 'NR > 1 && $7 != "" { gsub(/"/, "", $1); print chi, $1, $7 }' \
      "$tmp/csv" >>"$tmp/righe"
  done
done

echo "$programma, $giri giri alternati sulla CPU $cpu; A = $a, B = $b"
echo "milioni di elementi al secondo, mediane; rapporto B/A"
sort -k2,2 -k1,1 -k3,3g "$tmp/righe" | awk '
  { k = $2 " " $1; v[k, ++n[k]] = $3; nomi[$2] = 1 }
  END {
    for (k in n) { m = n[k]; med[k] = (m % 2) ? v[k, (m + 1) / 2] : (v[k, m / 2] + v[k, m / 2 + 1]) / 2 }
    for (nome in nomi) {
      ka = nome " a"; kb = nome " b"
      if (!(ka in med) || !(kb in med)) { printf "  %-32s in una build sola\n", nome; continue }
      printf "  %-32s A %8.1f  B %8.1f  rapporto %5.2f\n", nome, med[ka] / 1e6, med[kb] / 1e6, med[kb] / med[ka]
    }
  }' | sort
