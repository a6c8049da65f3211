#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (and those named as arguments), and
# nothing when they are all there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
  libembree-dev  # the light map bench's anchor for its shadow rays (the bench only)
  libjpeg62-turbo-dev libmeshoptimizer-dev
  libopenal-dev libsndfile1-dev libenet-dev
  libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core libxcb1-dev
  xvfb  # the editor's test of a SIGTERM while a report's window is up runs it on a display of its own
  exfat-fuse exfatprogs  # the pictures' tests on an exFAT folder mounted as a USB stick is
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
