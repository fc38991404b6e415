// Copying the selection to the clipboard, the selected text and the selected picture.
#include "richtext/view/data/selection_mime.h"
#include "richtext/view/format/formatted_data.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

// The chosen sub-document (a table cell being edited), which copies instead of its parent.
TCustomDVFormattedData* Chosen(TCustomDVFormattedData& Data)
{
    // Null when nothing is chosen or when the chosen data is not a formatted document; the callers
    // then work on their own document.
    return dynamic_cast<TCustomDVFormattedData*>(Data.GetChosenDVData());
}

// Whether there is something to copy: an item's own selection (a table's cells), or two
// different selection ends.
bool HasSelection(const TCustomDVFormattedData& Data)
{
    // An item's own selection counts by itself, even if the two ends compared below coincide.
    if (const TCustomDVItemInfo* item = Data.PartialSelectedItem(); item && item->PartiallySelected())
        return true;
    const TDVDrawSelection s = Data.Selection();
    // A negative item number at either end means no selection. From (3, 2) to (3, 2) is empty,
    // while (3, 2) to (3, 5) is not. The ends are only compared for difference, so their order
    // does not matter here.
    return s.StartNo >= 0 && s.EndNo >= 0 && (s.StartNo != s.EndNo || s.StartOffs != s.EndOffs);
}

void PutOnClipboard(std::unique_ptr<QMimeData> Mime)
{
    // The clipboard becomes the owner of the data, so the pointer is released here and must not be
    // used afterwards.
    QGuiApplication::clipboard()->setMimeData(Mime.release());
}

// Writes one form of the selection alone to the clipboard.
void CopyOne(TCustomDVFormattedData& Data, TDVMimeFormat Format, TColor Color, TDVBackground* Background)
{
    // Leaving before anything is built keeps the present content of the clipboard when there is
    // nothing to copy.
    if (!HasSelection(Data))
        return;
    auto mime = std::make_unique<QMimeData>();
    DVWriteSelectionMime(Data, {Format}, Color, Background, *mime);
    PutOnClipboard(std::move(mime));
}

} // namespace

void TCustomDVFormattedData::Copy(TColor Color, TDVBackground* Background)
{
    // The chosen document copies without the caller's color and background. It makes the same test
    // itself, so a document chosen inside it is reached in turn.
    if (TCustomDVFormattedData* chosen = Chosen(*this))
        return chosen->Copy(clNone, nullptr);
    if (!HasSelection(*this))
        return;
    auto mime = std::make_unique<QMimeData>();
    // DoCopy gets the data before the built-in forms are written, so a form stored later under the
    // same MIME type replaces what it put there.
    DoCopy(*mime);
    DVWriteSelectionMime(*this, {dvmfDVF, dvmfText, dvmfImage, dvmfRTF}, Color, Background, *mime);
    PutOnClipboard(std::move(mime));
}

// The result tells whether automatic copying is switched on, by an option or by an assigned copy
// event, and not whether anything was copied: with an option set and nothing selected it is true
// and the clipboard is untouched.
bool TCustomDVFormattedData::CopyDef(TColor Color, TDVBackground* Background)
{
    if (TCustomDVFormattedData* chosen = Chosen(*this))
        return chosen->CopyDef(clNone, nullptr);
    const TDVOptions options = GetOptions();
    // Both text options lead to the same single text form, so setting both does not write it
    // twice.
    const bool text = options.Contains(dvoAutoCopyText) || options.Contains(dvoAutoCopyUnicodeText);
    const bool result = text || options.Contains(dvoAutoCopyDVF) || options.Contains(dvoAutoCopyImage)
        || options.Contains(dvoAutoCopyRTF) || IsAssignedCopy();
    if (!result || !HasSelection(*this))
        return result;
    TDVMimeFormats formats;
    if (options.Contains(dvoAutoCopyDVF))
        formats.push_back(dvmfDVF);
    if (text)
        formats.push_back(dvmfText);
    if (options.Contains(dvoAutoCopyImage))
        formats.push_back(dvmfImage);
    if (options.Contains(dvoAutoCopyRTF))
        formats.push_back(dvmfRTF);
    // The list of formats may be empty here, when only the copy event is assigned; the clipboard
    // then gets just what DoCopy stored.
    auto mime = std::make_unique<QMimeData>();
    DoCopy(*mime);
    DVWriteSelectionMime(*this, formats, Color, Background, *mime);
    PutOnClipboard(std::move(mime));
    return result;
}

