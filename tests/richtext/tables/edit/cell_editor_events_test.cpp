// The editor's own events reach the cell editor open in it: style conversions change the cell's text, the caret, current-style and paste handlers hear of the cell (the current styles read being the cell's), the caret's item of a kind is looked for in the cell first, a caret handler reading the host while letters widen a cell sees the host laid out, and the cell editor's format event follows each layout of its document.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/items/picture_items.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <string>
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

// Ctrl held in a cell editor (the cell opened by a Ctrl+click, or Ctrl pressed in it) makes the
// links of the host live; once Ctrl is released in the cell, or the focus has left the cell editor
// with Ctrl released elsewhere, a plain click on the host's link places the caret and jumps
// nowhere, in a cell of the host's table and in a cell of a table inside a cell.
TEST_F(CellEditorTest, AHostsLinksAreTextAgainOnceCtrlIsReleasedInACellEditorOrTheFocusLeavesIt)
{
    Sheet.TextStyles()[1].Jump = true;
    QLineEdit elsewhere;
    elsewhere.show();
    enum TWay { CtrlKeyFocusLeaves, CtrlClickFocusLeaves, CtrlReleasedInTheCell };
    const char* const wayNames[] = {"Ctrl key, the focus leaves", "Ctrl+click, the focus leaves",
        "Ctrl key released in the cell"};
    for (const bool nested : {false, true})
        for (const TWay way : {CtrlKeyFocusLeaves, CtrlClickFocusLeaves, CtrlReleasedInTheCell}) {
            SCOPED_TRACE(std::string(nested ? "nested cell, " : "cell, ") + wayNames[way]);
            const bool ctrlClick = way == CtrlClickFocusLeaves;
            Build(nested ? TGrid::Nested : TGrid::Plain);
            // The paragraph before the table, "before", is a link.
            Data().GetItem(0)->StyleNo = 1;
            Format();
            std::vector<int> jumps;
            Edit->OnJump = [&](int id) { jumps.push_back(id); };
            Edit->activateWindow();
            QApplication::setActiveWindow(Edit.get());
            Edit->setFocus();
            QApplication::processEvents();
            TDVTableInplaceEdit* editor = nullptr;
            if (nested) {
                Table().EditCell(0, 0);
                QApplication::processEvents();
                ASSERT_NE(CellEditor(), nullptr);
                auto* inner = dynamic_cast<TDVTableItemInfo*>(CellEditor()->EditDVData()->GetItem(1));
                ASSERT_NE(inner, nullptr);
                inner->CreateInplace(-1, 0, 1, ctrlClick, true, false, false, false);
                editor = inner->InplaceEditor();
            } else {
                Table().CreateInplace(-1, 1, 1, ctrlClick, true, false, false, false);
                editor = CellEditor();
            }
            ASSERT_NE(editor, nullptr);
            editor->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(editor->hasFocus());
            if (!ctrlClick) {
                QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
                QApplication::sendEvent(editor, &ctrl);
            }
            ASSERT_TRUE(Data().GetFlags().Contains(dvflUseJumps));
            if (way == CtrlReleasedInTheCell) {
                QKeyEvent released(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
                QApplication::sendEvent(editor, &released);
            } else {
                elsewhere.activateWindow();
                QApplication::setActiveWindow(&elsewhere);
                elsewhere.setFocus();
                QApplication::processEvents();
                ASSERT_FALSE(editor->hasFocus());
            }
            EXPECT_FALSE(Data().GetFlags().Contains(dvflUseJumps));
            EXPECT_TRUE(Data().Jumps().empty());
            EXPECT_FALSE(Data().State.Contains(dvstDrawHover));
            Click(QPoint(5 + 10 * 2, 8), 1000);
            QApplication::processEvents();
            EXPECT_TRUE(jumps.empty());
            Edit->OnJump = nullptr;
        }
}

// A style conversion over a table's cells called by a program asks the editor's conversion
// handlers as the editor's own command does: every cell, the selected ones, the cells of a table
// inside a cell; undo gives the cells back.
TEST_F(CellEditorTest, AStyleConversionOverCellsCalledByAProgramAsksTheEditorsHandlers)
{
    const struct
    {
        const char* Name;
        TDVEStyleConversionType Type;
        bool SelectedOnly;
        bool Inner;
    } cases[] = {
        {"paragraph styles of every cell", dvscParaStyleConversion, false, false},
        {"text styles of every cell", dvscTextStyleConversion, false, false},
        {"paragraph styles of the selected cells", dvscParaStyleConversion, true, false},
        {"text styles of the selected cells", dvscTextStyleConversion, true, false},
        {"paragraph styles of a table inside a cell", dvscParaStyleConversion, false, true},
        {"text styles of a table inside a cell", dvscTextStyleConversion, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(c.Inner ? TGrid::Nested : TGrid::Plain);
        int asked = 0;
        const auto toOne = [&](TCustomDocViewEdit* Sender, int, int UserData, bool, int& NewStyleNo) {
            EXPECT_EQ(Sender, Edit.get());
            ++asked;
            NewStyleNo = UserData;
        };
        Edit->OnStyleConversion = nullptr;
        Edit->OnParaStyleConversion = nullptr;
        (c.Type == dvscParaStyleConversion ? Edit->OnParaStyleConversion : Edit->OnStyleConversion) = toOne;
        TDVTableItemInfo* table = &Table();
        if (c.Inner)
            table = dynamic_cast<TDVTableItemInfo*>(Table().Cells(0, 0)->GetItem(1));
        ASSERT_NE(table, nullptr);
        if (c.SelectedOnly)
            table->Select(0, 0, 1, 1);
        const QByteArray before = DVF();
        table->ApplyStyleConversionToSubDVDatas(1, c.SelectedOnly, c.Type);
        Format();
        EXPECT_GT(asked, 0);
        const int changedCells = c.SelectedOnly ? 4 : table->RowCount() * table->ColCount();
        int changed = 0;
        table->Rows().ForEachCell([&](int, int, TDVTableCellData& Cell) {
            const TCustomDVItemInfo& item = *Cell.GetItem(0);
            changed += (c.Type == dvscParaStyleConversion ? item.ParaNo : item.StyleNo) == 1 ? 1 : 0;
        });
        EXPECT_EQ(changed, changedCells);
        UndoNow();
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
    }
    Edit->OnStyleConversion = nullptr;
    Edit->OnParaStyleConversion = nullptr;
}

// Handlers of the current styles that read the editor, as a style box does. A cell editor that
// closes, closed by its table or with the window that holds it, raises none of them: it reports no
// style of its emptied document, and a window closed while a cell is edited reads nothing it has
// freed.
TEST_F(CellEditorTest, AClosingCellEditorRaisesNoStyleEvents)
{
    for (const bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow ? "the window closed" : "the editor closed by its table");
        Build(TGrid::Plain);
        Table().Cells(1, 1)->GetItem(0)->StyleNo = 3;
        Format();
        TDocViewEdit* host = Edit.get();
        std::vector<int> textStyles, paraStyles;
        host->OnCurTextStyleChanged = [&textStyles, host] { textStyles.push_back(host->CurTextStyleNo()); };
        host->OnCurParaStyleChanged = [&paraStyles, host] { paraStyles.push_back(host->CurParaStyleNo()); };
        Table().CreateInplace(-1, 1, 1, false, true, false, false, false);
        ASSERT_NE(CellEditor(), nullptr);
        ASSERT_EQ(host->CurTextStyleNo(), 3);
        textStyles.clear();
        paraStyles.clear();
        if (closeWindow)
            delete Edit.release();
        else
            Table().CloseInplaceEditor(true);
        EXPECT_EQ(textStyles, std::vector<int>());
        EXPECT_EQ(paraStyles, std::vector<int>());
    }
}

// A cell editor opened with the caret at the start or at the end of its cell (a keyboard entry, a
// program) reports the styles there, as one opened by a click does: the host's caret was in text
// of style 3 and a paragraph of style 1; the style box learns of the cell's style 0 and paragraph
// style 0.
TEST_F(CellEditorTest, ACellEditorOpenedWithTheCaretAtAnEdgeReportsItsStyles)
{
    const struct
    {
        const char* Name;
        bool CaretAtStart, CaretAtEnd;
    } cases[] = {{"caret at the start", true, false}, {"caret at the end", false, true}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(TGrid::Plain);
        Data().GetItem(0)->StyleNo = 3;
        Data().GetItem(0)->ParaNo = 1;
        Format();
        Data().SetSelectionBounds(0, 2, 0, 2);
        Data().DoOnSelection(false);
        ASSERT_EQ(Edit->CurTextStyleNo(), 3);
        ASSERT_EQ(Edit->CurParaStyleNo(), 1);
        std::vector<int> textStyles, paraStyles;
        Edit->OnCurTextStyleChanged = [&] { textStyles.push_back(Edit->CurTextStyleNo()); };
        Edit->OnCurParaStyleChanged = [&] { paraStyles.push_back(Edit->CurParaStyleNo()); };
        Table().CreateInplace(-1, 1, 1, false, c.CaretAtStart, c.CaretAtEnd, false, false);
        ASSERT_NE(CellEditor(), nullptr);
        ASSERT_FALSE(textStyles.empty());
        EXPECT_EQ(textStyles.back(), 0);
        ASSERT_FALSE(paraStyles.empty());
        EXPECT_EQ(paraStyles.back(), 0);
        Edit->OnCurTextStyleChanged = nullptr;
        Edit->OnCurParaStyleChanged = nullptr;
    }
}

// A status line follows the caret and reads the host's caret position at every move. Letters typed
// into a cell (of the host's table, and of a table inside a cell) widen the cell's column, so the
// host lays its table out again and the cell editor with it: each move is reported once the layout
// is over, with the host's caret where it waits, just after the table.
TEST_F(CellEditorTest, ACaretHandlerReadingTheHostWhileALetterWidensACellSeesTheHostLaidOut)
{
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "a cell of a table inside a cell" : "a cell of the host's table");
        Build(nested ? TGrid::Nested : TGrid::Plain);
        const int tableItemNo = TableItemNo();
        std::vector<std::pair<int, int>> seen;
        Edit->OnCaretMove = [&] { seen.emplace_back(Edit->CurItemNo(), Edit->OffsetInCurItem()); };
        Table().CreateInplace(-1, 0, nested ? 0 : 1, false, false, true, false, false);
        ASSERT_NE(CellEditor(), nullptr);
        TDVTableItemInfo* widened = &Table();
        if (nested) {
            widened = dynamic_cast<TDVTableItemInfo*>(CellEditor()->EditDVData()->GetItem(1));
            ASSERT_NE(widened, nullptr);
            widened->CreateInplace(-1, 0, 1, false, false, true, false, false);
            ASSERT_NE(widened->InplaceEditor(), nullptr);
        }
        TDVTableInplaceEdit* editor = widened->InplaceEditor();
        ASSERT_EQ(Edit->TopLevelEditor(), editor);
        const int width = editor->width();
        for (int i = 0; i < 12; ++i) {
            seen.clear();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
            QApplication::sendEvent(editor, &release);
            QApplication::processEvents();
            ASSERT_EQ(widened->InplaceEditor(), editor);
            EXPECT_FALSE(seen.empty()) << "letter " << i;
            for (const auto& [itemNo, offs] : seen) {
                EXPECT_EQ(itemNo, tableItemNo) << "letter " << i;
                EXPECT_EQ(offs, 1) << "letter " << i;
            }
        }
        // The letters widened the cell, and the editor with it.
        EXPECT_GT(editor->width(), width);
        Edit->OnCaretMove = nullptr;
        Table().CloseInplaceEditor(true);
    }
}

