// Pasting: the clipboard's formats tried in order (a DVF fragment, RTF, text, picture files, a picture), each paste one undo group; pictures at the caret.
#include "richtext/edit/control/custom_doc_view_edit.h"

#include "platform/beep.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/paste/mime_text.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/memory_stream.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/view/data/drop_target.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

bool TCustomDocViewEdit::InsertPicture(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, TDVVAlign VAlign)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (top != this)
        return top->InsertPicture(Name, std::move(gr), VAlign);
    TDVEditDVData* data = EditDVData();
    auto item = std::make_unique<TDVGraphicItemInfo>(data, std::move(gr), VAlign);
    return InsertNewItem(Name, [&](TDVRawByteString&) {
        item->UpdatePaletteInfo(data->GetDoInPaletteMode(), true, data->GetDVPalette(), data->GetDVLogPalette());
        return std::move(item);
    });
}

bool TCustomDocViewEdit::CanPasteDVF() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(DVClipboardMimeType(dvcfDVF));
}

bool TCustomDocViewEdit::CanPasteRTF() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(DVClipboardMimeType(dvcfRTF));
}

bool TCustomDocViewEdit::CanPaste() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return false;
    return mime->hasFormat(DVClipboardMimeType(dvcfDVF)) || mime->hasFormat(DVClipboardMimeType(dvcfRTF))
        || mime->hasText() || mime->hasImage() || !TDVDropTarget::GetAsFiles(*mime).isEmpty();
}

void TCustomDocViewEdit::Paste()
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (top != this) {
        top->Paste();
        return;
    }
    if (!BeforeChange(false))
        return;
    try {
        bool doDefault = true;
        if (OnPaste)
            OnPaste(RootEditor(), doDefault);
        if (!doDefault)
            return;
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        if (!mime)
            return;
        if (mime->hasFormat(DVClipboardMimeType(dvcfDVF))) {
            PasteDVF(*mime);
            return;
        }
        // Text on this platform's clipboard is Unicode: an 8-bit style takes it in its own code page.
        QString text;
        const bool hasText = TDVDropTarget::GetAsTextW(*mime, text) && !DVTextRepeatsUrls(*mime, text);
        if (mime->hasFormat(DVClipboardMimeType(dvcfRTF))) {
            // RTF that placed nothing gives way to the text, in the one group that deleted the selection.
            TDVEditDVData* data = EditDVData();
            data->BeginUndoSequence(dvutInsert, true);
            data->SetUndoGroupMode(true);
            bool done = false;
            try {
                done = PasteRTF(*mime) || (hasText && PasteTextW(*mime));
            } catch (...) {
                data->SetUndoGroupMode(false);
                data->EndUndoSequence();
                throw;
            }
            data->SetUndoGroupMode(false);
            data->EndUndoSequence();
            if (done)
                return;
        } else if (hasText) {
            PasteTextW(*mime);
            return;
        }
        if (PasteGraphicFiles(*mime, false))
            return;
        if (mime->hasImage()) {
            PasteBitmap(*mime);
            return;
        }
        // A metafile goes in as it is (shown as an invalid picture until metafiles can be drawn).
        if (std::unique_ptr<TDVMetafileGraphic> metafile = TDVDropTarget::GetAsMetafile(*mime))
            InsertPicture(QByteArray(), std::move(metafile), dvvaBaseline);
    } catch (const std::exception& e) {
        qWarning("Paste failed: %s", e.what());
        EditDVData()->Beep();
    }
}

bool TCustomDocViewEdit::PasteDVF(const QMimeData& Data)
{
    std::unique_ptr<TDVMemoryStream> stream = TDVDropTarget::GetAsStream(Data, DVClipboardMimeType(dvcfDVF));
    if (!stream) {
        EditDVData()->Beep();
        return false;
    }
    return InsertDVFFromStreamEd(*stream);
}

bool TCustomDocViewEdit::PasteRTF(const QMimeData& Data)
{
    std::unique_ptr<TDVMemoryStream> stream = TDVDropTarget::GetAsStream(Data, DVClipboardMimeType(dvcfRTF));
    TDVRTFReadProperties* properties = EditDVData()->GetRTFReadProperties();
    if (!stream || !properties)
        return false;
    QByteArray html;
    if (TDVDropTarget::GetAsTextA(Data, DVClipboardMimeType(dvcfHTML), html))
        properties->BasePath = DVBasePathFromHtml(html);
    bool taken = false, result = false;
    try {
        result = InsertFragmentEd(*stream, true, taken);
    } catch (...) {
        properties->BasePath.clear();
        throw;
    }
    properties->BasePath.clear();
    return result || taken;
}

bool TCustomDocViewEdit::PasteTextW(const QMimeData& Data)
{
    QString text;
    if (!BeforeChange(false) || !TDVDropTarget::GetAsTextW(Data, text))
        return false;
    EditDVData()->State.Include(dvstDoNotClearCurTag);
    InsertTextW(text, false);
    return true;
}

bool TCustomDocViewEdit::PasteGraphicFiles(const QMimeData& Data, bool FileNamesAsNames)
{
    const QStringList files = TDVDropTarget::GetAsFiles(Data);
    if (files.isEmpty() || !BeforeChange(false))
        return false;
    TDVEditDVData* data = EditDVData();
    data->BeginUndoSequence(dvutInsert, true);
    data->SetUndoGroupMode(true);
    bool result = false;
    for (const QString& file : files) {
        // A file that is not a picture is passed over.
        QImageReader reader(file);
        const QImage image = reader.read();
        if (image.isNull())
            continue;
        try {
            result = InsertPicture(FileNamesAsNames ? file.toUtf8() : QByteArray(),
                         std::make_unique<TDVBitmapGraphic>(image), dvvaBaseline)
                || result;
        } catch (const std::exception& e) {
            qWarning("A pasted picture was not inserted: %s", e.what());
        }
    }
    data->SetUndoGroupMode(false);
    data->EndUndoSequence();
    return result;
}

bool TCustomDocViewEdit::PasteBitmap(const QMimeData& Data)
{
    const QImage image = TDVDropTarget::GetAsBitmap(Data);
    if (image.isNull() || !BeforeChange(false))
        return false;
    return InsertPicture(QByteArray(), std::make_unique<TDVBitmapGraphic>(image), dvvaBaseline);
}
