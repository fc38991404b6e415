// Adding content to the end of a document: the core rules, single items, and multi-line text split into paragraphs.
#include "richtext/model/document/custom_dv_data.h"

#include "platform/event_guard.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/format_string.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/model/text/unicode_text.h"

namespace {

// Whether raw text holds a tab (a byte 9, or a UTF-16 unit 9).
bool HasTab(const TDVRawByteString& s, bool Unicode)
{
    if (!Unicode)
        return s.contains('\t');
    // UTF-16 must be searched by unit, because a byte 9 can be half of another character: U+0109
    // is stored as 09 01 in little-endian order.
    const auto* p = reinterpret_cast<const char16_t*>(s.constData());
    for (qsizetype i = 0, n = s.size() / 2; i < n; ++i)
        if (p[i] == u'\t')
            return true;
    return false;
}

} // namespace

// Resolves -1, "go on with the last paragraph", to the paragraph style of the last item, or to 0
// in an empty document. It looks at the end of the list, so it must be asked before the new item
// is added.
int TCustomDVData::ParaOfNewItem(int ParaNo) const
{
    if (ParaNo != -1)
        return ParaNo;
    return ItemCount() == 0 ? 0 : GetItem(ItemCount() - 1)->ParaNo;
}

// Gives the style that decides the encoding and code page of new text. The style depends on the
// paragraph, so both numbers are resolved first; the item itself still keeps the StyleNo the
// caller passed.
int TCustomDVData::EffectiveTextStyle(int StyleNo, int ParaNo) const
{
    return GetActualStyle2(StyleNo < 0 ? dvsDefStyle : StyleNo, ParaOfNewItem(ParaNo));
}

void TCustomDVData::AddItemR(const TDVRawByteString& Text, std::unique_ptr<TCustomDVItemInfo> Item)
{
    AddItemR(Text, std::move(Item), true);
}

void TCustomDVData::AddReadItemR(const TDVRawByteString& Text, std::unique_ptr<TCustomDVItemInfo> Item)
{
    // Passing false leaves a paragraph that holds just a list marker as it was read, with no empty
    // text item put after the marker.
    AddItemR(Text, std::move(Item), false);
}

// Decides how a new item relates to the one before it: on the same line, after a line break, or at
// the start of a paragraph. ParaNo -1 asks for the same line; other values start a new one. The
// placing itself is left to AddItemAsIsR.
void TCustomDVData::AddItemR(const TDVRawByteString& Text, std::unique_ptr<TCustomDVItemInfo> Item, bool FinishMarkerParagraph)
{
    const int count = ItemCount();
    const TCustomDVItemInfo* last = count > 0 ? GetItem(count - 1) : nullptr;
    // After a full-width item nothing can share the line, so -1 falls through to the other branch
    // there, as it does in an empty document.
    if (Item->ParaNo == -1 && last && !last->GetBoolValue(dvbpFullWidth)) {
        Item->SetSameAsPrev(true);
        Item->ParaNo = last->ParaNo;
    } else {
        // A new paragraph is about to follow a bare list marker, so the marker's paragraph first
        // gets an empty text item. That call passes -1 and takes the branch above, so it does not
        // come back here.
        if (FinishMarkerParagraph && last && last->StyleNo == dvsListMarker)
            AddNLR(TDVRawByteString(), 0, -1);
        Item->ItemOptions.Exclude(dvioSameAsPrev);
        // The item becomes a line break inside the paragraph when it asks for that itself or when
        // FAllowNewPara is off. The first item of a document and full-width items cannot be line
        // breaks, so the flag is cleared for them.
        const bool br = (Item->ItemOptions.Contains(dvioBR) || !FAllowNewPara) && !Item->GetBoolValue(dvbpFullWidth)
            && ItemCount() > 0;
        Item->ItemOptions.Set(dvioBR, br);
        if (Item->ParaNo == -1)
            Item->ParaNo = 0;
    }
    AddItemAsIsR(Text, std::move(Item));
}

