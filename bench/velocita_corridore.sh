#!/usr/bin/env bash
# The guest runner of two builds side by side: the same guest programs (the
# differential tests' CRC and sorting programs, from the second build's
# guest folder) through each build's build/bin/amiga-prova, pinned to one
# core, the two builds alternated run by run, with the debugging tools on
# (as a headless run has them) and off (AMIGA_PROVA_SENZA_DEBUG; a runner
# that does not know it runs as it always does). Prints the median time of
# each, and the same with the runner's own start-up and exit taken off
# (the median of a program that returns at once, bench_vuoto), and the
# ratios first/second (above 1: the second build is faster). Builds
# nothing: both folders must hold amiga-prova, the second the guest
# programs too.
#   bench/velocita_corridore.sh BUILD_A BUILD_B [RUNS] [CPU]
# e.g. git worktree add /tmp/eac49b9 eac49b9, built there, then
#   bench/velocita_corridore.sh /tmp/eac49b9/build build 31 3
# With MISURA=istruzioni each run is counted instead, once, by callgrind:
# host instructions of the whole run, of the run less the start-up, and
# per guest instruction (the program's count, from the second build's
# bench_m68k_programmi). Counts do not depend on what else the machine
# runs, as times do.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "uso: $0 CARTELLA_BUILD_A CARTELLA_BUILD_B [GIRI] [CPU]" >&2
  exit 2
fi
a=$(realpath "$1")
b=$(realpath "$2")
giri=${3:-31}
cpu=${4:-2}
programmi=(bench_vuoto differenziale_crc differenziale_ordina)

for cartella in "$a" "$b"; do
  [ -x "$cartella/bin/amiga-prova" ] || { echo "manca $cartella/bin/amiga-prova" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Copies of the programs, so that the runs (which make a RAM folder beside
# the program) write into neither build.
for p in "${programmi[@]}"; do
  [ -f "$b/guest/$p/$p" ] || { echo "manca $b/guest/$p/$p" >&2; exit 1; }
  cp "$b/guest/$p/$p" "$tmp/$p"
done
cd "$tmp"

if [ "${MISURA:-tempo}" = istruzioni ]; then
  command -v valgrind >/dev/null || { echo "manca valgrind (tools/prepara.sh)" >&2; exit 1; }
  [ -x "$b/bin/bench_m68k_programmi" ] || { echo "manca $b/bin/bench_m68k_programmi" >&2; exit 1; }
  # The program's guest instructions, its final return included.
  ospite() {
    "$b/bin/bench_m68k_programmi" --benchmark_filter="$1\$" --benchmark_min_time=0.01 \
      --benchmark_format=csv 2>/dev/null |
      awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "\"istruzioni\"") k = i } NR == 2 { print $k }'
  }
  declare -A guest=([differenziale_crc]=$(ospite BM_Crc) [differenziale_ordina]=$(ospite BM_Ordina))
  conta() {
    local runner=$1 programma=$2 spenti=$3
    if [ "$spenti" = 1 ]; then export AMIGA_PROVA_SENZA_DEBUG=1; else unset AMIGA_PROVA_SENZA_DEBUG; fi
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$runner" "$tmp/$programma" 2>&1 |
      awk '/Collected :/ { print $NF }'
    unset AMIGA_PROVA_SENZA_DEBUG
  }
  echo "amiga-prova sotto callgrind; A = $a, B = $b"
  echo "istruzioni dell'host in milioni; netto = meno l'avvio (bench_vuoto); rapporto A/B"
  for spenti in 0 1; do
    if [ "$spenti" = 1 ]; then echo "strumenti di debug spenti:"; else echo "strumenti di debug accesi:"; fi
    va=$(conta "$a/bin/amiga-prova" bench_vuoto "$spenti")
    vb=$(conta "$b/bin/amiga-prova" bench_vuoto "$spenti")
    awk -v a="$va" -v b="$vb" 'BEGIN { printf "  %-22s A %8.2f  B %8.2f  rapporto %5.2f\n", "avvio (bench_vuoto)", a / 1e6, b / 1e6, a / b }'
    for p in differenziale_crc differenziale_ordina; do
      ia=$(conta "$a/bin/amiga-prova" "$p" "$spenti")
      ib=$(conta "$b/bin/amiga-prova" "$p" "$spenti")
      awk -v p="$p" -v a="$ia" -v b="$ib" -v va="$va" -v vb="$vb" -v g="${guest[$p]}" 'BEGIN {
        printf "  %-22s A %8.2f  B %8.2f  rapporto %5.2f; netto A %6.2f  B %6.2f  rapporto %5.2f;", p, a / 1e6, b / 1e6, a / b, (a - va) / 1e6, (b - vb) / 1e6, (a - va) / (b - vb)
        printf " per istruzione ospite (%d) A %5.1f  B %5.1f\n", g, (a - va) / g, (b - vb) / g
      }'
    done
  done
  exit 0
