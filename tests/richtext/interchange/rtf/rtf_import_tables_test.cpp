// RTF import of tables: the grid made from the rows' cell boundaries, merges, short rows, forced ends, nesting, tables in notes, and the faults of damaged rows.
#include "rtf_import_fixture.h"

#include "richtext/model/numbering/note_items.h"
#include "richtext/tables/table_item.h"
#include "support/rtf_groups.h"

#include <QFile>

namespace {

struct TDescribing : RtfImportTest
{
    using RtfImportTest::Describe;
};

// The table's grid: rows separated by "/", positions by "|"; a cell shows its text (its items as
// Describe gives them, without the paragraph marks) and its spans as {rows,cols} when larger than
// one; "^" stands for a covered position.
QString DescribeTable(const TDVTableItemInfo& T)
{
    QStringList rows;
    for (int r = 0; r < T.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < T.ColCount(); ++c) {
            const TDVTableCellData* cell = T.Cells(r, c);
            if (!cell) {
                cells << QStringLiteral("^");
                continue;
            }
            QString s = TDescribing::Describe(*cell).remove(QLatin1Char('|'));
            if (cell->RowSpan() > 1 || cell->ColSpan() > 1)
                s += QStringLiteral("{%1,%2}").arg(cell->RowSpan()).arg(cell->ColSpan());
            cells << s;
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('/'));
}

TDVTableItemInfo* TableAt(const TCustomDVData& D, int ItemNo)
{
    return ItemNo < D.ItemCount() ? dynamic_cast<TDVTableItemInfo*>(D.GetItem(ItemNo)) : nullptr;
}

// Every cell stands where its spans say, and no two cover one position.
void ExpectSoundGrid(const TDVTableItemInfo& T)
{
    std::vector<int> covered(size_t(T.RowCount() * T.ColCount()), 0);
    for (int r = 0; r < T.RowCount(); ++r) {
        ASSERT_EQ(T.Rows().Row(r)->Count(), T.ColCount());
        for (int c = 0; c < T.ColCount(); ++c)
            if (const TDVTableCellData* cell = T.Cells(r, c)) {
                ASSERT_LE(r + cell->RowSpan(), T.RowCount());
                ASSERT_LE(c + cell->ColSpan(), T.ColCount());
                for (int i = r; i < r + cell->RowSpan(); ++i)
                    for (int k = c; k < c + cell->ColSpan(); ++k)
                        ++covered[size_t(i * T.ColCount() + k)];
            }
    }
    for (int v : covered)
        EXPECT_EQ(v, 1);
}

struct TTableCase
{
    const char* Name;
    QByteArray Rtf;
    // The document (tables as "<-60>") and the grid of its first table.
    QString Document;
    QString Grid;
};

// Rows of two and three cells; \trowd ... \row.
#define ROW2(a, b, x1, x2) "\\trowd" x1 x2 "\\pard\\intbl " a "\\cell " b "\\cell\\row "
const TTableCase TableCases[] = {
    {"EqualBoundaries", "{\\rtf1 " ROW2("A", "B", "\\cellx1000", "\\cellx2000") ROW2("C", "D", "\\cellx1000", "\\cellx2000") "\\pard after}",
        "|<-60>|after", "A|B/C|D"},
    {"MiddleBoundarySplitsAColumn",
        "{\\rtf1 " ROW2("A", "B", "\\cellx1000", "\\cellx3000")
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl C\\cell D\\cell E\\cell\\row}",
        "|<-60>", "A|B{1,2}|^/C|D|E"},
    {"OneTwipApartIsOneBoundary", "{\\rtf1 " ROW2("A", "B", "\\cellx1000", "\\cellx2000") ROW2("C", "D", "\\cellx1001", "\\cellx2000") "}",
        "|<-60>", "A|B/C|D"},
    {"TwoTwipsApartAreTwo", "{\\rtf1 " ROW2("A", "B", "\\cellx1000", "\\cellx2000") ROW2("C", "D", "\\cellx1002", "\\cellx2000") "}",
        "|<-60>", "A|B{1,2}|^/C{1,2}|^|D"},
    {"ShortRowGetsEmptyCells",
        "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl A\\cell B\\cell C\\cell\\row "
        "\\trowd\\cellx1000\\pard\\intbl D\\cell\\row}",
        "|<-60>", "A|B|C/D||"},
    {"VerticalMergeDropsItsText",
        "{\\rtf1 \\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row "
        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl dropped\\cell D\\cell\\row}",
        "|<-60>", "A{2,1}|B/^|D"},
    {"HorizontalMerge",
        "{\\rtf1 \\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl A\\cell x\\cell C\\cell\\row "
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl D\\cell E\\cell F\\cell\\row}",
        "|<-60>", "A{1,2}|^|C/D|E|F"},
    {"TwoByTwoMerge",
        "{\\rtf1 \\trowd\\clmgf\\clvmgf\\cellx1000\\clmrg\\clvmgf\\cellx2000\\cellx3000\\pard\\intbl A\\cell\\cell B\\cell\\row "
        "\\trowd\\clmgf\\clvmrg\\cellx1000\\clmrg\\clvmrg\\cellx2000\\cellx3000\\pard\\intbl \\cell\\cell C\\cell\\row}",
        "|<-60>", "A{2,2}|^|B/^|^|C"},
    {"RowStartingFurtherRight",
        "{\\rtf1 " ROW2("A", "B", "\\cellx1000", "\\cellx2000") "\\trowd\\trleft1000\\cellx2000\\pard\\intbl C\\cell\\row}",
        "|<-60>", "A|B/|C"},
    {"ForcedEndGivesParagraphs",
        "{\\rtf1 before\\par " ROW2("A", "B", "\\cellx1000", "\\cellx2000") "tail one\\par tail two}",
        "|before|<-60>|tail one|tail two", "A|B"},
    {"LastRowMarkStartsANewTable",
        "{\\rtf1 \\trowd\\lastrow\\cellx1000\\pard\\intbl A\\cell\\row \\trowd\\cellx2000\\pard\\intbl B\\cell\\row}",
        "|<-60>|<-60>", "A"},
    {"DescendingBoundaryGoesRightOfThePreviousOne",
        "{\\rtf1 \\trowd\\cellx2000\\cellx1000\\cellx3000\\pard\\intbl A\\cell B\\cell C\\cell\\row}",
        "|<-60>", "A|B|C"},
    {"CellsBeyondTheDefinitionsAreKept", "{\\rtf1 \\trowd\\cellx1000\\pard\\intbl A\\cell B\\cell\\row}",
        "|<-60>", "A|B"},
    {"TableInTheMiddleOfText", "{\\rtf1 one\\par " ROW2("A", "B", "\\cellx1000", "\\cellx2000") "\\pard two}",
        "|one|<-60>|two", "A|B"},
    // Boundaries at both ends of the range lie further apart than an int counts: still apart.
    {"RowsAtBothEndsOfTheRangeKeepTheirColumns",
        "{\\rtf1 \\trowd\\trleft2147483647\\cellx2147483647\\pard\\intbl A\\cell\\row "
        "\\trowd\\trleft-2147483647\\cellx0\\pard\\intbl B\\cell\\row}",
        "|<-60>", "{1,2}|^|A/B||"},
};
#undef ROW2

