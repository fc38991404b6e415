// Dragging in an editor: moving the selection out as one undo step, and the drop caret record that lives while drags use it.
#include "caret_fixture.h"

#include "richtext/edit/undo/undo_list.h"

TEST_F(CaretTest, ADragMovesTheSelectionOutAsOneUndoStep)
{
    AddPara(QStringLiteral("abcdef"));
    AddPara(QStringLiteral("ghi"));
    Format();
    const std::string before = Dump();
    Data().SetSelectionBounds(0, 3, 1, 2);
    // A read-only editor only lets the selection be copied.
    Edit->SetReadOnly(true);
    Qt::DropActions effects = Qt::CopyAction;
    ASSERT_TRUE(Data().InitDragging(effects));
    EXPECT_EQ(effects, Qt::DropActions(Qt::CopyAction));
    Data().DoneDragging(false);

    Edit->SetReadOnly(false);
    effects = Qt::CopyAction;
    ASSERT_TRUE(Data().InitDragging(effects));
    EXPECT_EQ(effects, Qt::CopyAction | Qt::MoveAction);
    // A second drag cannot start while one runs.
    Qt::DropActions second = Qt::CopyAction;
    EXPECT_FALSE(Data().InitDragging(second));
    const int groups = Data().UndoList->Count();
    int changes = 0;
    Edit->OnChange = [&] { ++changes; };
    Data().DoneDragging(true);
    EXPECT_EQ(Dump(), "s0 p0 U \"abhi\"");
    EXPECT_EQ(Data().UndoList->Count(), groups + 1);
    EXPECT_GT(changes, 0);
    EXPECT_FALSE(Data().IsDragging());
    Edit->Undo();
    EXPECT_EQ(Dump(), before);
}

TEST_F(CaretTest, TheDropCaretRecordLivesWhileADragUsesIt)
{
    AddPara(QStringLiteral("abc"));
    Format();
    Focus();
    PlaceCaret(0, 2);
    EXPECT_EQ(Data().GetDragDropCaretInfo(), nullptr);
    Data().CreateDragDropCaretInfo();
    Data().CreateDragDropCaretInfo();
    TDVDragDropCaretInfo* info = Data().GetDragDropCaretInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->RefCount, 2);
    // While the drop caret is in use the caret is not shown.
    PlaceCaret(0, 3);
    EXPECT_TRUE(Data().CaretRect().isNull());
    Data().ReleaseDragDropCaretInfo();
    EXPECT_EQ(Data().GetDragDropCaretInfo(), info);
    Data().ReleaseDragDropCaretInfo();
    EXPECT_EQ(Data().GetDragDropCaretInfo(), nullptr);
    EXPECT_EQ(Data().CaretRect(), QRect(25, 3, 1, 12));
    // Releasing more often than creating changes nothing.
    Data().ReleaseDragDropCaretInfo();
    EXPECT_EQ(Data().GetDragDropCaretInfo(), nullptr);
}
