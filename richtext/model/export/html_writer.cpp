/*
 * Turns a rich text document into HTML in a memory buffer that is drained to an output device.
 * Save picks the page parts; the helpers here produce the head, anchors, links, list tags and item
 * text that those parts are built from. Text reaches the buffer in the page's encoding, either
 * UTF-8 or the 8-bit code page fixed at construction, with references for characters the latter
 * lacks. List nesting lives in a state object passed between the list methods, so markers must be
 * handled in document order. Buffered output reaches the device only through Flush, which Save
 * calls last.
 */
#include "richtext/model/export/html_writer.h"

#include "richtext/model/text/code_page.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/model/text/unicode_text.h"

#include <QBuffer>

#include <algorithm>

TDVHTMLWriter::TDVHTMLWriter(TCustomDVData& Doc, QIODevice& Stream, const TDVHTMLSaveParams& Params, int& imgSaveNo,
    TDVHTMLBulletList* Bullets)
    : FDoc(Doc), FStyle(*Doc.GetDVStyle()), FParams(Params), FImgSaveNo(imgSaveNo), FBullets(Bullets),
      FStream(Stream), FCodePage(DVHTMLPageCodePage(int(FStyle.DefCodePage)))
{
    // Without a bullet list from the caller the writer owns one for its lifetime; FBullets points
    // to whichever list is in use.
    if (!FBullets) {
        FOwnBullets = std::make_unique<TDVHTMLBulletList>();
        FBullets = FOwnBullets.get();
    }
}

TDVHTMLWriter::~TDVHTMLWriter() = default;

// With none of the three "only" options the whole page is written; one of them limits output to
// its part. Each part is barred by the other two options, so setting two at once, such as first
// and last, writes no part.
void TDVHTMLWriter::Save()
{
    try {
        if (!Has(dvsoMiddleOnly) && !Has(dvsoLastOnly))
            WriteHead();
        if (!Has(dvsoFirstOnly) && !Has(dvsoLastOnly))
            WriteBody();
        if (!Has(dvsoFirstOnly) && !Has(dvsoMiddleOnly))
            WriteClosing();
    } catch (...) {
        // What was written before the failure still goes to the stream, as far as it takes it.
        try {
            // A second stream error is swallowed here so that the rethrow below reports the
            // original failure.
            Flush();
        } catch (const EStreamError&) {
        }
        throw;
    }
    Flush();
}

void TDVHTMLWriter::Flush()
{
    if (FOut.isEmpty())
        return;
    // A short write counts as failure as much as -1 does, and the buffer is emptied only after the
    // device took all of it.
    if (FStream.write(FOut) != FOut.size())
        throw EStreamError("Stream write error: " + FStream.errorString().toStdString());
    FOut.resize(0);
}

// Converts the encoding only: markup characters pass unchanged, so callers with plain text must
// escape it first, as EncodeAttr does.
QByteArray TDVHTMLWriter::Encode(const QString& Text) const
{
    if (Text.isEmpty())
        return {};
    return DVWideToHTMLStr(Text, FParams.Options, FCodePage);
}

QByteArray TDVHTMLWriter::EncodeAttr(const QString& Text) const
{
    // Escaping has to come before encoding. In the other order the ampersand of a reference such
    // as "&#8364;" would itself become "&amp;" and the reference would show as text.
    return Encode(DVEscapeHTMLAttrValue(Text));
}

// An empty result means the code page has no name for a page; both callers then leave the charset
// out.
QByteArray TDVHTMLWriter::CharsetName() const
{
    return Has(dvsoUTF8) ? QByteArray("UTF-8") : DVGetHTMLCodePageName(FCodePage);
}

void TDVHTMLWriter::WriteXMLDeclaration()
{
    const QByteArray charset = CharsetName();
    Write("<?xml version=\"1.0\"");
    if (!charset.isEmpty())
        Write(" encoding=\"" + charset + "\"");
    WriteLn("?>");
}

void TDVHTMLWriter::WriteTitleAndContentType()
{
    WriteLn("<head><title>" + EncodeAttr(FParams.Title) + "</title>");
    const QByteArray charset = CharsetName();
    if (!charset.isEmpty())
        WriteLn("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + "\"" + EmptyTagEnd() + ">");
}

void TDVHTMLWriter::WriteExtraCode(TDVHTMLSaveArea Area, bool CSSVersion)
{
    // The extra code is markup, so it is converted to the page's encoding but not escaped.
    Write(Encode(FDoc.GetExtraHTMLCode(Area, CSSVersion)));
}

QString TDVHTMLWriter::SaveBackground()
{
    const TDVBackground* background = FParams.Background;
    if (!background || background->Style == bsNoBitmap || !background->Bitmap() || background->Bitmap()->Empty())
        return {};
    return FDoc.SaveBackgroundToHTML(*background->Bitmap(), FParams.Color, FParams.Path, FParams.ImagesPrefix,
        FImgSaveNo, FParams.Options);
}

