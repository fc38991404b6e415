// Image radio buttons: what they paint, how the group arranges them, and choosing by keyboard and mouse.
#include "richtext/interchange/actions/dv_office_radio_group.h"

#include "platform/application_help.h"
#include "platform/canvas.h"
#include "platform/control_message.h"
#include "platform/event_guard.h"
#include "platform/image_list.h"
#include "tests/richtext/interchange/actions/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_after_paint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Checks radio buttons drawn as a picture over a caption, and the group that builds one such
// button for each of its items. Single buttons are painted into an image and judged by exact pixel
// colours, which works only because the fixture fixes the system colours for the length of a test.
// The group tests send key and mouse events straight to its buttons and read the chosen index back
// from the group. Settings flow the other way, from the group and its items to the buttons. This
// green marks the picture, so counting it tells whether a picture was drawn.
constexpr TColor PageColor = 0x00A000;

// Two 32 x 32 pictures of a page, upright and on its side.
void FillImages(TImageList& Images)
{
    Images.SetSize(32, 32);
    // The upright page starts at ((32 - 20) / 2, (32 - 28) / 2) = (6, 2), the one on its side at
    // (2, 6). Around the page the image stays transparent, so the button's fill colour shows
    // through there.
    for (QSize page : {QSize(20, 28), QSize(28, 20)}) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.fillRect(QRect(QPoint((32 - page.width()) / 2, (32 - page.height()) / 2), page), ToQColor(PageColor));
        // The painter has to let go of the image before the list takes it.
        p.end();
        Images.Add(image);
    }
}

// Supplies two pictures, fixed colours and the pixel helpers. The buttons under test are made by
// the tests themselves.
class OfficeRadio : public ::testing::Test
{
protected:
    OfficeRadio() { FillImages(images); }

