#include "viewer_fixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

TEST_F(ViewerTest, ARightClickOpensTheFirstMenuOfTheViewerOrItsParentsButNotWithoutAStyleSheet)
{
    QWidget parent;
    QMenu parentMenu;
    parent.setProperty("popupMenu", QVariant::fromValue<QObject*>(&parentMenu));
    TDocView view(&parent);
    view.SetStyle(&Sheet);
    parent.show();
    struct TCase
    {
        QMenu* Own;
        TDVStyle* Style;
        QMenu* Shown;
    };
    QMenu ownMenu;
    const TCase cases[] = {{&ownMenu, &Sheet, &ownMenu}, {nullptr, &Sheet, &parentMenu}, {&ownMenu, nullptr, nullptr}};
    for (const TCase& c : cases) {
        view.PopupMenu = c.Own;
        view.SetStyle(c.Style);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(view.viewport(), &event);
        EXPECT_EQ(ownMenu.isVisible(), c.Shown == &ownMenu);
        EXPECT_EQ(parentMenu.isVisible(), c.Shown == &parentMenu);
        ownMenu.hide();
        parentMenu.hide();
    }
}

TEST_F(ViewerTest, RightToLeftPutsTheVerticalBarOnTheLeftAndKeepsTheContentDirection)
{
    AddLines(30);
    View->SetVScrollVisible(true);
    View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    View->Format();
    QApplication::processEvents();
    const auto barX = [&] { return View->verticalScrollBar()->mapTo(View.get(), QPoint(0, 0)).x(); };
    EXPECT_GT(barX(), View->viewport()->x());
    View->SetBiDiMode(dvbdRightToLeft);
    QApplication::processEvents();
    EXPECT_LT(barX(), View->viewport()->x());
    EXPECT_EQ(View->horizontalScrollBar()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(View->viewport()->layoutDirection(), Qt::LeftToRight);
    // The document was laid out again and keeps its left margin.
    EXPECT_EQ(View->DVData()->DrawItems()[0]->Left, 5);
}

TEST_F(ViewerTest, ResizingLaysTheDocumentOutAgainKeepingTheFirstVisibleLine)
{
    View->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < 40; ++i)
        View->AddNL(QStringLiteral("aaaa bbbb cccc dddd"), 0, 0);
    View->Format();
    const int before = View->DVData()->DrawItems().Count();
    View->SetVScrollPos(20);
    const int firstItem = View->FirstItemVisible();
    View->resize(120, 100);
    QApplication::processEvents();
    EXPECT_GT(View->DVData()->DrawItems().Count(), before);
    EXPECT_EQ(View->DVData()->TextWidth(), View->viewport()->width() - 10);
    EXPECT_EQ(View->FirstItemVisible(), firstItem);
}
