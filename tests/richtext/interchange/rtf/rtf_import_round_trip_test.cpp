// Our RTF export read back: a document written as RTF and imported into a copy of its style sheet,
// adding styles only where none is equal, is the same document (DVF with its styles).
#include "rtf_import_fixture.h"

#include "support/office_suite.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/text/code_page.h"
#include "richtext/tables/table_item.h"

#include <QFile>
#include <QPainter>

#include <map>

namespace {

struct TRoundTripCase
{
    const char* Name;
    std::function<void(TDVRootData&, TDVStyle&)> Build;
};

// A sheet of the styles our documents use: Unicode text styles of a few fonts and looks, and
// paragraph styles with indents, spacing, borders, background and tabs.
void FillSheet(TDVStyle& s)
{
    s.DefCodePage = 1251;
    TFontInfos& fonts = s.TextStyles();
    fonts.Clear();
    TFontInfo& normal = fonts.Add();
    normal.FontName = QStringLiteral("Arial");
    normal.Size = 10;
    TFontInfo& bold = fonts.Add();
    bold.FontName = QStringLiteral("Times New Roman");
    bold.Size = 14;
    bold.Color = clRed;
    bold.Style = TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic};
    TFontInfo& under = fonts.Add();
    under.FontName = QStringLiteral("Courier New");
    under.Size = 9;
    under.BackColor = clYellow;
    under.Style = TFontStyles{TFontStyle::fsUnderline};
    under.SubSuperScriptType = dvsssSuperScript;
    TFontInfo& link = fonts.Add();
    link.FontName = QStringLiteral("Arial");
    link.Size = 10;
    link.Color = clBlue;
    link.Jump = true;
    // Note numbers keep their style when the caret passes them.
    TFontInfo& noteNumber = fonts.Add();
    noteNumber.Assign(normal);
    noteNumber.Protection = TDVProtectOptions{dvprDoNotAutoSwitch};
    for (int i = 0; i < fonts.Count(); ++i)
        fonts[i].Charset = 204;
    TParaInfos& paras = s.ParaStyles();
    paras.Clear();
    paras.Add();
    TParaInfo& indented = paras.Add();
    indented.LeftIndent = 24;
    indented.RightIndent = 12;
    indented.FirstIndent = -12;
    indented.SpaceBefore = 6;
    indented.SpaceAfter = 8;
    indented.Alignment = dvaJustify;
    indented.LineSpacing = 150;
    TParaInfo& framed = paras.Add();
    framed.Alignment = dvaCenter;
    framed.Border.Style = dvbSingle;
    framed.Border.Width = 2;
    framed.Border.Color = clGreen;
    framed.Border.BorderOffsets.SetAll(4);
    framed.Background.BorderOffsets.SetAll(4);
    framed.Background.Color = clSilver;
    framed.LeftIndent = framed.RightIndent = framed.SpaceBefore = framed.SpaceAfter = 5;
    TParaInfo& tabbed = paras.Add();
    tabbed.Tabs.Add().SetPosition(96);
    TDVTabInfo& right = tabbed.Tabs.Add();
    right.SetPosition(240);
    right.Align = dvtaRight;
    right.Leader = QStringLiteral(".");
    TParaInfo& exact = paras.Add();
    exact.LineSpacingType = dvlsLineHeightAtLeast;
    exact.LineSpacing = 20;
    s.ListStyles().Clear();
}

int AddThreeLevelList(TDVStyle& s)
{
    TDVListInfo& list = s.ListStyles().Add();
    const std::tuple<TDVListType, const char*, int> levels[] = {{dvlstDecimal, "%0:s.", 24},
        {dvlstLowerAlpha, "%1:s)", 48}, {dvlstUpperRoman, "%0:s.%1:s.%2:s", 72}};
    for (const auto& [type, format, indent] : levels) {
        TDVListLevel& level = list.Levels.Add();
        level.ListType = type;
        level.FormatString = QString::fromLatin1(format);
        level.LeftIndent = indent;
        level.MarkerIndent = indent - 24;
        level.FirstIndent = 0;
        level.Font().SetName(QStringLiteral("Arial"));
        level.Font().SetSize(10);
    }
    return s.ListStyles().Count() - 1;
}