    // The button painted into an image of its size.
    static QImage Paint(TDVOfficeRadioButton& Button, bool Focused = false)
    {
        // DrawButton needs only a canvas and a rectangle, so the button is never shown. The
        // magenta ground makes any part the button leaves unpainted stand out.
        QImage image(Button.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        TCanvas canvas(&image);
        Button.DrawButton(canvas, QRect(QPoint(0, 0), Button.size()), Focused);
        return image;
    }
    static TColor At(const QImage& Image, int x, int y) { return FromQColor(Image.pixelColor(x, y)); }
    // Counts exact matches only. Blended pixels at the edges of letters are not counted, which is
    // why captions are tested with a low minimum instead of a fixed number. QRect's bottom() and
    // right() lie inside the area, so both loops include them.
    static int Count(const QImage& Image, const QRect& Area, TColor Color)
    {
        int n = 0;
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            for (int x = Area.left(); x <= Area.right(); ++x)
                n += At(Image, x, y) == ColorToRGB(Color);
        return n;
    }

    // Declared before the images and alive as long as the fixture, so each painting in a test sees
    // the same system colours, whatever the desktop uses.
    TSysColorsScope colors{TSysColors::Fixed()};
    TImageList images;
};

TEST_F(OfficeRadio, ButtonPaintsPictureFrameAndCaption)
{
    TDVOfficeRadioButton button;
    button.SetImages(&images);
    button.SetImageIndex(0);
    button.setText("Portrait");
    EXPECT_EQ(button.size(), QSize(100, 100));
    // The 32 pixel picture is centred in the 100 x 70 area and starts at (34, 19). The upright
    // page in it covers rows 21 to 48, so (50, 35) hits the page, while (50, 20) lies just above
    // it and shows the fill colour.
    QImage plain = Paint(button);
    // Picture area 100 x 70 over a 30 pixel caption area, filled with FillColor.
    EXPECT_EQ(At(plain, 50, 20), ColorToRGB(clWindow));
    EXPECT_EQ(At(plain, 50, 35), PageColor); // the picture, centred
    EXPECT_EQ(At(plain, 50, 90), FromQColor(button.palette().color(QPalette::Window)));
    EXPECT_GT(Count(plain, QRect(0, 72, 100, 28), clBtnText), 10); // the caption
    EXPECT_EQ(Count(plain, QRect(0, 0, 100, 70), clHighlight), 0);

    button.setChecked(true);
    QImage checked = Paint(button);
    // The selection frame lies 4 pixels inside the picture area, SelWidth wide.
    EXPECT_EQ(At(checked, 4, 30), ColorToRGB(clHighlight));
    EXPECT_EQ(At(checked, 5, 30), ColorToRGB(clHighlight));
    // Columns 4 and 5 carry the frame and column 6 is fill again, so the frame is 2 pixels wide by
    // default.
    EXPECT_EQ(At(checked, 6, 30), ColorToRGB(clWindow));
    // The large selection drops the 4 pixel gap: the frame begins at the very edge of the picture
    // area.
    button.SetLargeSelection(true);
    EXPECT_EQ(At(Paint(button), 0, 30), ColorToRGB(clHighlight));

    // Without a caption area the picture area grows to 100 x 100 and the text is not drawn at all,
    // although it is still set. The large selection is switched off again because the custom
    // drawing below counts on the gap.
    button.SetTextAreaHeight(0);
    button.SetLargeSelection(false);
    QImage noText = Paint(button);
    EXPECT_EQ(At(noText, 50, 90), ColorToRGB(clWindow)); // the picture takes the whole button
    EXPECT_EQ(Count(noText, QRect(0, 0, 100, 100), clBtnText), 0);

    // Custom drawing gets the area inside the frame and may keep the image from being drawn.
    QRect custom;
    button.OnCustomDraw = [&](TDVOfficeRadioButton*, TCanvas& canvas, const QRect& r, bool& doDefault) {
        custom = r;
        doDefault = false;
    };
    EXPECT_EQ(Count(Paint(button), QRect(0, 0, 100, 100), PageColor), 0);
    // The gap of 4 and the frame of 2 take 6 pixels from each side, leaving 100 - 2 * 6 = 88. The
    // area is this high only because the caption area was set to 0 above.
    EXPECT_EQ(custom, QRect(6, 6, 88, 88));
}

// A disabled caption is drawn embossed, in a light and a grey colour, unless Disabled3D is off;
// then only the grey is left. The second half checks where a square picture area lies.
TEST_F(OfficeRadio, DisabledCaptionsAndSquarePictures)
{
    TDVOfficeRadioButton button;
    button.setText("Landscape");
    button.setEnabled(false);
    QImage embossed = Paint(button);
    EXPECT_EQ(At(embossed, 50, 20), ColorToRGB(clBtnFace)); // a disabled picture area
    EXPECT_GT(Count(embossed, QRect(0, 70, 100, 30), clBtnHighlight), 5);
    EXPECT_GT(Count(embossed, QRect(0, 70, 100, 30), clGrayText), 5);
    button.SetDisabled3D(false);
    QImage flat = Paint(button);
    EXPECT_EQ(Count(flat, QRect(0, 70, 100, 30), clBtnHighlight), 0);
    EXPECT_GT(Count(flat, QRect(0, 70, 100, 30), clGrayText), 5);

    TDVOfficeRadioButton square;
    square.SetColor(clBtnFace);
    // Below a caption area of 30 the height leaves 70, so the square is 70 wide and starts at (120
    // - 70) / 2 = 25, covering columns 25 to 94. The checks at 23, 27 and 97 lie just outside,
    // inside and outside again.
    square.resize(120, 100);
    square.SetSquare(true);
    square.SetTextPosition(orbtpTop);
    square.SetFillColor(clYellow);
    QImage image = Paint(square);
    // A 70 pixel square below the 30 pixel caption area, centred across.
    EXPECT_EQ(At(image, 60, 65), ColorToRGB(clYellow));
    EXPECT_EQ(At(image, 60, 20), ColorToRGB(clBtnFace));
    EXPECT_EQ(At(image, 23, 65), ColorToRGB(clBtnFace));
    EXPECT_EQ(At(image, 27, 65), ColorToRGB(clYellow));
    EXPECT_EQ(At(image, 97, 65), ColorToRGB(clBtnFace));
}

// Every setting written to a button after it was painted shows as when written before it was
// shown, in the button's picture and on the screen; the settings that show only in some states
// are written in those states.
TEST_F(OfficeRadio, SettingsWrittenAfterPaintingShowAsWhenWrittenBefore)
{
    using TButton = TDVOfficeRadioButton;
    // Fills exactly the area handed to the handler, so a change of the selection width becomes
    // visible through the size of the coloured patch, even while the button is not chosen.
    const auto customDraw = [](TButton* Button) {
        Button->OnCustomDraw = [](TButton*, TCanvas& Canvas, const QRect& R, bool&) {
            Canvas.Brush.Color = 0x0000C0;
            Canvas.FillRect(R);
        };
    };
    const struct
    {
        // Setup brings the button into the state in which the setting shows and may be empty;
        // Write makes the change under test. The colour of the selection, for instance, shows only
        // on a chosen button.
        const char* What;
        std::function<void(TButton*)> Setup;
        std::function<void(TButton&)> Write;
    } cases[] = {
        {"selection width, custom drawn", customDraw, [](TButton& b) { b.SetSelWidth(8); }},
        {"selection width, custom drawn and chosen",
         [&](TButton* b) {
             customDraw(b);
             b->setChecked(true);
         },
         [](TButton& b) { b.SetSelWidth(8); }},
        {"selection width, chosen", [](TButton* b) { b->setChecked(true); }, [](TButton& b) { b.SetSelWidth(5); }},
        {"selection colour, chosen", [](TButton* b) { b->setChecked(true); }, [](TButton& b) { b.SetSelColor(clRed); }},
        {"embossing, disabled", [](TButton* b) { b->setEnabled(false); }, [](TButton& b) { b.SetDisabled3D(false); }},
        {"fill colour", nullptr, [](TButton& b) { b.SetFillColor(clYellow); }},
        {"caption area", nullptr, [](TButton& b) { b.SetTextAreaHeight(12); }},
        {"picture", nullptr, [](TButton& b) { b.SetImageIndex(1); }},
        {"no pictures", nullptr, [](TButton& b) { b.SetImages(nullptr); }},
        {"square", nullptr, [](TButton& b) { b.SetSquare(true); }},
        {"large selection, chosen", [](TButton* b) { b->setChecked(true); }, [](TButton& b) { b.SetLargeSelection(true); }},
        {"caption on top", nullptr, [](TButton& b) { b.SetTextPosition(orbtpTop); }},
        {"colour", nullptr, [](TButton& b) { b.SetColor(clAqua); }},
        {"caption", nullptr, [](TButton& b) { b.setText(QStringLiteral("Landscape")); }},
        {"font", nullptr, [](TButton& b) { b.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold)); }},
        {"right to left", nullptr, [](TButton& b) { b.setLayoutDirection(Qt::RightToLeft); }},
        {"chosen", nullptr, [](TButton& b) { b.setChecked(true); }},
        {"disabled", nullptr, [](TButton& b) { b.setEnabled(false); }},
    };
    for (const auto& c : cases) {
        // The first function builds the button inside the window it is given, the second makes the
        // change. Both have to work on any number of fresh buttons, so they keep no state of their
        // own.
        const TWriteAfterPaint result = CompareWriteAfterPaint<TButton>(
            [&](QWidget& Window) {
                auto* button = new TButton(&Window);
                button->setGeometry(10, 10, 120, 110);
                button->setText(QStringLiteral("Portrait, 1."));
                button->SetImages(&images);
                button->SetImageIndex(0);
                if (c.Setup)
                    c.Setup(button);
                return button;
            },
            c.Write);
        // Each run of characters other than letters, digits and underscores becomes one
        // underscore, so "selection width, chosen" turns into "selection_width_chosen" in the
        // name.
        result.SaveForReview(QStringLiteral("office_radio_write_%1").arg(c.What).replace(QRegularExpression("\\W+"), "_"));
        EXPECT_EQ(result.PictureDifference(), 0) << c.What;
        EXPECT_EQ(result.ScreenDifference(), 0) << c.What;
        // The write must change the picture. Without this check a setting that shows nothing would
        // pass the two comparisons above.
        EXPECT_GT(result.WriteDifference(), 0) << c.What;
    }
}

