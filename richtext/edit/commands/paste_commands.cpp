// Pasting: the clipboard's formats tried in order (a DVF fragment, RTF, text, picture files, a picture), each paste one undo group; pictures at the caret.
#include "richtext/edit/control/custom_doc_view_edit.h"

#include "platform/beep.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/paste/mime_text.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/view/data/drop_target.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

namespace {

// The text of Data as a picture's name; empty when not asked for or when Data has no text.
QByteArray TextAsPictureName(const QMimeData& Data, bool TextAsName)
{
    QString text;
    return TextAsName && TDVDropTarget::GetAsTextW(Data, text) ? text.toUtf8() : QByteArray();
}

// Whether Data holds the format. Text comes as Unicode on this platform: the 8-bit form is the
// same text, and present with it. The text the toolkit makes of a list of links is not text of
// its own.
bool HoldsFormat(const QMimeData& Data, TDVDragDropFormat Format)
{
    // dvddURL leads to false: links are never reported as a format of their own. A metafile counts
    // only if it can actually be fetched, not merely because its name is listed.
    switch (Format) {
    case dvddDVF: return Data.hasFormat(DVClipboardMimeType(dvcfDVF));
    case dvddRTF: return Data.hasFormat(DVClipboardMimeType(dvcfRTF));
    case dvddText:
    case dvddUnicodeText: {
        QString text;
        return TDVDropTarget::GetAsTextW(Data, text) && !DVTextRepeatsUrls(Data, text);
    }
    case dvddBitmap:
        return Data.hasImage() || Data.hasFormat(QStringLiteral("image/png")) || Data.hasFormat(QStringLiteral("image/bmp"));
    case dvddMetafile: return TDVDropTarget::GetAsMetafile(Data) != nullptr;
    case dvddFiles: return !TDVDropTarget::GetAsFiles(Data).isEmpty();
    case dvddURL: break;
    }
    return false;
}

} // namespace

// The item is complete before it enters the document: palette data first, then Setup, both inside
// the build step of InsertNewItem. Properties set by Setup are therefore part of the insertion and
// not later changes to it. If the insertion is refused, neither runs and the local pointer frees
// the item.
bool TCustomDocViewEdit::InsertPictureItem(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, TDVVAlign VAlign,
    bool Hot, const std::function<void(TCustomDVItemInfo& Item)>& Setup)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (top != this)
        return top->InsertPictureItem(Name, std::move(gr), VAlign, Hot, Setup);
    TDVEditDVData* data = EditDVData();
    // Both kinds are held through the plain picture type, so the steps below are the same for a
    // hot picture.
    std::unique_ptr<TDVGraphicItemInfo> item = Hot
        ? std::make_unique<TDVHotGraphicItemInfo>(data, std::move(gr), VAlign)
        : std::make_unique<TDVGraphicItemInfo>(data, std::move(gr), VAlign);
    return InsertNewItem(Name, [&](TDVRawByteString&) {
        item->UpdatePaletteInfo(data->GetDoInPaletteMode(), true, data->GetDVPalette(), data->GetDVLogPalette());
        if (Setup)
            Setup(*item);
        return std::move(item);
    });
}

bool TCustomDocViewEdit::InsertPicture(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, TDVVAlign VAlign)
{
    return InsertPictureItem(Name, std::move(gr), VAlign, false, nullptr);
}

bool TCustomDocViewEdit::InsertHotPicture(const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, TDVVAlign VAlign)
{
    return InsertPictureItem(Name, std::move(gr), VAlign, true, nullptr);
}

bool TCustomDocViewEdit::CanPasteDVF() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && HoldsFormat(*mime, dvddDVF);
}

bool TCustomDocViewEdit::CanPasteRTF() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && HoldsFormat(*mime, dvddRTF);
}

// The one query here that also asks ReadOnly; the others answer from the clipboard alone. A
// clipboard without data gives false.
bool TCustomDocViewEdit::CanPasteFormat(TDVDragDropFormat Format) const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return !ReadOnly() && mime && HoldsFormat(*mime, Format);
}

