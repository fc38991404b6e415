// The smart popup button: its size and hot state, staying hot while its menu is open, its place at an item and inside the window, disappearing with its item's draw item, its shortcut, a click handler that frees it, and how it looks (a screenshot when PELMAR_SCREENSHOTS is set).
#include "viewer_fixture.h"

#include "platform/image_list.h"
#include "richtext/view/control/smart_popup.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace {

class SmartPopupTest : public ViewerTest
{
protected:
    // The pointer rests away from the viewer, so that no button becomes hot by itself when shown.
    SmartPopupTest() { QCursor::setPos(View->mapToGlobal(QPoint(View->width() + 300, View->height() + 300))); }

    // A formatted one-line document with the button shown at its first item.
    TDVSmartPopupButton* ShowButton()
    {
        View->AddNL(QStringLiteral("word"), 0, 0);
        View->Format();
        View->SetSmartPopupVisible(true);
        View->BindSmartPopupButton(View->DVData(), 0);
        return View->SmartPopupButton();
    }
    // Places the first draw item at (Left, Top), Width x Height, and the button at it.
    void PlaceAt(int Left, int Top, int Width, int Height)
    {
        TDVDrawLineInfo* dli = View->DVData()->DrawItems()[0];
        dli->Left = Left;
        dli->Top = Top;
        dli->Width = Width;
        dli->Height = Height;
        View->SetSmartPopupCoords();
    }
};

QImage Picture(TDVSmartPopupButton& Button)
{
    QImage image(Button.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Button.PaintTo(painter);
    return image;
}

} // namespace

TEST_F(SmartPopupTest, HoveringWidensAButtonWithAnArrowOrDotsAndNeverASimpleOne)
{
    TDVSmartPopupButton* button = ShowButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(20, 20));
    struct TCase
    {
        TDVSmartPopupType type;
        int hotWidth;
    };
    for (const TCase c : {TCase{dvsptDropDown, 30}, TCase{dvsptShowDialog, 30}, TCase{dvsptSimple, 20}}) {
        View->SmartPopupProperties()->ButtonType = c.type;
        button->MouseEnter();
        EXPECT_TRUE(button->Hot());
        EXPECT_EQ(button->width(), c.hotWidth) << c.type;
        button->MouseEnter();
        EXPECT_EQ(button->width(), c.hotWidth) << "entering twice widens once";
        button->MouseLeave();
        EXPECT_FALSE(button->Hot());
        EXPECT_EQ(button->width(), 20) << c.type;
    }
    // With an image list the button is the images' size and 4 more.
    View->SetSmartPopupVisible(false);
    TImageList images(24, 16);
    View->SmartPopupProperties()->SetImageList(&images);
    View->SetSmartPopupVisible(true);
    EXPECT_EQ(View->SmartPopupButton()->size(), QSize(28, 20));
    View->SetSmartPopupVisible(false);
    View->SmartPopupProperties()->SetImageList(nullptr);
}

TEST_F(SmartPopupTest, TheButtonStaysHotWhileItsMenuIsOpenAndTheClickEventComesFirst)
{
    TDVSmartPopupButton* button = ShowButton();
    QMenu menu;
    menu.addAction(QStringLiteral("Correct"));
    View->SmartPopupProperties()->SetMenu(&menu);
    QStringList events;
    View->OnSmartPopupClick = [&](TDVSmartPopupButton* Sender) {
        events << QStringLiteral("click");
        EXPECT_EQ(Sender, button);
    };
    QTimer::singleShot(0, &menu, [&] {
        events << QStringLiteral("menu");
        // The mouse leaving does not cool it while the menu is open.
        button->MouseLeave();
        EXPECT_TRUE(button->Hot());
        EXPECT_EQ(button->width(), 30);
        EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, button->height())));
        menu.close();
    });
    button->Click();
    EXPECT_EQ(events, QStringList({QStringLiteral("click"), QStringLiteral("menu")}));
    EXPECT_FALSE(button->Hot());
    EXPECT_EQ(button->width(), 20);
}

TEST_F(SmartPopupTest, AClickHandlerThatFreesTheButtonOpensNoMenu)
{
    ShowButton();
    QMenu menu;
    View->SmartPopupProperties()->SetMenu(&menu);
    bool menuShown = false;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] { menuShown = true; });
    View->OnSmartPopupClick = [&](TDVSmartPopupButton*) { View->SetSmartPopupVisible(false); };
    View->SmartPopupButton()->Click();
    EXPECT_FALSE(View->SmartPopupVisible());
    EXPECT_FALSE(menuShown);
    // Freed by Clear from inside the menu's loop: the click returns without touching it.
    ShowButton();
    QPointer<TDVSmartPopupButton> button = View->SmartPopupButton();
    View->OnSmartPopupClick = {};
    QTimer::singleShot(0, &menu, [&] {
        View->Clear();
        menu.close();
    });
    button->Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
    EXPECT_FALSE(View->SmartPopupVisible());
}

