// Picture files: the graphic class a file name stands for, its default extension, and reading a file that may hold a picture.
#pragma once

#include "richtext/model/graphics/bmp_codec.h"

#include <QByteArray>
#include <QString>

#include <optional>

class TDVGraphic;

// No picture file is read beyond the most bytes a picture within the limits takes.
inline constexpr long long DVMaxPictureFileBytes = DVMaxPictureBytes;

// The stored graphic class of a picture file by its extension ("TBitmap" for .bmp); empty for
// formats without one here.
QString DVGraphicClassOfFile(const QString& Path);
// The extension, without the point, under which a graphic is saved ("bmp", "jpg", "ico", "emf", "wmf").
QString DVGraphicDefaultExtension(const TDVGraphic& Graphic);
// The bytes of a regular local file no larger than a picture may be; nullopt for anything else
// (devices, pipes, folders, missing or oversized files).
std::optional<QByteArray> DVReadPictureFile(const QString& Path);
