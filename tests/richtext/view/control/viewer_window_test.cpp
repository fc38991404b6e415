/*
 * Sends mouse, context menu, resize and focus input to a document viewer and checks what the
 * widget shows for it: menus, scroll bars, line layout, frame and painted pixels. Input goes
 * straight to the viewport with sendEvent, so its effects can be checked at once, while a new size
 * or direction is read after processEvents. Most tests work on the fixture's View and Sheet; those
 * about parents and destruction build viewers of their own. Tables of cases reuse one widget, so a
 * row sets its own inputs and opened menus are hidden before the next row.
 */
#include "viewer_fixture.h"

#include "platform/canvas.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <memory>
#include <string>
#include <vector>

namespace {

// A right click at a client point of View's viewport: the press (with the context menu request the
// toolkit makes of it) and the release.
void RightClick(TCustomDocView& View, QPoint Pos)
{
    // Events go to the viewport because a scroll area gets its mouse input there; Pos is in the
    // same coordinates.
    QWidget* port = View.viewport();
    const QPointF global = port->mapToGlobal(QPointF(Pos));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(Pos), global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &press);
    QContextMenuEvent request(QContextMenuEvent::Mouse, Pos, global.toPoint());
    QCoreApplication::sendEvent(port, &request);
    // Qt reports the buttons still held after the event, so the release lists none where the press
    // lists the right one. The viewer waits for this release before it acts on the request sent
    // above: the test of OnContextPopup expects the mouse up handler to run first.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(Pos), global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &release);
}

} // namespace

TEST_F(ViewerTest, ARightClickOpensTheFirstMenuOfTheViewerOrItsParentsButNotWithoutAStyleSheet)
{
    QWidget parent;
    QMenu parentMenu;
    // A plain QWidget has no PopupMenu member, so the parent offers its menu through this dynamic
    // property, stored as a QObject pointer.
    parent.setProperty("popupMenu", QVariant::fromValue<QObject*>(&parentMenu));
    // Declared after its parent, so it is destroyed first and leaves the parent's list of children
    // before the parent deletes what is in it.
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
    // The viewer's own menu comes first, and a null one falls back to the parent's. In the third
    // row the missing style sheet stops both, although the viewer has a menu of its own.
    const TCase cases[] = {{&ownMenu, &Sheet, &ownMenu}, {nullptr, &Sheet, &parentMenu}, {&ownMenu, nullptr, nullptr}};
    for (const TCase& c : cases) {
        view.PopupMenu = c.Own;
        view.SetStyle(c.Style);
        RightClick(view, QPoint(5, 5));
        EXPECT_EQ(ownMenu.isVisible(), c.Shown == &ownMenu);
        EXPECT_EQ(parentMenu.isVisible(), c.Shown == &parentMenu);
        if (c.Shown) {
            EXPECT_EQ(c.Shown->pos(), view.viewport()->mapToGlobal(QPoint(5, 5)));
            // The opened menu names the viewer it was opened for, which matters for a parent's
            // menu that several controls can share.
            EXPECT_EQ(c.Shown->property("popupComponent").value<QObject*>(), &view);
        }
        // A menu left open here would spoil the visibility checks of the next row.
        ownMenu.hide();
        parentMenu.hide();
    }
    // A menu its owner destroys is forgotten: the parent's opens.
    auto destroyed = std::make_unique<QMenu>();
    view.PopupMenu = destroyed.get();
    // The last row of the table left the viewer without a style sheet, and no menu would open in
    // that state.
    view.SetStyle(&Sheet);
    destroyed.reset();
    // PopupMenu follows the life of the menu and reads as null once it is deleted, with no call to
    // the viewer. The click below then takes the same way as the second row of the table.
    EXPECT_EQ(static_cast<QMenu*>(view.PopupMenu), nullptr);
    RightClick(view, QPoint(5, 5));
    EXPECT_TRUE(parentMenu.isVisible());
}

