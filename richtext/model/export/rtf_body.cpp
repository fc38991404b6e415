/*
 * Turns the items of a document, or its selected part, into the paragraphs and runs of an RTF
 * body, and offers helpers for twips and paragraph ends. WriteBody walks the items:
 * StartParagraphLine ends the previous paragraph and states the new one's properties, then the
 * item is written as text or through its own RTF, inside a field when it is a link. The writer
 * remembers the paragraph style, list level and text style last stated and repeats them when they
 * change or a group or foreign RTF may have altered them, so code that writes formatting directly
 * must reset that memory. The dvstRTFSkipPar flag, which lives in the document's State, and
 * FParagraphEnded decide whether a "\par" is due. Font and colour numbers come from the tables
 * passed to the constructor, which must match those of the RTF header.
 */
#include "richtext/model/export/rtf_body.h"

#include "richtext/model/text/code_page.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/export/rtf_font_table.h"
#include "richtext/model/export/rtf_text.h"
#include "richtext/model/text/charsets.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The table item of the editor layer.
constexpr int dvsTable = -60;

QByteArray Number(int Value)
{
    return QByteArray::number(Value);
}

// The RTF word of a border kind on the left or top side, and on the right or bottom side.
void BorderKindWords(TDVBorderStyle Style, QByteArray& Near, QByteArray& Far)
{
    switch (Style) {
    case dvbDouble:
        Near = Far = "\\brdrdb";
        break;
    case dvbTriple:
        Near = Far = "\\brdrtriple";
        break;
    // The two thick kinds are asymmetric, so opposite sides take mirrored words and the heavy line
    // stays on the same side of the text all round.
    case dvbThickInside:
        Near = "\\brdrthtnmg";
        Far = "\\brdrtnthmg";
        break;
    case dvbThickOutside:
        Near = "\\brdrtnthmg";
        Far = "\\brdrthtnmg";
        break;
    // Other kinds become a single line. The caller has already dropped dvbNone, so that kind does
    // not end up here.
    default:
        Near = Far = "\\brdrs";
        break;
    }
}

// Looks at the first character alone: "--" gives a hyphen leader, and an unlisted character such
// as "*" gives dots. An empty leader gives no word, which in RTF means a plain tab.
QByteArray TabLeaderWord(const QString& Leader)
{
    if (Leader.isEmpty())
        return {};
    switch (Leader.at(0).unicode()) {
    case u'-':
        return "\\tlhyph";
    case u'=':
        return "\\tleq";
    case u'_':
        return "\\tlul";
    case 0x00B7:
        return "\\tlmdot";
    default:
        return "\\tldot";
    }
}

} // namespace

// Tells WriteNonTextItem which items close their own paragraph, so that the next paragraph start
// does not add a second "\par".
bool DVRTFItemEndsParagraph(const TCustomDVItemInfo& Item)
{
    return Item.StyleNo == dvsBreak;
}

// Walks back from the last item to the start of its line and gives true when it meets nothing but
// empty texts and list markers. With "abc" followed by an empty text on a new line, item 1 is
// empty and starts a line, so the result is true; a non-empty text there gives false. The walk
// stops before item 0, so a document of one line gives false.
bool DVRTFLastLineNeedsPar(const TCustomDVData& Data)
{
    for (int i = Data.ItemCount() - 1; i > 0; --i) {
        const TCustomDVItemInfo* item = Data.GetItem(i);
        if (item->StyleNo >= 0 ? !Data.GetItemTextR(i).isEmpty() : item->StyleNo != dvsListMarker)
            return false;
        if (!item->SameAsPrev())
            return true;
    }
    return false;
}

// Rounds to the nearest twip: 10 pixels at 15 twips each give 150. The clamp comes before the
// conversion because converting a double outside the range of int is undefined.
int DVRTFTwips(double Pixels, double tpp)
{
    // A length a file gave in pixels may hold more twips than a number of RTF holds: it is
    // written as the largest one.
    return int(std::clamp(std::nearbyint(Pixels * tpp), double(INT_MIN), double(INT_MAX)));
}

