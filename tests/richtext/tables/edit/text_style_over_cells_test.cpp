// A text style over a table's cells (the editor's command over chosen cells, a program's call over chosen or over every cell) does to each cell's text what the same style does to the document's own text and in an open cell editor: text of a protected style keeps it, string tags are no hindrance, and the editor's choice to clear tags holds; undo gives the cells back byte for byte.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include <functional>
#include <string>

namespace {

// A tag as a message shows it.
std::string TagText(const TDVTag& Tag)
{
    if (Tag.HasString())
        return "\"" + Tag.StringValue().toStdString() + "\"";
    return std::to_string(Tag.IntValue());
}

class TextStyleOverCellsTest : public CellEditorTest
{
protected:
    TextStyleOverCellsTest() { Sheet.TextStyles()[Protected].Protection.Include(dvprStyleProtect); }

    // The plain 4 x 4 table; cells (r, c) hold "r,c" and then "kept" in the protected style, each
    // tagged "r,c" and "kept r,c" when the editor's tags are strings, 10 * r + c + 1 and 100 else.
    void BuildTagged()
    {
        Build(TGrid::Plain);
        const bool strings = Edit->Options.Contains(dvoTagsArePChars);
        Table().Rows().ForEachCell([&](int Row, int Col, TDVTableCellData& Cell) {
            Cell.AddNL(QStringLiteral("kept"), Protected, -1);
            const QString name = QStringLiteral("%1,%2").arg(Row).arg(Col);
            Cell.GetItem(0)->Tag = strings ? TDVTag::FromString(name) : TDVTag(10 * Row + Col + 1);
            Cell.GetItem(1)->Tag = strings ? TDVTag::FromString(QStringLiteral("kept ") + name) : TDVTag(100);
        });
        Format();
    }

    // The content of cell (Row, Col): the cell's, or that of the editor open on it.
    TCustomDVData& CellContent(int Row, int Col) const
    {
        TDVTableInplaceEdit* editor = CellEditor();
        if (editor && editor->Row() == Row && editor->Col() == Col)
            return *editor->EditDVData();
        return *Table().Cells(Row, Col)->GetDVData();
    }

    static constexpr int Protected = 3;
    static constexpr int NewStyle = 1;
};

// How the style goes over the cells: the cells it reaches are (0, 0) to (1, 1), or all.
struct TWayOverCells
{
    const char* Name;
    bool AllCells;
    std::function<void(TDVTableItemInfo&, TCustomDocViewEdit&)> Run;
};

const TWayOverCells WaysOverCells[] = {
    {"the editor's command over chosen cells", false,
        [](TDVTableItemInfo& Table, TCustomDocViewEdit& Edit) {
            Table.Select(0, 0, 1, 1);
            Edit.ApplyTextStyle(1);
        }},
    {"a program's call over chosen cells", false,
        [](TDVTableItemInfo& Table, TCustomDocViewEdit&) {
            Table.Select(0, 0, 1, 1);
            Table.ApplyStyleConversionToSubDVDatas(1, true, dvscTextStyle);
        }},
    {"a program's call over every cell", true,
        [](TDVTableItemInfo& Table, TCustomDocViewEdit&) {
            Table.ApplyStyleConversionToSubDVDatas(1, false, dvscTextStyle);
        }},
};

} // namespace

// Each way over the cells, against what the style does in an open cell editor: the cells' first
// items take the new style, the text of the protected style keeps its style; the cells outside
// are untouched; one undo gives the document of before.
TEST_F(TextStyleOverCellsTest, TextOfAProtectedStyleKeepsItOverCells)
{
    for (const TWayOverCells& way : WaysOverCells) {
        SCOPED_TRACE(way.Name);
        BuildTagged();
        const QByteArray before = DVF();
        way.Run(Table(), *Edit);
        Table().Deselect();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
                const bool reached = way.AllCells || (r < 2 && c < 2);
                const TCustomDVData& cell = CellContent(r, c);
                ASSERT_EQ(cell.ItemCount(), 2);
                EXPECT_EQ(cell.GetItem(0)->StyleNo, reached ? NewStyle : 0);
                EXPECT_EQ(cell.GetItem(1)->StyleNo, Protected);
            }
        UndoNow();
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
    }
    // The same style in an open cell editor, the reference.
    BuildTagged();
    Table().CreateInplace(-1, 2, 2, false, true, false, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    CellEditor()->SelectAll();
    Edit->ApplyTextStyle(NewStyle);
    EXPECT_EQ(CellContent(2, 2).GetItem(0)->StyleNo, NewStyle);
    EXPECT_EQ(CellContent(2, 2).GetItem(1)->StyleNo, Protected);
}

// The cells are restyled with the editor's options. Tags that are strings: the style goes over the
// cells and the tags stay. With dvoClearTagOnStyleApp: restyled text loses its tag, the protected
// text keeps its own, as in an open cell editor. Undone, the cells are back with their tags.
TEST_F(TextStyleOverCellsTest, ATextStyleOverCellsTakesTheEditorsOptions)
{
    for (const bool strings : {true, false})
        for (const bool clearTags : {false, true}) {
            if (!strings && !clearTags)
                continue;
            Edit->Options.Set(dvoTagsArePChars, strings);
            Edit->EditorOptions.Set(dvoClearTagOnStyleApp, clearTags);
            const std::string options
                = std::string(strings ? "string tags" : "number tags") + (clearTags ? ", tags cleared" : "");
            // The open cell editor is the reference.
            BuildTagged();
            Table().CreateInplace(-1, 2, 2, false, true, false, false, false);
            ASSERT_NE(CellEditor(), nullptr);
            CellEditor()->SelectAll();
            Edit->ApplyTextStyle(NewStyle);
            ASSERT_EQ(CellContent(2, 2).GetItem(0)->StyleNo, NewStyle) << options;
            EXPECT_EQ(CellContent(2, 2).GetItem(0)->Tag == TDVTag(), clearTags) << options;
            for (const TWayOverCells& way : WaysOverCells) {
                SCOPED_TRACE(options + ", " + way.Name);
                BuildTagged();
                const QByteArray before = DVF();
                const std::string firstTag = TagText(Table().Cells(0, 0)->GetItem(0)->Tag);
                const std::string keptTag = TagText(Table().Cells(0, 0)->GetItem(1)->Tag);
                EXPECT_NO_THROW(way.Run(Table(), *Edit));
                Table().Deselect();
                const TCustomDVData& cell = CellContent(0, 0);
                ASSERT_EQ(cell.ItemCount(), 2);
                EXPECT_EQ(cell.GetItem(0)->StyleNo, NewStyle);
                EXPECT_EQ(TagText(cell.GetItem(0)->Tag), clearTags ? TagText(TDVTag()) : firstTag);
                EXPECT_EQ(TagText(cell.GetItem(1)->Tag), keptTag);
                UndoNow();
                EXPECT_EQ(DVF().toStdString(), before.toStdString());
            }
        }
    Edit->Options.Exclude(dvoTagsArePChars);
    Edit->EditorOptions.Exclude(dvoClearTagOnStyleApp);
}