TEST_F(SmartPopupTest, TheButtonSitsAtItsCornerOfTheDrawItemAndMovesBackInsidePastAnEdge)
{
    ShowButton();
    struct TCase
    {
        TDVSmartPopupPosition position;
        QRect drawItem;
        QPoint expected;
    };
    const TCase cases[] = {
        {dvsppBottomRight, QRect(100, 40, 30, 10), QPoint(130, 50)},
        {dvsppBottomLeft, QRect(100, 40, 30, 10), QPoint(80, 50)},
        {dvsppTopRight, QRect(100, 40, 30, 10), QPoint(130, 20)},
        {dvsppTopLeft, QRect(100, 40, 30, 10), QPoint(80, 20)},
        // The window is 200 x 100: past its right and bottom edges the button moves back inside.
        {dvsppBottomRight, QRect(175, 75, 10, 10), QPoint(180, 80)},
        // The left and top edges are not looked at.
        {dvsppTopLeft, QRect(5, 5, 10, 10), QPoint(-15, -15)},
    };
    for (const TCase& c : cases) {
        View->SmartPopupProperties()->Position = c.position;
        PlaceAt(c.drawItem.left(), c.drawItem.top(), c.drawItem.width(), c.drawItem.height());
        ASSERT_TRUE(View->SmartPopupVisible());
        EXPECT_EQ(View->SmartPopupButton()->pos(), c.expected) << c.position;
    }
}

TEST_F(SmartPopupTest, TheButtonDisappearsWhenItsItemShowsNowhere)
{
    View->AddNL(QStringLiteral("word"), 0, 0);
    // Not formatted: no draw item.
    View->SetSmartPopupVisible(true);
    View->BindSmartPopupButton(View->DVData(), 0);
    EXPECT_FALSE(View->SmartPopupVisible());
    View->Format();
    View->SetSmartPopupVisible(true);
    View->BindSmartPopupButton(View->DVData(), 0);
    EXPECT_TRUE(View->SmartPopupVisible());
    // Its item is deleted: the next placement finds it nowhere.
    View->AddNL(QStringLiteral("next"), 0, 0);
    View->DeleteItems(0, 1);
    View->Format();
    EXPECT_FALSE(View->SmartPopupVisible());
}

TEST_F(SmartPopupTest, ShiftCtrlDownClicksTheButton)
{
    ShowButton();
    int clicks = 0;
    View->OnSmartPopupClick = [&](TDVSmartPopupButton*) { ++clicks; };
    struct TCase
    {
        Qt::KeyboardModifiers modifiers;
        int clicks;
    };
    for (const TCase c : {TCase{Qt::ControlModifier, 0}, TCase{Qt::ShiftModifier | Qt::ControlModifier, 1}}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, c.modifiers);
        QCoreApplication::sendEvent(View.get(), &key);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(SmartPopupTest, TheButtonLooksNormalHotWithAnArrowHotWithDotsAndWithAnImage)
{
    TDVSmartPopupButton* button = ShowButton();
    TDVSmartPopupProperties& p = *View->SmartPopupProperties();
    p.SetColor(clWhite);
    p.SetLineColor(clBlue);
    p.SetHoverColor(clYellow);
    p.SetHoverLineColor(clBlack);
    const QImage normal = Picture(*button);
    EXPECT_EQ(normal.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(normal.pixelColor(10, 10), QColor(Qt::white));
    button->MouseEnter();
    const QImage arrow = Picture(*button);
    // The arrow's tip and top edge in the line colour on the hover colour.
    EXPECT_EQ(arrow.pixelColor(30 - 7, 10 - 1), QColor(Qt::black));
    EXPECT_EQ(arrow.pixelColor(30 - 14, 10), QColor(Qt::yellow));
    button->MouseLeave();
    p.ButtonType = dvsptShowDialog;
    button->MouseEnter();
    const QImage dots = Picture(*button);
    EXPECT_EQ(dots.pixelColor(30 - 7, 10 + 2), QColor(Qt::black));
    EXPECT_EQ(dots.pixelColor(30 - 7, 10 - 2), QColor(Qt::yellow));
    button->MouseLeave();
    View->SetSmartPopupVisible(false);
    TImageList images(16, 16);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    images.Add(icon);
    p.SetImageList(&images);
    p.ButtonType = dvsptDropDown;
    View->SetSmartPopupVisible(true);
    View->BindSmartPopupButton(View->DVData(), 0);
    View->SmartPopupButton()->MouseEnter();
    const QImage withImage = Picture(*View->SmartPopupButton());
    EXPECT_EQ(withImage.pixelColor(10, 8), QColor(Qt::red));
    p.SetImageList(nullptr);

    QImage sheet(4 * 40, 30, QImage::Format_RGB32);
    sheet.fill(Qt::lightGray);
    QPainter painter(&sheet);
    int x = 5;
    for (const QImage& image : {normal, arrow, dots, withImage}) {
        painter.drawImage(x, 5, image);
        x += 40;
    }
    painter.end();
    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(sheet.save(folder + QStringLiteral("/smart_popup_button.png")));
    }
}
