// The RTF writer of documents: the frame with the code page and defaults, page words, font, colour, style, list and override tables, header and footer, and the file and sub-document entry points.
#include "richtext/model/text/charsets.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/document/sub_data.h"
#include "richtext/model/export/rtf_body.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/numbering/counter_text.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/export/rtf_font_table.h"
#include "richtext/model/export/rtf_text.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/format_string.h"
#include "richtext/model/support/random_ids.h"
#include "platform/whole_file.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// The page the writer declares for a document without a page set-up: A4 with margins of
// 1.25 inches at the sides and an inch at the top and the bottom.
constexpr int DefaultPaperWidth = 11906;
constexpr int DefaultSideMargin = 1800;
// The page a reader takes when no page is declared.
constexpr int ReaderPaperWidth = 12240;
constexpr int ReaderSideMargin = 1800;

// Number format of bullets and pictures in the list table.
constexpr int BulletLevelFormat = 23;

QByteArray WriterNumber(int Value)
{
    return QByteArray::number(Value);
}

// "\'xx" with a length or position of the list table; the format holds no more than 255.
QByteArray LevelByte(qsizetype Value)
{
    // Two digits are needed even for small values: 10 gives "\'0a", and 300 is held at "\'ff".
    return "\\'" + QByteArray::number(int(std::min<qsizetype>(Value, 255)), 16).rightJustified(2, '0');
}

// Whether the document, or a document inside one of its items, holds an item of this style.
bool HoldsItemOfStyle(TCustomDVData& Data, int StyleNo)
{
    for (int i = 0; i < Data.ItemCount(); ++i) {
        TCustomDVItemInfo* item = Data.GetItem(i);
        if (item->StyleNo == StyleNo)
            return true;
        // One store serves the whole walk over an item's documents, from dvdFirst until null is
        // answered, so it must live as long as the loop.
        std::unique_ptr<TDVStoreSubDVData> store;
        // An item may answer the document being searched; the comparison with Data keeps that from
        // recursing without end.
        for (TCustomDVData* sub = item->GetSubDVData(store, dvdFirst); sub; sub = item->GetSubDVData(store, dvdNext))
            if (sub != &Data && HoldsItemOfStyle(*sub, StyleNo))
                return true;
    }
    return false;
}

// The font of a level that uses one (the default marker font until the level has its own).
const TDVMarkerFont& LevelFont(const TDVListLevel& Level)
{
    static const TDVMarkerFont defaultFont;
    // The default font is a function static, so the reference handed back stays valid after the
    // call for both outcomes.
    const TDVMarkerFont* font = Level.FontIfAssigned();
    return font ? *font : defaultFont;
}

// The level written as level k of a list: k, or the list's last level.
const TDVListLevel* LevelOfList(const TDVListInfo& List, int k)
{
    const int count = List.Levels.Count();
    // A list of three levels asked for level 7 answers its level 2. Null comes back only for a
    // list without levels.
    return count == 0 ? nullptr : &List.Levels[std::min(k, count - 1)];
}

// Picture and image levels end up in the default case as bullets, and SaveRTFListTable97 writes no
// start number for that format. An image list counter does count, so it is written as decimal.
int LevelNumberFormat(TDVListType Type)
{
    switch (Type) {
    case dvlstDecimal:
    case dvlstImageListCounter:
        return 0;
    case dvlstUpperRoman:
        return 1;
    case dvlstLowerRoman:
        return 2;
    case dvlstUpperAlpha:
        return 3;
    case dvlstLowerAlpha:
        return 4;
    default:
        return BulletLevelFormat;
    }
}

int LevelJustification(TDVMarkerAlignment Alignment)
{
    switch (Alignment) {
    case dvmaRight:
        return 2;
    case dvmaCenter:
        return 1;
    default:
        return 0;
    }
}

// The markers of a document that restart a numbered list and so get list overrides of their own,
// in the order the body writes them: the documents inside items in their places.
void CollectOverrideMarkers(
    TCustomDVData& Data, const TDVStyle* Style, std::vector<const TDVMarkerItemInfo*>& Markers)
{
    // The order of this walk decides the override numbers. It has to match the order in which the
    // body meets the markers, or a restarting marker would be given the override of another one.
    for (int i = 0; i < Data.ItemCount(); ++i) {
        TCustomDVItemInfo* item = Data.GetItem(i);
        if (item->StyleNo == dvsListMarker) {
            const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(item);
            if (marker && marker->HasRTFOverride(Style))
                Markers.push_back(marker);
            // A marker is not searched for nested documents, whether or not it was collected.
            continue;
        }
        std::unique_ptr<TDVStoreSubDVData> store;
        for (TCustomDVData* sub = item->GetSubDVData(store, dvdFirst); sub; sub = item->GetSubDVData(store, dvdNext))
            if (sub != &Data)
                CollectOverrideMarkers(*sub, Style, Markers);
    }
}

