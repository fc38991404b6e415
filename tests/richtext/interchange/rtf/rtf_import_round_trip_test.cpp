// Our RTF export read back: a document written as RTF and imported into a copy of its style sheet,
// adding styles only where none is equal, is the same document (DVF with its styles).
#include "rtf_import_fixture.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/tables/table_item.h"

#include <QPainter>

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

} // namespace