// The cell editor's format event, which the table leaves unassigned: once assigned, it is raised
// after each layout of the editor's document (a layout asked of the editor, the lines a typed letter
// changes, the layout the table gives the editor when letters widen the cell, the host's layout),
// each time with the editor's document laid out to its last item and the host's caret where the
// step leaves it.
TEST_F(CellEditorTest, TheFormatEventIsRaisedAfterEachLayoutOfTheEditorsDocument)
{
    Build(TGrid::Plain);
    Table().CreateInplace(-1, 0, 1, false, false, true, false, false);
    TDVTableInplaceEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->OnFormat);
    struct TSeen
    {
        int LastDrawnItem, Items, CaretItem, CaretOffs, HostItem, HostOffs;
    };
    std::vector<TSeen> seen;
    editor->OnFormat = [&](TDVTableInplaceEdit* Sender) {
        ASSERT_EQ(Sender, editor);
        const TDVEditDVData& data = *Sender->EditDVData();
        const int drawn = data.DrawItems().Count();
        seen.push_back({drawn > 0 ? data.DrawItems()[drawn - 1]->ItemNo : -1, data.ItemCount(), Sender->CurItemNo(),
            Sender->OffsetInCurItem(), Edit->CurItemNo(), Edit->OffsetInCurItem()});
    };
    const auto check = [&](const char* Step, size_t Times) {
        SCOPED_TRACE(Step);
        if (Times > 0)
            EXPECT_EQ(seen.size(), Times);
        else
            EXPECT_FALSE(seen.empty());
        // Each saw the host's caret where the step left it (the host laid out); the last one saw the
        // editor's caret placed too (a typed letter places it after laying out its lines).
        for (const TSeen& s : seen) {
            EXPECT_EQ(s.LastDrawnItem, s.Items - 1);
            EXPECT_EQ(s.HostItem, Edit->CurItemNo());
            EXPECT_EQ(s.HostOffs, Edit->OffsetInCurItem());
        }
        if (!seen.empty()) {
            EXPECT_EQ(seen.back().CaretItem, editor->CurItemNo());
            EXPECT_EQ(seen.back().CaretOffs, editor->OffsetInCurItem());
        }
        seen.clear();
    };
    editor->Format();
    check("a layout asked of the editor", 1);
    editor->Reformat();
    check("a layout of the editor at its size", 1);
    DVPlaceCaretAtItem(*editor->EditDVData(), 0, editor->EditDVData()->GetOffsAfterItem(0));
    const int width = editor->width();
    for (int i = 0; i < 4; ++i) {
        Type(QStringLiteral("w"));
        check("letters widening the cell", 0);
    }
    EXPECT_GT(editor->width(), width);
    Edit->Format();
    check("the host laid out", 0);
    editor->OnFormat = nullptr;
}
