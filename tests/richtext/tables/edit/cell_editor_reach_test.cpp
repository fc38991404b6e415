// What reaches an open cell editor and what it passes on: the middle button pans the root editor, a click is the root control's, paddings and colours set on the table show in it, an unmerge keeps it, a table property change keeps the order of the steps, and its hyperlinks are numbered with the host's.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "richtext/view/control/doc_view_messages.h"

#include <vector>

namespace {

// Records the deferred events posted to a control.
class TDeferredEvents : public QObject
{
public:
    explicit TDeferredEvents(QWidget& Control) { Control.installEventFilter(this); }
    std::vector<TDVEventType> Events;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == TDVDeferredEvent::EventType())
            Events.push_back(static_cast<TDVDeferredEvent*>(Event)->Data->Event);
        return false;
    }
};

TEST_F(CellEditorTest, AMiddleButtonDragInACellEditorScrollsTheRootEditor)
{
    Build(TGrid::Plain);
    for (int i = 0; i < 40; ++i)
        AddPara(QStringLiteral("line %1").arg(i));
    Format();
    Click(CellPoint(1, 1), 1000);
    TDVTableInplaceEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_GT(Edit->VScrollMax(), 0);
    ASSERT_EQ(Edit->VScrollPos(), 0);
    const int caret = editor->EditDVData()->GetOffsetInCurItem();
    const QPoint at = CellPoint(1, 1);
    // The view follows the pointer as far as it moved from the press, in whole scroll steps.
    const int by = 3 * Edit->VSmallStep();
    EditorMouse(editor, QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_TRUE(Edit->Panning());
    EditorMouse(editor, QEvent::MouseMove, at + QPoint(0, by), Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(Edit->VScrollPos(), 3);
    EditorMouse(editor, QEvent::MouseButtonRelease, at + QPoint(0, by), Qt::MiddleButton, Qt::NoButton);
    EXPECT_FALSE(Edit->Panning());
    // The press was the root's panning: the cell editor stays as it was.
    ASSERT_EQ(CellEditor(), editor);
    EXPECT_EQ(editor->EditDVData()->GetOffsetInCurItem(), caret);
    // A move after the release scrolls no more.
    EditorMouse(editor, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Edit->VScrollPos(), 3);
}

TEST_F(CellEditorTest, AClickInACellEditorReachesTheRootControlOnceAfterTheHandler)
{
    Build(TGrid::Plain);
    int clicks = 0;
    Edit->OnClick = [&] { ++clicks; };
    Click(CellPoint(2, 2), 1000);
    ASSERT_NE(CellEditor(), nullptr);
    const int before = clicks;
    TDeferredEvents posted(*Edit);
    const QPoint at = CellPoint(2, 2);
    EditorMouse(CellEditor(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    EditorMouse(CellEditor(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, before) << "the click is raised after the cell editor's handler";
    QApplication::processEvents();
    EXPECT_EQ(clicks, before + 1);
    EXPECT_EQ(posted.Events, std::vector<TDVEventType>{dvetClick});
}

TEST_F(CellEditorTest, PaddingsAndColoursSetOnTheTableShowInTheOpenCellEditor)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    Click(CellPoint(1, 1), 1000);
    TDVTableInplaceEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->LeftMargin, 1);
    table.WriteCellPadding(6);
    Format();
    ASSERT_EQ(CellEditor(), editor);
    EXPECT_EQ(editor->LeftMargin, 6);
    EXPECT_EQ(editor->RightMargin, 6);
    EXPECT_EQ(editor->TopMargin, 6);
    EXPECT_EQ(editor->BottomMargin, 6);
    // The editor's content was laid out again inside the new margins.
    EXPECT_EQ(editor->EditDVData()->DrawItems()[0]->Left, 6);
    EXPECT_EQ(editor->EditDVData()->DrawItems()[0]->Top, 6);
    table.WriteCellVPadding(2);
    Format();
    EXPECT_EQ(editor->TopMargin, 2);
    EXPECT_EQ(editor->LeftMargin, 6);
    EXPECT_EQ(editor->EditDVData()->DrawItems()[0]->Top, 2);

    // The table's colour shows through the transparent cell; the cell's own colour covers it.
    ASSERT_EQ(table.Cells(1, 1)->Color(), clNone);
    table.WriteColor(clYellow);
    EXPECT_EQ(editor->Color, clYellow);
    table.SetCellColor(clRed, 1, 1);
    EXPECT_EQ(editor->Color, clRed);
    EXPECT_FALSE(editor->Transparent);
    const QImage shown = editor->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() - 2, shown.height() - 2), QColor(Qt::red));
    table.SetCellColor(clNone, 1, 1);
    EXPECT_EQ(editor->Color, clYellow);
    EXPECT_FALSE(editor->Transparent);
    table.WriteColor(clNone);
    EXPECT_TRUE(editor->Transparent);
}

TEST_F(CellEditorTest, UnmergingCellsKeepsTheCellEditorWithItsSelection)
{
    TDVTableItemInfo& table = Build(TGrid::Merged);
    Click(CellPoint(1, 1), 1000);
    ASSERT_NE(CellEditor(), nullptr);
    CellEditor()->EditDVData()->SetSelectionBounds(0, 2, 0, 4);
    table.UnmergeCells(1, 1, 2, 2, true, true);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellEditor()->Row(), 1);
    EXPECT_EQ(CellEditor()->Col(), 1);
    int startNo, startOffs, endNo, endOffs;
    CellEditor()->EditDVData()->GetSelectionBounds(startNo, startOffs, endNo, endOffs, false);
    EXPECT_EQ(std::vector<int>({startNo, startOffs, endNo, endOffs}), std::vector<int>({0, 2, 0, 4}));
    EXPECT_EQ(table.Cells(1, 1)->ColSpan(), 1);
    EXPECT_EQ(table.Cells(1, 1)->RowSpan(), 1);
}

