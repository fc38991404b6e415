// Code pages and locales of styles and items, word delimiters, reading direction, caret stops, paragraph ranges and the range a save covers.
#include "richtext/model/document/custom_dv_data.h"

#include "richtext/model/text/charsets.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QTextBoundaryFinder>

// Answers 0 when the document has no style sheet, so callers must take 0 as "no code page known".
int TCustomDVData::GetDefaultCodePage() const
{
    const TDVStyle* style = GetDVStyle();
    return style ? int(style->DefCodePage) : 0;
}

// Three cases: no style sheet gives 0, a negative StyleNo (an item that is not text) or a style
// with DEFAULT_CHARSET gives the sheet's own DefCodePage, and other styles are converted from
// their charset. A StyleNo of 0 or more must be a valid index into the text styles, because it is
// not range-checked here.
int TCustomDVData::GetStyleCodePage(int StyleNo) const
{
    const TDVStyle* style = GetDVStyle();
    if (!style)
        return 0;
    if (StyleNo < 0 || style->TextStyles()[StyleNo].Charset == DEFAULT_CHARSET)
        return int(style->DefCodePage);
    return DVUCharsetToCodePage(style->TextStyles()[StyleNo].Charset);
}

int TCustomDVData::GetItemCodePage2(const TCustomDVItemInfo& Item) const
{
    return Item.StyleNo < 0 ? GetDefaultCodePage() : GetStyleCodePage(GetActualStyle(Item));
}

// Bit 1024 is set in every answer: alone when there is no sheet or no text style, otherwise OR-ed
// into the charset's language. A language value of 9 gives 9 | 1024 = 1033.
int TCustomDVData::GetStyleLocale(int StyleNo) const
{
    const TDVStyle* style = GetDVStyle();
    if (!style || StyleNo < 0)
        return 1024;
    return DVUCharsetToLanguage(style->TextStyles()[StyleNo].Charset) | 1024;
}

bool TCustomDVData::IsDelimiterW(QChar ch) const
{
    return GetDelimiters().contains(ch);
}

// Widens the single byte through CodePage first, because the delimiters are kept as UTF-16. A byte
// that does not convert, or converts to nothing, counts as no delimiter.
bool TCustomDVData::IsDelimiterA(char ch, int CodePage) const
{
    const std::optional<QString> wide = DVCodePageToWide(CodePage, QByteArrayView(&ch, 1));
    return wide && !wide->isEmpty() && IsDelimiterW(wide->at(0));
}

// Pos is 1-based and counts characters, not bytes. Positions outside the text answer false instead
// of reading past the buffer.
bool TCustomDVData::IsDelimiterAtPos(const TDVRawByteString& s, int Pos, int CodePage, TDVItemOptions Options) const
{
    if (Options.Contains(dvioUnicode)) {
        // Unicode text lies in the byte string as two-byte units. With 6 bytes, Pos 3 passes (6 >
        // 6 is false) and Pos 4 is refused (8 > 6). The long long factor keeps the doubling from
        // overflowing int.
        if (Pos < 1 || 2LL * Pos > s.size())
            return false;
        const auto* p = reinterpret_cast<const char16_t*>(s.constData());
        return IsDelimiterW(QChar(p[Pos - 1]));
    }
    if (Pos < 1 || Pos > s.size())
        return false;
    return IsDelimiterA(s[Pos - 1], CodePage);
}

TDVBiDiMode TCustomDVData::GetParaBiDiMode(int ParaNo) const
{
    const TDVStyle* style = GetDVStyle();
    const TDVBiDiMode mode = style ? style->ParaStyles()[ParaNo].BiDiMode : dvbdUnspecified;
    return mode == dvbdUnspecified ? GetBiDiMode() : mode;
}

// Resolves from the narrowest setting to the widest: text style, then paragraph style, then the
// document. Only dvbdUnspecified passes the question on, and items with a negative style start at
// the paragraph.
TDVBiDiMode TCustomDVData::GetItemBiDiMode(int ItemNo) const
{
    const TCustomDVItemInfo* item = GetItem(ItemNo);
    const TDVStyle* style = GetDVStyle();
    if (style && item->StyleNo >= 0) {
        const TDVBiDiMode mode = style->TextStyles()[GetActualStyle(*item)].BiDiMode;
        if (mode != dvbdUnspecified)
            return mode;
    }
    return GetParaBiDiMode(item->ParaNo);
}