class RtfImportTables : public RtfImportTest, public ::testing::WithParamInterface<TTableCase>
{
};

TEST_P(RtfImportTables, GiveTheirGrid)
{
    const TTableCase& c = GetParam();
    ASSERT_EQ(Load(c.Rtf), rtf_ec_OK);
    EXPECT_EQ(Describe(), c.Document);
    int first = 0;
    while (first < Doc.ItemCount() && !TableAt(Doc, first))
        ++first;
    const TDVTableItemInfo* table = TableAt(Doc, first);
    ASSERT_TRUE(table);
    EXPECT_EQ(DescribeTable(*table), c.Grid);
    ExpectSoundGrid(*table);
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfImportTables, ::testing::ValuesIn(TableCases),
    [](const ::testing::TestParamInfo<TTableCase>& i) { return std::string(i.param.Name); });

// Equal boundaries: each cell is its interval in pixels less twice the horizontal padding; the
// padding, borders and colours come from the rows; cells of a short row show no borders.
TEST_F(RtfImportTest, TableTakesTheRowsProperties)
{
    ASSERT_EQ(Load("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
                   "\\trowd\\trpaddl150\\trpaddfl3\\trpaddr150\\trpaddfr3\\trrh600"
                   "\\clbrdrl\\brdrs\\brdrw30\\brdrcf1\\clbrdrb\\brdrs\\brdrw30\\brdrcf1\\clvertalc\\cellx1500\\cellx3000"
                   "\\pard\\intbl A\\cell B\\cell\\row\\trowd\\trpaddl150\\trpaddfl3\\trpaddr150\\trpaddfr3\\cellx1500"
                   "\\pard\\intbl C\\cell\\row}"),
        rtf_ec_OK);
    const TDVTableItemInfo* t = TableAt(Doc, 0);
    ASSERT_TRUE(t);
    ASSERT_EQ(DescribeTable(*t), QStringLiteral("A|B/C|"));
    EXPECT_EQ(t->CellHPadding(), 10);
    // 1500 twips are 100 pixels at 96 dpi.
    EXPECT_EQ(t->Cells(0, 0)->BestWidth(), 100 - 2 * 10);
    EXPECT_EQ(t->Cells(0, 1)->BestWidth(), 100 - 2 * 10);
    EXPECT_EQ(t->Cells(0, 0)->BestHeight(), 40);
    EXPECT_EQ(t->Cells(0, 0)->VAlign(), dvcMiddle);
    EXPECT_TRUE(t->Cells(0, 0)->VisibleBorders().IsEqual2(true, false, false, true));
    EXPECT_EQ(t->Cells(0, 0)->BorderColor(), clRed);
    EXPECT_EQ(t->CellBorderWidth(), 2);
    EXPECT_TRUE(t->Cells(1, 1)->VisibleBorders().IsAllEqual(false));
    EXPECT_EQ(t->Cells(1, 1)->ItemCount(), 1);
}