void TCustomDVData::AddItem(const QString& Text, std::unique_ptr<TCustomDVItemInfo> Item)
{
    // The raw form follows the option already set on the item, so dvioUnicode has to be in place
    // before the call. Items with a negative StyleNo take the 8-bit path.
    const bool unicode = Item->StyleNo >= 0 && Item->ItemOptions.Contains(dvioUnicode);
    const TDVRawByteString raw
        = unicode ? DVUWideToRaw(Text) : DVUnicodeTo8Bit(Text, false, GetStyleCodePage(GetActualStyle(*Item)));
    AddItemR(raw, std::move(Item));
    // A sequence field, footnote or endnote is numbered among the others of its sequence (a cell of
    // a table not yet placed has no list: the table registers its fields when it is placed).
    AddSeqInList(ItemCount() - 1);
}

// Places the item at the end without touching its paragraph options; AddItemR has settled those. A
// waiting checkpoint is attached on the way.
void TCustomDVData::AddItemAsIsR(const TDVRawByteString& Text, std::unique_ptr<TCustomDVItemInfo> Item)
{
    // A checkpoint that came with the item is turned into the waiting one, so that it is counted
    // and linked like any other. If one is waiting already, that one wins and the item's own is
    // dropped.
    if (Item->Checkpoint) {
        std::unique_ptr<TDVCPInfo> own = std::move(Item->Checkpoint);
        if (!NotAddedCP)
            AddNamedCheckpointExTag(own->Name, own->RaiseEvent, own->Tag);
    }
    if (NotAddedCP) {
        // The item goes to the end of the document, so its checkpoint belongs after the last
        // linked one. SetCP empties NotAddedCP, which frees the slot for the next call.
        TDVCPInfo* prev = LastCP;
        SetCP(Item.get(), prev, NotAddedCP);
    }
    Item->UpdatePaletteInfo(GetDoInPaletteMode(), false, GetDVPalette(), GetDVLogPalette());
    TDVRawByteString text = Text;
    Item->Inserting(this, text, false);
    // The move below empties Item, so the plain pointer is taken first. Inserted runs after the
    // item is in the list, when its index ItemCount() - 1 exists.
    TCustomDVItemInfo* added = Item.get();
    FItems->AddObject(text, std::move(Item));
    added->Inserted(this, ItemCount() - 1);
}

TDVRawByteString TCustomDVData::ReplaceTabs(const TDVRawByteString& s, int StyleNo, bool UnicodeDef) const
{
    const TDVStyle* style = GetDVStyle();
    // UnicodeDef counts only without a style sheet; otherwise the style decides how the bytes are
    // read.
    const bool unicode = style ? DVIsUnicodeStyle(style, StyleNo) : UnicodeDef;
    if (!HasTab(s, unicode))
        return s;
    // Without a style sheet a tab becomes 8 spaces, and a negative SpacesInTab is treated as 0.
    const int spaces = style ? std::max(style->SpacesInTab, 0) : 8;
    return unicode ? DVReplaceTabsW(s, spaces) : DVReplaceTabsA(s, spaces);
}

// Expects text already in the encoding of the effective style, since nothing is converted here.
// Tabs are replaced according to that same style.
void TCustomDVData::AddNLRTag(const TDVRawByteString& s, int StyleNo, int ParaNo, const TDVTag& Tag)
{
    if (StyleNo < 0)
        StyleNo = dvsDefStyle;
    std::unique_ptr<TCustomDVItemInfo> item = DVCreateItemByStyleNo(this, StyleNo);
    item->ParaNo = ParaNo;
    item->Tag = Tag;
    const int effective = EffectiveTextStyle(StyleNo, ParaNo);
    const TDVStyle* style = GetDVStyle();
    if (style && DVIsUnicodeStyle(style, effective))
        item->ItemOptions.Include(dvioUnicode);
    AddItemR(ReplaceTabs(s, effective, false), std::move(item));
}

void TCustomDVData::AddNLATag(const QByteArray& s, int StyleNo, int ParaNo, const TDVTag& Tag)
{
    // AddNLRTag works out the same style again from the original arguments, which holds because
    // nothing is added in between.
    const int effective = EffectiveTextStyle(StyleNo, ParaNo);
    if (DVIsUnicodeStyle(GetDVStyle(), effective))
        AddNLRTag(DVUAnsiToRaw(GetStyleCodePage(effective), s), StyleNo, ParaNo, Tag);
    else
        AddNLRTag(s, StyleNo, ParaNo, Tag);
}