QImage Picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h, QColor(200, 30, 30));
    return image;
}

// A table without a colour of its own, in borders that RTF keeps: the table's green, its cells' black.
void SetKeptBorders(TDVTableItemInfo& t)
{
    t.WriteColor(clNone);
    t.WriteBorderWidth(1);
    t.WriteBorderStyle(dvtbColor);
    t.WriteBorderColor(clGreen);
    t.WriteBorderLightColor(clGreen);
    t.WriteCellBorderWidth(1);
    t.WriteCellBorderStyle(dvtbColor);
    t.WriteCellBorderColor(clWindowText);
    t.WriteCellBorderLightColor(clWindowText);
}

// A table of 2 x 2 cells, each a paragraph of Name and its row and column ("deep21"), in colours and
// widths that RTF keeps.
std::unique_ptr<TDVTableItemInfo> NamedTable(TCustomDVData* Parent, const QString& Name)
{
    auto table = std::make_unique<TDVTableItemInfo>(2, 2, Parent);
    TDVTableItemInfo& t = *table;
    SetKeptBorders(t);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            TDVTableCellData* cell = t.Cells(r, c);
            cell->Clear();
            cell->AddNL(Name + QString::number(r + 1) + QString::number(c + 1), 0, 0);
            cell->SetBorderColor(clBlue);
            cell->SetBorderLightColor(clBlue);
            cell->SetVAlign(dvcTop);
        }
    return table;
}