void TCustomDVFormattedData::CopyDVF(TColor Color, TDVBackground* Background)
{
    if (TCustomDVFormattedData* chosen = Chosen(*this))
        return chosen->CopyDVF(clNone, nullptr);
    CopyOne(*this, dvmfDVF, Color, Background);
}

void TCustomDVFormattedData::CopyRTF(TColor Color, TDVBackground* Background)
{
    if (TCustomDVFormattedData* chosen = Chosen(*this))
        return chosen->CopyRTF(clNone, nullptr);
    CopyOne(*this, dvmfRTF, Color, Background);
}

void TCustomDVFormattedData::CopyText()
{
    if (TCustomDVFormattedData* chosen = Chosen(*this))
        return chosen->CopyText();
    CopyOne(*this, dvmfText, clNone, nullptr);
}

void TCustomDVFormattedData::CopyImage()
{
    if (TCustomDVFormattedData* chosen = Chosen(*this))
        return chosen->CopyImage();
    CopyOne(*this, dvmfImage, clNone, nullptr);
}

TDVRawByteString TCustomDVFormattedData::GetSelTextR(bool Unicode)
{
    if (TCustomDVFormattedData* chosen = Chosen(*this))
        return chosen->GetSelTextR(Unicode);
    if (!HasSelection(*this))
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Text written before a failure is thrown away, so the caller gets the whole selected text or
    // an empty string.
    if (!SaveTextToStream(QString(), buffer, 80, true, true, Unicode, false))
        return {};
    return bytes;
}

// Finds the one item that the selection covers completely and returns its picture, or null when
// the selection covers no single item. A selection can enclose an item from within its neighbors,
// so up to three item numbers may be involved.
const TDVGraphic* TCustomDVFormattedData::GetSelectedImage()
{
    if (TCustomDVFormattedData* chosen = Chosen(*this))
        return chosen->GetSelectedImage();
    int startNo, endNo, startOffs, endOffs;
    // The tests below expect the start to come before the end; bounds in the opposite order across
    // items would match none of them.
    StoreSelBounds(startNo, endNo, startOffs, endOffs, true);
    if (startNo < 0 || endNo < 0)
        return nullptr;
    int itemNo = -1;
    if (startNo == endNo) {
        // The selection lies in one item and must run from offset 0 to offset 1 at least.
        if (startOffs <= 0 && endOffs >= 1)
            itemNo = startNo;
    } else if (endNo == startNo + 1) {
        // With two items, one must be covered and the other only touched at its near edge. A start
        // before item 4 and an end before item 5 give item 4; a start after item 4 and an end
        // after item 5 give item 5.
        if (startOffs <= GetOffsBeforeItem(startNo)) {
            if (endOffs <= GetOffsBeforeItem(endNo))
                itemNo = startNo;
        } else if (startOffs >= GetOffsAfterItem(startNo) && endOffs >= GetOffsAfterItem(endNo)) {
            itemNo = endNo;
        }
    } else if (endNo == startNo + 2) {
        // With three items, only the middle one may be covered: from the end of item 4 to the
        // beginning of item 6 gives item 5.
        if (startOffs >= GetOffsAfterItem(startNo) && endOffs <= GetOffsBeforeItem(endNo))
            itemNo = startNo + 1;
    }
    return itemNo < 0 ? nullptr : GetItem(itemNo)->AsImage();
}