void TDVHTMLWriter::WriteParaCode(int ItemNo, bool ParaStart, bool CSSVersion)
{
    Write(FDoc.GetParaHTMLCode2(&FDoc, ItemNo, ParaStart, CSSVersion, FParams.Options, &FStyle));
}

// A null checkpoint writes nothing, not even the line ends, and uses up no number.
void TDVHTMLWriter::WriteAnchor(
    const TDVCPInfo* Checkpoint, QByteArrayView NameBase, bool LineEndBefore, bool LineEndAfter)
{
    if (!Checkpoint)
        return;
    if (LineEndBefore)
        Write("\r\n");
    QByteArray name;
    if (Has(dvsoUseCheckpointsNames) && !Checkpoint->Name.isEmpty())
        name = EncodeAttr(Checkpoint->Name);
    else
        name = NameBase.toByteArray() + QByteArray::number(FAnchorNo);
    // The number advances for named checkpoints too, so a generated name depends on the
    // checkpoint's position and not on how many before it had names.
    ++FAnchorNo;
    Write("<a name=\"" + name + "\"></a>");
    if (LineEndAfter)
        Write("\r\n");
}

bool TDVHTMLWriter::IsJump(const TCustomDVItemInfo& Item) const
{
    return Item.GetBoolValueEx(dvbpJump, &FStyle);
}

// Returns true only if an "<a>" tag was written, so the caller must write the closing tag only
// then. A target or extras alone is enough to open one.
bool TDVHTMLWriter::WriteHyperlinkStart(int ItemNo, QByteArrayView AttrInPlaceOfClass)
{
    const TCustomDVItemInfo& item = *FDoc.GetItem(ItemNo);
    QString target, extras;
    FDoc.WriteHyperlink(item.JumpID + FDoc.FFirstJumpNo, &FDoc, ItemNo, dvsfHTML, target, extras);
    if (target.isEmpty() && extras.isEmpty())
        return false;
    QByteArray tag = "<a";
    if (!AttrInPlaceOfClass.isEmpty())
        tag += " " + AttrInPlaceOfClass.toByteArray();
    if (!target.isEmpty())
        tag += " href=\"" + EncodeAttr(target) + "\"";
    // The extras are ready attribute text; escaping them would turn their quotes into entities.
    if (!extras.isEmpty())
        tag += " " + Encode(extras);
    Write(tag + ">");
    return true;
}

// Items with a negative style number are not text and use their associated text style, if any. The
// result may be -1, which must not be used as an index into the text styles.
int TDVHTMLWriter::TextStyleOf(const TCustomDVItemInfo& Item) const
{
    if (Item.StyleNo >= 0)
        return FDoc.GetActualStyle(Item);
    const int associated = Item.AssociatedTextStyleNo();
    return associated < 0 ? -1 : FDoc.GetActualStyle2(associated, Item.ParaNo);
}

bool TDVHTMLWriter::IsRTFCodeOnly(int StyleNo) const
{
    const TDVTextOptions options = FStyle.TextStyles()[StyleNo].Options;
    return options.Contains(dvteoRTFCode) && !options.Contains(dvteoHTMLCode);
}

QByteArray TDVHTMLWriter::HintAttr(const TCustomDVItemInfo& Item) const
{
    QString hint;
    Item.GetExtraStrProperty(dvespHint, hint);
    // DVGetHintStr has already escaped the hint and built the whole attribute, so Encode is used;
    // EncodeAttr would damage the attribute's own quotes.
    return Encode(DVGetHintStr(dvsfHTML, hint));
}

// Under dvsoUTF8 the supplied text is raw UTF-16 and is converted; otherwise its bytes go out as
// they are.
void TDVHTMLWriter::WriteSupplied(const TDVRawByteString& Text)
{
    Write(Has(dvsoUTF8) ? DVURawToWide(Text).toUtf8() : Text);
}

void TDVHTMLWriter::WriteItemContent(int ItemNo, TColor BackColor, bool UseCSS)
{
    TDVRawByteString supplied;
    if (FDoc.SaveItemToFile(FParams.Path, &FDoc, ItemNo, dvsfHTML, Has(dvsoUTF8), supplied)) {
        WriteSupplied(supplied);
        return;
    }
    TCustomDVItemInfo* item = FDoc.GetItem(ItemNo);
    WriteThrough([&](QIODevice& Stream) {
        item->SaveToHTML(Stream, &FDoc, ItemNo, item->ItemText, FParams.Path, FParams.ImagesPrefix, FImgSaveNo,
            BackColor, FParams.Options, UseCSS, FBullets);
    });
}