// The overrides of one document (the main one, a header, a footer): per list style its own
// override, then one for each of its restarting markers in the order the body meets them. The
// body takes its list numbers from Offsets, the number of each list's first override; the
// numbers start at First. Writer (may be empty) gets each override with its list style and its
// marker (none for the list's own). Answers the number after the last.
int DocumentOverrides(TCustomDVData& Data, const TDVStyle& Style, int First, TDVIntegerList& Offsets,
    const std::function<void(int ListNo, const TDVMarkerItemInfo* Marker, int Number)>& Writer)
{
    const int listCount = Style.ListStyles().Count();
    std::vector<const TDVMarkerItemInfo*> markers;
    CollectOverrideMarkers(Data, &Style, markers);
    Offsets.Clear();
    // Suppose First is 1, list 0 has two restarting markers and list 1 has none. List 0 takes
    // number 1, its markers 2 and 3, and list 1 takes 4, so Offsets becomes 1, 4 and the answer is
    // 5.
    int number = First;
    for (int j = 0; j < listCount; ++j) {
        Offsets.Add(number);
        // The numbers advance in the same way without a Writer, so a body written without a list
        // table still gets the numbers such a table would have assigned.
        if (Writer)
            Writer(j, nullptr, number);
        ++number;
        for (const TDVMarkerItemInfo* marker : markers)
            if (marker->ListNo == j) {
                if (Writer)
                    Writer(j, marker, number);
                ++number;
            }
    }
    return number;
}

// Writes the whole frame and body of one export with its own tables.
class TDVRTFDocumentWriter
{
public:
    // FTables receives the addresses of this object's own members, so the object must stay in
    // place and outlive the body writers that use those tables. The style is dereferenced here;
    // SaveRTFToStream has checked it before.
    TDVRTFDocumentWriter(TCustomDVData& Data, QIODevice& Stream, const QString& Path, double tpp)
        : FData(Data), FStream(Stream), FPath(Path), Ftpp(tpp), FStyle(*Data.GetDVStyle())
    {
        FTables.ColorList = &FColorList;
        FTables.StyleToFont = &FStyleToFont;
        FTables.ListOverrideOffsetsList1 = &FOffsets1;
        FTables.ListOverrideOffsetsList2 = &FOffsets2;
        FTables.FontTable = &FFontTable;
        const TDVRTFOptions options = Data.GetRTFOptions();
        FDuplicateUnicode = options.Contains(dvrtfDuplicateUnicode);
        FDefCodePage = ResolveCodePage(int(FStyle.DefCodePage));
    }

    void MakeTables(TColor Color, TCustomDVData* Header, TCustomDVData* Footer)
    {
        // The main document comes first because its call clears and seeds the lists. The header
        // and the footer then only add what their items need, and they share the resulting colour
        // indexes.
        FData.MakeRTFTables(FColorList, &FOffsets1, true);
        if (Header)
            Header->MakeRTFTables(FColorList, &FOffsets1, false);
        if (Footer)
            Footer->MakeRTFTables(FColorList, &FOffsets1, false);
        if (Color != clWindow)
            FColorList.AddUnique(Color);
        MakeFontTable();
    }

    // The tables of a body written alone: the list numbers as an override table would give them.
    const TDVRTFTables& BodyTables()
    {
        // Replaces the counts that MakeRTFTables left in FOffsets1, so this has to run after
        // MakeTables.
        DocumentOverrides(FData, FStyle, 1, FOffsets1, {});
        FOffsets2.Assign(FOffsets1);
        return FTables;
    }