TEST_F(RtfImportTest, TableOptions)
{
    const QByteArray rtf = "{\\rtf1 \\trowd\\cellx1440\\cellx2880\\pard\\intbl A\\cell B\\cell\\row}";
    Props->AutoHideTableGridLines = true;
    Props->ExplicitTableWidth = true;
    ASSERT_EQ(Load(rtf), rtf_ec_OK);
    const TDVTableItemInfo* t = TableAt(Doc, 0);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->Options().Contains(dvtoHideGridLines));
    EXPECT_EQ(t->BestWidth(), 192);
    // Ignored tables flow as paragraphs.
    Doc.Clear();
    Props->IgnoreTables = true;
    ASSERT_EQ(Load(rtf), rtf_ec_OK);
    EXPECT_EQ(Describe(), QStringLiteral("|A|B"));
}

// A table nested in a cell goes into that cell; the outer row goes on after it.
TEST_F(RtfImportTest, NestedTableGoesIntoItsCell)
{
    ASSERT_EQ(Load("{\\rtf1 \\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 A\\cell "
                   "\\pard\\intbl\\itap2 N1\\nestcell N2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
                   "\\pard\\intbl\\itap1 B\\cell\\row\\pard after}"),
        rtf_ec_OK);
    EXPECT_EQ(Describe(), QStringLiteral("|<-60>|after"));
    const TDVTableItemInfo* outer = TableAt(Doc, 0);
    ASSERT_TRUE(outer);
    EXPECT_EQ(DescribeTable(*outer), QStringLiteral("A|<-60>B"));
    const TDVTableItemInfo* inner = TableAt(*outer->Cells(0, 1), 0);
    ASSERT_TRUE(inner);
    EXPECT_EQ(DescribeTable(*inner), QStringLiteral("N1|N2"));
}

