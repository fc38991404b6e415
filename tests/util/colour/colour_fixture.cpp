/*
 * Scripts the colour chooser and drives a real, shown button for the colour tests. SetUp puts the
 * fake chooser in place before it builds the window, and the button's OnChange then collects each
 * new colour in Changes. Tests set the fake's answers first, then send clicks and keys, and read
 * Calls and Changes afterwards.
 */
#include "colour_fixture.h"

#include <QApplication>
#include <QTest>

bool TFakeColorChooser::Choose(QWidget* parent, TColor& color, TCustomColors& customColors, TColorDialogOptions options)
{
    // Recorded before During and the edits run, so a call holds the values as given, and a
    // cancelled choice is recorded too.
    Calls.push_back({color, customColors, options});
    if (During)
        During();
    if (!Confirm)
        return false;
    if (EditCustomColors)
        EditCustomColors(customColors);
    color = Result;
    return true;
}

void TColourButtonTest::SetUp()
{
    ChooserScope = std::make_unique<TColorChooserScope>(Chooser);
    Window = std::make_unique<QWidget>();
    Window->resize(240, 200);
    Button = new TUtColorButton(Window.get());
    Button->setGeometry(20, 20, 73, 21);
    Button->OnChange = [this](QObject*) { Changes.push_back(Button->Color()); };
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
}

void TColourButtonTest::TearDown()
{
    // Deletes the button along with its parent window, while the chooser is still installed.
    // Button must not be used after this.
    Window.reset();
    ChooserScope.reset();
}

void TColourButtonTest::Click(QWidget* widget, QPoint at)
{
    // The default point (-1, -1) stands for the middle of the widget.
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void TColourButtonTest::PressKey(QWidget* widget, Qt::Key key)
{
    QTest::keyClick(widget, key);
}

TColor PixelOf(const QImage& image, int x, int y)
{
    return FromQColor(image.pixelColor(x, y));
}
