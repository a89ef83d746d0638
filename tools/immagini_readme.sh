#!/usr/bin/env bash
# Remakes the README's two pictures from a build, each taken by the
# program's own screenshot commands on a private Xvfb (tools/con_xvfb.sh):
#   docs/launcher.png  the launcher's page, by the script driver's "shot:"
#                      command (RUR_SCRIPT)
#   docs/gioco.png     the game's screen: the synthetic game the tests use
#                      (the real game's archive is not part of the project),
#                      installed with --installa and started, its frame saved
#                      by AMIGA_FOTO
# ffmpeg then cuts each to a small palette so the repository stays light.
#   tools/immagini_readme.sh [BUILD]     BUILD: the build folder, build/ by default
set -euo pipefail
cd "$(dirname "$0")/.."
radice=$PWD
build=$(realpath "${1:-build}")
uscita=$radice/docs

cmake --build "$build" -j4 --target grandbrume grandbrume-prova kiln_fonts

lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT

# Each program runs from a copy in the work folder: it reads its fonts and
# writes its settings and install beside itself, and the build's folder
# stays as it was.
mkdir -p "$lavoro/launcher" "$lavoro/gioco" "$uscita"
cp "$build/bin/grandbrume" "$lavoro/launcher/"
cp -r "$build/bin/assets" "$lavoro/launcher/"
cp "$build/bin/grandbrume-prova" "$lavoro/gioco/"

# The launcher's page at a common window size; a few frames first, so the
# fonts are built and the page is laid out.
(cd "$lavoro/launcher" &&
  RUR_SCRIPT="size:1100x720;wait:20;shot:$lavoro/launcher.png;quit" \
    "$radice/tools/con_xvfb.sh" ./grandbrume --launcher > registro.txt 2>&1) ||
  { cat "$lavoro/launcher/registro.txt" >&2; exit 1; }
[ -s "$lavoro/launcher.png" ] || { echo "[immagini] nessuna foto del launcher" >&2; exit 1; }

# The synthetic game, installed as a player's archive is (with an empty
# modifications file) and started; its frame once its window is filled.
printf 'QZMOD1\nF' > "$lavoro/gioco/qz_modifiche.bin"
(cd "$lavoro/gioco" &&
  ./grandbrume-prova --installa "$build/gioco_sintetico/GrandBrumeAGAr6.lha" > registro.txt 2>&1 &&
  AMIGA_QUADRI=300 AMIGA_FOTO=8 "$radice/tools/con_xvfb.sh" ./grandbrume-prova >> registro.txt 2>&1) ||
  { cat "$lavoro/gioco/registro.txt" >&2; exit 1; }
[ -s "$lavoro/gioco/foto_8.bmp" ] || { echo "[immagini] nessuna foto del gioco" >&2; exit 1; }

# The page cut to 800 pixels across, the frame at its 640 x 512; 64 colours, no dither
# (flat fills compress best).
piccola() {
  ffmpeg -loglevel error -y -i "$1" -vf \
    "scale=$3:-1:flags=lanczos,split[a][b];[a]palettegen=max_colors=64:stats_mode=full[p];[b][p]paletteuse=dither=none" \
    -frames:v 1 "$2"
}
piccola "$lavoro/launcher.png" "$uscita/launcher.png" 800
piccola "$lavoro/gioco/foto_8.bmp" "$uscita/gioco.png" 640
ls -l "$uscita/launcher.png" "$uscita/gioco.png"
