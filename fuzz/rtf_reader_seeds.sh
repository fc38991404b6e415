#!/usr/bin/env bash
# Remakes the LibreOffice-written seeds of the rtf_reader fuzz target: LibreOffice saves as RTF the
# flat-ODF samples of fuzz/rtf_reader_sources/ and the RTF files of our writer given as arguments.
#   fuzz/rtf_reader_seeds.sh [our.rtf ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/fuzz/corpus/rtf_reader
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
cp "$root"/fuzz/rtf_reader_sources/*.fodt "$work/in/"
for f in "$@"; do cp "$f" "$work/in/ours_$(basename "$f")"; done
soffice -env:UserInstallation=file://"$work/profile" --headless --norestore --convert-to rtf --outdir "$work/out" "$work"/in/*
for f in "$work"/out/*.rtf; do cp "$f" "$out/libreoffice_$(basename "$f")"; done
