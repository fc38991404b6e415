// The formatting and header tables the RTF reader keeps: what handlers see while the events fire, and after the read.
#include "richtext/interchange/rtf/rtf_reader.h"

#include <QBuffer>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Reads the RTF and calls Look at the first text event (with the live reader), or after the read
// when no text comes.
TDVRTFErrorCode ReadAndLook(const QByteArray& Rtf, const std::function<void(TDVRTFReader&)>& Look)
{
    TDVRTFReader reader;
    bool looked = false;
    reader.OnNewText = [&](TDVRTFReader& r, const QByteArray& text, TDVRTFPosition) {
        // A \par can deliver an empty run, so empty text is passed over and Look sees the state at
        // the first real character.
        if (!looked && !text.isEmpty()) {
            looked = true;
            Look(r);
        }
    };
    QBuffer buffer;
    buffer.setData(Rtf);
    buffer.open(QIODevice::ReadOnly);
    const TDVRTFErrorCode code = reader.ReadFromStream(buffer);
    // With no text event, Look sees what the closed groups have left behind, which lets a test
    // check what outlives its group.
    if (!looked)
        Look(reader);
    return code;
}

// TColor keeps red in the low byte and blue in the third, so green 255 with blue 255 is 0xFFFF00,
// and pure red is 0x0000FF.
constexpr TColor Cyan = 0xFFFF00;
// The leading semicolon makes entry 0 a colour without components, so entry 1 is red, 2 is cyan
// and 3 is black.
const QByteArray Colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255\\blue255;\\red0\\green0\\blue0;}";

TEST(RTFReaderStateTest, CharacterFormattingAsTheTextSeesIt)
{
    struct TCase
    {
        QByteArray Body;
        std::function<void(const TDVRTFCharProperties&)> Check;
    };
    // \fs counts half points, and a half goes to the even number: 27 is 13.5 and gives 14, 25 is
    // 12.5 and gives 12. \highlight3 gives cyan although entry 3 of Colors is black, so its
    // numbers are not indexes into that table, and it wins over \chcbpat in either order.
    // \chcbpat0 means no background. \cf99 lies past the end of the table and leaves the red of
    // \cf1 in place.
    const std::vector<TCase> cases = {
        {"\\fs27 x", [](auto& c) { EXPECT_EQ(c.Size, 14); }},
        {"\\fs25 x", [](auto& c) { EXPECT_EQ(c.Size, 12); }},
        {"\\highlight3\\chcbpat1 x", [](auto& c) { EXPECT_EQ(c.BackColor, Cyan); }},
        {"\\chcbpat1\\highlight3 x", [](auto& c) { EXPECT_EQ(c.BackColor, Cyan); }},
        {"\\chcbpat0 x", [](auto& c) { EXPECT_EQ(c.BackColor, clNone); }},
        {"\\cf1\\cf99 x", [](auto& c) { EXPECT_EQ(c.Color, 0x0000FF); }},
        {"\\b\\i\\ul\\strike\\b0 x", [](auto& c) {
             EXPECT_EQ(c.Style, TFontStyles({TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}));
         }},
        {"\\uld x", [](auto& c) { EXPECT_EQ(c.UnderlineType, rtf_rvut_Dotted); }},
        {"\\up6 x", [](auto& c) { EXPECT_EQ(c.VShiftPt, 6); }},
        {"\\dn4 x", [](auto& c) { EXPECT_EQ(c.VShiftPt, -4); }},
    };
    // The check has to run inside the read, because the closing brace restores the formatting that
    // the body has set.
    for (const TCase& c : cases)
        EXPECT_EQ(ReadAndLook("{\\rtf1" + Colors + c.Body + "}", [&](TDVRTFReader& r) { c.Check(r.RTFState().CharProps); }),
                  rtf_ec_OK)
            << c.Body.constData();
}