TEST_F(ViewerTest, TheContextPopupEventComesAfterTheClickAndAHandledOneShowsNoMenu)
{
    QMenu menu;
    View->PopupMenu = &menu;
    std::vector<std::string> log;
    View->OnDVMouseUp = [&](Qt::MouseButton Button, Qt::KeyboardModifiers, int, int, int) {
        log.push_back(Button == Qt::RightButton ? "right up" : "up");
    };
    struct TCase
    {
        bool Handled;
        bool AutoPopup;
        bool Shown;
    };
    // A handled event shows no menu even when autoPopup is true. With autoPopup false the menu
    // stays closed too, but the event still comes, as the log check in the loop shows.
    const TCase cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Handled << c.AutoPopup);
        log.clear();
        // Starts at a point that is not the clicked one, so a handler that does not run cannot
        // pass the position check.
        QPoint asked(-5, -5);
        // The handler refers to variables of this round, so it must not run after the round ends.
        // The next round replaces it, and so does the assignment before the menu key is sent.
        View->OnContextPopup = [&](QPoint MousePos, bool& Handled) {
            log.push_back("popup");
            asked = MousePos;
            Handled = c.Handled;
        };
        menu.setProperty("autoPopup", c.AutoPopup);
        RightClick(*View, QPoint(30, 12));
        EXPECT_EQ(log, (std::vector<std::string>{"right up", "popup"}));
        EXPECT_EQ(asked, QPoint(30, 12));
        EXPECT_EQ(menu.isVisible(), c.Shown);
        menu.hide();
    }
    // The menu key asks with no mouse position.
    log.clear();
    View->OnContextPopup = [&](QPoint MousePos, bool& Handled) {
        EXPECT_EQ(MousePos, QPoint(-1, -1));
        log.push_back("key popup");
        Handled = true;
    };
    // The event carries the point (10, 10), yet the handler must get (-1, -1): the viewer goes by
    // the Keyboard reason, not by the position. No button release follows, so this request is
    // answered at once.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(10, 10), View->viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(View->viewport(), &key);
    EXPECT_EQ(log, std::vector<std::string>{"key popup"});
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(ViewerTest, RightToLeftPutsTheVerticalBarOnTheLeftAndKeepsTheContentDirection)
{
    AddLines(30);
    View->SetVScrollVisible(true);
    View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    View->Format();
    QApplication::processEvents();
    // Maps the bar's corner into the coordinates of the view, the same ones viewport()->x() uses,
    // since the bar need not be a direct child of the view.
    const auto barX = [&] { return View->verticalScrollBar()->mapTo(View.get(), QPoint(0, 0)).x(); };
    EXPECT_GT(barX(), View->viewport()->x());
    View->SetBiDiMode(dvbdRightToLeft);
    QApplication::processEvents();
    EXPECT_LT(barX(), View->viewport()->x());
    // Just the side of the vertical bar changes. A right-to-left horizontal bar would run from the
    // right and turn the meaning of its positions around.
    EXPECT_EQ(View->horizontalScrollBar()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(View->viewport()->layoutDirection(), Qt::LeftToRight);
    // The document was laid out again and keeps its left margin.
    EXPECT_EQ(View->DVData()->DrawItems()[0]->Left, 5);
}

TEST_F(ViewerTest, ResizingLaysTheDocumentOutAgainKeepingTheFirstVisibleLine)
{
    // With both bars off, the longer document after the resize cannot bring up a bar that takes
    // width from the viewport.
    View->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < 40; ++i)
        View->AddNL(QStringLiteral("aaaa bbbb cccc dddd"), 0, 0);
    View->Format();
    const int before = View->DVData()->DrawItems().Count();
    View->SetVScrollPos(20);
    // The item is remembered and not the draw item: narrower lines wrap into more draw items, so
    // draw item numbers shift while the item number stays comparable.
    const int firstItem = View->FirstItemVisible();
    View->resize(120, 100);
    QApplication::processEvents();
    EXPECT_GT(View->DVData()->DrawItems().Count(), before);
    // The text width is measured from the viewport as it is after the resize, less 10 pixels,
    // which shows that the layout used the new width.
    EXPECT_EQ(View->DVData()->TextWidth(), View->viewport()->width() - 10);
    EXPECT_EQ(View->FirstItemVisible(), firstItem);
}

TEST_F(ViewerTest, TheChosenDocumentIsDeselectedWhenForgottenButNotWhileTheViewerIsDestroyed)
{
    // A document that counts its deselections.
    struct TCountingData : TDocViewDVData
    {
        using TDocViewDVData::TDocViewDVData;
        int Deselects = 0;
        void Deselect(TCustomDVItemInfo* NewPartiallySelected, bool MakeEvent) override
        {
            ++Deselects;
            TDocViewDVData::Deselect(NewPartiallySelected, MakeEvent);
        }
    };
    // A viewer whose document forgets the chosen document as it goes.
    struct TForgettingData : TDocViewDVData
    {
        using TDocViewDVData::TDocViewDVData;
        TCustomDVData* Chosen = nullptr;
        // Runs while the viewer is being destroyed and calls back into it, which is the situation
        // the end of this test checks.
        ~TForgettingData() override { DocView()->UnassignChosenDVData(Chosen); }
    };
    class TForgettingView : public TDocView
    {
    public:
        // CreateDocument is called in this constructor because the override of GetDVDataClass
        // takes effect only once the base class is built. The cast in Data() relies on the
        // document made here.
        TForgettingView() { CreateDocument(); }
        TForgettingData& Data() const { return static_cast<TForgettingData&>(*DVData()); }

    protected:
        std::unique_ptr<TDocViewDVData> GetDVDataClass() override { return std::make_unique<TForgettingData>(this); }
    };
    // Declared before the document that refers to it, so it outlives that document.
    TDocView cellOwner;
    TCountingData chosen(&cellOwner);
    auto view = std::make_unique<TForgettingView>();
    view->AssignChosenDVData(&chosen, nullptr);
    view->UnassignChosenDVData(&chosen);
    EXPECT_EQ(chosen.Deselects, 1);
    EXPECT_EQ(view->ChosenDVData(), nullptr);
    view->AssignChosenDVData(&chosen, nullptr);
    // Arms the destructor of the viewer's document: view.reset() makes it unassign the chosen
    // document once more, and the count must stay at 1.
    view->Data().Chosen = &chosen;
    view.reset();
    EXPECT_EQ(chosen.Deselects, 1);
}