    void WriteDocument(bool SelectionOnly, TCustomDVData* Header, TCustomDVData* Footer)
    {
        // The body writer is created before the list offsets are known. That works because FTables
        // holds pointers: the offsets filled in further down are the ones it reads when the body
        // is written.
        TDVRTFBodyWriter body(FData, FStream, FPath, 0, FTables, Ftpp);
        WriteHeader();
        WriteFontTable();
        WriteColorTable();
        if (FData.GetRTFOptions().Contains(dvrtfSaveStyleSheet))
            WriteStyleSheet(body);
        // Besides writing the list tables, this fills the three offset lists, so it has to come
        // before the header, the footer and the body, which take their list numbers from them.
        FData.SaveRTFListTable97(
            FStream, FColorList, FOffsets1, FFontTable, Ftpp, Header, Footer, &FHeaderOffsets, &FFooterOffsets);
        FOffsets2.Assign(FOffsets1);
        WriteHeaderFooter("{\\header ", Header, FHeaderOffsets);
        WriteHeaderFooter("{\\footer ", Footer, FFooterOffsets);
        FStream.write(FData.GetExtraRTFCode(dv_rtfs_Doc, nullptr, -1, -1, false) + "\r\n");
        // The answer tells whether the last paragraph is still open; an unconditional "\par" would
        // add an empty paragraph after a closing horizontal line.
        if (body.WriteBody(SelectionOnly, true))
            FStream.write("\\par");
        FStream.write("}");
    }

private:
    void MakeFontTable()
    {
        // Text styles go in before the marker fonts, so row 0 is the font of text style 0, which
        // "\deff0" in the header refers to. FStyleToFont gets one entry per style: if styles 0 and
        // 1 share a font and style 2 has another, it holds 0, 0, 1.
        const TFontInfos& fonts = FStyle.TextStyles();
        for (int i = 0; i < fonts.Count(); ++i)
            FStyleToFont.Add(FFontTable.AddUnique(fonts[i].FontName, fonts[i].Charset));
        const TDVListInfos& lists = FStyle.ListStyles();
        for (int i = 0; i < lists.Count(); ++i)
            for (int k = 0; k < lists[i].Levels.Count(); ++k) {
                const TDVListLevel& level = lists[i].Levels[k];
                // A marker font that a text style already brought in finds its existing row. The
                // row number is not kept here; SaveRTFListTable97 looks it up again by name and
                // character set.
                if (level.UsesFont())
                    FFontTable.AddUnique(LevelFont(level).Name(), LevelFont(level).Charset());
            }
    }

    void WriteHeader()
    {
        const TFontInfos& fonts = FStyle.TextStyles();
        // Style 0 supplies the language of the whole document, so at least one text style must
        // exist.
        const int language = DVUCharsetToLanguage(fonts[0].Charset);
        FStream.write("{\\rtf1\\ansi\\ansicpg" + WriterNumber(FDefCodePage) + "\\uc" + WriterNumber(FDuplicateUnicode ? 1 : 0)
            + "\\deff0\\deflang" + WriterNumber(language) + "\\deflangfe" + WriterNumber(language));
        const TDVBiDiMode bidi = FData.GetBiDiMode();
        if (bidi == dvbdLeftToRight)
            FStream.write("\\ltrdoc");
        else if (bidi == dvbdRightToLeft)
            FStream.write("\\rtldoc");
        // The search goes into nested documents because a note can sit inside another item, such
        // as a table cell. Without such notes no separators are declared.
        if (HoldsItemOfStyle(FData, dvsEndnote))
            FStream.write("\\fet2{\\*\\aftnsep\\pard\\plain\\chftnsep }{\\*\\aftnsepc\\pard\\plain\\chftnsepc}");
        if (HoldsItemOfStyle(FData, dvsFootnote))
            FStream.write("\\fet2{\\*\\ftnsep\\pard\\plain\\chftnsep }{\\*\\ftnsepc\\pard\\plain\\chftnsepc}");
        // DVRTFTextWidth repeats this choice between the set-up, the default page and no page at
        // all. The two must stay in step, or widths computed from the text area would not fit the
        // page declared here.
        if (FData.GetRTFOptions().Contains(dvrtfSaveDocParameters)) {
            if (const TDVDocParameters* parameters = FData.GetDocParameters(false))
                parameters->SaveToRTF(FStream);
            else
                FStream.write("\\paperw" + WriterNumber(DefaultPaperWidth) + "\\paperh16838\\margl"
                    + WriterNumber(DefaultSideMargin) + "\\margr" + WriterNumber(DefaultSideMargin)
                    + "\\margt1440\\margb1440\r\n");
        }
    }

    void WriteFontTable()
    {
        FStream.write("{\\fonttbl");
        // The loop index becomes the "\f" number, so rows must not be added or reordered once
        // MakeFontTable has handed out indexes.
        for (int i = 0; i < FFontTable.Count(); ++i) {
            const TDVRTFFontTableItem& font = *FFontTable[i];
            QByteArray entry = "{\\f" + WriterNumber(i) + "\\fnil";
            // The default set is expressed by leaving the word out.
            if (font.Charset != DEFAULT_CHARSET)
                entry += "\\fcharset" + WriterNumber(font.Charset);
            FStream.write(entry + " " + DVMakeRTFNameStr(font.FontName, FDefCodePage, FDuplicateUnicode) + ";}");
        }
        FStream.write("}");
    }