TDVRTFBodyWriter::TDVRTFBodyWriter(
    TCustomDVData& Data, QIODevice& Stream, const QString& Path, int Level, const TDVRTFTables& Tables, double tpp)
    : FData(Data), FStream(Stream), FPath(Path), FLevel(Level), FTables(Tables), Ftpp(tpp)
{
    // Options and default code page are read once here, so a change to them during the save does
    // not reach this writer.
    const TDVRTFOptions options = Data.GetRTFOptions();
    FSaveStyleSheet = options.Contains(dvrtfSaveStyleSheet);
    FDuplicateUnicode = options.Contains(dvrtfDuplicateUnicode);
    FDefCodePage = ResolveCodePage(Data.GetDefaultCodePage());
}

void TDVRTFBodyWriter::Write(const QByteArray& s)
{
    FStream.write(s);
}

const TDVStyle& TDVRTFBodyWriter::Style() const
{
    return *FData.GetDVStyle();
}

void TDVRTFBodyWriter::WriteCharProps(int StyleNo, bool InStyleSheet)
{
    const TFontInfos& styles = Style().TextStyles();
    // A number past the end of the style table is written as style 0. The space at the end of the
    // output closes the last control word; without it the following text could be read as part of
    // that word.
    if (StyleNo >= styles.Count())
        StyleNo = 0;
    styles[StyleNo].SaveRTFToStream(FStream, StyleNo, *FTables.ColorList, *FTables.StyleToFont, Ftpp);
    Write(FData.GetExtraRTFCode(dv_rtfs_TextStyle, &styles[StyleNo], StyleNo, -1, InStyleSheet) + " ");
}

