#!/usr/bin/env bash
# Remakes the generated seeds of the rtf_reader fuzz target in fuzz/corpus/rtf_reader/:
#   ours_*.rtf         every sample document of the RTF export tests, as our writer writes it;
#   libreoffice_*.rtf  LibreOffice's RTF of those files and of the flat-ODF samples in
#                      fuzz/rtf_reader_sources/ (lists, tables, notes, a picture, Cyrillic);
#   libreoffice_reading/lo_*.rtf  LibreOffice's RTF of the flat-ODF documents in
#                      fuzz/rtf_reader_sources/reading/, and beside every RTF file of that folder
#                      (hand_*.rtf are written by hand) LibreOffice's text export of it (*.txt),
#                      which the reader's text tests compare with.
# Needs a build in build/ (or $PELMAR_BUILD_DIR) with test_richtext_model, and soffice.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELMAR_BUILD_DIR:-$root/build}
out=$root/fuzz/corpus/rtf_reader
reading=$out/libreoffice_reading
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
office() { soffice -env:UserInstallation=file://"$work/profile" --headless --norestore "$@"; }
PELMAR_RTF_SEED_DIR=$work/ours QT_QPA_PLATFORM=offscreen "$build/tests/test_richtext_model" \
  --gtest_filter=RtfFiles.WritesTheSamplesAsReaderSeeds
cp "$work"/ours/*.rtf "$out/"
mkdir -p "$work/in"
cp "$root"/fuzz/rtf_reader_sources/*.fodt "$work/in/"
cp "$work"/ours/*.rtf "$work/in/"
office --convert-to rtf --outdir "$work/out" "$work"/in/*
for f in "$work"/out/*.rtf; do cp "$f" "$out/libreoffice_$(basename "$f")"; done
office --convert-to rtf --outdir "$work/reading" "$root"/fuzz/rtf_reader_sources/reading/*.fodt
for f in "$work"/reading/*.rtf; do cp "$f" "$reading/lo_$(basename "$f")"; done
office --convert-to 'txt:Text (encoded):UTF8' --outdir "$reading" "$reading"/*.rtf
