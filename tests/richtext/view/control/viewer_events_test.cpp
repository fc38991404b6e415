/*
 * Checks the traffic between a viewer and its document in both directions. Key and mouse events or
 * direct calls go in, and handlers that append to local vectors show what comes out and in which
 * order. The document raises its events through the viewer's handlers and asks the viewer for
 * margins, colour, alignment and pointer position. Handlers can also be passed to a second viewer
 * with AssignEvents. Handlers capture locals of the test by reference, so those locals have to
 * outlive the calls that raise them.
 */
#include "viewer_fixture.h"

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>

#include <functional>
#include <string>
#include <vector>

namespace {

// A viewer that counts the copies its copy shortcut asks for.
class TCopyCountingView : public TDocView
{
public:
    int Copies = 0;
    // Counts instead of copying, so the clipboard is left alone; true reports to the caller that
    // something was copied.
    bool CopyDef() override
    {
        ++Copies;
        return true;
    }
};

} // namespace

TEST_F(ViewerTest, TheCopyShortcutsCopyButNotWithAlt)
{
    TCopyCountingView view;
    struct TCase
    {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Copies;
    };
    // Ctrl+C and Ctrl+Insert must copy once. Adding Alt to Ctrl+C, or pressing C without a
    // modifier, must not copy.
    const TCase cases[] = {{Qt::Key_C, Qt::ControlModifier, 1}, {Qt::Key_Insert, Qt::ControlModifier, 1},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, 0}, {Qt::Key_C, Qt::NoModifier, 0}};
    for (const TCase& c : cases) {
        view.Copies = 0;
        QKeyEvent key(QEvent::KeyPress, c.Key, c.Modifiers);
        QCoreApplication::sendEvent(&view, &key);
        EXPECT_EQ(view.Copies, c.Copies) << c.Key;
    }
    view.Copies = 0;
    // The copy action arrives at the same CopyDef override as the shortcuts, so one override
    // covers both routes.
    EXPECT_TRUE(view.ExecuteAction(dvsaCopy));
    EXPECT_EQ(view.Copies, 1);
}