// Adds words to the current paragraph state without resetting it, so a caller that changes
// properties writes "\pard" first. Outside the style sheet it records the style and level in
// FCurParaNo and FCurLevel, against which StartParagraphLine compares the next paragraph.
void TDVRTFBodyWriter::WriteParaProps(int ParaNo, const TDVListLevel* ListLevel, bool InStyleSheet)
{
    const TParaInfo& para = Style().ParaStyles()[ParaNo];
    if (!InStyleSheet)
        FCurParaNo = ParaNo;
    QByteArray out;
    switch (para.LineSpacingType) {
    case dvlsPercent:
        // RTF counts 240 as single spacing, so 150 percent becomes 150 * 240 / 100 = 360. The
        // product is formed in long long because a large percentage would overflow an int. 100
        // percent is the default and needs no word.
        if (para.LineSpacing != 100)
            out += "\\sl" + Number(int(std::clamp<long long>((long long)para.LineSpacing * 240 / 100, INT_MIN, INT_MAX)))
                + "\\slmult1";
        break;
    case dvlsLineHeightAtLeast:
        out += "\\sl" + Number(DVRTFTwips(para.LineSpacing, Ftpp)) + "\\slmult0";
        break;
    case dvlsLineHeightExact:
        // The sign carries the meaning: a negative "\sl" is an exact height, a positive one a
        // minimum. 20 pixels at 15 twips give "\sl-300".
        out += "\\sl" + Number(-DVRTFTwips(para.LineSpacing, Ftpp)) + "\\slmult0";
        break;
    case dvlsSpaceBetween:
        break;
    }
    if (para.Options.Contains(dvpaoKeepLinesTogether))
        out += "\\keep";
    if (para.Options.Contains(dvpaoKeepWithNext))
        out += "\\keepn";
    double listTextPos = 0;
    if (ListLevel) {
        if (!InStyleSheet)
            FCurLevel = ListLevel;
        // The text of a list item begins here, and the marker hangs to its left through "\fi".
        // With LeftIndent 48, MarkerIndent 24, FirstIndent 0 and 15 twips per pixel this gives
        // "\li720", "\fi-360" and "\tx720". The sums are made in double so that large indents
        // cannot overflow.
        listTextPos = double(ListLevel->LeftIndent) + ListLevel->FirstIndent;
        out += "\\li" + Number(DVRTFTwips(ListLevel->LeftIndent, Ftpp)) + "\\fi"
            + Number(DVRTFTwips(double(ListLevel->MarkerIndent) - ListLevel->LeftIndent, Ftpp)) + "\\jclisttab\\tx"
            + Number(DVRTFTwips(listTextPos, Ftpp));
    } else {
        if (!InStyleSheet)
            FCurLevel = nullptr;
        out += "\\fi" + Number(DVRTFTwips(para.FirstIndent, Ftpp)) + "\\li" + Number(DVRTFTwips(para.LeftIndent, Ftpp));
    }
    for (int i = 0; i < para.Tabs.Count(); ++i) {
        const TDVTabInfo& tab = para.Tabs[i];
        // A stop at or before the list text would catch the tab behind the marker too early.
        // Without a list the limit is 0, which drops stops at zero or less.
        if (tab.Position() <= listTextPos)
            continue;
        // RTF applies alignment and leader words to the next "\tx", so they have to stand before
        // it. Left alignment is the default and has no word.
        if (tab.Align == dvtaRight)
            out += "\\tqr";
        else if (tab.Align == dvtaCenter)
            out += "\\tqc";
        out += TabLeaderWord(tab.Leader) + "\\tx" + Number(DVRTFTwips(tab.Position(), Ftpp));
    }
    // The alignment value indexes this table, so the letters for left, right, centred and
    // justified must keep the order of the enumeration.
    static const char* const alignments[] = {"l", "r", "c", "j"};
    out += QByteArray("\\q") + alignments[para.Alignment] + "\\ri" + Number(DVRTFTwips(para.RightIndent, Ftpp)) + "\\sb"
        + Number(DVRTFTwips(para.SpaceBefore, Ftpp)) + "\\sa" + Number(DVRTFTwips(para.SpaceAfter, Ftpp));
    if (para.BiDiMode == dvbdLeftToRight)
        out += "\\ltrpar";
    else if (para.BiDiMode == dvbdRightToLeft)
        out += "\\rtlpar";
    if (para.Background.Color != clNone)
        out += "\\cbpat" + Number(FTables.ColorList->IndexOf(para.Background.Color));
    const TDVBorder& border = para.Border;
    if (border.Style != dvbNone && border.Color != clNone) {
        QByteArray nearKind, farKind;
        BorderKindWords(border.Style, nearKind, farKind);
        // The thick kinds are written at twice the border width: width 1 at 15 twips per pixel
        // gives "\brdrw30" where a plain line gives "\brdrw15".
        const bool thick = border.Style == dvbThickInside || border.Style == dvbThickOutside;
        const QByteArray colorAndWidth = "\\brdrcf" + Number(FTables.ColorList->IndexOf(border.Color)) + "\\brdrw"
            + Number(DVRTFTwips(thick ? 2.0 * border.Width : border.Width, Ftpp));
        nearKind += colorAndWidth;
        farKind += colorAndWidth;
        out += "\\brdrbtw";
        const TDVRect& offsets = border.BorderOffsets;
        if (border.VisibleBorders.Left)
            out += "\\brdrl\\brsp" + Number(DVRTFTwips(offsets.Left, Ftpp)) + nearKind;
        if (border.VisibleBorders.Top)
            out += "\\brdrt\\brsp" + Number(DVRTFTwips(offsets.Top, Ftpp)) + nearKind;
        if (border.VisibleBorders.Right)
            out += "\\brdrr\\brsp" + Number(DVRTFTwips(offsets.Right, Ftpp)) + farKind;
        if (border.VisibleBorders.Bottom)
            out += "\\brdrb\\brsp" + Number(DVRTFTwips(offsets.Bottom, Ftpp)) + farKind;
    }
    // Table nesting belongs to the place where a paragraph stands, not to its style, so style
    // sheet entries leave it out. "\intbl" is added at level 1 alone.
    if (!InStyleSheet) {
        out += "\\itap" + Number(FLevel);
        if (FLevel == 1)
            out += "\\intbl";
    }
    Write(out + FData.GetExtraRTFCode(dv_rtfs_ParaStyle, &para, ParaNo, -1, InStyleSheet) + " ");
}

