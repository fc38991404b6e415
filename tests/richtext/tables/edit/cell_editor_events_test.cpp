// The editor's own events reach the cell editor open in it: style conversions change the cell's text, the caret, current-style and paste handlers hear of the cell (the current styles read being the cell's), and the caret's item of a kind is looked for in the cell first.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "richtext/model/items/text_items.h"
#include "richtext/model/items/picture_items.h"

#include <vector>

TEST_F(CellEditorTest, TheEditorsEventsReachTheOpenCellEditor)
{
    Build(TGrid::Plain);
    const auto takeUserData = [](TCustomDocViewEdit*, int, int UserData, bool, int& NewStyleNo) {
        NewStyleNo = UserData;
    };
    Edit->OnStyleConversion = takeUserData;
    Edit->OnParaStyleConversion = takeUserData;
    int caretMoves = 0;
    Edit->OnCaretMove = [&] { ++caretMoves; };
    std::vector<int> textStyles;
    Edit->OnCurTextStyleChanged = [&] { textStyles.push_back(Edit->CurTextStyleNo()); };
    bool pasteAsked = false;
    Edit->OnPaste = [&](TCustomDocViewEdit* Sender, bool& DoDefault) {
        pasteAsked = Sender == Edit.get();
        DoDefault = false;
    };
    TDVEditDVData* opened = OpenWithFirstItemSelected(2, 1);
    ASSERT_NE(opened, nullptr);
    TDVEditDVData& cell = *opened;

    Edit->ApplyStyleConversion(1);
    EXPECT_EQ(cell.GetItem(0)->StyleNo, 1);
    Edit->ApplyParaStyleConversion(1);
    EXPECT_EQ(cell.GetItem(0)->ParaNo, 1);
    // The current style the host reports is the cell's.
    ASSERT_FALSE(textStyles.empty());
    EXPECT_EQ(textStyles.back(), 1);
    EXPECT_EQ(Edit->CurTextStyleNo(), 1);
    EXPECT_EQ(Edit->CurParaStyleNo(), 1);

    caretMoves = 0;
    Key(Qt::Key_Home);
    EXPECT_GT(caretMoves, 0);
    Edit->Paste();
    EXPECT_TRUE(pasteAsked);

    // What the editor has not copied stays the cell's own: its changes reach the host through the table.
    int changes = 0;
    Edit->OnChange = [&] { ++changes; };
    Type(QStringLiteral("x"));
    EXPECT_EQ(changes, 1);

    Table().CloseInplaceEditor(true);
    EXPECT_EQ(Table().Cells(2, 1)->GetItem(0)->StyleNo, 1);
    EXPECT_EQ(Table().Cells(2, 1)->GetItem(0)->ParaNo, 1);
}

TEST_F(CellEditorTest, TheCaretsItemOfAKindIsLookedForInTheCellFirst)
{
    Build(TGrid::Plain);
    Table().CreateInplace(-1, 2, 1, false, true, false, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    TCustomDocViewEdit* editor = nullptr;
    TDVTextItemInfo* text = nullptr;
    EXPECT_TRUE(Edit->GetCurrentItemEx(editor, text));
    EXPECT_EQ(editor, CellEditor());
    EXPECT_EQ(text, CellEditor()->EditDVData()->GetItem(0));
    // The table is the host's item at its caret.
    TDVTableItemInfo* table = nullptr;
    EXPECT_TRUE(Edit->GetCurrentItemEx(editor, table));
    EXPECT_EQ(editor, Edit.get());
    EXPECT_EQ(table, &Table());
    // No picture anywhere.
    editor = nullptr;
    TDVGraphicItemInfo* picture = nullptr;
    EXPECT_FALSE(Edit->GetCurrentItemEx(editor, picture));
    EXPECT_EQ(editor, nullptr);
    EXPECT_EQ(picture, nullptr);
}
