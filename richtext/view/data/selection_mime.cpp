/*
 * Turns the selection of a document into MIME data, one requested form at a time.
 * DVWriteSelectionMime goes through the formats and has the document save each one into memory;
 * DVF, RTF and a picture are stored only when there is a result. The bytes are built completely
 * before they reach the MIME data.
 */
#include "richtext/view/data/selection_mime.h"

#include "richtext/model/support/clipboard_formats.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/view/format/formatted_data.h"

#include <QBuffer>
#include <QMimeData>
#include <QtEndian>

namespace {

QByteArray SelectionRTF(TCustomDVFormattedData& Data, TColor Color, TDVBackground* Background)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may have left part of the RTF in the buffer, so an empty array is returned in
    // its place.
    if (!Data.SaveRTFToStream(buffer, QString(), true, 0, Color, Background, nullptr, nullptr, nullptr, nullptr,
            nullptr, 0, true, nullptr, nullptr))
        return {};
    return bytes;
}

void WriteImage(TCustomDVFormattedData& Data, QMimeData& Mime)
{
    const TDVGraphic* graphic = Data.GetSelectedImage();
    if (!graphic)
        return;
    // A metafile travels as its own bytes or not at all; one that is not enhanced is not turned
    // into an image instead.
    if (const auto* metafile = dynamic_cast<const TDVMetafileGraphic*>(graphic)) {
        if (metafile->Enhanced())
            Mime.setData(QString::fromLatin1(DVMetafileMimeType), metafile->Data());
        return;
    }
    const QImage image = graphic->ToImage();
    if (!image.isNull())
        Mime.setImageData(image);
}

} // namespace

QByteArray DVSelectionDVFBlock(TCustomDVFormattedData& Data, TColor Color, TDVBackground* Background)
{
    // Four bytes are reserved for the length, which is known only after saving, and the DVF is
    // written behind them. A DVF of 100 bytes gives 104 bytes starting with 100, 0, 0, 0.
    QByteArray bytes(4, '\0');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    buffer.seek(4);
    if (!Data.SaveDVFToStream(buffer, true, Color, Background, nullptr))
        return {};
    qToLittleEndian<quint32>(quint32(bytes.size() - 4), bytes.data());
    return bytes;
}

void DVWriteSelectionMime(TCustomDVFormattedData& Data, const TDVMimeFormats& Formats, TColor Color,
    TDVBackground* Background, QMimeData& Mime)
{
    for (const TDVMimeFormat format : Formats) {
        switch (format) {
        case dvmfDVF:
            if (const QByteArray block = DVSelectionDVFBlock(Data, Color, Background); !block.isEmpty())
                Mime.setData(DVClipboardMimeType(dvcfDVF), block);
            break;
        case dvmfRTF:
            if (const QByteArray rtf = SelectionRTF(Data, Color, Background); !rtf.isEmpty())
                Mime.setData(DVClipboardMimeType(dvcfRTF), rtf);
            break;
        case dvmfText:
            // The text is requested in its Unicode form and must be decoded by the matching
            // function.
            Mime.setText(DVURawToWide(Data.GetSelTextR(true)));
            break;
        case dvmfImage:
            WriteImage(Data, Mime);
            break;
        }
    }
}
