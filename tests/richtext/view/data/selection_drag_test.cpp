// Dragging the selection out: the forms dragged, how the root learns the end of the drag, and a cancelled drag.
#include "richtext/view/format/format_fixture.h"

#include "richtext/model/support/clipboard_formats.h"

#include <QMimeData>

#include <stdexcept>

namespace {

// A root that allows one drag at a time and records what was dragged and how it ended.
class TDragDocument : public TTestDocument
{
public:
    using TTestDocument::TTestDocument;
    // Makes InitDragging answer false, as a root that doesn't allow dragging would.
    bool Refuse = false;
    bool Dragging = false;
    Qt::DropAction Result = Qt::CopyAction;
    bool Throw = false;
    bool ClearDeleteFlag = false;
    QStringList Formats;
    QString Text;
    Qt::DropActions Allowed;
    std::vector<bool> Done;

    TDVFOptions GetDVFOptions() const override { return DVDefaultDVFOptions; }
    bool InitDragging(Qt::DropActions&) override
    {
        if (Refuse || Dragging)
            return false;
        Dragging = true;
        return true;
    }
    void DoneDragging(bool DeleteSelection) override
    {
        Dragging = false;
        Done.push_back(DeleteSelection);
    }
    bool IsDragging() override { return Dragging; }
    // Stands in for the system drag. It keeps what it was given and answers Result without looking
    // at AAllowed, so a test can report a move even where only a copy was offered.
    Qt::DropAction ExecuteDrag(std::unique_ptr<QMimeData> Data, Qt::DropActions AAllowed) override
    {
        Formats = Data->formats();
        Text = Data->text();
        Allowed = AAllowed;
        if (Throw)
            throw std::runtime_error("drag failed");
        // The flag goes while the drag is still running, so DoDrag finds it missing once this call
        // returns.
        if (ClearDeleteFlag)
            State.Exclude(dvstCanDragDropDeleteSelection);
        return Result;
    }
};

class SelectionDragTest : public FormatTest
{
protected:
    SelectionDragTest()
    {
        Dragged.AddNL(QStringLiteral("ab"), 0, 0);
        Dragged.AddNL(QStringLiteral("cd"), 0, 0);
        Dragged.Format(false);
        // The arguments are both item numbers, then both offsets: from item 0 offset 2 to item 1
        // offset 2. Offsets count from 1, so this selects "b", the line break and "c".
        Dragged.RestoreSelBounds(0, 1, 2, 2);
        Dragged.State.Include(dvstStartingDragDrop);
    }
    TDragDocument Dragged{&Sheet};
};

TEST_F(SelectionDragTest, DragsDVFThenRTFThenTextAsACopy)
{
    Dragged.DoDrag();
    EXPECT_EQ(Dragged.Formats.join(' '),
        QStringList({DVClipboardMimeType(dvcfDVF), DVClipboardMimeType(dvcfRTF), "text/plain"}).join(' '));
    EXPECT_EQ(Dragged.Text, QStringLiteral("b\r\nc"));
    EXPECT_EQ(Dragged.Allowed, Qt::DropActions(Qt::CopyAction));
    // One entry means that DoneDragging was called exactly once, and false that nothing is to be
    // deleted.
    EXPECT_EQ(Dragged.Done, std::vector<bool>{false});
    EXPECT_FALSE(Dragged.State.Contains(dvstStartingDragDrop));
    EXPECT_FALSE(Dragged.IsDragging());
}

TEST_F(SelectionDragTest, OnlyAMoveThatNobodyHandledDeletesTheSelection)
{
    struct TCase
    {
        Qt::DropAction Result;
        bool ClearDeleteFlag;
        bool Delete;
    };
    const TCase cases[] = {
        {Qt::IgnoreAction, false, false}, // cancelled, as Escape does
        {Qt::CopyAction, false, false},
        {Qt::MoveAction, false, true},
        {Qt::MoveAction, true, false}, // the control's own drop took care of it
    };
    for (const TCase& c : cases) {
        // Done grows with every drag, so it is emptied for each case. The selection itself
        // survives the loop because DoneDragging only records the request to delete.
        Dragged.Done.clear();
        Dragged.Result = c.Result;
        Dragged.ClearDeleteFlag = c.ClearDeleteFlag;
        Dragged.DoDrag();
        EXPECT_EQ(Dragged.Done, std::vector<bool>{c.Delete}) << c.Result << " " << c.ClearDeleteFlag;
    }
}

TEST_F(SelectionDragTest, ARefusedOrFailedDragLeavesNoDragBehind)
{
    Dragged.Refuse = true;
    Dragged.DoDrag();
    EXPECT_TRUE(Dragged.Formats.isEmpty()) << "nothing is dragged when the root refuses";
    // A drag that never began must not be reported as done either.
    EXPECT_TRUE(Dragged.Done.empty());

    Dragged.Refuse = false;
    Dragged.Throw = true;
    EXPECT_THROW(Dragged.DoDrag(), std::runtime_error);
    // The end is reported even though the exception leaves DoDrag. Without that call Dragging
    // would stay true and InitDragging would refuse every later drag.
    EXPECT_EQ(Dragged.Done, std::vector<bool>{false});
    EXPECT_FALSE(Dragged.IsDragging()) << "a later drag can start";
}

} // namespace