// Gives none for an item that is no marker, a marker without a valid list, or a list without
// levels. A level too deep falls back to the last one: level 5 in a list of three levels gives
// index 2. The pointer leads into the style sheet and StartParagraphLine compares it by address,
// so it must not be replaced by a pointer to a copy.
const TDVListLevel* TDVRTFBodyWriter::MarkerLevel(int ItemNo) const
{
    if (FData.GetItem(ItemNo)->StyleNo != dvsListMarker)
        return nullptr;
    int listNo = -1, level = -1, startFrom = 0;
    bool useStartFrom = false;
    if (FData.GetListMarkerInfo(ItemNo, listNo, level, startFrom, useStartFrom) != ItemNo)
        return nullptr;
    const TDVListInfos& lists = Style().ListStyles();
    if (listNo < 0 || level < 0 || listNo >= lists.Count() || lists[listNo].Levels.Count() == 0)
        return nullptr;
    const TDVListLevelCollection& levels = lists[listNo].Levels;
    return &levels[std::min(level, levels.Count() - 1)];
}

// FCurParaNo is -1 after a full-width item, when no paragraph style is in force; that counts as
// not right to left.
bool TDVRTFBodyWriter::ParaIsRightToLeft() const
{
    return FCurParaNo >= 0 && Style().ParaStyles()[FCurParaNo].BiDiMode == dvbdRightToLeft;
}

// The style number is the index in the paragraph styles. Nothing is written for a style that is
// not standard or when the style sheet is not saved.
void TDVRTFBodyWriter::WriteParaStyleNo(int ParaNo)
{
    const TParaInfos& paras = Style().ParaStyles();
    if (FSaveStyleSheet && ParaNo >= 0 && ParaNo < paras.Count() && paras[ParaNo].Standard())
        Write("\\s" + Number(ParaNo));
}

// Start and end stand together, so the bookmark marks a point. The counter also advances for named
// checkpoints: if it stands at 3, a named one uses up 3 and an unnamed one after it becomes
// "DocViewCheckpoint4".
void TDVRTFBodyWriter::WriteBookmark(const QString& Name)
{
    QByteArray name = DVMakeRTFNameStr(DVMakeRTFBookmarkName(Name), FDefCodePage, FDuplicateUnicode);
    if (name.isEmpty())
        name = "DocViewCheckpoint" + Number(FBookmarkNo);
    ++FBookmarkNo;
    Write("{\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + "}");
}