    void WriteColorTable()
    {
        FStream.write("{\\colortbl;");
        // The semicolon right after "\colortbl" is entry 0, the reader's automatic colour. It
        // stands for index 0 of the list, where MakeRTFTables puts clWindowText, so the loop
        // starts at 1 and list indexes equal "\cf" numbers.
        for (int i = 1; i < FColorList.Count(); ++i) {
            const TColor rgb = FixedColorToRGB(FColorList[i]);
            FStream.write("\\red" + WriterNumber(GetRValue(rgb)) + "\\green" + WriterNumber(GetGValue(rgb)) + "\\blue"
                + WriterNumber(GetBValue(rgb)) + ";");
        }
        FStream.write("}");
    }

    void WriteStyleSheet(TDVRTFBodyWriter& Body)
    {
        FStream.write("{\\stylesheet");
        const TParaInfos& paras = FStyle.ParaStyles();
        for (int i = 0; i < paras.Count(); ++i) {
            // Skipped styles leave gaps in the numbering, because the number written is the
            // style's index and not its position among the styles written.
            if (!paras[i].Standard())
                continue;
            FStream.write("{\\s" + WriterNumber(i));
            // The last argument keeps these words from becoming the body's current style.
            // Otherwise the first real paragraph could be taken for one whose words are already
            // written.
            Body.WriteParaProps(i, nullptr, true);
            FStream.write(DVMakeRTFNameStr(paras[i].StyleName(), FDefCodePage, FDuplicateUnicode) + ";}");
        }
        const TFontInfos& fonts = FStyle.TextStyles();
        for (int i = 0; i < fonts.Count(); ++i) {
            if (!fonts[i].Standard())
                continue;
            // Character style numbers start after the paragraph styles, so the two kinds never
            // share one: with 5 paragraph styles, text style 2 is "\cs7".
            FStream.write("{\\*\\cs" + WriterNumber(i + paras.Count()));
            Body.WriteCharProps(i, true);
            FStream.write(DVMakeRTFNameStr(fonts[i].StyleName(), FDefCodePage, FDuplicateUnicode) + ";}");
        }
        FStream.write("}");
    }

    // A header or footer numbers its lists with the overrides of its own part of the table.
    void WriteHeaderFooter(const QByteArray& Group, TCustomDVData* Part, TDVIntegerList& Offsets)
    {
        if (!Part)
            return;
        FStream.write(Group);
        // The part gets the same pair the main body has: the fixed first numbers and a second list
        // that begins as a copy of them.
        TDVIntegerList running = TDVIntegerList::CreateCopy(Offsets);
        // With CompleteDocument false and all five tables given, the call writes only a body,
        // using the font and colour numbers of this export. Its failure is turned into an
        // exception, so that the outer SaveRTFToStream answers false for the whole export.
        if (!Part->SaveRTFToStream(FStream, FPath, false, 0, clNone, nullptr, &FColorList, &FStyleToFont, &Offsets,
                &running, &FFontTable, Ftpp, false, nullptr, nullptr))
            throw std::runtime_error("The header or footer could not be written");
        const int count = Part->ItemCount();
        // The call answers only success or failure and not whether a "\par" is due, so the last
        // item is asked instead. An empty part still gets one paragraph.
        FStream.write(count > 0 && DVRTFItemEndsParagraph(*Part->GetItem(count - 1)) ? "}" : "\\par}");
    }

    TCustomDVData& FData;
    QIODevice& FStream;
    QString FPath;
    double Ftpp;
    const TDVStyle& FStyle;
    bool FDuplicateUnicode = false;
    int FDefCodePage = 0;
    TDVColorList FColorList;
    TDVIntegerList FStyleToFont;
    // Holds the counts made by MakeRTFTables at first. SaveRTFListTable97 or BodyTables then
    // replaces them with the number of each list's first override.
    TDVIntegerList FOffsets1;
    TDVIntegerList FOffsets2;
    // This list and the next are filled only when the document has list styles and the part
    // exists.
    TDVIntegerList FHeaderOffsets;
    TDVIntegerList FFooterOffsets;
    TDVRTFFontTable FFontTable;
    TDVRTFTables FTables;
};

