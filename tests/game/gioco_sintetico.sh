#!/bin/sh
# Builds the synthetic game's archive, shaped as the published one (a
# "GrandBrumeAGAr7/" tree with the game, its four disk libraries, the
# player's preferences, a saved game and an empty folder), and the source
# of the record of expected values that the end-to-end executable links.
#   gioco_sintetico.sh OUT GAME LIBRARY TOOL
set -eu
out=$1
gioco=$2
libreria=$3
strumento=$4

rm -rf "$out/albero"
r="$out/albero/GrandBrumeAGAr7"
mkdir -p "$r/libs" "$r/SavedGames" "$r/Vuota"
cp "$gioco" "$r/Brume"
for nome in chunkyfonts iff req z; do
  cp "$libreria" "$r/libs/$nome.library"
done
printf 'Language: English\nPlayer1Name: Prova\n' > "$r/Brume.prefs"
printf 'partita' > "$r/SavedGames/Partita1"
# Fixed times, so that the same inputs give the same archive.
find "$out/albero" -exec touch -h -d '2026-01-01 00:00:00' {} +
rm -f "$out/GrandBrumeAGAr6.lha"
(cd "$out/albero" && jlha a ../GrandBrumeAGAr6.lha GrandBrumeAGAr7 > /dev/null)
"$strumento" "$out/GrandBrumeAGAr6.lha" "$out/attesi_prova.cpp.nuovo"
mv "$out/attesi_prova.cpp.nuovo" "$out/attesi_prova.cpp"