TEST(RTFReaderStateTest, ParagraphTabsShadingAndRows)
{
    // An alignment word such as \tqr counts for the next \tx alone: the stop at 720 is
    // right-aligned and the one at 1440 is left-aligned again.
    ReadAndLook("{\\rtf1\\tqr\\tx720\\tx1440 x}", [](TDVRTFReader& r) {
        const TDVRTFParaProperties& p = r.RTFState().ParaProps;
        ASSERT_TRUE(p.HasTabs());
        ASSERT_EQ(p.Tabs->size(), 2u);
        EXPECT_EQ((*p.Tabs)[0].PositionTW, 720);
        EXPECT_EQ((*p.Tabs)[0].Align, rtf_tab_Right);
        EXPECT_EQ((*p.Tabs)[1].PositionTW, 1440);
        EXPECT_EQ((*p.Tabs)[1].Align, rtf_tab_Left);
    });
    // \jclisttab claims the next \tx for the list marker, so 360 goes to MarkerTabTw and does not
    // appear among the tabs.
    ReadAndLook("{\\rtf1\\jclisttab\\tx360\\tx720 x}", [](TDVRTFReader& r) {
        const TDVRTFParaProperties& p = r.RTFState().ParaProps;
        EXPECT_EQ(p.MarkerTabTw, 360);
        ASSERT_EQ(p.Tabs->size(), 1u);
        EXPECT_EQ((*p.Tabs)[0].PositionTW, 720);
    });
    // \shading counts hundredths of a percent: 5000 is half black over white, and 255 / 2 cut to a
    // whole number is 127, or 0x7F, in each component.
    ReadAndLook("{\\rtf1" + Colors + "\\cfpat3\\shading5000 x}",
                [](TDVRTFReader& r) { EXPECT_EQ(r.RTFState().ParaProps.Color, 0x7F7F7F); });
    // \brdrdb after \brdrs leaves the type of the side as it was, and without a width word the
    // line is 10 twips wide.
    ReadAndLook("{\\rtf1\\brdrt\\brdrs\\brdrdb x}", [](TDVRTFReader& r) {
        TDVRTFParaProperties& p = r.RTFState().ParaProps;
        ASSERT_TRUE(p.HasBorder());
        EXPECT_EQ(p.GetBorder().Side(rtf_side_Top).BorderType, rtf_brdr_SingleThickness);
        EXPECT_EQ(p.GetBorder().Side(rtf_side_Top).WidthTw, 10);
    });
    // BestWidth is negative for a relative width, so unit 2 turns 5000 into -5000 whichever word
    // comes first. Unit 1 drops the number and leaves 0.
    for (const char* widths : {"\\trwWidth5000\\trftsWidth2", "\\trftsWidth2\\trwWidth5000", "\\trwWidth5000\\trftsWidth1"})
        ReadAndLook(QByteArray("{\\rtf1\\trowd") + widths + " x}", [&](TDVRTFReader& r) {
            EXPECT_EQ(r.RTFState().RowProps().BestWidth, QByteArray(widths).endsWith("1") ? 0 : -5000) << widths;
        });
    // The row handler sees two cells, and a vertical merge that starts stays the first.
    TDVRTFReader reader;
    std::vector<int> bounds;
    TDVRTFCellMerge merge = rtf_cm_None;
    // The row's properties are copied out during the event, so the expectations do not depend on
    // what the state holds after the read.
    reader.OnTable = [&](TDVRTFReader& r, TDVRTFTableEventKind k, bool&) {
        if (k != dvf_tbl_RowEnd)
            return;
        for (const TDVRTFCellProperties& cell : r.RTFState().RowProps().CellProps)
            bounds.push_back(cell.RightBoundaryTw);
        merge = r.RTFState().RowProps().CellProps[0].VMerge;
    };
    QBuffer buffer;
    // Both merge words stand before the first \cellx and so describe cell 0; the second cell has
    // none.
    buffer.setData("{\\rtf1\\trowd\\clvmgf\\clvmrg\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row}");
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(reader.ReadFromStream(buffer), rtf_ec_OK);
    EXPECT_EQ(bounds, std::vector<int>({1000, 2000}));
    EXPECT_EQ(merge, rtf_cm_First);
}