// The level text and the level numbers of a list level.
// The level text of a level of List; a numbered level's placeholder for a level that shows no
// number (a bullet, a picture, an image) stands for nothing, as in the marker's own text.
void LevelTextAndNumbers(const TDVListInfo& List, const TDVListLevel& Level, int CodePage, bool DuplicateUnicode,
    QByteArray& Text, QByteArray& Numbers)
{
    Numbers.clear();
    switch (Level.ListType) {
    case dvlstBullet:
        Text = LevelByte(Level.FormatString.size()) + DVMakeRTFStrW(Level.FormatString, CodePage, DuplicateUnicode, false, false);
        break;
    case dvlstUnicodeBullet:
        Text = LevelByte(Level.FormatStringW.size())
            + DVMakeRTFStrW(Level.FormatStringW, CodePage, DuplicateUnicode, false, false);
        break;
    case dvlstPicture:
    case dvlstImageList:
        // A length of zero: the level shows no text.
        Text = "\\'00";
        break;
    default: {
        // The format is filled in twice, once with escaped level numbers for the output and once
        // with the bare characters 0 to 8 to measure it. If it shows levels 0 and 1 with a dot
        // after each, the measured text has 4 characters, Text becomes "\'04\'00.\'01." and
        // Numbers "\'01\'03".
        QStringList placeholders, counters;
        for (int k = 0; k < 9; ++k) {
            TDVSeqType form;
            const bool number = DVListTypeCounterForm(LevelOfList(List, k)->ListType, form);
            placeholders << (number ? QString::fromLatin1(LevelByte(k)) : QString());
            counters << (number ? QString(QChar(k)) : QString());
        }
        // The format is escaped before the placeholders go in; afterwards the backslashes of the
        // placeholders would be escaped as well.
        const QString rtf = QString::fromLatin1(DVMakeRTFStrW(Level.FormatString, CodePage, DuplicateUnicode, false, false));
        const QString display = DVFormatString(Level.FormatString, counters);
        Text = LevelByte(display.size()) + DVFormatString(rtf, placeholders).toLatin1();
        // A character below 9 marks the place of a level number. Places are counted from 1, and
        // those beyond 255 do not fit in a byte and are left out.
        for (qsizetype p = 0; p < display.size() && p < 255; ++p)
            if (display.at(p).unicode() < 9)
                Numbers += LevelByte(p + 1);
        break;
    }
    }
}

} // namespace

int DVRTFTextWidth(const TCustomDVData& Data)
{
    // The page belongs to the outermost document, so a cell or a note asks its root. A document
    // without a root is its own.
    TCustomDVData* root = const_cast<TCustomDVData&>(Data).GetAbsoluteRootData();
    if (!root)
        root = &const_cast<TCustomDVData&>(Data);
    // No page words are written in this case, so the reader's own page counts: 12240 - 2 * 1800 =
    // 8640 twips.
    if (!root->GetRTFOptions().Contains(dvrtfSaveDocParameters))
        return ReaderPaperWidth - 2 * ReaderSideMargin;
    if (const TDVDocParameters* page = root->GetDocParameters(false))
        return page->ToTwips(page->PageWidth) - page->ToTwips(page->LeftMargin) - page->ToTwips(page->RightMargin);
    // 11906 - 2 * 1800 = 8306 twips, from the same constants WriteHeader writes.
    return DefaultPaperWidth - 2 * DefaultSideMargin;
}