void TCustomDVData::AddNLWTagRaw(const TDVRawByteString& s, int StyleNo, int ParaNo, const TDVTag& Tag)
{
    // UTF-16 units are two bytes each, so the length is checked before any of the text is used.
    DVCheckEvenLength(s.size());
    const TDVStyle* style = GetDVStyle();
    const int effective = EffectiveTextStyle(StyleNo, ParaNo);
    if (style && !DVIsUnicodeStyle(style, effective)) {
        AddNLRTag(DVURawToAnsi(GetStyleCodePage(effective), s), StyleNo, ParaNo, Tag);
        return;
    }
    AddNLRTag(s, StyleNo, ParaNo, Tag);
    // Without a style sheet nothing says the text is UTF-16: the item is marked so that its
    // characters are kept instead of being read as 8-bit text.
    if (!style)
        GetItem(ItemCount() - 1)->ItemOptions.Include(dvioUnicode);
}

void TCustomDVData::AddNLWTag(const QString& s, int StyleNo, int ParaNo, const TDVTag& Tag)
{
    AddNLWTagRaw(DVUWideToRaw(s), StyleNo, ParaNo, Tag);
}

void TCustomDVData::AddFmt(const QString& Format, const QStringList& Args, int StyleNo, int ParaNo)
{
    AddNLTag(DVFormatString(Format, Args), StyleNo, ParaNo, 0);
}

void TCustomDVData::AddTaggedItem(
    const TDVRawByteString& Name, std::unique_ptr<TCustomDVItemInfo> Item, int ParaNo, const TDVTag& Tag)
{
    // Paragraph and tag must be set before the move; AddItemR already reads ParaNo to place the
    // item.
    Item->ParaNo = ParaNo;
    Item->Tag = Tag;
    AddItemR(Name, std::move(Item));
}

void TCustomDVData::AddTab(int TextStyleNo, int ParaNo)
{
    // The item has no text of its own; the style for it travels in TextStyleNo. With ParaNo -1 the
    // tab goes on the line of the last item.
    auto item = std::make_unique<TDVTabItemInfo>(this);
    item->TextStyleNo = TextStyleNo;
    item->ParaNo = ParaNo;
    AddItemR(TDVRawByteString(), std::move(item));
}

void TCustomDVData::AddBreakExTag(unsigned char Width, TDVBreakStyle Style, TColor Color, const TDVTag& Tag)
{
    auto item = std::make_unique<TDVBreakItemInfo>(this, Width, Style, Color);
    // Any value but -1 makes AddItemR start a new line, so a break does not join the text before
    // it.
    item->ParaNo = 0;
    item->Tag = Tag;
    AddItemR(TDVRawByteString(), std::move(item));
}

void TCustomDVData::AddBreakTag(const TDVTag& Tag)
{
    AddBreakExTag(1, dvbsLine, clNone, Tag);
}

void TCustomDVData::AddBulletExTag(const QByteArray& Name, int ImageIndex, TImageList* ImageList, int ParaNo, const TDVTag& Tag)
{
    auto item = std::make_unique<TDVBulletItemInfo>(this, ImageIndex, ImageList, dvvaBaseline);
    AddTaggedItem(Name, std::move(item), ParaNo, Tag);
}

void TCustomDVData::AddHotspotExTag(const QByteArray& Name, int ImageIndex, int HotImageIndex, TImageList* ImageList,
    int ParaNo, const TDVTag& Tag)
{
    auto item = std::make_unique<TDVHotspotItemInfo>(this, ImageIndex, HotImageIndex, ImageList, dvvaBaseline);
    AddTaggedItem(Name, std::move(item), ParaNo, Tag);
}

void TCustomDVData::AddPictureExTag(
    const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign, const TDVTag& Tag)
{
    auto item = std::make_unique<TDVGraphicItemInfo>(this, std::move(gr), VAlign);
    AddTaggedItem(Name, std::move(item), ParaNo, Tag);
}

void TCustomDVData::AddHotPictureTag(
    const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign, const TDVTag& Tag)
{
    auto item = std::make_unique<TDVHotGraphicItemInfo>(this, std::move(gr), VAlign);
    AddTaggedItem(Name, std::move(item), ParaNo, Tag);
}

