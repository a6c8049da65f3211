#!/usr/bin/env bash
# Copies a sample world once into the user's data folder: a folder that is already there (the
# user may have saved into it) is left exactly as it is.
#   scripts/install-sample.sh <sample folder> <target folder>
set -euo pipefail
source_folder=$1
target=$2
[ -e "$target" ] && exit 0
mkdir -p "$(dirname "$target")"
staging=$(mktemp -d "$(dirname "$target")/.sample-XXXXXX")
trap 'rm -rf "$staging"' EXIT
cp "$source_folder"/*.wld "$source_folder"/LICENSE "$staging"/
cp -r "$source_folder"/bitmaps "$staging"/
chmod 755 "$staging"
# A rename into place: a copy cut short never looks like an installed sample.
mv -T "$staging" "$target" 2>/dev/null || true