const TRoundTripCase RoundTripCases[] = {
    {"UnicodeTextStyles",
        [](TDVRootData& d, TDVStyle&) {
            d.AddNL(QString::fromUtf8("Первый абзац "), 0, 0);
            d.AddNL(QString::fromUtf8("жирный курсив"), 1, -1);
            d.AddNL(QString::fromUtf8(" верхний индекс"), 2, -1);
            d.AddNL(QString::fromUtf8("Ελληνικά and English"), 0, 0);
        }},
    {"ParagraphStyles",
        [](TDVRootData& d, TDVStyle&) {
            d.AddNL(QStringLiteral("indented and spaced"), 0, 1);
            d.AddNL(QStringLiteral("framed on a grey background"), 0, 2);
            d.AddNL(QStringLiteral("line height at least 20"), 0, 4);
            d.AddNL(QStringLiteral("plain"), 0, 0);
        }},
    {"TabsAndBreaks",
        [](TDVRootData& d, TDVStyle&) {
            d.AddNL(QStringLiteral("name"), 0, 3);
            d.AddItem(QString(), std::make_unique<TDVTabItemInfo>(&d));
            d.GetItem(d.ItemCount() - 1)->SetSameAsPrev(true);
            d.AddNL(QStringLiteral("value"), 0, -1);
            d.AddNL(QStringLiteral("second line"), 0, 3);
            d.GetItem(d.ItemCount() - 1)->SetBR(true);
            d.AddNL(QStringLiteral("next page"), 0, 0);
            d.GetItem(d.ItemCount() - 1)->SetPageBreakBefore(true);
        }},
    {"ThreeLevelListWithRestart",
        [](TDVRootData& d, TDVStyle& s) {
            const int list = AddThreeLevelList(s);
            const int levels[] = {0, 1, 2, 1, 0, 0};
            for (int i = 0; i < 6; ++i) {
                d.SetListMarkerInfo(-1, list, levels[i], i == 4 ? 7 : 1, 0, i == 4);
                d.AddNL(QStringLiteral("item %1").arg(i), 0, -1);
            }
            d.AddNL(QStringLiteral("after the list"), 0, 0);
        }},
    {"SequenceFields",
        [](TDVRootData& d, TDVStyle&) {
            d.AddNL(QStringLiteral("Figure "), 0, 0);
            d.AddItem(QString(), std::make_unique<TDVSeqItemInfo>(&d, QStringLiteral("figure"), dvseqDecimal, 0, 1, false));
            d.GetItem(d.ItemCount() - 1)->SetSameAsPrev(true);
            d.AddNL(QStringLiteral("Table "), 0, 0);
            d.AddItem(QString(), std::make_unique<TDVSeqItemInfo>(&d, QStringLiteral("table"), dvseqUpperRoman, 0, 5, true));
            d.GetItem(d.ItemCount() - 1)->SetSameAsPrev(true);
        }},
    {"Bookmarks",
        [](TDVRootData& d, TDVStyle&) {
            d.AddNL(QStringLiteral("before"), 0, 0);
            d.AddNamedCheckpointExTag(QStringLiteral("chapter1"), false, 0);
            d.AddNL(QStringLiteral("chapter one"), 0, 0);
            d.AddNamedCheckpointExTag(QStringLiteral("inside"), false, 0);
            d.AddNL(QStringLiteral(" more"), 0, -1);
        }},
    {"Pictures",
        [](TDVRootData& d, TDVStyle&) {
            d.AddNL(QStringLiteral("picture:"), 0, 0);
            d.AddPictureEx("", std::make_unique<TDVBitmapGraphic>(Picture(40, 20)), -1, dvvaBaseline);
            auto scaled = std::make_unique<TDVGraphicItemInfo>(
                &d, std::make_unique<TDVBitmapGraphic>(Picture(64, 32)), dvvaBaseline);
            scaled->ImageWidth = 32;
            scaled->ImageHeight = 48;
            d.AddItem(QString(), std::move(scaled));
        }},
    {"Footnotes",
        [](TDVRootData& d, TDVStyle&) {
            d.AddNL(QStringLiteral("text with a note"), 0, 0);
            auto note = std::make_unique<TDVFootnoteItemInfo>(&d, 4, 1, false);
            note->Document()->AddNL(QStringLiteral("the note's text"), 0, 0);
            d.AddItem(QString(), std::move(note));
            d.GetItem(d.ItemCount() - 1)->SetSameAsPrev(true);
            d.AddNL(QStringLiteral(" and on"), 0, -1);
        }},
    // A note and a cell whose last paragraph is empty and framed (a line under the text): read
    // back, that paragraph was gone.
    {"NoteAndCellEndingInAnEmptyFramedParagraph",
        [](TDVRootData& d, TDVStyle&) {
            d.AddNL(QStringLiteral("text with a note"), 0, 0);
            auto note = std::make_unique<TDVFootnoteItemInfo>(&d, 4, 1, false);
            note->Document()->AddNL(QStringLiteral("the note's text"), 0, 0);
            note->Document()->AddNL(QString(), 0, 2);
            d.AddItem(QString(), std::move(note));
            d.GetItem(d.ItemCount() - 1)->SetSameAsPrev(true);
            d.AddNL(QStringLiteral(" and on"), 0, -1);
            auto table = NamedTable(&d, QStringLiteral("cell"));
            table->Cells(1, 1)->AddNL(QString(), 0, 2);
            d.AddItem(QString(), std::move(table));
            d.AddNL(QStringLiteral("after"), 0, 0);
        }},
    // A table with a cell over two columns and one over two rows, in the table's own widths and
    // spacing. Cells whose borders take the table's colour come back with that colour as their
    // own, and the default vertical alignment as top: RTF tells neither apart.
    {"MergedTables",
        [](TDVRootData& d, TDVStyle&) {
            d.AddNL(QStringLiteral("before"), 0, 0);
            auto table = std::make_unique<TDVTableItemInfo>(3, 3, &d);
            TDVTableItemInfo& t = *table;
            SetKeptBorders(t);
            t.WriteBestWidth(330);
            t.WriteCellHPadding(3);
            t.WriteCellVPadding(2);
            t.WriteCellHSpacing(4);
            t.WriteCellVSpacing(4);
            t.WriteBorderHSpacing(4);
            t.WriteBorderVSpacing(4);
            const char* texts[3][3] = {{"over two columns", "", "c"}, {"over two rows", "e", "f"}, {"", "h", "i"}};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    TDVTableCellData* cell = t.Cells(r, c);
                    cell->Clear();
                    cell->AddNL(QString::fromUtf8(texts[r][c]), 0, 0);
                    cell->SetBestWidth(100);
                    cell->SetBorderColor(clBlue);
                    cell->SetBorderLightColor(clBlue);
                    cell->SetVAlign(dvcTop);
                }
            t.Cells(1, 2)->SetColor(clYellow);
            t.Cells(2, 2)->SetBestHeight(30);
            t.MergeCells(0, 0, 2, 1, true, true);
            t.MergeCells(1, 0, 1, 2, true, true);
            d.AddItem(QString(), std::move(table));
            d.AddNL(QStringLiteral("after"), 0, 0);
        }},
    // Tables nested three deep: the outer table's first row's second cell holds text, the middle
    // table and text; the middle table's second row's first cell holds text and the deep table.
    {"NestedTablesThreeDeep",
        [](TDVRootData& d, TDVStyle&) {
            d.AddNL(QStringLiteral("before"), 0, 0);
            auto outer = NamedTable(&d, QStringLiteral("outer"));
            TDVTableCellData* host = outer->Cells(0, 1);
            auto middle = NamedTable(host, QStringLiteral("middle"));
            TDVTableCellData* inner = middle->Cells(1, 0);
            inner->AddItem(QString(), NamedTable(inner, QStringLiteral("deep")));
            host->AddItem(QString(), std::move(middle));
            host->AddNL(QStringLiteral("after the middle table"), 0, 0);
            d.AddItem(QString(), std::move(outer));
            d.AddNL(QStringLiteral("after"), 0, 0);
        }},
};