// A nested row ended with empty cells of the outermost table's kind (\cell) loses those beyond its
// definition; within the definition, or with text, they are cells of it.
TEST_F(RtfImportTest, NestedRowPaddedWithOuterCellEnds)
{
    const struct
    {
        const char* Name;
        QByteArray Cells, Definition;
        QString Grid;
    } cases[] = {
        {"BeyondTheDefinition", "N1\\nestcell N2\\nestcell\\cell\\cell ", "\\trowd\\cellx1000\\cellx2000", "N1|N2"},
        {"WithinTheDefinition", "N1\\nestcell\\cell ", "\\trowd\\cellx1000\\cellx2000", "N1|"},
        {"PartlyWithin", "N1\\nestcell\\cell\\cell ", "\\trowd\\cellx1000\\cellx2000", "N1|"},
        {"WithText", "N1\\nestcell N2\\nestcell N3\\cell ", "\\trowd\\cellx1000\\cellx2000", "N1|N2|N3"},
        {"BeforeANestedCell", "N1\\nestcell\\cell\\nestcell ", "\\trowd\\cellx1000", "N1||"},
        // The row takes the definition in force, the outer table's.
        {"NoDefinitionInTheRow", "N1\\nestcell N2\\nestcell\\cell ", "", "N1|N2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        ASSERT_EQ(Load("{\\rtf1 \\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 A\\cell \\pard\\intbl\\itap2 " + c.Cells
                      + "{\\*\\nesttableprops" + c.Definition + "\\nestrow}{\\nonesttables\\par}"
                      + "\\pard\\intbl\\itap1 B\\cell\\row\\pard after}"),
            rtf_ec_OK);
        const TDVTableItemInfo* outer = TableAt(Doc, 0);
        ASSERT_TRUE(outer);
        EXPECT_EQ(DescribeTable(*outer), QStringLiteral("A|<-60>B"));
        const TDVTableItemInfo* inner = TableAt(*outer->Cells(0, 1), 0);
        ASSERT_TRUE(inner);
        ExpectSoundGrid(*inner);
        EXPECT_EQ(DescribeTable(*inner), c.Grid);
    }
}

// A table left unfinished in a footnote ends with the note: the text after the note is the main
// text's, and the note keeps the text of its unfinished row.
TEST_F(RtfImportTest, UnfinishedTableInANoteEndsWithIt)
{
    ASSERT_EQ(Load("{\\rtf1 main{\\footnote \\trowd\\cellx1000\\pard\\intbl in the note\\cell}after\\par next}"),
        rtf_ec_OK);
    EXPECT_EQ(Describe(), QStringLiteral("|main<-203>after|next"));
    const auto* note = dynamic_cast<const TCustomDVNoteItemInfo*>(Doc.GetItem(1));
    ASSERT_TRUE(note);
    EXPECT_EQ(Describe(*note->Document()), QStringLiteral("|in the note"));
}

// A header's unfinished table ends with the header, whose text it keeps; the body stays the body.
TEST_F(RtfImportTest, UnfinishedTableInAHeaderEndsWithIt)
{
    TDVRootData header(&Sheet);
    Props->SetHeader(&header);
    ASSERT_EQ(Load("{\\rtf1{\\header \\trowd\\cellx1000\\pard\\intbl h\\cell}body\\par "
                   "\\trowd\\cellx1000\\pard\\intbl c\\cell\\row}"),
        rtf_ec_OK);
    EXPECT_EQ(Describe(header), QStringLiteral("|h"));
    EXPECT_EQ(Describe(), QStringLiteral("|body|<-60>"));
}

// Lengths beyond what a stored table keeps are cut to it, so that the document saves and reads back.
TEST_F(RtfImportTest, HugeLengthsStayWithinWhatATableStores)
{
    ASSERT_EQ(Load("{\\rtf1 \\trowd\\trrh2000000\\trpaddl900000\\trpaddfl3\\cellx2001000\\pard\\intbl x\\cell\\row}"),
        rtf_ec_OK);
    const TDVTableItemInfo* t = TableAt(Doc, 0);
    ASSERT_TRUE(t);
    for (const int length : {t->Cells(0, 0)->BestWidth(), t->Cells(0, 0)->BestHeight(), t->CellHPadding()}) {
        EXPECT_GE(length, 0);
        EXPECT_LE(length, 32767);
    }
}

