// JPEG decoding and encoding through libjpeg, with an error manager that never ends the process.
#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a JPEG file into an RGB32 image. Any error or warning of the decoder (a truncated or
// corrupt stream included) and a size beyond the picture limits raise EInvalidGraphic.
QImage DVDecodeJPEG(const QByteArray& Data);
// Reads only the size from the header; raises EInvalidGraphic like DVDecodeJPEG.
QSize DVJPEGSize(const QByteArray& Data);
// Encodes an image (alpha dropped) as a baseline JPEG of the given quality (1..100).
QByteArray DVEncodeJPEG(const QImage& Image, int Quality = 90);