TEST(RTFReaderStateTest, GroupsRestoreAllButTheHeaderAndFooterOffsets)
{
    // There is no text here, so the look comes after both groups have closed: the header offset of
    // 100 is still there, while the left margin has gone back from 10 to its default of 1800.
    ReadAndLook("{\\rtf1{\\headery100\\margl10}}", [](TDVRTFReader& r) {
        EXPECT_EQ(r.RTFState().SectProps.HeaderYTw, 100);
        EXPECT_EQ(r.RTFState().DocProps.LeftMarginTw, 1800);
    });
}

TEST(RTFReaderStateTest, FontAndColourTables)
{
    TDVRTFReader reader;
    QBuffer buffer;
    // Loose text in the font table makes no font. A script suffix is cut from a name only when it
    // fits the character set and follows a space after a real name, so "Cyr", "ArialCyr" and the
    // "Arial Cyr" of set 0 stay whole. In the colour table \red300 is held at 255, and the next
    // entry starts from zero: it has no red.
    buffer.setData("{\\rtf1{\\fonttbl junk{\\f0\\fcharset204 Arial Cyr;}{\\f1\\fcharset238 Courier New CE;}"
                   "{\\f2\\fcharset204 Cyr;}{\\f3\\fcharset204 ArialCyr;}{\\f4\\fcharset0 Arial Cyr;}{\\f5\\fcharset300 M;}}"
                   "{\\colortbl;\\red300;\\green7\\blue1;}}");
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(reader.ReadFromStream(buffer), rtf_ec_OK);
    QStringList names;
    for (const TDVRTFFont& f : reader.FontTable())
        names << f.Name;
    EXPECT_EQ(names, QStringList({"Arial", "Courier New", "Cyr", "ArialCyr", "Arial Cyr", "M"}));
    // 300 does not fit in a byte; it becomes 77, the Macintosh set, and not its low byte 44.
    EXPECT_EQ(reader.FontTable()[5].Charset, 77);
    // Font 9 does not exist, so the second argument decides: 1 names a font and gives its index,
    // while 8 names none either and gives 0.
    EXPECT_EQ(reader.FontTable().GetFontIndex(9, 1), 1);
    EXPECT_EQ(reader.FontTable().GetFontIndex(9, 8), 0);
    // Each component stays in its own byte.
    EXPECT_EQ(std::vector<TColor>(reader.ColorTable()), std::vector<TColor>({clWindowText, 0x0000FF, 0x010700}));
}

TEST(RTFReaderStateTest, MacintoshAndPCCharsetsAreMapped)
{
    // Byte 8E is é in the Macintosh set and Ä in the PC set; the handler gets them as E9 and C4,
    // their Windows codes.
    for (const auto& [charset, expected] : std::vector<std::pair<QByteArray, char>>{{"77", char(0xE9)}, {"254", char(0xC4)}}) {
        TDVRTFReader reader;
        QByteArray text;
        reader.OnNewText = [&](TDVRTFReader&, const QByteArray& t, TDVRTFPosition) { text += t; };
        QBuffer buffer;
        buffer.setData("{\\rtf1{\\fonttbl{\\f0\\fcharset" + charset + " M;}}\\f0 a\\'8e\\'8f}");
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(reader.ReadFromStream(buffer), rtf_ec_OK);
        EXPECT_EQ(text.mid(0, 2), QByteArray("a") + expected) << charset.constData();
    }
}