// Row lengths as large or as small as a number of RTF goes: the sums and differences of twips the
// table gathers stay exact, and what it stores is cut to what a table keeps.
TEST_F(RtfImportTest, RowLengthsAtTheIntLimitsStayWithinWhatATableStores)
{
    const struct
    {
        const char* Name;
        QByteArray Row;
        int CellHSpacing;
    } cases[] = {
        // The gap less the padding is 4,294,967,294 twips, and the other side's 100 twips spacing:
        // the widest spacing a table shows.
        {"gap far beyond the padding", "\\trgaph2147483647\\trpaddl-2147483647\\trpaddfl3", DVMaxTableSpacing},
        {"padding far beyond the gap", "\\trgaph-2147483647\\trpaddl2147483647\\trpaddfl3", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        ASSERT_EQ(Load("{\\rtf1 \\trowd" + c.Row + "\\trspdr100\\trspdfr3\\cellx1440\\pard\\intbl x\\cell\\row}"),
            rtf_ec_OK);
        const TDVTableItemInfo* t = TableAt(Doc, 0);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->CellHSpacing(), c.CellHSpacing);
    }
    // Every length, boundary and width of two rows at the limits: the table comes in whole.
    Doc.Clear();
    const QByteArray max = "2147483647", min = "-2147483647";
    ASSERT_EQ(Load("{\\rtf1 \\trowd\\trhdr\\trgaph" + max + "\\trleft" + min + "\\trrh-2147483648\\trpaddl" + min
                  + "\\trpaddfl3\\trpaddr" + max + "\\trpaddfr3\\trspdl" + max + "\\trspdfl3\\trspdr" + min
                  + "\\trspdfr3\\trspdt" + max + "\\trspdft3\\trspdb" + max + "\\trspdfb3\\trwWidth" + min
                  + "\\trftsWidth2\\trbrdrl\\brdrs\\brdrw" + max + "\\clbrdrl\\brdrs\\brdrw" + max + "\\clwWidth" + max
                  + "\\clftsWidth2\\clvmgf\\cellx" + min + "\\clwWidth" + min + "\\clftsWidth3\\clmgf\\cellx" + max
                  + "\\clmrg\\cellx" + max + "\\pard\\intbl a\\cell b\\cell c\\cell\\row\\trowd\\trgaph" + min
                  + "\\trleft" + max + "\\trrh" + max + "\\trpaddl" + max + "\\trpaddfl3\\trspdl" + min + "\\trspdfl3"
                  + "\\trwWidth" + max + "\\clvmrg\\cellx" + min + "\\cellx" + max + "\\pard\\intbl d\\cell e\\cell\\row}"),
        rtf_ec_OK);
    const TDVTableItemInfo* t = TableAt(Doc, 0);
    ASSERT_TRUE(t);
    ExpectSoundGrid(*t);
    for (const int length : {t->BestWidth(), t->CellHSpacing(), t->CellVSpacing(), t->BorderHSpacing(),
             t->BorderVSpacing(), t->CellHPadding(), t->CellVPadding(), t->BorderWidth(), t->CellBorderWidth()}) {
        EXPECT_GE(length, -100);
        EXPECT_LE(length, 32767);
    }
    t->Rows().ForEachCell([](int, int, const TDVTableCellData& Cell) {
        EXPECT_GE(Cell.BestWidth(), -100);
        EXPECT_LE(Cell.BestWidth(), 32767);
        EXPECT_GE(Cell.BestHeight(), 0);
        EXPECT_LE(Cell.BestHeight(), 32767);
    });
}

