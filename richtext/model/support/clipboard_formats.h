// The clipboard formats the engine offers and accepts: their registered names and the MIME types the clipboard carries them under.
#pragma once

#include <QString>

enum TDVClipboardFormat { dvcfDVF, dvcfRTF, dvcfURL, dvcfHTML };

// "DocView Format", "Rich Text Format", "UniformResourceLocator", "HTML Format".
QString DVClipboardFormatName(TDVClipboardFormat Format);
// The MIME type of a format on the clipboard and in drag and drop.
QString DVClipboardMimeType(TDVClipboardFormat Format);
