// Fuzzes the readers of dropped and pasted data: the input's bytes arrive as one accepted format,
// go through the drop readers and into a document, which is laid out; then the whole document is
// written back through the one builder of copied and dragged data, and its DVF must read again.
// The same data is also dropped into an editor: the drop is at most one undo group, and Undo gives
// back the editor's document to the byte.
// Byte 0 chooses the format; the rest are its bytes.
#include "fuzz/fuzz_input.h"

#include "platform/text/fixed_text_backend.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/view/data/drop_target.h"
#include "richtext/view/data/selection_mime.h"
#include "richtext/view/format/windowless_data.h"

#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QMimeData>

namespace {

constexpr TDVFOptions ReadEverything{dvfoSavePicturesBody, dvfoSaveControlsBody, dvfoLoadBack, dvfoSaveTextStyles,
    dvfoSaveParaStyles, dvfoLoadLayout};

// A laid-out document that reads and writes DVF with every option.
class TFuzzDocument : public TDVWindowlessData
{
public:
    using TDVWindowlessData::TDVWindowlessData;
    TDVFOptions GetDVFOptions() const override { return ReadEverything; }
};

std::shared_ptr<TFixedTextBackend> Backend()
{
    static auto backend = std::make_shared<TFixedTextBackend>();
    return backend;
}

// The formats a document accepts, as the clipboard and drag and drop carry them.
const char* const Formats[] = {"application/x-docview-format", "text/rtf", "text/plain", "text/html", "text/uri-list",
    "application/x-qt-image", "image/png", "image/bmp", "image/x-emf"};

void ReadInto(TFuzzDocument& Doc, TDVRootData& Root, const QMimeData& Data, const QString& Format)
{
    if (Format == DVClipboardMimeType(dvcfDVF)) {
        if (std::unique_ptr<TDVMemoryStream> stream = TDVDropTarget::GetAsStream(Data, Format)) {
            TColor color = clNone;
            Root.LoadDVFFromStream(*stream, color, nullptr, nullptr);
            if (Root.ItemCount() <= 2000)
                Doc.DrainFrom(&Root);
        }
    } else if (Format == DVClipboardMimeType(dvcfRTF)) {
        if (std::unique_ptr<TDVMemoryStream> stream = TDVDropTarget::GetAsStream(Data, Format))
            Doc.LoadRTFFromStream(*stream);
    } else if (Format == "text/plain") {
        QString text;
        if (TDVDropTarget::GetAsTextW(Data, text))
            Doc.AddTextNLW(text.left(20000), 0, 0, 0, false);
    } else if (Format == "text/uri-list") {
        for (const QString& file : TDVDropTarget::GetAsFiles(Data))
            Doc.AddNL(file, 0, 0);
    } else if (Format == "text/html") {
        QByteArray text;
        if (TDVDropTarget::GetAsTextA(Data, Format, text))
            Doc.AddTextNLA(text.left(20000), 0, 0, 0, 0);
    } else if (Format == "image/x-emf") {
        if (std::unique_ptr<TDVMetafileGraphic> metafile = TDVDropTarget::GetAsMetafile(Data))
            Doc.AddPictureEx("metafile", std::move(metafile), 0, dvvaBaseline);
    } else {
        const QImage image = TDVDropTarget::GetAsBitmap(Data);
        if (!image.isNull() && image.width() <= 2000 && image.height() <= 2000)
            Doc.AddPictureEx("picture", std::make_unique<TDVBitmapGraphic>(image), 0, dvvaBaseline);
    }
}

} // namespace

// The font configuration library that fonts load keeps allocations for the whole process, which
// leak checking at its end would report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const QString format = QString::fromLatin1(Formats[input.Byte() % std::size(Formats)]);
    const QByteArray bytes = input.Rest();

    QMimeData mime;
    if (format == "application/x-qt-image")
        mime.setImageData(QImage::fromData(bytes));
    else
        mime.setData(format, bytes);

    DVSetPixelsPerInchOverride(96);
    TDVStyle sheet;
    TDVRootData root(&sheet);
    root.DVFOptions = ReadEverything;
    TFuzzDocument doc(&sheet);
    doc.Canvas.SetTextBackend(Backend());
    doc.AreaWidth = 300;
    ReadInto(doc, root, mime, format);
    doc.Format(false);

    // The whole document written as it is copied and dragged; its DVF reads back.
    doc.SelectAll();
    QMimeData written;
    DVWriteSelectionMime(doc, {dvmfDVF, dvmfRTF, dvmfText, dvmfImage}, clNone, nullptr, written);
    if (doc.ItemCount() > 0) {
        std::unique_ptr<TDVMemoryStream> stream = TDVDropTarget::GetAsStream(written, DVClipboardMimeType(dvcfDVF));
        FuzzCheck(stream != nullptr, "the DVF of a selection is written");
        TFuzzDocument again(&sheet);
        TColor color = clNone;
        FuzzCheck(again.LoadDVFFromStream(*stream, color, nullptr, nullptr), "the DVF of a selection reads back");
        FuzzCheck(again.ItemCount() > 0, "the DVF of a selection holds items");
    }

    // Dropped into an editor between "ab" and "cd".
    {
        TDocViewEdit editor;
        editor.SetTextBackend(Backend());
        editor.SetStyle(&sheet);
        editor.resize(300, 200);
        editor.AcceptDragDropFormats = TDVDragDropFormats::FromBits(255);
        editor.AddNL(QStringLiteral("abcd"), 0, 0);
        editor.Format();
        const auto dvf = [&] {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            editor.SaveDVFToStream(buffer, false);
            return buffer.data();
        };
        const QByteArray before = dvf();
        const QPoint at(25, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.viewport(), &enter);
        if (enter.isAccepted()) {
            QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(editor.viewport(), &drop);
        }
        TDVEditDVData& data = *editor.EditDVData();
        FuzzCheck(data.UndoList->Count() <= 1, "a drop is one undo group");
        if (data.UndoList->Count() == 1)
            editor.Undo();
        FuzzCheck(dvf() == before, "Undo gives back the editor's document");
    }
    DVSetPixelsPerInchOverride(0);
    return 0;
}