void TCustomDVData::MakeRTFTables(TDVColorList& ColorList, TDVIntegerList* ListOverrideCountList, bool TopLevel)
{
    const TDVStyle* style = GetDVStyle();
    // Only the top-level call clears and seeds the lists. A header, a footer or a nested document
    // must pass false, or it would wipe the indexes gathered so far.
    if (TopLevel && style) {
        ColorList.Clear();
        // clWindowText has to stay first, since index 0 is the automatic colour of the written
        // table. These fixed colours take indexes 0 to 16, and a style colour not among them
        // follows from 17.
        for (TColor color : {clWindowText, clBlack, clBlue, clAqua, clLime, clFuchsia, clRed, clYellow, clWhite, clNavy,
                 clTeal, clGreen, clPurple, clMaroon, clOlive, clGray, clSilver})
            ColorList.Add(color);
        const TFontInfos& fonts = style->TextStyles();
        for (int i = 0; i < fonts.Count(); ++i)
            for (TColor color : {fonts[i].Color, fonts[i].BackColor, fonts[i].HoverColor, fonts[i].HoverBackColor,
                     fonts[i].UnderlineColor, fonts[i].HoverUnderlineColor})
                ColorList.AddUnique(color);
        const TParaInfos& paras = style->ParaStyles();
        for (int i = 0; i < paras.Count(); ++i) {
            // A border's colour is listed only when the border is drawn, whereas the background
            // colour is added in both cases.
            if (paras[i].Border.Style != dvbNone)
                ColorList.AddUnique(paras[i].Border.Color);
            ColorList.AddUnique(paras[i].Background.Color);
        }
        const TDVListInfos& lists = style->ListStyles();
        if (ListOverrideCountList)
            ListOverrideCountList->Clear();
        for (int i = 0; i < lists.Count(); ++i) {
            // The count starts at 1 for the list's own override.
            if (ListOverrideCountList)
                ListOverrideCountList->Add(1);
            for (int k = 0; k < lists[i].Levels.Count(); ++k) {
                const TDVListLevel& level = lists[i].Levels[k];
                if (level.UsesFont())
                    ColorList.AddUnique(LevelFont(level).Color());
            }
        }
    }
    // Text items have style numbers from 0 up, and their colours came in with the text styles.
    // Items with negative numbers add their own here, in nested calls too.
    for (int i = 0; i < ItemCount(); ++i)
        if (GetItem(i)->StyleNo < 0)
            GetItem(i)->FillRTFTables(ColorList, ListOverrideCountList, this);
}

