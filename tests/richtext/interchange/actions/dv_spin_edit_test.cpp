// The spin edit: limits, rounding, steps by keys, arrows and wheel, accepted characters, and correction on leaving.
#include "richtext/interchange/actions/dv_spin_edit.h"

#include "tests/richtext/interchange/actions/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_after_paint.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace {

// Drives a number edit box with spin arrows through its setters and through key, wheel, mouse and
// focus events sent straight to it, then compares its text and value. The text is what holds the
// value: typing may run past the limits, and only leaving the box corrects it, while SetValue and
// the steps are limited at once. The fixture makes the C locale the default, so decimals are
// written with a point, and puts the former default back at the end. Tests that need another
// locale change the default themselves.
class SpinEdit : public ::testing::Test
{
protected:
    // The edit box is a member and so already exists when this body runs. That is enough, because
    // the box follows the default locale in force when a text is written or read.
    SpinEdit() { QLocale::setDefault(QLocale::c()); }
    ~SpinEdit() override { QLocale::setDefault(FSaved); }

    static void Key(QWidget& w, int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&w, &press);
    }
    static void Type(QWidget& w, const QString& text)
    {
        // Digits get their real key code and other characters an unknown one, so whether these are
        // accepted has to be decided by the text of the event.
        for (QChar c : text)
            Key(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
    }
    // The focus event is sent directly, so the box need not be shown or hold the focus for its
    // correction to run.
    static void Leave(QWidget& w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&w, &out);
    }

    TDVSpinEdit edit;

private:
    // A QLocale made without arguments is a copy of the current default. Members are initialised
    // before the constructor's body, so this still catches the locale from before the change.
    QLocale FSaved;
};

// The limits apply only when they differ: 0 to 0 lets 1e9 through and 5 to 5 lets -7.25 through.
// Integer rounding takes halves to the even neighbour, so 12.5 gives 12 and 13.5 gives 14.
TEST_F(SpinEdit, CheckValueLimitsAndRounds)
{
    struct Case
    {
        double Min, Max;
        bool Integer;
        double X, Expected;
    } cases[] = {
        {0, 100, true, 50, 50},     {0, 100, true, 150, 100},  {0, 100, true, -3, 0},     {0, 100, true, 12.5, 12},
        {0, 100, true, 13.5, 14},   {0, 100, false, 12.7, 12.7}, {0, 100, true, 100.4, 100}, {0, 0, true, 1e9, 1e9},
        {5, 5, false, -7.25, -7.25}, {10, 20, true, 25.6, 20},  {10, 20, true, 0, 10},
    };
    for (const Case& c : cases) {
        // The limits are written one after the other, so the minimum may for a moment lie above
        // the maximum, as 10 over 5 in the step to the last cases. Neither setter may correct the
        // other.
        edit.SetMinValue(c.Min);
        edit.SetMaxValue(c.Max);
        edit.SetIntegerValue(c.Integer);
        EXPECT_DOUBLE_EQ(edit.CheckValue(c.X), c.Expected) << c.Min << ".." << c.Max << " " << c.X;
    }
}

TEST_F(SpinEdit, TextForms)
{
    EXPECT_EQ(edit.text(), "0");
    EXPECT_EQ(edit.MaxValue(), 1000.0);
    edit.SetValue(42);
    EXPECT_EQ(edit.text(), "42");
    // In integer mode the value is rounded before it becomes text; without it the same box shows
    // two decimals by default.
    edit.SetValue(12.7);
    EXPECT_EQ(edit.text(), "13");
    edit.SetIntegerValue(false);
    edit.SetValue(1.5);
    EXPECT_EQ(edit.text(), "1.50");
    // Zero digits do not mean rounding to a whole number: the value is written with as many
    // decimals as it needs, so 2.25 stays "2.25".
    edit.SetDigits(0);
    edit.SetValue(2.25);
    EXPECT_EQ(edit.text(), "2.25");
    edit.SetDigits(3);
    // The value is limited to the default maximum of 1000 first and then written with three
    // decimals.
    edit.SetValue(1234.5);
    EXPECT_EQ(edit.text(), "1000.000");
    EXPECT_EQ(edit.AsInteger(), 1000);

    // A readable text is the value as it stands; an unreadable one reads as CheckValue(0).
    edit.setText("2000");
    // Reading does not apply the limits: 2000 comes back although the maximum is 1000.
    EXPECT_EQ(edit.Value(), 2000);
    edit.setText("abc");
    EXPECT_EQ(edit.Value(), 0);
    // The text is still "abc". It reads as 0 raised to the new minimum, so the value changes to 5
    // without the text being touched.
    edit.SetMinValue(5);
    EXPECT_EQ(edit.Value(), 5);

    // The three decimals set above still apply, now with the Russian comma. The separator follows
    // the default locale in writing, reading and the choice of accepted characters alike.
    QLocale::setDefault(QLocale(QLocale::Russian));
    edit.SetValue(7.5);
    EXPECT_EQ(edit.text(), "7,500");
    EXPECT_EQ(edit.Value(), 7.5);
    EXPECT_TRUE(edit.IsValidChar(','));
    EXPECT_FALSE(edit.IsValidChar('.'));
}