class RtfImportRoundTrip : public RtfImportTest, public ::testing::WithParamInterface<TRoundTripCase>
{
};

TEST_P(RtfImportRoundTrip, GivesTheSameDocument)
{
    FillSheet(Sheet);
    TDVStyle original;
    FillSheet(original);
    TDVRootData source(&original);
    GetParam().Build(source, original);
    QBuffer rtf;
    rtf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.SaveRTFToStream(
        rtf, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr));
    // The same list styles as the source, so that the list table finds them.
    Sheet.SetListStyles(original.ListStyles());
    Props->TextStyleMode = dvrsAddIfNeeded;
    Props->ParaStyleMode = dvrsAddIfNeeded;
    ASSERT_EQ(Load(rtf.data()), rtf_ec_OK);
    EXPECT_EQ(Describe(), Describe(source)) << rtf.data().toStdString();
    EXPECT_EQ(Sheet.TextStyles().Count(), original.TextStyles().Count()) << rtf.data().toStdString();
    EXPECT_EQ(Sheet.ParaStyles().Count(), original.ParaStyles().Count()) << rtf.data().toStdString();
    EXPECT_EQ(Sheet.ListStyles().Count(), original.ListStyles().Count()) << rtf.data().toStdString();
    EXPECT_EQ(DVF(Doc), DVF(source)) << rtf.data().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfImportRoundTrip, ::testing::ValuesIn(RoundTripCases),
    [](const ::testing::TestParamInfo<TRoundTripCase>& i) { return std::string(i.param.Name); });

// The project's own RTF of notes, read, written and read again, gives the same document: the first
// footnote ends in the line a horizontal line became (an empty paragraph with a bottom border), which
// was gone on the second reading.
TEST_F(RtfImportTest, OurNotesReadWrittenAndReadAgainGiveTheSameDocument)
{
    QFile file(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/ours_notes.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
    ASSERT_EQ(Load(file.readAll()), rtf_ec_OK);
    QBuffer rtf;
    rtf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Doc.SaveRTFToStream(
        rtf, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr));
    TDVRootData again(&Sheet);
    auto props = std::make_unique<TDVRTFReaderProperties>();
    props->Assign(*Props);
    again.RTFReadProperties = std::move(props);
    ASSERT_EQ(Load(rtf.data(), &again), rtf_ec_OK);
    EXPECT_EQ(DVF(again), DVF(Doc)) << rtf.data().toStdString();
}

} // namespace

