// Selecting in a shown viewer with mouse events: a drag with the button held, a double click, focus given to a clicked link; character indices of the selection.
#include "viewer_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

class ViewerMouse : public ViewerTest
{
protected:
    ViewerMouse()
    {
        Sheet.SelectionMode = dvsmChar;
        Sheet.LineSelectCursor = -1;
        View->AddNL(QStringLiteral("hello world"), 0, 0);
        View->Format();
    }
    // The x of offset Offs (from 1) on the first line: 10 pixels a character after a 5-pixel margin.
    static int X(int Offs) { return 5 + 10 * (Offs - 1); }
    void Send(QEvent::Type Type, int AX, Qt::MouseButton Button, Qt::MouseButtons Buttons)
    {
        const QPointF p(AX, 10);
        QMouseEvent event(Type, p, View->viewport()->mapToGlobal(p), Button, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(View->viewport(), &event);
    }
    std::pair<int, int> Sel() const
    {
        int lower = -1, upper = -1;
        View->GetSel(lower, upper);
        return {lower, upper};
    }
};

} // namespace

TEST_F(ViewerMouse, ADragWithTheButtonHeldSelectsAndAMoveWithoutItEndsTheSelecting)
{
    Send(QEvent::MouseButtonPress, X(2), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, X(4), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, X(5), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(View->DVData()->State.Contains(dvstMakingSelection));
    Send(QEvent::MouseButtonRelease, X(5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Sel(), std::make_pair(1, 4));
    EXPECT_EQ(View->GetTextRange(1, 4), QStringLiteral("ell"));
    EXPECT_FALSE(View->DVData()->State.Contains(dvstMakingSelection));

    // The button went up outside the window: the next move without it ends the selecting.
    Send(QEvent::MouseButtonPress, X(7), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, X(9), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(View->DVData()->State.Contains(dvstMakingSelection));
    View->DVData()->MouseUp(Qt::LeftButton, {}, X(9), 10);
}

TEST_F(ViewerMouse, ADoubleClickSelectsTheWordUnderTheMouse)
{
    View->DVData()->OnGetMouseClientCoords = [](QWidget*, int& AX, int& AY) {
        AX = X(8) + 3;
        AY = 10;
    };
    Send(QEvent::MouseButtonPress, X(8) + 3, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, X(8) + 3, Qt::LeftButton, Qt::NoButton);
    Send(QEvent::MouseButtonDblClick, X(8) + 3, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, X(8) + 3, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Sel(), std::make_pair(6, 11));
    EXPECT_EQ(View->GetTextRange(6, -1), QStringLiteral("world"));
}

TEST_F(ViewerMouse, IndicesSelectAllNothingOrARange)
{
    View->AddNL(QStringLiteral("cd"), 0, 0);
    View->Format();
    View->SetSel(12, 14);
    EXPECT_EQ(Sel(), std::make_pair(12, 14));
    EXPECT_EQ(View->GetTextRange(10, 13), QStringLiteral("d\rc"));
    View->SetSel(0, -1);
    EXPECT_EQ(Sel(), std::make_pair(0, 14));
    View->SetSel(-1, 5);
    EXPECT_EQ(Sel(), std::make_pair(0, 0));
}

TEST_F(ViewerMouse, AClickOnALinkGivesItTheFocusWhenTabNavigationIsOn)
{
    const int link = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add().Jump = true;
    Sheet.TextStyles()[link].Size = 8;
    View->AddNL(QStringLiteral("link"), link, -1);
    View->Format();
    // "hello world" is 110 pixels wide: the link begins at x 115.
    for (const bool tabs : {false, true}) {
        View->DVData()->TabNavigation = tabs ? dvtnTab : dvtnNone;
        View->DVData()->ClearFocus();
        Send(QEvent::MouseButtonPress, 125, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, 125, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(View->DVData()->FocusedItemNo(), tabs ? 1 : -1) << tabs;
        EXPECT_EQ(View->DVData()->TopLevelFocusedItemNo, tabs ? 1 : -1) << tabs;
    }
}