// Asks the document for the target and opens the field up to its visible result. An empty target
// gives false with nothing written; after true the caller must close two groups with "}}".
bool TDVRTFBodyWriter::OpenHyperlink(int ItemNo, const TCustomDVItemInfo& Item)
{
    QString target, extras;
    FData.WriteHyperlink(Item.JumpID + FData.FFirstJumpNo, &FData, ItemNo, dvsfRTF, target, extras);
    QByteArray rtfTarget;
    // A target such as "#intro" is a bookmark in this document. Its name passes through the same
    // conversion as in WriteBookmark, otherwise link and bookmark would not match. The "\l" switch
    // is put before the zero character so that it lands in front of the quoted name.
    if (target.startsWith(QLatin1Char('#'))) {
        rtfTarget = DVMakeRTFNameStr(DVMakeRTFBookmarkName(target.mid(1)), FDefCodePage, FDuplicateUnicode);
        extras = extras.contains(QChar(0)) ? QStringLiteral("\\l ") + extras : QStringLiteral("\\l") + QChar(0) + extras;
    } else {
        rtfTarget = DVMakeRTFNameStr(target, FDefCodePage, FDuplicateUnicode);
    }
    if (target.isEmpty())
        return false;
    // A zero character splits the extras into what goes before the quoted target and what goes
    // after it; without one everything goes after. The spaces added below keep the switches apart
    // from the quotes.
    const qsizetype nul = extras.indexOf(QChar(0));
    QString front = nul >= 0 ? extras.left(nul) : QString();
    QString back = nul >= 0 ? extras.mid(nul + 1) : extras;
    if (!front.isEmpty() && !front.endsWith(QLatin1Char(' ')))
        front += QLatin1Char(' ');
    if (!back.isEmpty() && !back.startsWith(QLatin1Char(' ')))
        back.prepend(QLatin1Char(' '));
    Write("{\\field{\\*\\fldinst HYPERLINK " + DVMakeRTFNameStr(front, FDefCodePage, FDuplicateUnicode) + "\""
        + rtfTarget + "\"" + DVMakeRTFNameStr(back, FDefCodePage, FDuplicateUnicode) + "}{\\fldrslt ");
    FCurTextStyleNo = -1;
    return true;
}

// Within a right-to-left paragraph the item is written under "\ltrpar" and the direction is
// restored afterwards. The owner's SaveItemToFile comes first, and the item writes itself when
// that declines.
void TDVRTFBodyWriter::WriteNonTextItem(int ItemNo, TCustomDVItemInfo& Item)
{
    const bool rtl = ParaIsRightToLeft();
    if (rtl)
        Write("\\ltrpar");
    TDVRawByteString text = FData.GetItemTextR(ItemNo);
    if (FData.SaveItemToFile(FPath, &FData, ItemNo, dvsfRTF, false, text)) {
        Write(text);
    } else {
        Item.SaveRTF(FStream, FPath, &FData, ItemNo, Ftpp, FLevel, *FTables.ColorList, FTables.StyleToFont,
            FTables.ListOverrideOffsetsList1, FTables.ListOverrideOffsetsList2, FTables.FontTable);
        // Set only when the item wrote itself: RTF supplied by the owner is taken as leaving the
        // paragraph open.
        FParagraphEnded = DVRTFItemEndsParagraph(Item);
    }
    if (rtl)
        Write("\\rtlpar");
    // The item's RTF may have changed the character properties, so the next text run has to state
    // its own in full.
    FCurTextStyleNo = -1;
}

// The code page must agree with the charset the font table declares, because readers decode 8-bit
// text by it. A charset written as DEFAULT_CHARSET falls back to the document's default code page.
int TDVRTFBodyWriter::FontCodePage(int TextStyleNo) const
{
    const int charset = Style().TextStyles()[TextStyleNo].Charset;
    if (DVRTFWritesBytesOf(charset))
        return ResolveCodePage(FData.GetStyleCodePage(TextStyleNo));
    const int written = DVRTFFontCharset(charset);
    return written == DEFAULT_CHARSET ? FDefCodePage : ResolveCodePage(DVUCharsetToCodePage(written));
}