// Lets code that writes to a device append straight to FOut. While Writer runs it must use only
// the device it is given: changing or flushing FOut underneath would leave the buffer's position
// wrong. That is why the size check waits until the buffer is closed.
void TDVHTMLWriter::WriteThrough(const std::function<void(QIODevice&)>& Writer)
{
    QBuffer buffer(&FOut);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    Writer(buffer);
    buffer.close();
    if (FOut.size() >= FlushSize)
        Flush();
}

// Returns null for items that are not markers and for markers whose list level does not exist, so
// callers treat both as ordinary items.
TDVMarkerItemInfo* TDVHTMLWriter::ListMarker(int ItemNo) const
{
    TCustomDVItemInfo* item = FDoc.GetItem(ItemNo);
    auto* marker = item->StyleNo == dvsListMarker ? dynamic_cast<TDVMarkerItemInfo*>(item) : nullptr;
    return marker && marker->GetLevelInfo(&FStyle) ? marker : nullptr;
}

namespace {

// The depth of a marker's level in an HTML list: levels from a file may be absurdly deep, and the
// list tags stop at the deepest level a format text can name.
int ListDepth(const TDVMarkerItemInfo& Marker)
{
    // Level -1 stands for being outside the list. Levels 300 and 400 both give 255, so moving
    // between them opens no tags.
    return std::clamp(Marker.Level, -1, 255);
}

QByteArray ListItemEnd(bool Wrapped)
{
    return Wrapped ? "</li></div>" : "</li>";
}

} // namespace

// ItemNo is the item after the finished one. If it is a deeper marker of the same list, the list
// item stays open, and MoveList then nests the new level inside it.
void TDVHTMLWriter::EndListItem(TListState& List, int ItemNo)
{
    if (ItemNo < FDoc.ItemCount() && !Has(dvsoMarkersAsText) && List.OpenMarker) {
        const TDVMarkerItemInfo* next = ListMarker(ItemNo);
        if (next && next->ListNo == List.OpenMarker->ListNo && ListDepth(*next) > ListDepth(*List.OpenMarker)) {
            Write("\r\n");
            return;
        }
    }
    WriteLn(ListItemEnd(List.Wrapped));
    List.ItemOpen = List.Wrapped = false;
}

// Brings the open list tags to the marker's level: another list is closed entirely, deeper levels
// are left, missing ones opened. Going from level 0 with an open item to level 2, level 1 goes
// into that item and level 2 into an added item without a marker.
void TDVHTMLWriter::MoveList(TListState& List, const TDVMarkerItemInfo& Marker, bool UseCSS)
{
    if (List.OpenMarker && List.OpenMarker->ListNo != Marker.ListNo)
        CloseList(List, UseCSS);
    const int depth = ListDepth(Marker);
    LeaveListLevels(List, depth, UseCSS);
    for (int k = List.OpenMarker ? ListDepth(*List.OpenMarker) + 1 : 0; k <= depth; ++k) {
        if (k > 0) {
            // The open item of the level above holds the new level; without one, an item that shows
            // no marker of its own does.
            if (List.ItemOpen) {
                // The end tags are saved before the flags are reset, because they depend on
                // Wrapped.
                List.Holders.push_back(ListItemEnd(List.Wrapped));
                List.ItemOpen = List.Wrapped = false;
            } else {
                Write("<li style=\"list-style-type: none\">");
                List.Holders.push_back("</li>");
            }
        }
        WriteThrough([&](QIODevice& Stream) { Marker.HTMLOpenOrCloseTags(Stream, k - 1, k, &FStyle, UseCSS); });
    }
    // Only the address is kept, so the marker must outlive its use in the list state.
    List.OpenMarker = &Marker;
}

void TDVHTMLWriter::CloseList(TListState& List, bool UseCSS)
{
    LeaveListLevels(List, -1, UseCSS);
    List.OpenMarker = nullptr;
}

// Closes levels from the deepest outwards and leaves OpenMarker for the caller to update. Each
// level above 0 sits in a holder item, whose end tag follows the level's own: going from 2 to 0
// closes two levels and two holders.
void TDVHTMLWriter::LeaveListLevels(TListState& List, int Level, bool UseCSS)
{
    const TDVMarkerItemInfo* open = List.OpenMarker;
    if (!open)
        return;
    for (int k = ListDepth(*open); k > Level; --k) {
        WriteThrough([&](QIODevice& Stream) { open->HTMLOpenOrCloseTags(Stream, k, k - 1, &FStyle, UseCSS); });
        if (!List.Holders.empty() && k > 0) {
            WriteLn(List.Holders.back());
            List.Holders.pop_back();
        }
    }
}