void TCustomDVData::SaveRTFListTable97(QIODevice& Stream, const TDVColorList& ColorList,
    TDVIntegerList& ListOverrideOffsetsList, const TDVRTFFontTable& FontTable, double tpp, TCustomDVData* Header,
    TCustomDVData* Footer, TDVIntegerList* HeaderOffsets, TDVIntegerList* FooterOffsets)
{
    const TDVStyle& style = *GetDVStyle();
    const TDVListInfos& lists = style.ListStyles();
    // Without list styles the offset lists are left as they were passed in, and only a line break
    // is written.
    if (lists.Count() == 0) {
        Stream.write("\r\n");
        return;
    }
    const bool duplicate = GetRTFOptions().Contains(dvrtfDuplicateUnicode);
    const int defCodePage = ResolveCodePage(int(style.DefCodePage));
    const int style0Charset = style.TextStyles()[0].Charset;
    // listIds is indexed by list style number and is used again below, where an override names its
    // list by this id.
    std::vector<int> templateIds, listIds;
    Stream.write("{\\*\\listtable");
    for (int i = 0; i < lists.Count(); ++i) {
        const TDVListInfo& list = lists[i];
        int templateId;
        do
            templateId = DVRandomId();
        while (std::find(listIds.begin(), listIds.end(), templateId) != listIds.end());
        templateIds.push_back(templateId);
        int listId;
        do
            listId = DVRandomId();
        while (std::find(templateIds.begin(), templateIds.end(), listId) != templateIds.end());
        listIds.push_back(listId);
        Stream.write("{\\list\\listtemplateid" + WriterNumber(templateId));
        if (list.Levels.Count() == 1)
            Stream.write("\\listsimple1");
        Stream.write(GetExtraRTFCode(dv_rtfs_ListStyle, &list, i, -1, false) + "\r\n");
        // A list is written with no level, one level or nine. With three levels of its own, levels
        // 3 to 8 repeat level 2, which LevelOfList supplies.
        const int levelCount = list.Levels.Count() == 0 ? 0 : list.Levels.Count() == 1 ? 1 : 9;
        for (int k = 0; k < levelCount; ++k) {
            const TDVListLevel& level = *LevelOfList(list, k);
            const int format = LevelNumberFormat(level.ListType);
            // "\fi" is relative to "\li", so the marker's indent is written as a difference. With
            // 15 twips to the pixel, a left indent of 48 and a marker indent of 24 give
            // "\li720\fi-360", and with no first-line indent the tab after the marker stands at
            // 720.
            QByteArray out = "{\\listlevel\\levelnfc" + WriterNumber(format) + "\\leveljc"
                + WriterNumber(LevelJustification(level.MarkerAlignment)) + "\\li" + WriterNumber(DVRTFTwips(level.LeftIndent, tpp))
                + "\\fi" + WriterNumber(DVRTFTwips(double(level.MarkerIndent) - level.LeftIndent, tpp)) + "\\jclisttab\\tx"
                + WriterNumber(DVRTFTwips(double(level.LeftIndent) + level.FirstIndent, tpp));
            if (format != BulletLevelFormat)
                out += "\\levelstartat" + WriterNumber(level.StartFrom);
            if (level.Options.Contains(dvloLegalStyleNumbering))
                out += "\\levellegal1";
            // The RTF word has the opposite sense of the option: it is written when the level does
            // not start again.
            if (!level.Options.Contains(dvloLevelReset))
                out += "\\levelnorestart1";
            const TDVMarkerFont* font = level.UsesFont() ? &LevelFont(level) : nullptr;
            // The 8-bit duplicates in the set the font table gives the font.
            const int charset = font ? DVRTFFontCharset(font->Charset()) : DEFAULT_CHARSET;
            // The default set points to no particular code page, so the document's own is used, as
            // it is for levels without a font.
            const int codePage = charset != DEFAULT_CHARSET ? ResolveCodePage(DVUCharsetToCodePage(charset)) : defCodePage;
            QByteArray text, numbers;
            LevelTextAndNumbers(list, level, codePage, duplicate, text, numbers);
            out += "{\\leveltext" + text + ";}{\\levelnumbers" + numbers + ";}";
            if (font) {
                // The font's original set can be passed because Find folds it as AddUnique did.
                // When there is no such row, the level is written without a font number.
                const int fontNo = FontTable.Find(font->Name(), font->Charset());
                if (fontNo >= 0)
                    out += "\\f" + WriterNumber(fontNo);
                const TFontStyles styles = font->Style();
                if (styles.Contains(TFontStyle::fsBold))
                    out += "\\b";
                if (styles.Contains(TFontStyle::fsItalic))
                    out += "\\i";
                if (styles.Contains(TFontStyle::fsUnderline))
                    out += "\\ul";
                if (styles.Contains(TFontStyle::fsStrikeOut))
                    out += "\\strike";
                // "\fs" counts half points: size 10 is written as "\fs20".
                out += "\\fs" + WriterNumber(font->Size() * 2);
                const int language = DVUCharsetToLanguage(font->Charset());
                // The language is written only where it tells the reader something new. The set of
                // text style 0 is already covered by "\deflang" in the header.
                if (font->Charset() != DEFAULT_CHARSET && font->Charset() != style0Charset && language != 0)
                    out += "\\lang" + WriterNumber(language);
                // clWindowText is the automatic colour, which applies without a word.
                if (font->Color() != clWindowText)
                    out += "\\cf" + WriterNumber(ColorList.IndexOf(font->Color()));
            }
            Stream.write(out + GetExtraRTFCode(dv_rtfs_ListStyle, &level, i, k, false) + "}\r\n");
        }
        Stream.write("\\listid" + WriterNumber(listId) + "}\r\n");
    }
    Stream.write("}\r\n{\\*\\listoverridetable\r\n");
    // A restarting marker's override names the levels above its own as they are and starts its
    // level anew (a marker deeper than the table's levels its last one).
    const auto write = [&](int ListNo, const TDVMarkerItemInfo* Marker, int OverrideNo) {
        QByteArray out = "{\\listoverride\\listid" + WriterNumber(listIds[size_t(ListNo)]);
        if (!Marker) {
            out += "\\listoverridecount0";
        } else {
            const int level = Marker->GetRTFLevel(&style);
            // A marker on level 2 writes "\listoverridecount3", two empty "{\lfolevel}" groups for
            // levels 0 and 1, and then the group with its start number.
            out += "\\listoverridecount" + WriterNumber(level + 1);
            for (int k = 0; k < level; ++k)
                out += "{\\lfolevel}";
            out += "{\\lfolevel\\listoverridestartat\\levelstartat" + WriterNumber(Marker->StartFrom) + "}";
        }
        // "\ls" with this number is how a paragraph refers to the override, so it must equal what
        // the body derives from the offset lists.
        Stream.write(out + "\\ls" + WriterNumber(OverrideNo) + "}\r\n");
    };
    // Takes the offsets of a part whose caller gave no list for them. DocumentOverrides clears it
    // on entry, so both parts can use it.
    TDVIntegerList unused;
    // The three parts share one run of numbers: the header goes on after the main document, and
    // the footer after the header or, without one, after the main document.
    int next = DocumentOverrides(*this, style, 1, ListOverrideOffsetsList, write);
    if (Header)
        next = DocumentOverrides(*Header, style, next, HeaderOffsets ? *HeaderOffsets : unused, write);
    if (Footer)
        DocumentOverrides(*Footer, style, next, FooterOffsets ? *FooterOffsets : unused, write);
    Stream.write("}\r\n");
}