// Writes a text item, or a non-text item with an associated text style, in TextStyleNo. StartOffs
// and EndOffs cut text items alone. HTML code that is not also RTF code goes through
// WriteNonTextItem instead.
void TDVRTFBodyWriter::WriteTextItem(int ItemNo, TCustomDVItemInfo& Item, int TextStyleNo, int StartOffs, int EndOffs)
{
    const TFontInfo& font = Style().TextStyles()[TextStyleNo];
    const bool rtfCode = font.Options.Contains(dvteoRTFCode);
    if (font.Options.Contains(dvteoHTMLCode) && !rtfCode) {
        WriteNonTextItem(ItemNo, Item);
        return;
    }
    const bool isText = Item.StyleNo >= 0;
    TDVRawByteString text = FData.GetItemTextR(ItemNo);
    // Copies just when the range cuts into the item. With item bounds 1 and 6 and a range from 3
    // to 5, two characters from offset 3 remain.
    if (isText && (StartOffs > FData.GetOffsBeforeItem(ItemNo) || EndOffs < FData.GetOffsAfterItem(ItemNo)))
        text = DVUCopy(text, StartOffs, EndOffs - StartOffs, Item.ItemOptions);
    // Superscript text goes in a group of its own: a reader that holds superscript back as a possible
    // note mark keeps it, and whatever follows, until a group closes, and may put it into another
    // paragraph. The run after the group states its properties again.
    const bool ownGroup = isText && font.SubSuperScriptType == dvsssSuperScript;
    if (ownGroup) {
        Write("{");
        FCurTextStyleNo = -1;
    }
    // Runs in one style share a single statement of properties. "\plain" comes first because the
    // words that follow add to what is in force and would otherwise inherit from the run before.
    if (TextStyleNo != FCurTextStyleNo) {
        Write("\\plain ");
        const TFontInfos& fonts = Style().TextStyles();
        // Paragraph and character styles share one number space in RTF, so character styles are
        // counted on after the paragraph styles: with 5 paragraph styles, text style 2 is "\cs7".
        // The style sheet must number them the same way.
        if (FSaveStyleSheet && TextStyleNo < fonts.Count() && fonts[TextStyleNo].Standard())
            Write("\\cs" + Number(TextStyleNo + Style().ParaStyles().Count()));
        WriteCharProps(TextStyleNo, false);
        FCurTextStyleNo = TextStyleNo;
    }
    // The order of the branches matters: the owner's version wins, then a non-text item writes
    // itself, and only text items reach the encoding choices below.
    if (FData.SaveItemToFile(FPath, &FData, ItemNo, dvsfRTF, false, text)) {
        Write(text);
    } else if (!isText) {
        Item.SaveRTF(FStream, FPath, &FData, ItemNo, Ftpp, FLevel, *FTables.ColorList, FTables.StyleToFont,
            FTables.ListOverrideOffsetsList1, FTables.ListOverrideOffsetsList2, FTables.FontTable);
    } else if (Item.ItemOptions.Contains(dvioUnicode)) {
        DVWriteUnicodeRTFStr(FStream, text, FontCodePage(TextStyleNo), false, rtfCode, false, FDuplicateUnicode);
    } else if (rtfCode) {
        Write(DVMakeRTFStrA(text, true, true));
    } else if (DVRTFWritesBytesOf(font.Charset)) {
        Write(DVMakeRTFCodePageStr(
            text, ResolveCodePage(FData.GetStyleCodePage(TextStyleNo)), font.Charset == SYMBOL_CHARSET));
    } else {
        // Bytes that readers take otherwise than the text is: its characters with their 8-bit
        // duplicates in the set the font table gives the font.
        DVWriteUnicodeRTFStr(FStream, DVUAnsiToRaw(FData.GetStyleCodePage(TextStyleNo), text), FontCodePage(TextStyleNo), false,
            false, true, FDuplicateUnicode);
    }
    if (ownGroup) {
        Write("}");
        FCurTextStyleNo = -1;
    }
}

// Used when the range begins in the middle of a paragraph, whose start is therefore not walked.
// States the paragraph's properties and, for a list item, repeats its marker so that the fragment
// stays in the list.
void TDVRTFBodyWriter::StartInsideParagraph(int ItemNo)
{
    const int first = FData.GetFirstParaItem(ItemNo);
    const bool marker = first < ItemNo && FData.GetItem(first)->StyleNo == dvsListMarker;
    const int paraNo = FData.GetItem(ItemNo)->ParaNo;
    WriteParaStyleNo(paraNo);
    WriteParaProps(paraNo, marker ? MarkerLevel(first) : nullptr, false);
    if (marker) {
        // The list text of the paragraph comes first, as the marker would have written it.
        WriteNonTextItem(first, *FData.GetItem(first));
        FParaStartedWithMarker = true;
    }
    // A paragraph is now open, so the next paragraph start has to end it with "\par".
    FData.State.Exclude(dvstRTFSkipPar);
}