TEST(RTFReaderStateTest, ListTablesKeepTheirLevelTexts)
{
    TDVRTFReader reader;
    QBuffer buffer;
    buffer.setData("{\\rtf1{\\*\\listtable{\\list\\listid7{\\listlevel\\levelnfc23\\levelstartat3{\\leveltext\\'02\\'00.;}"
                   "{\\levelnumbers\\'01;}}{\\listlevel{\\leveltext}}}}"
                   "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid9\\ls2}}\\ls2 x\\par\\ls5 y}");
    buffer.open(QIODevice::ReadOnly);
    std::vector<int> overrides;
    reader.OnNewText = [&](TDVRTFReader& r, const QByteArray&, TDVRTFPosition) {
        overrides.push_back(r.RTFState().ParaProps.ListOverrideIndex);
    };
    EXPECT_EQ(reader.ReadFromStream(buffer), rtf_ec_OK);
    ASSERT_EQ(reader.ListTable().size(), 1u);
    const TDVRTFList97& list = *reader.ListTable()[0];
    ASSERT_EQ(list.Levels.size(), 2u);
    // The text keeps its leading length character and the zero that stands for the level number,
    // and loses the closing semicolon. It is joined from QChars because a zero inside a literal
    // would end the string.
    EXPECT_EQ(list.Levels[0]->Text, QString(QChar(2)) + QChar(0) + ".");
    EXPECT_EQ(list.Levels[0]->Numbers, QByteArray("\x01;"));
    EXPECT_EQ(list.Levels[0]->ListType, rtf_pn_Bullet);
    EXPECT_EQ(list.Levels[0]->Start, 3);
    EXPECT_EQ(list.Levels[1]->Text, QString());
    ASSERT_EQ(reader.ListOverrideTable().size(), 2u);
    EXPECT_EQ(reader.ListOverrideTable()[0]->ListIndex, 0);
    // List 9 is not in the list table: the override keeps its place, so later indexes do not
    // shift, and points to no list.
    EXPECT_EQ(reader.ListOverrideTable()[1]->ListIndex, -1);
    EXPECT_EQ(overrides, std::vector<int>({1, -1}));
}

// Numbers may repeat, and the entry being read may be renumbered: the first entry that has a number
// at the time of the lookup is the one found.
TEST(RTFReaderStateTest, HeaderTablesFindTheFirstEntryWithANumber)
{
    TDVRTFReader reader;
    QStringList seen;
    reader.OnNewText = [&](TDVRTFReader& r, const QByteArray& t, TDVRTFPosition) {
        seen << QString("%1 f%2 ls%3").arg(QString(t)).arg(r.RTFState().CharProps.FontIndex).arg(r.RTFState().ParaProps.ListOverrideIndex);
    };
    QBuffer buffer;
    buffer.setData("{\\rtf1\\deff2{\\fonttbl{\\f1 A;}{\\f1 B;}{\\f2 C;}}"
                   "{\\stylesheet{\\s3\\s4 Renumbered;}{\\s3 Second;}{\\s5\\sbasedon3\\snext4 Third;}{\\s6\\sbasedon5\\snext7 Fourth;}}"
                   "{\\*\\listtable{\\list\\listid7\\listid8}{\\list\\listid5\\listid7}{\\list}}"
                   "{\\*\\listoverridetable{\\listoverride\\listid7\\ls2\\ls3}{\\listoverride\\listid8\\ls2}{\\listoverride\\listid9\\ls2}"
                   "{\\listoverride\\listid0}}"
                   "\\f1\\ls2 a\\par\\f2\\ls3 b\\par\\f9\\ls9 c\\par\\f0\\ls0 d}");
    buffer.open(QIODevice::ReadOnly);
    ASSERT_EQ(reader.ReadFromStream(buffer), rtf_ec_OK);
    // Font 1 is found at its first entry, index 0; fonts 9 and 0 do not exist and fall back to
    // \deff2, index 2. Override 0 was renumbered from 2 to 3, so \ls2 finds index 1 and \ls3 finds
    // index 0. The override without \ls has number 0 and answers \ls0 with index 3.
    EXPECT_EQ(seen, QStringList({"a f0 ls1", "b f2 ls0", "c f2 ls-1", "d f2 ls3"}));
    const TDVRTFStyleSheet& styles = reader.StyleSheet();
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles.GetEntry(4), styles[0].get());
    EXPECT_EQ(styles.GetEntry(3), styles[1].get());
    // Style 3 is the second entry by now, because the first was renumbered to 4 before this one
    // was read.
    EXPECT_EQ(styles[2]->BasedOn, styles[1].get());
    EXPECT_EQ(styles[2]->Next, styles[0].get());
    EXPECT_EQ(styles[3]->BasedOn, styles[2].get());
    EXPECT_EQ(styles[3]->Next, nullptr);
    EXPECT_EQ(styles.GetEntry(0), nullptr);
    std::vector<int> lists;
    for (const auto& over : reader.ListOverrideTable())
        lists.push_back(over->ListIndex);
    // The first list ends as 8 and the second as 7, so the override for 7 points to index 1 and
    // the one for 8 to index 0. A list without \listid answers to 0.
    EXPECT_EQ(lists, std::vector<int>({1, 0, -1, 2}));
}