// A group of three items in two columns. The first column holds items 0 and 1, the second holds
// item 2, and the fourth cell is empty; the layout and arrow key tests are built on this.
class Group : public OfficeRadio
{
protected:
    Group()
    {
        group.setTitle("Orientation");
        group.SetImages(&images);
        for (const char* caption : {"&Portrait", "L&andscape", "Third"}) {
            TOfficeGroupItem* item = group.Items().Add();
            item->SetCaption(caption);
            // Count() already includes the item just added, so the items get the indexes 0, 1 and
            // 2. The list holds only two pictures, so the third item's index lies past its end.
            item->SetImageIndex(group.Items().Count() - 1);
        }
        group.SetColumns(2);
        group.resize(260, 240);
    }
    // Presses and releases at the centre of the button. As Qt reports it, the held buttons include
    // the left one during the press and none at the release.
    void Click(int Index)
    {
        QWidget* b = group.Button(Index);
        const QPointF at(b->width() / 2, b->height() / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, b->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(b, &e);
        }
    }
    void Arrow(int Index, int Key)
    {
        QKeyEvent e(QEvent::KeyPress, Key, Qt::NoModifier);
        QApplication::sendEvent(group.Button(Index), &e);
    }

    // As a member of the derived fixture the group is destroyed before the image list in the base,
    // so the list outlives it.
    TDVOfficeRadioGroup group;
};