// A read that fails inside nested tables frees them, the inner one first, and leaves the document as
// it was.
TEST_F(RtfImportTest, FailureInsideNestedTablesLeavesTheDocumentAsItWas)
{
    Doc.AddNL(QStringLiteral("earlier"), 0, 0);
    EXPECT_EQ(Load("{\\rtf1 before\\par\\pard\\intbl\\itap1 a\\cell\\pard\\intbl\\itap3 "
                   + QByteArray("b\\nestcell ").repeated(1025) + "}"),
        rtf_ec_BadTable);
    EXPECT_EQ(Describe(), QStringLiteral("|earlier"));
}

// Rows whose boundaries add up past 1,024 columns end the read as a bad table, which takes nothing
// into the document.
TEST_F(RtfImportTest, TableOfTooManyColumnsIsRefused)
{
    QByteArray rtf = "{\\rtf1 before\\par ";
    for (int offset : {0, 5}) {
        rtf += "\\trowd";
        for (int i = 1; i <= 600; ++i)
            rtf += "\\cellx" + QByteArray::number(i * 10 + offset);
        rtf += "\\pard\\intbl x\\cell\\row ";
    }
    rtf += "}";
    EXPECT_EQ(Load(rtf), rtf_ec_BadTable);
    EXPECT_EQ(Describe(), QString());
    // 1,024 columns are a table; a row of 1,025 cells is refused as well.
    const auto row = [](int Cells) {
        QByteArray rtf = "{\\rtf1 before\\par \\trowd";
        for (int i = 1; i <= Cells; ++i)
            rtf += "\\cellx" + QByteArray::number(i * 10);
        return rtf + "\\pard\\intbl " + QByteArray("x\\cell ").repeated(Cells) + "\\row}";
    };
    Doc.Clear();
    ASSERT_EQ(Load(row(1024)), rtf_ec_OK);
    ASSERT_TRUE(TableAt(Doc, 1));
    EXPECT_EQ(TableAt(Doc, 1)->ColCount(), 1024);
    Doc.Clear();
    EXPECT_EQ(Load(row(1025)), rtf_ec_BadTable);
    EXPECT_EQ(Describe(), QString());
}

// A row definition of many cells repeated by bare row ends declares a huge table in a few bytes:
// the tables of one read may hold 100,000 cells in all, and a read past that is a bad table that
// takes nothing into the document.
TEST_F(RtfImportTest, TablesPastTheCellLimitAreRefused)
{
    // Rows of Cells cells each, Rows of them, as one table (Tables 1) or as that many tables.
    const auto tables = [](int Cells, int Rows, int Tables) {
        QByteArray rtf = "{\\rtf1 ";
        for (int t = 0; t < Tables; ++t) {
            rtf += "\\trowd";
            for (int i = 1; i <= Cells; ++i)
                rtf += "\\cellx" + QByteArray::number(i * 10);
            rtf += "\\pard\\intbl x\\cell" + QByteArray("\\row ").repeated(Rows) + "\\pard between\\par ";
        }
        return rtf + "}";
    };
    const struct
    {
        const char* Name;
        QByteArray Rtf;
        TDVRTFErrorCode Result;
    } cases[] = {
        {"1,024 columns by 98 rows", tables(1024, 98, 1), rtf_ec_BadTable},
        {"two tables of 1,000 x 60", tables(1000, 60, 2), rtf_ec_BadTable},
        {"two tables of 1,000 x 50", tables(1000, 50, 2), rtf_ec_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_LT(c.Rtf.size(), 30000);
        Doc.Clear();
        Doc.AddNL(QStringLiteral("earlier"), 0, 0);
        ASSERT_EQ(Load(c.Rtf), c.Result);
        if (c.Result == rtf_ec_OK) {
            EXPECT_TRUE(TableAt(Doc, 1) && TableAt(Doc, 3));
        } else {
            EXPECT_EQ(Describe(), QStringLiteral("|earlier"));
        }
    }
}

} // namespace