// The index answers what a scan of the entries would: small numbers, negative and huge ones,
// repeated ones, and the last entry renumbered, in a fixed random mix.
TEST(RTFReaderStateTest, TheNumberIndexAnswersAsAScan)
{
    TDVRTFNumberIndex index;
    std::vector<int> numbers;
    unsigned seed = 12345;
    // Unsigned arithmetic wraps without harm, and the shift leaves 0 to 65535, so the remainders
    // below are never negative and can serve as indexes.
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, int(seed >> 16); };
    const int pool[] = {0, 1, 2, 7, 1023, 1024, 5000, -1, -70000, INT32_MAX, INT32_MIN};
    const auto pick = [&] { return next() % 3 == 0 ? pool[next() % 11] : next() % 300; };
    for (int step = 0; step < 3000; ++step) {
        if (numbers.empty() || next() % 3 != 0) {
            numbers.push_back(pick());
            index.Add(numbers.back(), int(numbers.size()) - 1);
        } else {
            const int renumbered = pick();
            // Renumber takes the old number as well, so it is called before the model overwrites
            // it, and it is used here for the last entry alone.
            index.Renumber(numbers.back(), renumbered, int(numbers.size()) - 1);
            numbers.back() = renumbered;
        }
        // The last number is sure to be present, though perhaps first at an earlier entry; the two
        // picked ones may be missing and then have to give -1.
        for (int probe : {numbers.back(), pick(), pick()}) {
            const auto first = std::find(numbers.begin(), numbers.end(), probe);
            ASSERT_EQ(index.Find(probe), first == numbers.end() ? -1 : int(first - numbers.begin())) << step << " " << probe;
        }
    }
}

TEST(RTFReaderStateTest, OldStyleNumberingEndsInTheParagraphMarker)
{
    ReadAndLook("{\\rtf1{\\pn\\pnlvlbody\\pndec\\pnstart4{\\pntxtb (}{\\pntxta )}} x}", [](TDVRTFReader& r) {
        const TDVRTFParaProperties& p = r.RTFState().ParaProps;
        ASSERT_TRUE(p.HasMarker());
        // \pnlvlbody is stored as level 10. The marker outlives the \pn group that describes it,
        // and the space after \pntxtb ends the word and is not part of the text.
        EXPECT_EQ(p.MarkerProps->Level, 10);
        EXPECT_EQ(p.MarkerProps->ListType, rtf_pn_Decimal);
        EXPECT_EQ(p.MarkerProps->Start, 4);
        EXPECT_EQ(p.MarkerProps->TextBefore, "(");
        EXPECT_EQ(p.MarkerProps->TextAfter, ")");
    });
}

} // namespace