// Item 1 lies below item 0 and item 2 starts the next column at the top. The margin is 10, which
// gives a left edge of 10 + 5 = 15 and a width of (260 - 20) / 2 - 10 = 110.
TEST_F(Group, ArrangesButtonsColumnByColumn)
{
    group.show();
    ASSERT_EQ(group.ButtonCount(), 3);
    const QRect b0 = group.Button(0)->geometry();
    const QRect b1 = group.Button(1)->geometry();
    const QRect b2 = group.Button(2)->geometry();
    EXPECT_EQ(b0.left(), b1.left());
    EXPECT_LT(b0.top(), b1.top());
    EXPECT_EQ(b0.top(), b2.top());
    EXPECT_EQ(b0.left(), 15);                  // Margin + Margin / 2
    EXPECT_EQ(b0.width(), (260 - 20) / 2 - 10); // ColW - Margin
    EXPECT_EQ(group.Button(1)->text(), "L&andscape");
    EXPECT_EQ(group.Button(2)->ImageIndex(), 2);
    // The number of columns is kept within 1 to 16: 0 becomes 1 and 40 becomes 16.
    group.SetColumns(0);
    EXPECT_EQ(group.Columns(), 1);
    group.SetColumns(40);
    EXPECT_EQ(group.Columns(), 16);
}

// The group, its buttons and a single button answer the library's interface query; plain
// toolkit controls do not, and other messages are not taken for it.
TEST_F(Group, TheGroupAndItsButtonsAnswerTheLibrarysInterfaceQuery)
{
    TDVOfficeRadioButton single;
    EXPECT_TRUE(SupportsUtLib(&single));
    EXPECT_TRUE(SupportsUtLib(&group));
    ASSERT_EQ(group.ButtonCount(), 3);
    EXPECT_TRUE(SupportsUtLib(group.Button(1)));
    QGroupBox plainBox;
    QPushButton plainButton;
    EXPECT_FALSE(SupportsUtLib(&plainBox));
    EXPECT_FALSE(SupportsUtLib(&plainButton));
    // The message next to the query's number must leave the result at 0, which shows that the
    // button compares the message and does not answer everything.
    TStructPtrMessage other(UtLibInterfaceQuery + 1, nullptr);
    QApplication::sendEvent(&single, &other);
    EXPECT_EQ(other.Msg.Result, 0);
}