namespace {

// The deepest nesting of tables in a document, and the innermost cell on the way there.
int NestingOf(const TCustomDVData& D, const TCustomDVData** Innermost = nullptr)
{
    int deepest = 0;
    for (int i = 0; i < D.ItemCount(); ++i)
        if (const TDVTableItemInfo* t = TableAt(D, i))
            for (int r = 0; r < t->RowCount(); ++r)
                for (int c = 0; c < t->ColCount(); ++c)
                    if (const TDVTableCellData* cell = t->Cells(r, c)) {
                        const TCustomDVData* inner = cell;
                        const int depth = 1 + NestingOf(*cell, &inner);
                        if (depth > deepest) {
                            deepest = depth;
                            if (Innermost)
                                *Innermost = inner;
                        }
                    }
    if (deepest == 0 && Innermost)
        *Innermost = &D;
    return deepest;
}

// Tables nested Levels deep as a word processor writes them: each level's one cell holds its name
// ("L1", "L2", ...) and the next level.
QByteArray NestedTables(int Levels)
{
    QByteArray inner;
    for (int level = Levels; level >= 1; --level) {
        const QByteArray n = QByteArray::number(level);
        const QByteArray paragraph = "\\pard\\intbl\\itap" + n + " ";
        const QByteArray definition = "\\trowd\\cellx" + QByteArray::number(9000 - 100 * level);
        QByteArray cell = paragraph + "L" + n + (inner.isEmpty() ? "" : "\\par " + inner + paragraph);
        if (level == 1)
            inner = definition + cell + "\\cell" + definition + "\\row\\pard ";
        else
            inner = cell + "\\nestcell{\\*\\nesttableprops" + definition + "\\nestrow}{\\nonesttables\\par}";
    }
    return inner;
}

} // namespace

// The word processor's RTF of three tables nested in one another, and the grids it shows for them.
struct TOfficeNestingCase
{
    const char* File;
    QString Document;
    // Each table from the outermost in: its grid, and the cell and item of it that hold the next one.
    struct TLevel
    {
        QString Grid;
        int Row = 0, Col = 0, Item = 0;
    };
    std::vector<TLevel> Levels;
};

// The word processor writes the definition of a nested row inside the properties of the table nested
// in it, and may write none where the row ends: the row takes its table's other definition. It may end
// the cell that holds a table after the next cell's text, and ends a nested row that holds a table
// with an empty cell of the outermost table's kind (\cell), even where the row has all its cells:
// such a cell beyond the row's definition is no cell of it.
const TOfficeNestingCase OfficeNestingCases[] = {
    // Made from a document of 2 x 1, 2 x 2 and 1 x 2 tables.
    {"tables_nested_three_levels_office", QStringLiteral("|before|<-60>|after"),
        {{QStringLiteral("a1<-60>a2|"), 0, 0, 1}, {QStringLiteral("b1<-60>b2|/b3|b4"), 0, 0, 1},
            {QStringLiteral("c1|c2")}}},
    // A 3 x 2 table whose middle row's second cell holds a 2 x 2 table, whose second row's first cell
    // holds a 1 x 2 table.
    {"tables_nested_three_levels_office_padded_row", QString::fromUtf8("|Вложенная таблица|<-60>|Конец"),
        {{QString::fromUtf8("Внешняя A1|Внешняя B1/Внешняя A2|Текст перед вложенной<-60>Текст после вложенной/"
              "Внешняя A3|Внешняя B3"),
             1, 1, 1},
            {QString::fromUtf8("в11|в12/в21<-60>|"), 1, 0, 1}, {QString::fromUtf8("глубоко 1|глубоко 2")}}},
};

// The document holds the case's tables, each in its place in the one around it.
void ExpectNesting(const TCustomDVData& D, const TOfficeNestingCase& C)
{
    EXPECT_EQ(TDescribing::Describe(D), C.Document);
    const TCustomDVData* holder = &D;
    int item = 1;
    for (const TOfficeNestingCase::TLevel& level : C.Levels) {
        const TDVTableItemInfo* table = TableAt(*holder, item);
        ASSERT_TRUE(table);
        ExpectSoundGrid(*table);
        EXPECT_EQ(DescribeTable(*table), level.Grid);
        holder = table->Cells(level.Row, level.Col);
        ASSERT_TRUE(holder);
        item = level.Item;
    }
}

