#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Safe to run again: apt-get skips what is already there. Needs root (or sudo).
set -euo pipefail

PACCHETTI=(
  g++ clang libclang-rt-14-dev cmake ninja-build
  libsdl2-dev libgl-dev libimgui-dev libstb-dev libfreetype-dev libespeak-ng-dev espeak-ng-data zlib1g-dev
  zenity xvfb xauth libgl1-mesa-dri
  gcc-m68k-linux-gnu binutils-m68k-linux-gnu
  libgtest-dev libgmock-dev libbenchmark-dev
  lhasa jlha-utils ffmpeg time jq valgrind
  fonts-lato fonts-noto-color-emoji
  # The launcher's Japanese and symbol fonts (see external/kiln/CMakeLists.txt).
  fonts-vlgothic fonts-symbola
)

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi

mancanti=()
for p in "${PACCHETTI[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    mancanti+=("$p")
  fi
done

if [ "${#mancanti[@]}" -gt 0 ]; then
  echo "[prepara] da installare: ${mancanti[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${mancanti[@]}"
fi

# Final check: every package must now be installed.
errori=0
for p in "${PACCHETTI[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    echo "[prepara] pacchetto non installato: $p" >&2
    errori=1
  fi
done
exit "$errori"
