#!/bin/sh
# Builds the Assets tree twice from the same sources into two fresh folders, with
# different thread counts so that scheduling varies, and compares them byte for byte.
#   check-reproducible.sh <assetc binary> <assets source folder>
set -eu
assetc="$1"
sources="$2"
work=$(mktemp -d "${TMPDIR:-/tmp}/assetc-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
"$assetc" --sources "$sources" --out "$work/first" --sheets "$work/first-sheets" --jobs 4 >/dev/null
"$assetc" --sources "$sources" --out "$work/second" --sheets "$work/second-sheets" --jobs 3 >/dev/null
if ! diff -r "$work/first" "$work/second"; then
  echo "check-reproducible: the two builds differ" >&2
  exit 1
fi
echo "check-reproducible: both builds are identical ($(find "$work/first" -type f | wc -l) files)"