// Begins the line of an item that does not continue the previous one: a full-width item on a new
// page, a line break within the paragraph, or a new paragraph. For the last the order is fixed:
// end the old paragraph, reset, state the new properties, then break the page.
void TDVRTFBodyWriter::StartParagraphLine(int ItemNo, TCustomDVItemInfo& Item, bool FirstWritten)
{
    Write("\r\n");
    const bool paragraphEnded = FParagraphEnded;
    // A table on a new page starts with the break; a horizontal line is a paragraph of its own and
    // takes its break as any paragraph does, so that the paragraph before it keeps its properties.
    if (Item.GetBoolValue(dvbpFullWidth) && Item.StyleNo != dvsBreak && Item.PageBreakBefore()) {
        Write("\\page ");
        // A paragraph is put between two tables that follow each other, since readers may join
        // adjacent rows into one table. It is not needed when nothing has been written before.
        if (Item.StyleNo == dvsTable && !FirstWritten && ItemNo > 0 && FData.GetItem(ItemNo - 1)->StyleNo == dvsTable)
            Write("\\par ");
        FParaStartedWithMarker = false;
        return;
    }
    // A line break stays in the same paragraph, so neither "\par" nor new properties are due.
    if (Item.BR()) {
        Write("\\line ");
        return;
    }
    // A horizontal line ends its paragraph itself.
    if (!FData.State.Contains(dvstRTFSkipPar) && !paragraphEnded) {
        Write("\\par ");
        if (FParaStartedWithMarker) {
            Write("\\plain");
            FCurTextStyleNo = -1;
        }
    }
    const bool marker = Item.StyleNo == dvsListMarker;
    const TDVListLevel* level = marker ? MarkerLevel(ItemNo) : nullptr;
    // A paragraph after a list paragraph also starts afresh: the marker wrote list words into the
    // paragraph's properties, which only "\pard" removes.
    if (Item.ParaNo != FCurParaNo || level != FCurLevel || (FParaStartedWithMarker && !marker)) {
        Write("\\pard");
        WriteParaStyleNo(Item.ParaNo);
        WriteParaProps(Item.ParaNo, level, false);
    }
    // The break goes behind the paragraph's words: in front of them it would still belong to the
    // paragraph before, and a reader would give the new paragraph that one's properties.
    if (Item.PageBreakBefore())
        Write("\\page ");
    FParaStartedWithMarker = marker;
    // The marker brings character formatting of its own, so the text behind it must state its
    // style again.
    if (marker)
        FCurTextStyleNo = -1;
}

