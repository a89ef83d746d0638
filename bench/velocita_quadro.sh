#!/usr/bin/env bash
# The presentation's cost on Mesa's software renderer: runs bench_finestra
# of each build folder given (built beforehand: this script builds
# nothing) on a private Xvfb, and prints for every look and filter its CPU
# time per frame and its ratio to the plain textured quad of the same run,
# and the CRT chain's ratio to mode 0 at 1280 x 960 (also for a frame of
# line-doubled rows). Folders side by side,
# e.g. a build of the commit before a change beside the current one:
#
#   bench/velocita_quadro.sh /tmp/base-quadro/build build
#
# Every folder runs with the same LP_NUM_THREADS (default 4) and the same
# repetitions (RIPETIZIONI, default 3, the median kept); each ratio comes
# from one process, so both of its figures see the same machine load.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$#" -eq 0 ]; then
  echo "uso: $0 CARTELLA_BUILD [CARTELLA_BUILD...]" >&2
  exit 2
fi
for cartella in "$@"; do
  [ -x "$cartella/bin/bench_finestra" ] || { echo "manca $cartella/bin/bench_finestra" >&2; exit 1; }
done

export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
ripetizioni=${RIPETIZIONI:-3}
lavoro=$(mktemp -d "${TMPDIR:-/tmp}/velocita-quadro-XXXXXX")
trap 'rm -rf "$lavoro"' EXIT

n=0
for cartella in "$@"; do
  n=$((n + 1))
  tools/con_xvfb.sh "$cartella/bin/bench_finestra" --benchmark_format=csv \
    --benchmark_repetitions="$ripetizioni" --benchmark_report_aggregates_only=true \
    >"$lavoro/$n.csv" 2>"$lavoro/$n.err" || { cat "$lavoro/$n.err" >&2; exit 1; }
done

echo "LP_NUM_THREADS=$LP_NUM_THREADS, mediana di $ripetizioni; ms di CPU per quadro (rapporto)"
# The medians' CPU column, by benchmark name without its measuring suffix;
# each look over the quad of its own run, mode 4 over mode 0 at 1280 x 960.
awk -F, -v n="$n" -v nomi="$*" '
  FNR == 1 { f++ }
  $1 ~ /^"/ && $1 !~ /_(mean|stddev|cv)"$/ {
    nome = $1; gsub(/"/, "", nome); sub(/\/process_time.*$/, "", nome)
    if (!(nome in visto)) { visto[nome] = 1; ordine[++k] = nome }
    cpu[f, nome] = $4
  }
  END {
    split(nomi, cartelle, " ")
    printf "%-22s", ""
    for (i = 1; i <= n; i++) printf " %24s", cartelle[i]
    printf "\n"
    for (j = 1; j <= k; j++) {
      nome = ordine[j]
      printf "%-22s", nome
      for (i = 1; i <= n; i++) {
        base = nome ~ /^Grande/ ? cpu[i, "Grande/modo:0/doppie:0"] : cpu[i, "Quadrato"]
        if (nome ~ /^Grande\/modo:4/ || nome !~ /^(Quadrato|Grande)/)
          printf " %12.2f (%7.2fx)", cpu[i, nome], (base > 0 ? cpu[i, nome] / base : 0)
        else
          printf " %12.2f %10s", cpu[i, nome], ""
      }
      printf "\n"
    }
  }' $(for i in $(seq 1 "$n"); do echo "$lavoro/$i.csv"; done)
