// Reads a PCM wave file into mono samples at a chosen rate, for the cue's output stream.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Samples of a RIFF wave file with 8- or 16-bit integer PCM (any channel count, mixed down to
// mono), resampled linearly to Rate, in -1..1. Empty when the data are not such a file.
std::optional<std::vector<float>> DecodeWaveSamples(const QByteArray& data, int Rate);

// The samples of the wave file at path; throws EWorkstationError naming the file when it is
// missing or not a PCM wave file.
std::vector<float> ReadWaveSamples(const QString& path, int Rate);