bool TCustomDocViewEdit::CanPaste() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return false;
    // dvddUnicodeText is left out because HoldsFormat answers it exactly as dvddText. A format
    // added to Paste needs an entry here as well, or CanPaste will not report it.
    for (const TDVDragDropFormat format : {dvddDVF, dvddRTF, dvddText, dvddBitmap, dvddMetafile, dvddFiles})
        if (HoldsFormat(*mime, format))
            return true;
    return false;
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
        // The handler may paste by itself and clear doDefault to stop the built-in paste. The
        // clipboard is read only after it returns, so content it puts there is what gets pasted.
        if (OnPaste)
            OnPaste(RootEditor(), doDefault);
        if (!doDefault)
            return;
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        if (!mime)
            return;
        // The document's own format is final: once it is present, no other format is tried,
        // whatever PasteDVF returns.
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
            // Group mode gathers the RTF attempt and the text after it into this one sequence, so
            // a single undo takes back both. It has to be switched off and the sequence ended on
            // each way out, the exception included.
            data->SetUndoGroupMode(true);
            bool done = false;
            try {
                bool taken = false;
                // Reading and placing are separate answers. RTF that was read but placed nothing
                // gives true with taken false, so the text is tried; if there is no text either,
                // done stays false and the pictures below get their turn.
                done = (PasteRTFFragment(*mime, taken) && taken) || (hasText && PasteTextW(*mime));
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
        // False means there were no files or none of them gave a picture, and then the clipboard's
        // own image is tried.
        if (PasteGraphicFiles(*mime, false, false))
            return;
        if (HoldsFormat(*mime, dvddBitmap)) {
            PasteBitmap(*mime, false);
            return;
        }
        PasteMetafile(*mime, false);
    } catch (const std::exception& e) {
        // The failure ends here with a log line and a beep; callers of Paste do not see standard
        // exceptions raised by the steps above.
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

// The result says whether there was RTF and it was read; Taken says whether it put anything into
// the document. Paste needs both to decide if the text should follow. Without a stream or read
// properties nothing is touched and both are false.
bool TCustomDocViewEdit::PasteRTFFragment(const QMimeData& Data, bool& Taken)
{
    Taken = false;
    std::unique_ptr<TDVMemoryStream> stream = TDVDropTarget::GetAsStream(Data, DVClipboardMimeType(dvcfRTF));
    TDVRTFReadProperties* properties = EditDVData()->GetRTFReadProperties();
    if (!stream || !properties)
        return false;
    QByteArray html;
    // The base path comes from the HTML form of the same clipboard content, if there is one. It
    // lives in the document's shared read properties, so it must be set before the fragment is
    // read and cleared on both ways out, or a later RTF read would inherit it.
    if (TDVDropTarget::GetAsTextA(Data, DVClipboardMimeType(dvcfHTML), html))
        properties->BasePath = DVBasePathFromHtml(html);
    bool inserted = false;
    try {
        inserted = InsertFragmentEd(*stream, true, Taken);
    } catch (...) {
        properties->BasePath.clear();
        throw;
    }
    properties->BasePath.clear();
    // Either report counts: the fragment's own flag or the success of the insertion.
    Taken = Taken || inserted;
    return true;
}

bool TCustomDocViewEdit::PasteRTF(const QMimeData& Data)
{
    bool taken = false;
    // The result is true for RTF that was read, even if it placed nothing; a caller that needs to
    // know calls PasteRTFFragment.
    return PasteRTFFragment(Data, taken);
}

bool TCustomDocViewEdit::PasteTextW(const QMimeData& Data)
{
    if (TCustomDocViewEdit* top = TopLevelEditor(); top != this)
        return top->PasteTextW(Data);
    QString text;
    // Asked again although Paste has already asked, because this method can also be called
    // directly.
    if (!BeforeChange(false) || !TDVDropTarget::GetAsTextW(Data, text))
        return false;
    // Set before InsertTextW so that the flag is in the state while the text goes in.
    EditDVData()->State.Include(dvstDoNotClearCurTag);
    InsertTextW(text, false);
    return true;
}

bool TCustomDocViewEdit::PasteTextA(const QMimeData& Data)
{
    if (TCustomDocViewEdit* top = TopLevelEditor(); top != this)
        return top->PasteTextA(Data);
    QString text;
    if (!BeforeChange(false) || !TDVDropTarget::GetAsTextW(Data, text))
        return false;
    // The 8-bit form of the text: the current style's code page, where characters it lacks are "?".
    TDVEditDVData* data = EditDVData();
    const int codePage = data->GetStyleCodePage(CurTextStyleNo());
    // If the conversion to the code page yields no value, the Latin-1 form of the text is inserted
    // instead.
    InsertTextA(DVWideToCodePage(codePage, text).value_or(text.toLatin1()), false);
    return true;
}

bool TCustomDocViewEdit::PasteGraphicFiles(const QMimeData& Data, bool FileNamesAsNames, bool StoreFileNames)
{
    if (TCustomDocViewEdit* top = TopLevelEditor(); top != this)
        return top->PasteGraphicFiles(Data, FileNamesAsNames, StoreFileNames);
    const QStringList files = TDVDropTarget::GetAsFiles(Data);
    // The files are checked first, so a clipboard without them neither asks for a change nor opens
    // an undo group.
    if (files.isEmpty() || !BeforeChange(false))
        return false;
    TDVEditDVData* data = EditDVData();
    data->BeginUndoSequence(dvutInsert, true);
    // Each picture is an insertion of its own; group mode joins them into one undo step. With
    // three files of which the second is a text document, two pictures go in, the result is true,
    // and one undo removes both.
    data->SetUndoGroupMode(true);
    bool result = false;
    for (const QString& file : files) {
        // A file that is not a picture is passed over.
        DVAllowPictureAllocations();
        QImageReader reader(file);
        const QImage image = reader.read();
        if (image.isNull())
            continue;
        try {
            // The name, when asked for, is the file string as the clipboard gave it, in UTF-8, not
            // a shortened title.
            if (InsertPicture(FileNamesAsNames ? file.toUtf8() : QByteArray(), std::make_unique<TDVBitmapGraphic>(image),
                    dvvaBaseline)) {
                result = true;
                if (StoreFileNames)
                    SetCurrentItemExtraStrProperty(dvespImageFileName, file, true);
            }
        } catch (const std::exception& e) {
            // One failed picture does not stop the rest, and the loop still reaches the lines that
            // close the undo group.
            qWarning("A pasted picture was not inserted: %s", e.what());
        }
    }
    data->SetUndoGroupMode(false);
    data->EndUndoSequence();
    return result;
}

bool TCustomDocViewEdit::PasteBitmap(const QMimeData& Data, bool TextAsName)
{
    if (TCustomDocViewEdit* top = TopLevelEditor(); top != this)
        return top->PasteBitmap(Data, TextAsName);
    const QImage image = TDVDropTarget::GetAsBitmap(Data);
    // The image is fetched before BeforeChange is asked, so a clipboard without one leaves the
    // document alone.
    if (image.isNull() || !BeforeChange(false))
        return false;
    return InsertPicture(TextAsPictureName(Data, TextAsName), std::make_unique<TDVBitmapGraphic>(image), dvvaBaseline);
}

bool TCustomDocViewEdit::PasteMetafile(const QMimeData& Data, bool TextAsName)
{
    if (TCustomDocViewEdit* top = TopLevelEditor(); top != this)
        return top->PasteMetafile(Data, TextAsName);
    std::unique_ptr<TDVMetafileGraphic> metafile = TDVDropTarget::GetAsMetafile(Data);
    if (!metafile || !BeforeChange(false))
        return false;
    // Settled before the size is read, so width and height come from the metafile in its final
    // state.
    if (metafile->Inch == 0)
        metafile->Inch = 1440;
    // The metafile cannot be drawn here: its size goes with the picture, which keeps its place.
    const int width = metafile->Width(), height = metafile->Height();
    // Width and height were copied out beforehand because the metafile is moved away in this call.
    // The lambda may hold them by reference since it runs before InsertPictureItem returns.
    return InsertPictureItem(TextAsPictureName(Data, TextAsName), std::move(metafile), dvvaBaseline, false,
        [&](TCustomDVItemInfo& Item) {
            Item.SetExtraIntProperty(dvepImageWidth, width);
            Item.SetExtraIntProperty(dvepImageHeight, height);
        });
}