// Writes the items of the whole document or the selection. The result is false when the range
// stops inside a paragraph or a horizontal line has already ended the last one, and true
// otherwise, also for an empty range. Outermost lets a range that begins inside a paragraph
// restate that paragraph first.
bool TDVRTFBodyWriter::WriteBody(bool SelectionOnly, bool Outermost)
{
    const TDVFSaveLimits limits = FData.DVFGetLimits(FData.GetDVFSaveScope(SelectionOnly));
    FData.State.Include(dvstRTFSkipPar);
    bool endsInsideParagraph = false;
    // Negative or reversed limits, or a SelectedItem, leave no range of items to walk.
    if (limits.StartItemNo >= 0 && limits.EndItemNo >= limits.StartItemNo && !limits.SelectedItem) {
        // Boundary items whose selected part is empty are left out (empty text items are kept).
        const auto leftOut = [&](int i) {
            if (FData.GetItem(i)->StyleNo >= 0 && FData.GetItemTextR(i).isEmpty())
                return false;
            // If an item's end offset is 6 and the range starts at 6, nothing of it is selected;
            // writing it would add an empty run and perhaps a stray paragraph.
            return (i == limits.StartItemNo && limits.StartOffs >= FData.GetOffsAfterItem(i))
                || (i == limits.EndItemNo && limits.EndOffs <= FData.GetOffsBeforeItem(i));
        };
        bool firstWritten = true;
        for (int i = limits.StartItemNo; i <= limits.EndItemNo; ++i) {
            if (leftOut(i))
                continue;
            TCustomDVItemInfo& item = *FData.GetItem(i);
            if (firstWritten && !FData.IsParaStart(i) && Outermost)
                StartInsideParagraph(i);
            if (!item.SameAsPrev())
                StartParagraphLine(i, item, firstWritten);
            // Cleared after StartParagraphLine has read it for the item before, and ahead of the
            // current item, which may set it again.
            FParagraphEnded = false;
            FData.State.Exclude(dvstRTFSkipPar);
            firstWritten = false;
            // The bookmark goes before the link so that it stays outside the field.
            if (item.Checkpoint)
                WriteBookmark(item.Checkpoint->Name);
            const bool link = item.GetBoolValueEx(dvbpJump, FData.GetDVStyle()) && OpenHyperlink(i, item);
            // The limits' offsets apply to the first and last item; items between them are written
            // whole.
            const int startOffs = i == limits.StartItemNo ? limits.StartOffs : FData.GetOffsBeforeItem(i);
            const int endOffs = i == limits.EndItemNo ? limits.EndOffs : FData.GetOffsAfterItem(i);
            if (item.StyleNo >= 0)
                WriteTextItem(i, item, FData.GetActualStyle(item), startOffs, endOffs);
            else if (item.AssociatedTextStyleNo() >= 0)
                WriteTextItem(i, item, FData.GetActualStyle2(item.AssociatedTextStyleNo(), item.ParaNo), startOffs, endOffs);
            else
                WriteNonTextItem(i, item);
            if (link) {
                // Closes the result group and the field. Leaving them restores the formatting from
                // before the field, so the remembered text style no longer holds.
                Write("}}");
                FCurTextStyleNo = -1;
            }
            if (item.GetBoolValue(dvbpFullWidth)) {
                // A line or a table ends with its own "\pard": the next paragraph repeats its words.
                FCurParaNo = -1;
                FCurLevel = nullptr;
            }
        }
        // Inside a paragraph: before the end of the last item, or before an item continuing the
        // paragraph; an end item left out that starts a paragraph ends the range with the one before.
        const int last = limits.EndItemNo;
        // If the left-out end item starts a paragraph, the one before it is complete. If it
        // continues a paragraph, the written part breaks off inside it.
        if (leftOut(last))
            endsInsideParagraph = !FData.IsParaStart(last);
        else
            endsInsideParagraph = limits.EndOffs < FData.GetOffsAfterItem(last)
                || (last + 1 < FData.ItemCount() && !FData.IsParaStart(last + 1));
    }
    // A horizontal line at the end has ended its paragraph already.
    if (FParagraphEnded)
        endsInsideParagraph = true;
    const bool toEnd = limits.StartItemNo < 0
        || (limits.EndItemNo == FData.ItemCount() - 1 && limits.EndOffs >= FData.GetOffsAfterItem(limits.EndItemNo));
    // This checkpoint stands behind the last item, so it is written when the range reaches the
    // document's end, or when there is no start item at all.
    if (FData.NotAddedCP && toEnd)
        WriteBookmark(FData.NotAddedCP->Name);
    // The flag sits in the document and outlives this writer, so it is cleared here even if no
    // item was written.
    FData.State.Exclude(dvstRTFSkipPar);
    return !endsInsideParagraph;
}