QByteArray OfficeNestingFile(const TOfficeNestingCase& C)
{
    QFile file(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_import/") + QLatin1String(C.File));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST_F(RtfImportTest, ThreeLevelsOfTablesFromTheOfficeSuite)
{
    for (const TOfficeNestingCase& c : OfficeNestingCases) {
        SCOPED_TRACE(c.File);
        Doc.Clear();
        ASSERT_EQ(Load(OfficeNestingFile(c)), rtf_ec_OK);
        ExpectNesting(Doc, c);
    }
}

// The word processor's tables nested three deep, read and written again: each nested row's cells stand
// outside its table's properties, so that a reader skipping those, as it may, keeps them, and what we
// wrote reads back into the same tables. (A nested row's cells were written inside the properties: a
// word processor lost every row of a nested table but its first, and the tables nested in it.)
TEST_F(RtfImportTest, ThreeLevelsOfTablesReadBackFromOurExport)
{
    for (const TOfficeNestingCase& c : OfficeNestingCases) {
        SCOPED_TRACE(c.File);
        Doc.Clear();
        ASSERT_EQ(Load(OfficeNestingFile(c)), rtf_ec_OK);
        QBuffer rtf;
        rtf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Doc.SaveRTFToStream(
            rtf, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr));
        const QByteArray written = rtf.data();
        QList<QByteArray> props;
        const QByteArray skipping = RtfWithoutGroups(written, "{\\*\\nesttableprops", &props);
        // Three nested rows: two of the middle table, one of the deep one.
        EXPECT_EQ(props.size(), 3) << written.toStdString();
        for (const QByteArray& group : props) {
            EXPECT_EQ(group.count('{'), 1) << group.toStdString();
            EXPECT_FALSE(group.contains("\\nestcell")) << group.toStdString();
            EXPECT_EQ(group.count("\\cell"), group.count("\\cellx")) << group.toStdString();
        }
        EXPECT_EQ(skipping.count("\\nestcell"), written.count("\\nestcell"));
        EXPECT_EQ(skipping.count("\\nestcell"), 6);
        SCOPED_TRACE(written.toStdString());
        TDVStyle sheet;
        TDVRootData again(&sheet);
        again.RTFReadProperties = std::make_unique<TDVRTFReaderProperties>();
        ASSERT_EQ(Load(written, &again), rtf_ec_OK);
        ExpectNesting(again, c);
    }
}

// Tables are taken eight deep, counted from the document read into; deeper ones come in as the text
// of their cells, in the innermost table that is taken.
TEST_F(RtfImportTest, TablesNestedDeeperThanEightComeInAsText)
{
    ASSERT_EQ(Load("{\\rtf1 " + NestedTables(11) + "after}"), rtf_ec_OK);
    const TCustomDVData* innermost = nullptr;
    EXPECT_EQ(NestingOf(Doc, &innermost), DVRTFMaxTableNesting);
    ASSERT_TRUE(innermost);
    EXPECT_EQ(Describe(*innermost), QStringLiteral("|L8|L9|L10|L11"));
    EXPECT_EQ(Describe().right(6), QStringLiteral("|after"));

    // Read into the innermost cell, three more levels come in as one table and the text of two.
    Doc.Clear();
    ASSERT_EQ(Load("{\\rtf1 " + NestedTables(7) + "}"), rtf_ec_OK);
    const TCustomDVData* cell = nullptr;
    ASSERT_EQ(NestingOf(Doc, &cell), 7);
    ASSERT_EQ(Load("{\\rtf1 " + NestedTables(3) + "}", const_cast<TCustomDVData*>(cell)), rtf_ec_OK);
    EXPECT_EQ(NestingOf(Doc, &innermost), DVRTFMaxTableNesting);
    EXPECT_EQ(Describe(*innermost), QStringLiteral("|L1|L2|L3"));
}