namespace {

// Text in 8-bit styles of every character set written as RTF and read back: each paragraph of one
// style, and a paragraph that switches between all of them, with the Unicode duplicates of 8-bit
// text written and not, comes back the same in every Unicode mode of the reader.
struct TCodePageCase
{
    const char* Name;
    int Charset;
    const char* Text;
};

const TCodePageCase CodePageCases[] = {
    // Bytes that name special characters in the western code page: a bullet, a no-break space.
    {"western", 0, "caf\u00e9 \u2013 \u201cquoted\u201d \u2022 \u20ac\u00a0\u00ff"},
    {"default", 1, "\u041f\u0440\u0438\u0432\u0435\u0442 \u2022"},
    {"east European", 238, "\u0141\u00f3d\u017a \u017c\u00f3\u0142w \u0158 \u011b \u2022"},
    {"Cyrillic", 204, "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u00ab\u0451\u00bb \u2022"},
    {"Greek", 161, "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u0386\u0388"},
    {"Turkish", 162, "\u0130stanbul \u011f\u00fc\u015f\u00f6\u00e7"},
    {"Hebrew", 177, "\u05e2\u05d1\u05e8\u05d9\u05ea"},
    {"Arabic", 178, "\u0627\u0644\u0639\u0631\u0628\u064a\u0629"},
    {"Baltic", 186, "Lietuvi\u0173 \u0105\u010d\u0119\u0117\u012f\u0161\u0173\u016b\u017e"},
    {"Thai", 222, "\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22"},
    // Double-byte characters whose bytes are those of a bullet, a no-break space, a backslash
    // and braces elsewhere.
    {"Shift-JIS", 128, "\u8868\u793a\u30bd\u80fd\u3042\u8150\u5e9c\u6276 \uff61\uff71\u69cb"},
    {"simplified Chinese", 134, "\u7b80\u4f53\u660e\u665e\u6652\u66ca\u6674\u71f6\u7257"},
    {"traditional Chinese", 136, "\u7e41\u9ad4\u8a31\u529f\u84cb\u4e48\u5efe\u5f13"},
    {"Korean", 129, "\ud55c\uad6d\uc5b4\ube37\ube2c\uc82c\uc819"},
    {"Johab", 130, "\ud55c\uad6d\uc5b4"},
    {"Vietnamese", 163, "Ti\u00ea\u0301ng Vi\u00ea\u0323t \u0111"},
    {"Macintosh", 77, "\u0416\u0436\u2020\u00ae \u2022"},
    // Bytes of a bullet and a no-break space elsewhere that are letters here.
    {"OEM", 255, "\u0416\u0436\u2563 \u0425\u0430\u0442\u0430"},
    {"PC", 254, "\u00c7\u00fc\u00e9"},
    {"symbol", 2, "abg \u00b7\u2022"},
    {"unknown", 100, "\u0436\u00ab\u00bb"},
};

// A paragraph of text in an 8-bit style of each case, then one paragraph of the styles in turn with
// Unicode text after each.
void CodePageDocument(TDVRootData& Doc, TDVStyle& Sheet, bool DuplicateUnicode)
{
    Sheet.DefCodePage = 1251;
    Sheet.TextStyles().Clear();
    TFontInfo& unicode = Sheet.TextStyles().Add();
    unicode.FontName = QStringLiteral("Arial");
    unicode.Unicode = true;
    if (DuplicateUnicode)
        Doc.RTFOptions.Include(dvrtfDuplicateUnicode);
    for (const TCodePageCase& c : CodePageCases) {
        TFontInfo& font = Sheet.TextStyles().Add();
        font.FontName = QStringLiteral("Arial");
        font.Unicode = false;
        font.Charset = c.Charset;
        Doc.AddNL(QString::fromUtf8(c.Text), Sheet.TextStyles().Count() - 1, 0);
        ASSERT_EQ(Doc.GetItemTextW(Doc.ItemCount() - 1), QString::fromUtf8(c.Text)) << c.Name;
        ASSERT_FALSE(Doc.GetItem(Doc.ItemCount() - 1)->ItemOptions.Contains(dvioUnicode)) << c.Name;
    }
    for (size_t i = 0; i < std::size(CodePageCases); ++i) {
        Doc.AddNL(QString::fromUtf8(CodePageCases[i].Text), int(i) + 1, i == 0 ? 0 : -1);
        Doc.AddNL(QStringLiteral(" \u00e9\u200e\u3042 "), 0, -1);
    }
}

QByteArray RtfOf(TCustomDVData& Doc)
{
    QBuffer rtf;
    rtf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Doc.SaveRTFToStream(
        rtf, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr));
    return rtf.data();
}