TEST_F(ViewerTest, TheFrameFollowsTheStyleOrTheClassicLook)
{
    AddLines(3);
    View->Format();
    EXPECT_TRUE(View->UseXPThemes());
    // The fixture took the frame away behind the control's back: the border is set anew.
    View->SetBorderStyle(TDVFrameStyle::bsNone);
    View->SetBorderStyle(TDVFrameStyle::bsSingle);
    // With the themes on, a single border is a StyledPanel; with them off it becomes a sunken
    // WinPanel. SetUseXPThemes changes the frame at once, without the border being set again.
    EXPECT_EQ(View->frameShape(), QFrame::StyledPanel);
    const QImage styled = View->grab().toImage();
    View->SetUseXPThemes(false);
    EXPECT_EQ(View->frameShape(), QFrame::WinPanel);
    EXPECT_EQ(View->frameShadow(), QFrame::Sunken);
    const QImage classic = View->grab().toImage();
    EXPECT_NE(styled, classic);
    // The pictures are saved for viewing only if the variable names a folder; otherwise the test
    // writes no file.
    if (const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS"); !folder.isEmpty()) {
        // Room for both pictures side by side with a gap of 10: at a width of 200 the image is 410
        // wide and the second picture starts at 210.
        QImage both(styled.width() * 2 + 10, styled.height(), QImage::Format_RGB32);
        both.fill(Qt::gray);
        QPainter painter(&both);
        painter.drawImage(0, 0, styled);
        painter.drawImage(styled.width() + 10, 0, classic);
        painter.end();
        EXPECT_TRUE(both.save(folder + QStringLiteral("/viewer_frames_styled_and_classic.png")));
    }
    // Without a border there is no frame to draw either way.
    View->SetBorderStyle(TDVFrameStyle::bsNone);
    // The border style outranks the look: the classic look is still on here, and there is no
    // frame.
    EXPECT_EQ(View->frameShape(), QFrame::NoFrame);
    View->SetBorderStyle(TDVFrameStyle::bsSingle);
    View->SetUseXPThemes(true);
    EXPECT_EQ(View->frameShape(), QFrame::StyledPanel);
}

TEST_F(ViewerFormTest, SetFocusSilentFocusesOnlyAViewerThatCanTakeTheFocus)
{
    ShowForm(200, 200);
    // The focus starts on another control, so a refused call can be seen to leave it off the
    // viewer.
    Before->setFocus();
    struct TCase
    {
        bool Enabled;
        bool Visible;
        bool Focused;
    };
    // The row that takes the focus stands last, because nothing gives the focus back between rows.
    const TCase cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Enabled << c.Visible);
        Viewer->setEnabled(c.Enabled);
        Viewer->setVisible(c.Visible);
        Viewer->SetFocusSilent();
        // Asks the form which child holds its focus, which does not depend on the form being the
        // active window.
        EXPECT_EQ(Form.focusWidget() == Viewer, c.Focused);
    }
}

TEST_F(ViewerTest, PaintToPaintsTheViewerAndItsControlsAtAPoint)
{
    View->SetColor(clYellow);
    AddLines(1);
    auto edit = std::make_unique<QLineEdit>();
    edit->setStyleSheet(QStringLiteral("background: blue"));
    edit->resize(30, 20);
    View->AddControl(std::move(edit), false);
    View->Format();
    QApplication::processEvents();
    QImage image(260, 160, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the pixels of the image are read.
        QPainter painter(&image);
        TCanvas canvas(&painter);
        View->PaintTo_(canvas, 40, 30);
    }
    // The pointer was moved into AddControl, so the edit is looked up again among the children of
    // the viewport.
    const QWidget* control = View->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(control, nullptr);
    // The middle of the 30x20 edit in the view's coordinates, moved by the point (40, 30) the view
    // is painted at.
    const QPoint inControl = control->mapTo(View.get(), QPoint(15, 10)) + QPoint(40, 30);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));
    // The points 190 and 200 from the painting origin lie on both sides of the viewer's right
    // edge: the first is yellow, the second keeps the black of the image.
    EXPECT_EQ(image.pixelColor(40 + 190, 30 + 90), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(inControl), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(40 + 200, 30 + 50), QColor(Qt::black));
}