TEST_F(SpinEdit, IndeterminateIsAnEmptyText)
{
    edit.SetIndeterminate(true);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_TRUE(edit.Indeterminate());
    // Leaving the box must not turn an empty text into a number, or the indeterminate state would
    // be lost on the first change of focus.
    Leave(edit);
    EXPECT_TRUE(edit.text().isEmpty());
    edit.setText("  ");
    EXPECT_TRUE(edit.Indeterminate());
    edit.clear();
    edit.SetMinValue(3);
    // Ending the state with an empty text writes a value, 0 raised to the minimum of 3. A text
    // that is already there is kept, as "17" shows.
    edit.SetIndeterminate(false);
    EXPECT_EQ(edit.text(), "3");
    edit.setText("17");
    edit.SetIndeterminate(false);
    EXPECT_EQ(edit.text(), "17");
}

TEST_F(SpinEdit, LeavingCorrectsTheText)
{
    edit.SetMaxValue(100);
    struct Case
    {
        // "1-2" consists of accepted characters but is no number, so it becomes 0, and "x" becomes
        // the minimum of 10. "99.5" needs no correction and stays as typed; it is not rewritten
        // with two decimals as "99.50".
        double Min, Max;
        bool Integer;
        const char* Text;
        const char* After;
    } cases[] = {
        {0, 100, true, "150", "100"}, {0, 100, true, "12.7", "13"}, {0, 100, true, "55", "55"},
        {0, 0, true, "123456", "123456"}, {0, 100, true, "1-2", "0"}, {10, 100, true, "x", "10"},
        {0, 100, false, "99.5", "99.5"},
    };
    for (const Case& c : cases) {
        edit.SetMinValue(c.Min);
        edit.SetMaxValue(c.Max);
        edit.SetIntegerValue(c.Integer);
        edit.setText(c.Text);
        Leave(edit);
        EXPECT_EQ(edit.text(), c.After) << c.Text;
    }
    edit.SetMinValue(0);
    edit.SetMaxValue(100);
    edit.SetIntegerValue(true);
    edit.clear();
    // The limit must not act during typing: "150" stands in full until the box is left and only
    // then becomes "100".
    Type(edit, "150");
    EXPECT_EQ(edit.text(), "150");
    Leave(edit);
    EXPECT_EQ(edit.text(), "100");
}

TEST_F(SpinEdit, KeysArrowsAndWheelStep)
{
    edit.SetMaxValue(100);
    edit.SetValue(95);
    // A page step is ten times a single step with the increment of 1: 95 + 10 stops at the maximum
    // of 100, and page down then gives 90.
    Key(edit, Qt::Key_PageUp);
    EXPECT_EQ(edit.text(), "100");
    Key(edit, Qt::Key_PageDown);
    EXPECT_EQ(edit.text(), "90");
    Key(edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), "89");
    edit.SetIncrement(5);
    Key(edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "94");

    // An angle of 120 is one notch of a usual wheel and makes one step of 5, from 94 to 99. The
    // event has to be accepted so that it does not go on to scroll a parent.
    QWheelEvent wheel(QPointF(5, 5), edit.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&edit, &wheel);
    EXPECT_EQ(edit.text(), "99");
    EXPECT_TRUE(wheel.isAccepted());

    edit.resize(80, 24);
    TDVUpDown* arrows = edit.UpDown();
    // The upper part of the arrows steps up and the lower part steps down, so the height of the
    // click chooses the direction. Each press is followed by its release, which leaves no arrow
    // held down.
    auto press = [arrows](int y) {
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, y), arrows->mapToGlobal(QPointF(5, y)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(arrows, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, y), arrows->mapToGlobal(QPointF(5, y)), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(arrows, &up);
    };
    press(arrows->height() - 2);
    EXPECT_EQ(edit.text(), "94");
    press(1);
    EXPECT_EQ(edit.text(), "99");

    // Read-only: nothing steps.
    edit.setReadOnly(true);
    // Key, arrow and wheel each take their own way to a step, so all three are tried against the
    // read-only state. The value 99 leaves room for a step in either direction, though up would
    // stop at 100.
    Key(edit, Qt::Key_Up);
    press(1);
    QApplication::sendEvent(&edit, &wheel);
    EXPECT_EQ(edit.text(), "99");
}