void TDVHTMLWriter::WriteItemText(int ItemNo, int StyleNo, bool SymbolEntities)
{
    TDVRawByteString supplied;
    if (FDoc.SaveItemToFile(FParams.Path, &FDoc, ItemNo, dvsfHTML, Has(dvsoUTF8), supplied)) {
        WriteSupplied(supplied);
        return;
    }
    const TCustomDVItemInfo& item = *FDoc.GetItem(ItemNo);
    const TDVRawByteString& text = item.ItemText;
    if (text.isEmpty()) {
        // An empty line keeps its height.
        const bool lastOfParagraph = ItemNo + 1 == FDoc.ItemCount() || FDoc.GetItem(ItemNo + 1)->ParaStart(false);
        if (!item.SameAsPrev() && lastOfParagraph)
            Write("<br" + EmptyTagEnd() + ">");
        return;
    }
    const bool keepAsCode = FStyle.TextStyles()[StyleNo].Options.Contains(dvteoHTMLCode);
    const bool unicode = item.ItemOptions.Contains(dvioUnicode);
    if (SymbolEntities && !keepAsCode) {
        Write(unicode ? DVSymbolTextToHTMLW(text) : DVSymbolTextToHTMLA(text));
        return;
    }
    if (unicode || Has(dvsoUTF8)) {
        // UTF-8, or 7 bits with references for the text of Unicode styles.
        DVUAppendHTMLText(FOut, unicode ? text : DVUAnsiToRaw(FDoc.GetStyleCodePage(StyleNo), text), keepAsCode,
            Has(dvsoUTF8));
        // The text was appended to FOut directly, so the size limit is checked here.
        if (FOut.size() >= FlushSize)
            Flush();
    } else if (const int codePage = ResolveCodePage(FDoc.GetStyleCodePage(StyleNo)); codePage == FCodePage) {
        // The text is already in the page's code page, so its bytes need escaping but no
        // conversion.
        WriteAnsiText(text, codePage, keepAsCode);
    } else {
        // Text of another code page goes into the page's, with references for what that lacks.
        const QString wide = DVCodePageToWide(codePage, text).value_or(QString::fromLatin1(text));
        QByteArray html;
        if (keepAsCode)
            html = wide.toUtf8();
        else
            DVUAppendHTMLText(html, DVUWideToRaw(wide), false, true);
        // The text was escaped as UTF-8 first and is converted to the page's code page last, so
        // the references added here keep their ampersands. Text that could not be decoded was read
        // as Latin-1.
        Write(Encode(QString::fromUtf8(html)));
    }
}

void TDVHTMLWriter::WriteAnsiText(const QByteArray& Text, int CodePage, bool KeepAsCode)
{
    // Bytes below 32 are single characters in every code page.
    const bool controls = std::any_of(Text.cbegin(), Text.cend(), [](char c) { return DVIsHTMLDroppedControl(uchar(c)); });
    if (KeepAsCode) {
        Write(controls ? QByteArray(Text).removeIf([](char c) { return DVIsHTMLDroppedControl(uchar(c)); }) : Text);
        return;
    }
    // 0xA0 is the no-break space of the single-byte code pages; in the double-byte ones it may be
    // the second byte of a character and stays as it is.
    const bool noBreakSpace = CodePageHasNoBreakSpace(CodePage);
    QByteArray out;
    out.reserve(Text.size() + Text.size() / 8);
    // Blanks that HTML would collapse (leading, trailing, after another blank) become "&nbsp;".
    bool entitySpace = true;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char c = Text.at(i);
        // Skipping leaves entitySpace alone, so blanks on both sides of a dropped character still
        // count as neighbours.
        if (controls && DVIsHTMLDroppedControl(uchar(c)))
            continue;
        const bool space = c == ' ';
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case ' ':
            out += entitySpace || i + 1 == Text.size() ? "&nbsp;" : " ";
            break;
        default:
            if (uchar(c) == 0xA0 && noBreakSpace)
                out += "&nbsp;";
            else
                out += c;
        }
        // Makes blanks in a run alternate: two between letters give " &nbsp;", while two at the
        // start give "&nbsp; " because the flag starts as true.
        entitySpace = space && !entitySpace;
    }
    Write(out);
}

// Finds out by converting the byte 0xA0 alone and remembers the answer for the last code page
// asked about. A failed conversion counts as no.
bool TDVHTMLWriter::CodePageHasNoBreakSpace(int CodePage)
{
    if (!FNoBreakSpaceCodePage || FNoBreakSpaceCodePage->first != CodePage) {
        const std::optional<QString> wide = DVCodePageToWide(CodePage, QByteArrayView("\xA0", 1));
        FNoBreakSpaceCodePage = std::make_pair(CodePage, wide && *wide == QString(QChar(0xA0)));
    }
    return FNoBreakSpaceCodePage->second;
}