bool TCustomDVData::SaveRTFToStream(QIODevice& Stream, const QString& Path, bool SelectionOnly, int Level, TColor Color,
    const TDVBackground* Background, TDVColorList* ColorList, TDVIntegerList* StyleToFont,
    TDVIntegerList* ListOverrideOffsetsList1, TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable,
    double tpp, bool CompleteDocument, TCustomDVData* Header, TCustomDVData* Footer)
{
    // When the selection lies in a nested document, the whole call is handed to that document with
    // the same arguments. The comparison with this object ends the redirection there.
    if (SelectionOnly)
        if (TCustomDVData* chosen = GetChosenDVData(); chosen && chosen != this)
            return chosen->SaveRTFToStream(Stream, Path, SelectionOnly, Level, Color, Background, ColorList, StyleToFont,
                ListOverrideOffsetsList1, ListOverrideOffsetsList2, FontTable, tpp, CompleteDocument, Header, Footer);
    if (!Stream.isWritable() || !GetDVStyle())
        return false;
    // Zero or less asks for the screen's resolution: at 96 pixels per inch a pixel is 15 twips.
    if (tpp <= 0)
        tpp = 1440.0 / DVGetPixelsPerInch();
    try {
        const bool complete = Level == 0 && CompleteDocument;
        // If one table is missing, the ones passed in are set aside too, because their indexes
        // only make sense together.
        const bool ownTables = complete || !ColorList || !StyleToFont || !ListOverrideOffsetsList1
            || !ListOverrideOffsetsList2 || !FontTable;
        if (complete) {
            TDVRTFDocumentWriter writer(*this, Stream, Path, tpp);
            writer.MakeTables(Color, Header, Footer);
            writer.WriteDocument(SelectionOnly, Header, Footer);
        } else if (ownTables) {
            // A nested call without tables: the tables of this document alone, not written.
            TDVRTFDocumentWriter writer(*this, Stream, Path, tpp);
            // MakeTables must come before BodyTables, which overwrites the list counts with
            // override numbers.
            writer.MakeTables(Color, nullptr, nullptr);
            TDVRTFBodyWriter(*this, Stream, Path, Level, writer.BodyTables(), tpp).WriteBody(SelectionOnly, false);
        } else {
            const TDVRTFTables tables{ColorList, StyleToFont, ListOverrideOffsetsList1, ListOverrideOffsetsList2, FontTable};
            // What WriteBody answers about a closing "\par" is dropped here, so a caller that
            // embeds this body has to close the last paragraph itself, as WriteHeaderFooter does.
            TDVRTFBodyWriter(*this, Stream, Path, Level, tables, tpp).WriteBody(SelectionOnly, false);
        }
    } catch (...) {
        // Exceptions end here as a plain false. What was already written stays in the stream, so
        // the caller has to discard it, as SaveRTF does.
        return false;
    }
    return true;
}

bool TCustomDVData::SaveRTF(const QString& FileName, bool SelectionOnly, TColor Color, const TDVBackground* Background)
{
    // The file replaces an existing one only when it was written completely.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Level 0, CompleteDocument and no tables select the complete export with tables of its own,
    // and the 0 for tpp takes the screen's resolution. The path handed on is absolute and ends in
    // a slash.
    if (!SaveRTFToStream(file, QFileInfo(FileName).absolutePath() + QLatin1Char('/'), SelectionOnly, 0, Color,
            Background, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr)) {
        // Drops the partial output, so a file that existed under this name keeps its old content.
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file);
}

QByteArray TCustomDVData::GetExtraRTFCode(TDVRTFSaveArea Area, const void* Obj, int Index1, int Index2, bool InStyleSheet)
{
    // A nested document passes the question up to its root. Without another root the answer is
    // empty, so callers can append it without checking.
    TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->GetExtraRTFCode(Area, Obj, Index1, Index2, InStyleSheet) : QByteArray();
}

bool TDVSubData::SaveRTF(const QString& FileName)
{
    // Writes the nested document as a file of its own, the whole of it and not a selection.
    return TCustomDVData::SaveRTF(FileName, false, clNone, nullptr);
}

bool TDVSubData::SaveRTFToStream(QIODevice& Stream, const QString& Path)
{
    // Passing no tables and asking for a complete document gives this text its own header, fonts,
    // colours and lists, independent of the document that contains it.
    return TCustomDVData::SaveRTFToStream(
        Stream, Path, false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr);
}
