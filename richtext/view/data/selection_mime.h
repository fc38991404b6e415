// The one builder that writes the selection of a document into a QMimeData, for the clipboard and for dragging.
#pragma once

#include "platform/colors.h"

#include <QByteArray>

#include <vector>

class QMimeData;
class TCustomDVFormattedData;
class TDVBackground;

// The forms of a selection: DVF with its 4-byte length, RTF, plain text, and the selected picture
// (an image, or the bytes of an enhanced metafile).
enum TDVMimeFormat { dvmfDVF, dvmfRTF, dvmfText, dvmfImage };
using TDVMimeFormats = std::vector<TDVMimeFormat>;

// The MIME type of an enhanced metafile.
inline constexpr char DVMetafileMimeType[] = "image/x-emf";

// Writes the selection of Data in each of Formats, in that order. A form whose writer fails, and a
// picture that cannot be carried, are left out, so the receiver never gets half a document.
void DVWriteSelectionMime(TCustomDVFormattedData& Data, const TDVMimeFormats& Formats, TColor Color,
    TDVBackground* Background, QMimeData& Mime);

// The DVF of the selection behind a 4-byte little-endian count of its bytes; empty when writing failed.
QByteArray DVSelectionDVFBlock(TCustomDVFormattedData& Data, TColor Color, TDVBackground* Background);