TEST_F(SpinEdit, AcceptedCharacters)
{
    struct Case
    {
        // Code 8 is the backspace, 13 the return key and 3 the copy shortcut. Return is refused in
        // both modes. With the editor disabled only copying gets through, since it changes
        // nothing.
        QChar Key;
        bool Integer, EditorEnabled, Valid;
    } cases[] = {
        {'5', true, true, true},         {'+', true, true, true},          {'-', true, true, true},
        {'.', true, true, false},        {'.', false, true, true},         {'a', false, true, false},
        {QChar(8), true, true, true},    {QChar(13), true, true, false},   {QChar(3), true, true, true},
        {'5', true, false, false},       {QChar(8), true, false, false},   {QChar(3), true, false, true},
        {QChar(13), true, false, false},
    };
    for (const Case& c : cases) {
        edit.SetIntegerValue(c.Integer);
        edit.SetEditorEnabled(c.EditorEnabled);
        EXPECT_EQ(edit.IsValidChar(c.Key), c.Valid) << int(c.Key.unicode()) << " " << c.Integer << c.EditorEnabled;
    }
    edit.SetIntegerValue(true);
    edit.SetEditorEnabled(true);
    edit.clear();
    // The refused characters are dropped one at a time and typing goes on, so "1a2.3" leaves "123"
    // in integer mode.
    Type(edit, "1a2.3");
    EXPECT_EQ(edit.text(), "123");
    // A disabled editor blocks typing and deleting but not stepping, which makes it different from
    // read-only.
    edit.SetEditorEnabled(false);
    Type(edit, "4");
    Key(edit, Qt::Key_Backspace, QString(QChar(8)));
    EXPECT_EQ(edit.text(), "123");
    Key(edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "124");
}

// What is written to the edit box after it was painted shows as when written before it was
// shown: the arrows keep within the frame, whatever draws it.
TEST_F(SpinEdit, SettingsWrittenAfterPaintingShowAsWhenWrittenBefore)
{
    const struct
    {
        // The wide frame comes from a style sheet and the layout direction swaps the sides, so
        // both force the arrows to a new place after the first painting.
        const char* What;
        std::function<void(TDVSpinEdit&)> Write;
    } cases[] = {
        {"a wide frame", [](TDVSpinEdit& e) { e.setStyleSheet(QStringLiteral("QLineEdit { border: 6px solid #404040; }")); }},
        {"right to left", [](TDVSpinEdit& e) { e.setLayoutDirection(Qt::RightToLeft); }},
        {"disabled", [](TDVSpinEdit& e) { e.setEnabled(false); }},
        {"value", [](TDVSpinEdit& e) { e.SetValue(42); }},
    };
    for (const auto& c : cases) {
        const TWriteAfterPaint result = CompareWriteAfterPaint<TDVSpinEdit>(
            [](QWidget& Window) {
                auto* spin = new TDVSpinEdit(&Window);
                spin->setGeometry(10, 10, 120, 24);
                spin->SetValue(7);
                return spin;
            },
            c.Write);
        result.SaveForReview(QStringLiteral("spin_edit_write_%1").arg(c.What).replace(' ', '_'));
        EXPECT_EQ(result.PictureDifference(), 0) << c.What;
        EXPECT_EQ(result.ScreenDifference(), 0) << c.What;
        // Proves that the write changes something visible; otherwise the two comparisons above
        // would hold for a setting without effect.
        EXPECT_GT(result.WriteDifference(), 0) << c.What;
    }
}

// The least height is measured with the font the edit box has now: one that gets a larger font
// after it was shown grows as one made with that font from the start.
TEST_F(SpinEdit, TheLeastHeightFollowsTheFont)
{
    const QFont large(QStringLiteral("DejaVu Sans"), 22);
    QWidget largeParent;
    // Set on the parent before the box is made, so the box has the large font from its very
    // beginning and gives the height to compare with.
    largeParent.setFont(large);
    TDVSpinEdit madeLarge(&largeParent);

    QWidget window;
    auto* grown = new TDVSpinEdit(&window);
    // The box starts at exactly its least height, so a larger minimum must also push up its actual
    // height.
    grown->setGeometry(10, 10, 120, grown->minimumHeight());
    window.show();
    QApplication::processEvents();
    // If both fonts gave the same height, the checks after the change would pass without any
    // growth.
    ASSERT_LT(grown->minimumHeight(), madeLarge.minimumHeight());
    grown->setFont(large);
    EXPECT_EQ(grown->minimumHeight(), madeLarge.minimumHeight());
    EXPECT_EQ(grown->height(), madeLarge.minimumHeight());
}

TEST_F(SpinEdit, Screenshot)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    const struct
    {
        const char* Label;
        double Value;
        bool Integer;
    } rows[] = {{"Top:", 20, true}, {"Left:", 12.5, false}, {"Start from:", 1, true}};
    TDVSpinEdit* first = nullptr;
    for (const auto& row : rows) {
        layout->addWidget(new QLabel(row.Label));
        auto* spin = new TDVSpinEdit;
        spin->SetMaxValue(100);
        spin->SetIntegerValue(row.Integer);
        spin->SetValue(row.Value);
        layout->addWidget(spin);
        // Keeps the box of the first row for the geometry checks below; the others are reached
        // only through the layout, which gives them to the window.
        first = first ? first : spin;
    }
    window.resize(180, 160);
    window.show();
    QApplication::processEvents();
    // The arrows sit inside the right edge and the text stops before them.
    EXPECT_EQ(first->UpDown()->geometry().right(), first->width() - 1 - first->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    // The layout shares out a fixed window height of 160 among three labels and three boxes and
    // must not press a box below its least height.
    EXPECT_GE(first->height(), first->minimumHeight());
    TTempDir tmp;
    SaveScreenshot(window, "spin_edit", tmp.Path());
}

} // namespace