void TCustomDVData::AddControlExTag(
    const QByteArray& Name, std::unique_ptr<QWidget> ctrl, int ParaNo, TDVVAlign VAlign, const TDVTag& Tag)
{
    auto item = std::make_unique<TDVControlItemInfo>(this, std::move(ctrl), VAlign);
    item->ParaNo = ParaNo;
    item->Tag = Tag;
    // The item object stays where it is when its unique_ptr is moved, so this pointer remains
    // usable after the call, when the control gets its parent.
    TDVControlItemInfo* added = item.get();
    AddItemR(Name, std::move(item));
    if (added->Control())
        added->Control()->setParent(GetParentControl());
}

// Cuts 8-bit text at CR, LF, form feed and, if the style asks for tab items, at tabs, and hands
// each piece to Add. With FirstParaNo -1 and OtherParaNo 2, "a\r\nb" adds "a" to the last
// paragraph and "b" in a new one of style 2. On an exception it returns false, and pieces added
// before it stay in the document.
template <typename TTextAdder>
bool TCustomDVData::AddTextNL8(const QByteArray& s, int StyleNo, int FirstParaNo, int OtherParaNo, const TDVTag& Tag,
    bool Block, TTextAdder Add)
{
    const bool savedAllowNewPara = FAllowNewPara;
    // Block mode changes FAllowNewPara, and Add may throw, so the old value is put back on every
    // way out.
    const auto restore = OnScopeExit([&] { FAllowNewPara = savedAllowNewPara; });
    const TDVStyle* style = GetDVStyle();
    const bool tabsAsItems = style && style->SpacesInTab <= 0;
    const bool pageBreaks = PageBreaksAllowed();
    int current = FirstParaNo;
    // newPara means the next piece must start a line even if it is empty; pageBreak means a form
    // feed still waits for an item to carry it.
    bool newPara = FirstParaNo >= 0, pageBreak = false;
    qsizetype start = 0;
    try {
        auto flush = [&](qsizetype end) {
            const QByteArray text = s.mid(start, end - start);
            // Empty pieces count only at the start of a line: "a\n\nb" gives three items, the
            // middle one empty, and "a\n" ends with an empty item.
            if (text.isEmpty() && !newPara)
                return;
            Add(text, StyleNo, newPara || pageBreak ? current : -1, Tag);
            newPara = false;
            if (pageBreak) {
                SetPageBreakBeforeItem(ItemCount() - 1, true);
                pageBreak = false;
            }
            // Set after the first piece, so that one can still start a real paragraph while later
            // ones become line breaks in AddItemR.
            if (Block)
                FAllowNewPara = false;
        };
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char c = s[i];
            const bool tab = c == '\t' && tabsAsItems;
            if (c != '\r' && c != '\n' && c != '\f' && !tab)
                continue;
            // The piece before the separator goes in first, because flush still needs the old
            // newPara, current and pageBreak.
            flush(i);
            if (tab) {
                AddTab(StyleNo, newPara ? current : -1);
                newPara = false;
            } else {
                newPara = true;
                current = OtherParaNo;
                if (c == '\f' && pageBreaks)
                    pageBreak = true;
                // CR LF and LF CR are one break, so the second character is skipped; "\n\n"
                // remains two.
                if ((c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') || (c == '\n' && i + 1 < s.size() && s[i + 1] == '\r'))
                    ++i;
            }
            start = i + 1;
        }
        flush(s.size());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool TCustomDVData::AddTextNLR(const TDVRawByteString& s, int StyleNo, int FirstParaNo, int OtherParaNo, const TDVTag& Tag)
{
    return AddTextNL8(s, StyleNo, FirstParaNo, OtherParaNo, Tag, false,
        [this](const QByteArray& t, int st, int p, const TDVTag& tag) { AddNLRTag(t, st, p, tag); });
}

bool TCustomDVData::AddTextNLA(const QByteArray& s, int StyleNo, int FirstParaNo, int OtherParaNo, const TDVTag& Tag)
{
    return AddTextNL8(s, StyleNo, FirstParaNo, OtherParaNo, Tag, false,
        [this](const QByteArray& t, int st, int p, const TDVTag& tag) { AddNLATag(t, st, p, tag); });
}

bool TCustomDVData::AddTextBlockNLA(const QByteArray& s, int StyleNo, int ParaNo, const TDVTag& Tag)
{
    // The same ParaNo serves all lines, and Block turns every line after the first into a line
    // break.
    return AddTextNL8(s, StyleNo, ParaNo, ParaNo, Tag, true,
        [this](const QByteArray& t, int st, int p, const TDVTag& tag) { AddNLATag(t, st, p, tag); });
}

// Works like AddTextNL8 on UTF-16 text, but exceptions pass to the caller, and the separators
// choose between new paragraphs and line breaks through FAllowNewPara.
void TCustomDVData::AddTextNLWRaw(
    const TDVRawByteString& s, int StyleNo, int FirstParaNo, int OtherParaNo, bool DefAsSingleParagraph)
{
    DVCheckEvenLength(s.size());
    TDVRawByteString text = s;
    DVUSkipBOM(text);
    // Empty text still creates an empty item when a paragraph was asked for; with -1 there is
    // nothing to add.
    if (text.isEmpty()) {
        if (FirstParaNo != -1)
            AddNLWTagRaw(TDVRawByteString(), StyleNo, FirstParaNo, 0);
        return;
    }
    const bool savedAllowNewPara = FAllowNewPara;
    const auto restore = OnScopeExit([&] { FAllowNewPara = savedAllowNewPara; });
    const TDVStyle* style = GetDVStyle();
    const bool tabsAsItems = style && style->SpacesInTab < 1;
    const bool pageBreaks = PageBreaksAllowed();
    const auto* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size() / 2;
    int current = FirstParaNo;
    bool newPara = FirstParaNo >= 0, pageBreak = false;
    qsizetype start = 0;
    // Positions are in UTF-16 units and are doubled to byte offsets for mid. An empty piece is
    // added only at the start of a line and only if forced; tabs do not force it, so a tab can
    // open a paragraph by itself.
    auto flush = [&](qsizetype end, bool force) {
        if (end == start && !(force && newPara))
            return;
        AddNLWTagRaw(text.mid(start * 2, (end - start) * 2), StyleNo, newPara || pageBreak ? current : -1, 0);
        newPara = false;
        if (pageBreak) {
            SetPageBreakBeforeItem(ItemCount() - 1, true);
            pageBreak = false;
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        switch (c) {
        case u'\t':
            // "continue" skips the update of start below, so the tab stays inside the current
            // piece as text.
            if (!tabsAsItems)
                continue;
            flush(i, false);
            // A tab that opens the paragraph after a form feed carries the page break.
            AddTab(StyleNo, newPara || pageBreak ? current : -1);
            if (pageBreak) {
                SetPageBreakBeforeItem(ItemCount() - 1, true);
                pageBreak = false;
            }
            newPara = false;
            FAllowNewPara = !DefAsSingleParagraph;
            break;
        case u'\n':
        case u'\r':
            // flush comes before FAllowNewPara changes, because the pending piece still belongs to
            // the separator before it. In "a\vb\nc" the "b" goes in as a line break, and the new
            // setting first applies to "c".
            flush(i, true);
            FAllowNewPara = !DefAsSingleParagraph;
            newPara = true;
            current = OtherParaNo;
            if (i + 1 < n && ((c == u'\r' && p[i + 1] == u'\n') || (c == u'\n' && p[i + 1] == u'\r')))
                ++i;
            break;
        case u'\v':
        case 0x2028:
            flush(i, true);
            FAllowNewPara = false;
            newPara = true;
            current = OtherParaNo;
            break;
        // Starts a real paragraph even when DefAsSingleParagraph turns CR and LF into line breaks.
        case 0x2029:
            flush(i, true);
            FAllowNewPara = true;
            newPara = true;
            current = OtherParaNo;
            break;
        case u'\f':
            // The forced flush gives a waiting page break an item of its own, so two form feeds in
            // a row make two page breaks where these are allowed.
            flush(i, true);
            pageBreak = pageBreaks;
            newPara = true;
            current = OtherParaNo;
            break;
        default:
            continue;
        }
        start = i + 1;
    }
    // Adds the rest after the last separator; text that ends in a line end therefore closes with
    // an empty item.
    flush(n, true);
}

void TCustomDVData::AddTextNLW(const QString& s, int StyleNo, int FirstParaNo, int OtherParaNo, bool DefAsSingleParagraph)
{
    AddTextNLWRaw(DVUWideToRaw(s), StyleNo, FirstParaNo, OtherParaNo, DefAsSingleParagraph);
}

void TCustomDVData::AddTextNL(const QString& s, int StyleNo, int FirstParaNo, int OtherParaNo)
{
    AddTextNLW(s, StyleNo, FirstParaNo, OtherParaNo, false);
}