fi

# One run: its time in nanoseconds in `tempo`; its line "il programma e'
# finito (D0=n)" must be the same in both builds.
corri() {
  local runner=$1 programma=$2 spenti=$3 t0 t1 finale
  t0=$(date +%s%N)
  if [ "$spenti" = 1 ]; then
    AMIGA_PROVA_SENZA_DEBUG=1 taskset -c "$cpu" "$runner" "$tmp/$programma" >/dev/null 2>"$tmp/err" || true
  else
    taskset -c "$cpu" "$runner" "$tmp/$programma" >/dev/null 2>"$tmp/err" || true
  fi
  t1=$(date +%s%N)
  finale=$(grep "il programma e' finito" "$tmp/err" || true)
  if [ -z "$finale" ]; then
    echo "$runner $programma: il programma non e' finito" >&2
    cat "$tmp/err" >&2
    exit 1
  fi
  echo "$finale" >"$tmp/finale.$programma.$4"
  tempo=$((t1 - t0))
}

: >"$tmp/tempi"
for giro in $(seq "$giri"); do
  for spenti in 0 1; do
    for p in "${programmi[@]}"; do
      # The order of the two builds changes every round.
      if [ $((giro % 2)) = 0 ]; then ordine="a b"; else ordine="b a"; fi
      for chi in $ordine; do
        if [ "$chi" = a ]; then r="$a/bin/amiga-prova"; else r="$b/bin/amiga-prova"; fi
        corri "$r" "$p" "$spenti" "$chi"
        echo "$spenti $p $chi $tempo" >>"$tmp/tempi"
      done
      if ! cmp -s "$tmp/finale.$p.a" "$tmp/finale.$p.b"; then
        echo "$p: le due build danno risultati diversi" >&2
        exit 1
      fi
    done
  done
done

echo "amiga-prova, $giri giri alternati sulla CPU $cpu; A = $a, B = $b"
echo "tempi mediani in ms; netto = meno l'avvio (bench_vuoto); rapporto A/B"
sort -k1,1 -k2,2 -k3,3 -k4,4n "$tmp/tempi" | awk '
  { k = $1 " " $2 " " $3; v[k, ++n[k]] = $4 }
  END {
    for (k in n) { m = n[k]; med[k] = (m % 2) ? v[k, (m + 1) / 2] : (v[k, m / 2] + v[k, m / 2 + 1]) / 2 }
    split("differenziale_crc differenziale_ordina", progs, " ")
    for (s = 0; s <= 1; s++) {
      printf "strumenti di debug %s:\n", s ? "spenti" : "accesi"
      va = med[s " bench_vuoto a"]; vb = med[s " bench_vuoto b"]
      printf "  %-22s A %7.2f  B %7.2f  rapporto %5.2f\n", "avvio (bench_vuoto)", va / 1e6, vb / 1e6, va / vb
      for (i = 1; i <= 2; i++) {
        p = progs[i]; ta = med[s " " p " a"]; tb = med[s " " p " b"]
        printf "  %-22s A %7.2f  B %7.2f  rapporto %5.2f; netto A %6.2f  B %6.2f  rapporto %5.2f\n",
          p, ta / 1e6, tb / 1e6, ta / tb, (ta - va) / 1e6, (tb - vb) / 1e6, (ta - va) / (tb - vb)
      }
    }
  }'
