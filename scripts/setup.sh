#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Does nothing when all are present,
# so it is cheap to call before every build. Arguments name further packages that one command
# needs beyond these (the fuzzing and the build comparison need clang).
#
#   bash scripts/setup.sh [package ...]
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  liblua5.1-0-dev lua5.1 libtolua++5.1-dev
  zlib1g-dev libexpat1-dev libcurl4-openssl-dev libspeex-dev libtinyxml-dev
  libxml2-dev
  libfreetype-dev
  libfontconfig-dev
  fonts-liberation2
  libjpeg62-turbo-dev
  libbullet-dev
  libegl-dev libopengl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  glslang-dev libspirv-cross-c-shared-dev
  libsdl2-dev
  libopenal-dev libvorbis-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libsodium-dev
  python3
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
