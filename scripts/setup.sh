#!/usr/bin/env bash
# Installs the Debian packages Burrow needs, skipping what is already there (a second run costs nothing).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  libsdl2-dev libx11-dev libepoxy-dev libglm-dev libbullet-dev nlohmann-json3-dev libstb-dev libcli11-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  xvfb xauth libgl1-mesa-dri xdotool x11-utils desktop-file-utils
  clang libclang-rt-14-dev llvm
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