TEST_F(Group, ArrowKeysWalkTheCells)
{
    group.show();
    struct Case
    {
        // Right and left walk row by row: 0, 2, then 1 in the second row, then past the empty cell
        // back to 0. Down and up walk in item order, 0, 1, 2, and wrap round as well.
        int From, Key, To;
    } cases[] = {
        {0, Qt::Key_Right, 2}, {2, Qt::Key_Right, 1}, {1, Qt::Key_Right, 0}, {0, Qt::Key_Down, 1},
        {1, Qt::Key_Down, 2},  {2, Qt::Key_Down, 0},  {0, Qt::Key_Up, 2},    {0, Qt::Key_Left, 1},
        {2, Qt::Key_Left, 0},  {1, Qt::Key_Left, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(group.NextFocusableButton(c.From, c.Key), c.To) << c.From << " " << c.Key;
    // A disabled item is stepped over, so going right from 0 now reaches 1. With no enabled item
    // left the search ends with -1 instead of running in circles.
    group.Items()[2]->SetEnabled(false);
    EXPECT_EQ(group.NextFocusableButton(0, Qt::Key_Right), 1);
    for (int i = 0; i < 3; ++i)
        group.Items()[i]->SetEnabled(false);
    EXPECT_EQ(group.NextFocusableButton(0, Qt::Key_Right), -1);
}

// Only the user's choices raise OnClick; the counter tells them apart from SetItemIndex, which
// moves the choice silently.
TEST_F(Group, ChoosingByKeyboardAndMouse)
{
    group.show();
    int clicks = 0;
    group.OnClick = [&](TDVOfficeRadioGroup*) { ++clicks; };
    group.SetItemIndex(0);
    EXPECT_EQ(clicks, 0); // setting the index is no click
    EXPECT_TRUE(group.Button(0)->isChecked());

    // An arrow key moves the choice at once, not just the focus: right from cell 0 leads to item
    // 2, and this counts as one click.
    Arrow(0, Qt::Key_Right);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(group.Button(2)->isChecked());
    EXPECT_FALSE(group.Button(0)->isChecked());
    EXPECT_EQ(clicks, 1);

    Click(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 2);
    Click(1); // clicking the chosen button keeps it chosen
    EXPECT_TRUE(group.Button(1)->isChecked());

    // Out of range indexes are limited, not refused: 7 becomes the last item, 2, and -5 becomes
    // -1, which means that no button is checked.
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), 2);
    group.SetItemIndex(-5);
    EXPECT_EQ(group.ItemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(group.Button(i)->isChecked());

    // Items removed and added rebuild the buttons and keep the index in range.
    group.SetItemIndex(2);
    // The chosen item itself is deleted. The index 2 no longer exists, so it falls back to the new
    // last item, 1.
    group.Items().Delete(2);
    EXPECT_EQ(group.ButtonCount(), 2);
    EXPECT_EQ(group.ItemIndex(), 1);
}

// An item's help goes to its button: F1 on the button shows the item's topic.
TEST_F(Group, F1OnAButtonFindsItsItemsHelpContext)
{
    // The item carries both a context and a keyword, and its type is set to the keyword. The
    // handler below takes a context number and still receives 42.
    group.Items()[1]->SetHelpContext(42);
    group.Items()[1]->SetHelpKeyword(QStringLiteral("orientation"));
    group.Items()[1]->SetHelpType(htKeyword);
    InstallHelpKey(&group);
    std::vector<int> shown;
    const THelpHandler saved = SetApplicationHelpHandler([&](int context) {
        shown.push_back(context);
        return true;
    });
    // The handler is global to the application and refers to the local vector, so it has to be put
    // back on every way out, including the early return of the ASSERT below.
    const auto restore = OnScopeExit([&] { SetApplicationHelpHandler(saved); });
    group.show();
    // The key has to reach a button that holds the focus, and setFocus takes effect only in an
    // active window, hence the wait.
    QApplication::setActiveWindow(&group);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&group));
    group.Button(1)->setFocus();
    QTest::keyClick(group.Button(1), Qt::Key_F1);
    EXPECT_EQ(shown, std::vector<int>{42});
    EXPECT_EQ(group.Button(1)->HelpKeyword(), "orientation");
    EXPECT_EQ(group.Button(1)->HelpType(), htKeyword);
    // Help set on one item stays with its own button; the neighbour keeps context 0 and the type
    // htContext.
    EXPECT_EQ(group.Button(0)->HelpContext(), 0);
    EXPECT_EQ(group.Button(0)->HelpType(), htContext);
}