// Where two texts part, each from there on.
void ExpectSameText(const QString& Read, const QString& Written, const std::string& What)
{
    qsizetype at = 0;
    while (at < Read.size() && at < Written.size() && Read[at] == Written[at])
        ++at;
    EXPECT_EQ(Read.mid(at).toStdString(), Written.mid(at).toStdString()) << What << " from character " << at;
}

class RtfCodePageRoundTrip : public RtfImportTest
{
};

// Read back by our reader in each of its Unicode modes, and by the office suite's word processor.
TEST_F(RtfCodePageRoundTrip, TextOfEightBitStylesOfEveryCharacterSetComesBackTheSame)
{
    std::map<QString, QByteArray> exported;
    QStringList written;
    for (const bool duplicate : {false, true}) {
        TDVStyle original;
        TDVRootData source(&original);
        CodePageDocument(source, original, duplicate);
        const QByteArray rtf = RtfOf(source);
        exported[duplicate ? QStringLiteral("duplicates") : QStringLiteral("unicode")] = rtf;
        written = Describe(source).split(u'|');
        for (const TDVReaderUnicode mode : {dvruOnlyUnicode, dvruMixed, dvruNoUnicode}) {
            SCOPED_TRACE(std::string(duplicate ? "with" : "without") + " Unicode duplicates, reader mode "
                + std::to_string(int(mode)));
            Doc.Clear();
            Sheet.TextStyles().Clear();
            Sheet.TextStyles().Add().Unicode = true;
            Props->UnicodeMode = mode;
            Props->TextStyleMode = dvrsAddIfNeeded;
            ASSERT_EQ(Load(rtf), rtf_ec_OK);
            const QStringList read = Describe().split(u'|');
            ASSERT_EQ(read.size(), written.size()) << rtf.toStdString();
            for (qsizetype i = 1; i < read.size(); ++i) {
                // Without Unicode the reader keeps what the code pages of the styles it reads into
                // hold: not the Unicode text between the styles, nor the text of the Macintosh and
                // OEM sets, written as Unicode and read into a western and a default style.
                if (mode == dvruNoUnicode
                    && (i > qsizetype(std::size(CodePageCases)) || CodePageCases[i - 1].Charset == 77
                        || CodePageCases[i - 1].Charset == 255))
                    continue;
                ExpectSameText(read[i], written[i], "paragraph " + std::to_string(i));
            }
        }
    }

    const QString office = OfficeSuiteProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the word processor did not read the text";
    std::map<QString, QString> texts;
    QString error;
    ASSERT_TRUE(OfficeSuiteTexts(office, exported, texts, error)) << error.toStdString();
    // Its text has no paragraph before the first.
    written.removeFirst();
    for (const auto& [name, rtf] : exported) {
        SCOPED_TRACE(name.toStdString());
        // The codes of a symbol font as the word processor gives them: byte xx as U+F0xx (none of
        // them a bullet of another font); as the text of the symbol style, the characters of those
        // bytes in the system's code page.
        QString text = texts[name];
        for (size_t i = 0; i < std::size(CodePageCases); ++i) {
            if (CodePageCases[i].Charset != SYMBOL_CHARSET)
                continue;
            for (const QChar c : OfficeTextLines(text).value(qsizetype(i))) {
                EXPECT_TRUE(c == u' ' || (c.unicode() >= 0xF020 && c.unicode() <= 0xF0FF)) << "U+" << std::hex << int(c.unicode());
            }
        }
        for (QChar& c : text)
            if (c.unicode() >= 0xF020 && c.unicode() <= 0xF0FF)
                c = CodePageToText(CP_ACP, QByteArray(1, char(c.unicode() - 0xF000))).value_or(QString(u'?')).at(0);
        const QStringList read = OfficeTextLines(text);
        ASSERT_EQ(read.size(), written.size()) << rtf.toStdString();
        for (qsizetype i = 0; i < read.size(); ++i)
            ExpectSameText(read[i], written[i].trimmed(), "paragraph " + std::to_string(i));
    }
}

} // namespace