TEST_F(CellEditorTest, ATablePropertyChangedWhileTypingInACellIsUndoneFirst)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    Click(CellPoint(1, 1), 1000);
    ASSERT_NE(CellEditor(), nullptr);
    Type(QStringLiteral("x"));
    const QString typed = CellText(1, 1);
    table.WriteBorderWidth(3);
    // The last step is the border: one undo takes it back and keeps the typing.
    UndoNow();
    EXPECT_EQ(table.BorderWidth(), 0);
    EXPECT_EQ(CellText(1, 1), typed);
    UndoNow();
    EXPECT_EQ(CellText(1, 1), QStringLiteral("1,1"));
}

TEST_F(CellEditorTest, HyperlinksInTheCellBeingEditedAreNumberedWithTheOthers)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const int link = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add().Jump = true;
    // Links: "before" the table, "B" in cell (0, 0), "C" in cell (0, 1), "after" the table.
    Data().GetItem(0)->StyleNo = link;
    for (const auto& [col, text] : {std::pair{0, "B"}, std::pair{1, "C"}}) {
        table.Cells(0, col)->Clear();
        table.Cells(0, col)->AddNL(QString::fromLatin1(text), link, 0);
    }
    Data().GetItem(Data().ItemCount() - 1)->StyleNo = link;
    Format();
    Edit->SetReadOnly(true);
    // In a read-only host the editor opens with its links working.
    table.CreateInplace(-1, 0, 0, false, true, false, false, true);
    ASSERT_NE(CellEditor(), nullptr);
    const auto id = [](TCustomDVData& Document, int ItemNo) {
        return Document.FFirstJumpNo + Document.GetItem(ItemNo)->JumpID;
    };
    EXPECT_EQ(id(Data(), 0), 0);
    EXPECT_EQ(id(*CellEditor()->EditDVData(), 0), 1);
    EXPECT_EQ(id(*table.Cells(0, 1), 0), 2);
    EXPECT_EQ(id(Data(), Data().ItemCount() - 1), 3);
}

} // namespace