// The items are created with a null argument and not through a group, so Assign is tested without
// any buttons being rebuilt.
TEST_F(OfficeRadio, AssignCopiesEveryValueOfAnItem)
{
    TOfficeGroupItem source(nullptr);
    source.SetFillColor(clYellow);
    source.SetImageIndex(3);
    source.SetEnabled(false);
    source.SetHint(QStringLiteral("Pages upright"));
    source.SetHelpContext(42);
    source.SetHelpKeyword(QStringLiteral("orientation"));
    source.SetHelpType(htKeyword);
    source.SetCaption(QStringLiteral("Portrait"));
    TOfficeGroupItem copy(nullptr);
    copy.Assign(source);
    EXPECT_EQ(copy.FillColor(), clYellow);
    EXPECT_EQ(copy.ImageIndex(), 3);
    EXPECT_FALSE(copy.Enabled());
    EXPECT_EQ(copy.Hint(), "Pages upright");
    EXPECT_EQ(copy.HelpContext(), 42);
    EXPECT_EQ(copy.HelpKeyword(), "orientation");
    EXPECT_EQ(copy.HelpType(), htKeyword);
    EXPECT_EQ(copy.Caption(), "Portrait");
}

// A group whose choice is locked.
class TLockedGroup : public TDVOfficeRadioGroup
{
public:
    // Clicks and keys ask this before they change the choice. SetItemIndex is not held back by it,
    // as the next test shows.
    bool CanModify() const override { return false; }
};

TEST_F(OfficeRadio, LockedGroupIgnoresClicksAndKeys)
{
    TLockedGroup locked;
    locked.Items().Add();
    locked.Items().Add();
    locked.SetItemIndex(0);
    locked.show();
    // The right arrow on button 0 would move the choice to item 1, and the space on button 1 would
    // choose that button. Either one getting through would turn the index from 0 to 1.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(locked.Button(0), &right);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(locked.Button(1), &space);
    EXPECT_EQ(locked.ItemIndex(), 0);
}

// A list destroyed before the group is let go of by the group as by its buttons: a later setting or a new item
// hands no freed list to any button, and the group paints on without pictures.
TEST_F(Group, AnImageListDestroyedFirstIsLetGoByTheGroupAndItsButtons)
{
    // Held by a unique_ptr so that the list can be destroyed in the middle of the test, while the
    // group still refers to it.
    auto pictures = std::make_unique<TImageList>();
    FillImages(*pictures);
    group.SetImages(pictures.get());
    group.show();
    QApplication::processEvents();
    // Makes sure the picture was on the button to begin with; otherwise the counts of 0 further
    // down would prove nothing.
    ASSERT_GT(Count(group.Button(0)->grab().toImage(), group.Button(0)->rect(), PageColor), 0);
    pictures.reset();
    EXPECT_EQ(group.Images(), nullptr);
    // Both calls make the group hand its settings to the buttons again, the second one to a fourth
    // button as well. This is where a stale list pointer would be passed on.
    group.SetSelColor(clRed);
    group.Items().Add()->SetImageIndex(1);
    ASSERT_EQ(group.ButtonCount(), 4);
    for (int i = 0; i < group.ButtonCount(); ++i) {
        EXPECT_EQ(group.Button(i)->Images(), nullptr) << i;
        const QImage shown = group.Button(i)->grab().toImage();
        EXPECT_EQ(Count(shown, group.Button(i)->rect(), PageColor), 0) << i;
    }
    // A list given afterwards reaches every button again.
    group.SetImages(&images);
    for (int i = 0; i < group.ButtonCount(); ++i)
        EXPECT_EQ(group.Button(i)->Images(), &images) << i;
}

// Brings a chosen and focused button, a disabled one and a plain one into one picture.
TEST_F(Group, Screenshot)
{
    group.SetItemIndex(1);
    group.Items()[2]->SetEnabled(false);
    group.show();
    group.Button(1)->setFocus();
    QApplication::processEvents();
    TTempDir tmp;
    SaveScreenshot(group, "office_radio_group", tmp.Path());
}

} // namespace