// Caret offsets are 1-based: offset 1 stands before the first character. Unicode text moves by
// whole graphemes so that the caret never stops between a letter and its combining mark; other
// text moves by one.
int TCustomDVData::GetNextCharPos(const TDVRawByteString& s, int ItemNo, int Offset) const
{
    if (!DVUIsNT || !GetItem(ItemNo)->ItemOptions.Contains(dvioUnicode))
        return Offset + 1;
    const QString text = DVURawToWide(s);
    if (Offset < 1 || Offset > text.size())
        return Offset + 1;
    // The finder counts from 0, hence the -1 going in and the +1 coming out. For "e", a combining
    // accent and "x", Offset 1 becomes position 0, the next boundary is 2, and the answer is 3.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(Offset - 1);
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? Offset + 1 : int(next) + 1;
}

int TCustomDVData::GetPrevCharPos(const TDVRawByteString& s, int ItemNo, int Offset) const
{
    if (!DVUIsNT || !GetItem(ItemNo)->ItemOptions.Contains(dvioUnicode))
        return Offset - 1;
    const QString text = DVURawToWide(s);
    // The upper limit is one more than in GetNextCharPos, because the caret may stand after the
    // last character and still step back. In the example there, Offset 3 becomes position 2, the
    // boundary before it is 0, and the answer is 1.
    if (Offset <= 1 || Offset > text.size() + 1)
        return Offset - 1;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(Offset - 1);
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 1 : int(previous) + 1;
}

// Item 0 ends the walk whatever its flags are, so the result stays a valid index for any valid
// ItemNo.
int TCustomDVData::GetFirstParaItem(int ItemNo) const
{
    while (ItemNo > 0 && !IsParaStart(ItemNo))
        --ItemNo;
    return ItemNo;
}

// Stops at items after a line break too, so a section can be shorter than its paragraph.
int TCustomDVData::GetFirstParaSectionItem(int ItemNo) const
{
    while (ItemNo > 0 && !IsFromNewLine(ItemNo))
        --ItemNo;
    return ItemNo;
}

// Both results are inclusive. The search for the end starts behind ItemNo2, so that a paragraph
// starting at ItemNo2 itself does not end the range. With paragraphs starting at items 0, 3 and 5,
// the input 3..3 runs on to 5 and steps back, giving 3..4.
void TCustomDVData::ExpandToPara(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const
{
    FirstItemNo = GetFirstParaItem(ItemNo1);
    LastItemNo = ItemNo2 + 1;
    while (LastItemNo < ItemCount() && !IsParaStart(LastItemNo))
        ++LastItemNo;
    --LastItemNo;
}

void TCustomDVData::ExpandToParaSection(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const
{
    FirstItemNo = GetFirstParaSectionItem(ItemNo1);
    LastItemNo = ItemNo2 + 1;
    while (LastItemNo < ItemCount() && !IsFromNewLine(LastItemNo))
        ++LastItemNo;
    --LastItemNo;
}

// The limits do not depend on the scope: they run from before the first item to after the last. An
// empty document returns early, since GetOffsBeforeItem(0) would have no item to ask.
TDVFSaveLimits TCustomDVData::DVFGetLimits(TDVFSaveScope)
{
    TDVFSaveLimits limits;
    if (ItemCount() == 0)
        return limits;
    limits.StartItemNo = 0;
    limits.StartOffs = GetOffsBeforeItem(0);
    limits.EndItemNo = ItemCount() - 1;
    limits.EndOffs = GetOffsAfterItem(limits.EndItemNo);
    return limits;
}

TDVFSaveScope TCustomDVData::GetDVFSaveScope(bool SelectionOnly)
{
    if (SelectionOnly)
        return dvfss_Selection;
    // The page-saving state is looked up in the root, so a document nested in a table cell gets
    // the same answer as the one around it.
    const TCustomDVData* root = GetAbsoluteRootData();
    if (root && root->State.Contains(dvstSavingPage))
        return dvfss_FullInPage;
    return dvfss_Full;
}
