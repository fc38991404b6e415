#!/usr/bin/env bash
# Remakes the generated seeds of the rtf_reader fuzz target in fuzz/corpus/rtf_reader/:
#   ours_*.rtf         every sample document of the RTF export tests, as our writer writes it;
#   libreoffice_*.rtf  LibreOffice's RTF of those files and of the flat-ODF samples in
#                      fuzz/rtf_reader_sources/ (lists, tables, notes, a picture, Cyrillic).
# Needs a build in build/ (or $PELMAR_BUILD_DIR) with test_richtext_model, and soffice.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELMAR_BUILD_DIR:-$root/build}
out=$root/fuzz/corpus/rtf_reader
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PELMAR_RTF_SEED_DIR=$work/ours QT_QPA_PLATFORM=offscreen "$build/tests/test_richtext_model" \
  --gtest_filter=RtfFiles.WritesTheSamplesAsReaderSeeds
cp "$work"/ours/*.rtf "$out/"
mkdir -p "$work/in"
cp "$root"/fuzz/rtf_reader_sources/*.fodt "$work/in/"
cp "$work"/ours/*.rtf "$work/in/"
soffice -env:UserInstallation=file://"$work/profile" --headless --norestore --convert-to rtf --outdir "$work/out" "$work"/in/*
for f in "$work"/out/*.rtf; do cp "$f" "$out/libreoffice_$(basename "$f")"; done