TEST_F(ViewerTest, DocumentEventsReachTheHandlersOfTheControl)
{
    std::vector<std::string> raised;
    QMimeData data;
    // Comparing addresses shows that the handler gets the very object given to DoCopy; another
    // object would be recorded as "copy?" and fail the comparison.
    View->OnCopy = [&](QMimeData* d) { raised.push_back(d == &data ? "copy" : "copy?"); };
    View->OnSelect = [&] { raised.push_back("select"); };
    View->OnDVMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, int ItemNo, int X, int Y) {
        raised.push_back("down " + std::to_string(ItemNo) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    TDocViewDVData* doc = View->DVData();
    EXPECT_TRUE(doc->IsAssignedCopy());
    // The document reports a handler as assigned according to what the viewer holds, and nothing
    // was set for mouse up.
    EXPECT_FALSE(doc->IsAssignedDVMouseUp());
    doc->DoCopy(data);
    AddLines(2);
    View->Format();
    View->SelectAll();
    doc->DoDVMouseDown(Qt::LeftButton, Qt::NoModifier, 1, 7, 8);
    // Without a handler this call has no effect, which is why the expected list ends with the
    // mouse down.
    doc->DoDVMouseUp(Qt::LeftButton, Qt::NoModifier, 1, 7, 8);
    const std::vector<std::string> expected = {"copy", "select", "down 1 7,8"};
    EXPECT_EQ(raised, expected);

    // A second viewer takes the handlers over.
    TDocView other;
    // The handlers still refer to this test's vector, so a copy raised by the second viewer is
    // recorded in the same place.
    other.AssignEvents(*View);
    raised.clear();
    other.DVData()->DoCopy(data);
    EXPECT_EQ(raised, std::vector<std::string>{"copy"});
}

TEST_F(ViewerTest, TheViewerAnswersItsDocumentsQuestions)
{
    View->LeftMargin = 7;
    View->MaxLength = 12;
    View->VAlign = tlBottom;
    View->NoteText = QStringLiteral("*");
    AddLines(1);
    View->Format();
    TDocViewDVData* doc = View->DVData();
    EXPECT_EQ(doc->GetLeftMargin(), 7);
    EXPECT_EQ(doc->GetMaxLength(), 12);
    EXPECT_EQ(doc->GetNoteText(), "*");
    // The viewer's own colour is clNone by default, so the answer comes from the style sheet,
    // which the fixture makes white.
    EXPECT_EQ(doc->GetColor(), clWhite);
    // The document's parent control is the viewport, not the viewer, so client coordinates count
    // from the viewport's corner.
    EXPECT_EQ(doc->GetParentControl(), View->viewport());
    // A short document at the bottom of a taller window.
    EXPECT_EQ(doc->GetVAlignShift(), View->viewport()->height() - View->DocumentHeight());
    int left = -1, top = -1;
    doc->GetOrigin(left, top);
    EXPECT_EQ(top, doc->GetVAlignShift());
    // The point 3 pixels below the document's top lies 3 pixels into the document.
    EXPECT_EQ(View->ClientToDocument(QPoint(10, top + 3)), QPoint(10, 3));
    View->VAlign = tlTop;
    EXPECT_EQ(View->ClientToDocument(QPoint(10, 3)), QPoint(10, 3));
    doc->State.Include(dvstNoScroll);
    // A height of 10000 gives the document far more than a window to scroll through, so the
    // position stays 0 because of dvstNoScroll and not for lack of range.
    View->DVData()->SetDocumentAreaSize(100, 10000, true);
    doc->ScrollTo(500, true);
    EXPECT_EQ(View->VScrollPos(), 0);
}

TEST_F(ViewerTest, RepaintsTellTheDocumentsOnRepaintWhoWhyAndWhere)
{
    struct TRepaint
    {
        QWidget* Sender;
        TDVRepaintReason Reason;
        QRect R;
        // EXPECT_EQ on the vectors below needs this comparison of sender, reason and rectangle.
        bool operator==(const TRepaint&) const = default;
    };
    std::vector<TRepaint> repaints;
    View->DVData()->OnRepaint = [&](QWidget* Sender, TDVRepaintReason Reason, const QRect* R) {
        // R may be null, so it is tested before it is read; a null is stored as an empty QRect,
        // the value written as {} in the cases.
        repaints.push_back({Sender, Reason, R ? *R : QRect()});
    };
    AddLines(2);
    View->Format();
    struct TCase
    {
        const char* Name;
        std::function<void()> Action;
        std::vector<TRepaint> Expected;
    };
    const TCase cases[] = {
        {"invalidate", [&] { View->InvalidateView(); }, {{View.get(), dvrrInvalidate, {}}}},
        {"update", [&] { View->Update(); }, {{View.get(), dvrrUpdate, {}}}},
        {"rectangle", [&] { View->DVData()->InvalidateRect(QRect(1, 2, 3, 4)); },
            {{View.get(), dvrrInvalidate, QRect(1, 2, 3, 4)}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Drops repaints reported by the set-up or the case before, so the list holds just what
        // this action causes.
        repaints.clear();
        c.Action();
        EXPECT_EQ(repaints, c.Expected);
    }
    // Another viewer takes the handler over with the others.
    TDocView other;
    other.AssignEvents(*View);
    repaints.clear();
    other.InvalidateView();
    // The sender is the viewer being repainted, even though the handler was first set for View.
    EXPECT_EQ(repaints, (std::vector<TRepaint>{{&other, dvrrInvalidate, {}}}));
}

TEST_F(ViewerTest, AnItemsHintShowsAtOnceAndGoesWhereThereIsNoItem)
{
    View->Options.Include(dvoShowItemHints);
    AddLines(2);
    ASSERT_TRUE(View->SetItemExtraStrProperty(0, dvespHint, QStringLiteral("first hint")));
    View->Format();
    QPoint pointer;
    // A synthetic mouse event does not move the real cursor, so the document gets its pointer
    // position from this variable. moveTo sets it before sending the event, which keeps the two in
    // agreement.
    View->DVData()->OnGetMouseClientCoords = [&](QWidget*, int& X, int& Y) {
        X = pointer.x();
        Y = pointer.y();
    };
    const auto moveTo = [&](QPoint p) {
        pointer = p;
        QMouseEvent move(QEvent::MouseMove, QPointF(p), View->viewport()->mapToGlobal(QPointF(p)), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(View->viewport(), &move);
    };
    // The first line covers y 5 to 15, so 9 is on item 0; the second ends at 25, so 90 further
    // down is on no item.
    moveTo(QPoint(20, 9));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("first hint"));
    EXPECT_EQ(View->toolTip(), QStringLiteral("first hint"));
    moveTo(QPoint(20, 90));
    EXPECT_TRUE(View->toolTip().isEmpty());
    // The toolkit lets a hidden tip fade out for a moment.
    QDeadlineTimer deadline(10000);
    while (QToolTip::isVisible() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(QToolTip::isVisible());
    // A handler of its own shows the hint instead.
    QStringList handed;
    // With this handler set, no tip window opens, but the viewer's toolTip property is still
    // filled in.
    View->DVData()->OnSetHint = [&](const QString& Hint) { handed.push_back(Hint); };
    moveTo(QPoint(20, 9));
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(handed, QStringList{QStringLiteral("first hint")});
    EXPECT_EQ(View->toolTip(), QStringLiteral("first hint"));
}
