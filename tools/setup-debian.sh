#!/usr/bin/env bash
# Installs what building, playing and testing Caldrune needs on Debian 12 (as root or via sudo).
set -euo pipefail
PACKAGES=(
    build-essential cmake pkg-config git python3
    libsdl2-dev libglew-dev libjsoncpp-dev libstb-dev libvorbis-dev
    libassimp-dev libimgui-dev
    libgtest-dev libbenchmark-dev libbullet-dev
    clang libclang-rt-14-dev clang-format
    xvfb xauth x11-utils xdotool libgl1-mesa-dri mesa-utils sox
    vorbis-tools sound-theme-freedesktop
    fonts-dejavu-core
)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
