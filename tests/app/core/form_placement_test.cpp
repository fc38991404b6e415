// Window placement: saving and the restore table of rectangles, densities and states.
#include "app/core/form_placement.h"

#include "platform/ini_file.h"

#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

namespace {

// Exercises saving and restoring a window's placement against an ini file in a temporary folder,
// with a fake platform in place of the real screen. The fixture's form starts from one known
// rectangle, WriteKeys stores the four keys, RestorePlacement reads them back, and the tests then
// compare the form's geometry and state. The fake supplies the density, the screen area and the
// main-window answer, and records what it was asked and how often the application was minimised.
// Only the last test uses the real platform class.
class TFakePlatform : public TPlacementPlatform
{
public:
    // Equals the density WriteKeys stores by default, so a saved rectangle is applied unless a
    // test makes the two differ.
    int Ppi = 96;
    bool MainOrNone = true;
    int Minimized = 0;
    // The screen's area for windows (empty: no screen) and the rectangle it was asked about.
    QRect Available;
    // Mutable because AvailableGeometry is const yet has to record its argument.
    mutable QRect AskedAbout;
    int PixelsPerInch(const QWidget*) const override { return Ppi; }
    QRect AvailableGeometry(const QRect& rect) const override
    {
        AskedAbout = rect;
        return Available;
    }
    bool IsMainWindowOrNone(const QWidget*) const override { return MainOrNone; }
    void MinimizeApplication(QWidget*) override { ++Minimized; }
};

class FormPlacementTest : public TTempDirTest
{
protected:
    // The geometry set here is what a refused rectangle must leave behind, so 100, 100, 300, 200
    // in an expectation means the form was not moved.
    void SetUp() override
    {
        form.setGeometry(100, 100, 300, 200);
        placement.SetFileName(tmp.FilePath("pelmar.ini"));
        placement.SetSection("Main_Form");
        placement.SetPlatform(&platform);
    }
    // NormPos holds edges, not a size: left, top, right, bottom. A failed ASSERT here returns from
    // this helper only; the calling test goes on, with its failure recorded.
    void WriteKeys(const QString& showCmd, const QString& normPos, const QString& ppi = "96")
    {
        TIniFile ini(tmp.FilePath("pelmar.ini"));
        ASSERT_TRUE(ini.WriteString("Main_Form", "ShowCmd", showCmd));
        ASSERT_TRUE(ini.WriteString("Main_Form", "Flags", "0"));
        ASSERT_TRUE(ini.WriteString("Main_Form", "PixelsPerInch", ppi));
        ASSERT_TRUE(ini.WriteString("Main_Form", "NormPos", normPos));
    }

    QWidget form;
    TFakePlatform platform;
    // Declared after form and platform, to which it is given pointers, so it is destroyed before
    // either of them.
    TFormPlacement placement{&form};
};

// Minimized is the window's own state, while AppMinimized leaves the window normal and shows up in
// the fake's counter.
enum class TExpect { Normal, Minimized, Maximized, AppMinimized };

} // namespace

TEST_F(FormPlacementTest, SavedRectangleIsRestoredExactly)
{
    WriteKeys("1", "10,20,810,620");
    EXPECT_TRUE(placement.RestorePlacement());
    // The width is 810 - 10 = 800 and the height 620 - 20 = 600.
    EXPECT_EQ(form.geometry(), QRect(10, 20, 800, 600));
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);
    EXPECT_FALSE(form.isVisible()) << "restoring does not show the window";
}

TEST_F(FormPlacementTest, SaveWritesTheFourKeysThatRestoreReadsBack)
{
    form.setGeometry(30, 40, 640, 480);
    form.setWindowState(Qt::WindowMaximized);
    platform.Ppi = 120;
    ASSERT_TRUE(placement.SavePlacement());
    const TIniFile ini(tmp.FilePath("pelmar.ini"));
    EXPECT_EQ(ini.ReadString("Main_Form", "ShowCmd", ""), QString("3"));
    EXPECT_EQ(ini.ReadString("Main_Form", "Flags", ""), QString("0"));
    EXPECT_EQ(ini.ReadString("Main_Form", "PixelsPerInch", ""), QString("120"));
    // The edges come from the normal rectangle although the form is maximised: 30 + 640 = 670 and
    // 40 + 480 = 520.
    EXPECT_EQ(ini.ReadString("Main_Form", "NormPos", ""), QString("30,40,670,520"));

    // A second window proves that the values travel through the file. It shares the fake platform,
    // so the saved density of 120 matches on restoring.
    QWidget other;
    TFormPlacement restore(&other);
    restore.SetFileName(tmp.FilePath("pelmar.ini"));
    restore.SetSection("Main_Form");
    restore.SetPlatform(&platform);
    EXPECT_TRUE(restore.RestorePlacement());
    EXPECT_EQ(other.windowState(), Qt::WindowMaximized);
    // The maximised state is dropped first so that geometry() gives the normal rectangle.
    other.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(other.geometry(), QRect(30, 40, 640, 480));

    // The folder does not exist, so the file cannot be written and saving has to report it.
    placement.SetFileName(tmp.FilePath("missing/folder/pelmar.ini"));
    EXPECT_FALSE(placement.SavePlacement());
}

// The result of RestorePlacement tells only whether the rectangle was applied; the state is
// restored either way. The fake's screen area stays empty here, so an accepted rectangle is not
// moved, not even the one starting at -5000.
TEST_F(FormPlacementTest, RectangleIsKeptWhenItCannotBeUsed)
{
    struct TCase { const char* normPos; const char* ppi; bool applied; QRect geometry; };
    // Missing or unreadable edges are filled from the form at 100, 100, 300, 200. For
    // "x,y,810,620" left and top become 100, giving 810 - 100 = 710 by 620 - 100 = 520; for
    // "10,20" the right edge becomes 10 + 300. With left at 2147483647 that same addition would
    // overflow an int. The last case has a width of 33554430.
    const TCase cases[] = {
        {"10,20,810,620", "120", false, QRect(100, 100, 300, 200)}, // another pixel density
        {"10,20,810,620", "abc", true, QRect(10, 20, 800, 600)},    // unreadable: the current density
        {"10,20,10,620", "96", false, QRect(100, 100, 300, 200)},   // no width
        {"10,20,5,620", "96", false, QRect(100, 100, 300, 200)},
        {"10,20,810,20", "96", false, QRect(100, 100, 300, 200)},   // no height
        {"", "96", false, QRect(100, 100, 300, 200)},
        {"x,y,810,620", "96", true, QRect(100, 100, 710, 520)},     // left and top default to the current
        {"10,20", "96", true, QRect(10, 20, 300, 200)},             // right and bottom keep the size
        {"-5000,-4000,3000,2000", "96", true, QRect(-5000, -4000, 8000, 6000)},
        // No screen holds these: refused whole, also where a default would overflow.
        {"2147483647", "96", false, QRect(100, 100, 300, 200)},
        {"-2147483648,0,2147483647,100", "96", false, QRect(100, 100, 300, 200)},
        {"0,-2147483648,100,2147483647", "96", false, QRect(100, 100, 300, 200)},
        {"0,0,16777216,100", "96", false, QRect(100, 100, 300, 200)},
        {"-16777215,0,16777215,100", "96", false, QRect(100, 100, 300, 200)},
    };
    for (const TCase& c : cases) {
        // Defaults are taken from the current geometry, so a rectangle applied by the previous
        // case must not carry over.
        form.setGeometry(100, 100, 300, 200);
        WriteKeys("3", c.normPos, c.ppi);
        EXPECT_EQ(placement.RestorePlacement(), c.applied) << c.normPos << " " << c.ppi;
        EXPECT_EQ(form.windowState(), Qt::WindowMaximized) << "the state is restored all the same";
        form.setWindowState(Qt::WindowNoState);
        EXPECT_EQ(form.geometry(), c.geometry) << c.normPos << " " << c.ppi;
    }
}

// A window enlarged and moved on one screen and reopened on a smaller one came back with its
// buttons beyond the screen's edges: the saved rectangle is moved, and shrunk where it is larger,
// into the area windows may take on the screen.
TEST_F(FormPlacementTest, ASavedRectangleOffTheScreenIsBroughtBackWithinIt)
{
    struct TCase { const char* normPos; QRect available; QRect geometry; };
    const QRect screen(0, 0, 1600, 870); // 1600 x 900 less a panel at the bottom
    // In the first case the width of 1560 fits into 1600, so the window only moves left, to 1600 -
    // 1560 = 40; the height of 975 does not fit, so it shrinks to 870 with the top at 0. In the
    // third the size is kept and the corner becomes 1600 - 800 = 800 and 870 - 600 = 270.
    const TCase cases[] = {
        {"407,218,1967,1193", screen, QRect(40, 0, 1560, 870)},     // larger than the screen
        {"407,218,1207,818", screen, QRect(407, 218, 800, 600)},    // within: kept exactly
        {"1400,700,2200,1300", screen, QRect(800, 270, 800, 600)},  // past the right and bottom edges
        {"-300,-50,500,550", screen, QRect(0, 0, 800, 600)},        // past the left and top edges
        {"5000,100,5800,700", screen, QRect(800, 100, 800, 600)},   // on a screen that is gone
        {"1500,20,2300,620", QRect(1600, 30, 1920, 1050), QRect(1600, 30, 800, 600)}, // a second screen
        {"-5000,-4000,3000,2000", QRect(), QRect(-5000, -4000, 8000, 6000)},          // no screen
    };
    for (const TCase& c : cases) {
        form.setGeometry(100, 100, 300, 200);
        platform.Available = c.available;
        WriteKeys("1", c.normPos);
        EXPECT_TRUE(placement.RestorePlacement()) << c.normPos;
        EXPECT_EQ(form.geometry(), c.geometry) << c.normPos;
        // The first two fields of NormPos must reach the platform unchanged. Asking with the
        // form's current rectangle, or with one already moved, could pick a different screen.
        EXPECT_EQ(platform.AskedAbout.topLeft(), QPoint(QString(c.normPos).section(',', 0, 0).toInt(),
                                                        QString(c.normPos).section(',', 1, 1).toInt()))
            << "the screen is the one the saved rectangle is on";
    }
}

// A window that is still hidden but already maximised (so designed, or restored
// before) gets the saved rectangle as its normal one and, when shown, the saved state.
TEST_F(FormPlacementTest, HiddenMaximisedWindowTakesTheSavedRectangleAndState)
{
    platform.MainOrNone = false;
    struct TCase { const char* showCmd; Qt::WindowState shown; };
    // The window starts maximised, so ShowCmd 1 has to clear that state and ShowCmd 3 has to keep
    // it.
    for (const TCase& c : {TCase{"1", Qt::WindowNoState}, TCase{"3", Qt::WindowMaximized}}) {
        QWidget window;
        window.setGeometry(100, 100, 300, 200);
        window.setWindowState(Qt::WindowMaximized);
        TFormPlacement p(&window);
        p.SetFileName(tmp.FilePath("pelmar.ini"));
        p.SetSection("Main_Form");
        p.SetPlatform(&platform);
        WriteKeys(c.showCmd, "10,20,810,620");
        EXPECT_TRUE(p.RestorePlacement());
        EXPECT_FALSE(window.isVisible());
        window.show();
        // Lets the events caused by showing be handled before state and geometry are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.windowState(), c.shown) << "ShowCmd " << c.showCmd;
        // normalGeometry() is compared because geometry() of a maximised window is the enlarged
        // rectangle.
        EXPECT_EQ(window.normalGeometry(), QRect(10, 20, 800, 600)) << "ShowCmd " << c.showCmd;
    }
}

// Runs every listed ShowCmd value for both kinds of window and both PositionDefault settings: 2 x
// 2 x 15 = 60 cases.
TEST_F(FormPlacementTest, ShowCmdTable)
{
    struct TCase { int showCmd; bool mainOrNone; bool positionDefault; TExpect expected; };
    std::vector<TCase> cases;
    for (bool main : {true, false}) {
        for (bool positionDefault : {false, true}) {
            // These values leave the choice to the default, which is maximised only for a main
            // window with PositionDefault set; either condition alone gives a normal window.
            const TExpect byDefault = main && positionDefault ? TExpect::Maximized : TExpect::Normal;
            for (int cmd : {0, 4, 8, 10, 11, 100, -1, -3})
                cases.push_back({cmd, main, positionDefault, byDefault});
            for (int cmd : {1, 5, 9})
                cases.push_back({cmd, main, positionDefault, TExpect::Normal});
            // A main window is not minimised itself: the platform is asked to minimise the
            // application instead.
            for (int cmd : {2, 6, 7})
                cases.push_back({cmd, main, positionDefault, main ? TExpect::AppMinimized : TExpect::Minimized});
            cases.push_back({3, main, positionDefault, TExpect::Maximized});
        }
    }
    for (const TCase& c : cases) {
        QWidget window;
        window.setWindowState(Qt::WindowMaximized); // a state that every case must replace
        // A new fake for each case starts the minimise counter at 0, so the counts below belong to
        // this case alone.
        TFakePlatform fake;
        fake.MainOrNone = c.mainOrNone;
        TFormPlacement p(&window);
        p.SetFileName(tmp.FilePath("pelmar.ini"));
        p.SetSection("Main_Form");
        p.SetPlatform(&fake);
        p.PositionDefault = c.positionDefault;
        WriteKeys(QString::number(c.showCmd), "10,20,810,620");
        p.RestorePlacement();
        const Qt::WindowStates state = window.windowState();
        const auto trace = ::testing::Message() << "ShowCmd " << c.showCmd << " main " << c.mainOrNone
                                                << " positionDefault " << c.positionDefault;
        switch (c.expected) {
        case TExpect::Normal:
            EXPECT_EQ(state, Qt::WindowNoState) << trace;
            EXPECT_EQ(fake.Minimized, 0) << trace;
            break;
        case TExpect::Maximized:
            EXPECT_EQ(state, Qt::WindowMaximized) << trace;
            EXPECT_EQ(fake.Minimized, 0) << trace;
            break;
        case TExpect::Minimized:
            // Tests one bit, as windowState() is a set of flags and others may be set beside it.
            EXPECT_TRUE(state & Qt::WindowMinimized) << trace;
            EXPECT_EQ(fake.Minimized, 0) << trace;
            break;
        case TExpect::AppMinimized:
            EXPECT_EQ(state, Qt::WindowNoState) << "shown normal, then the application minimises; " << trace;
            EXPECT_EQ(fake.Minimized, 1) << trace;
            break;
        }
    }
}

// No keys are written, so there is no rectangle to apply and the result is false, yet the
// maximised state is still replaced by the normal one.
TEST_F(FormPlacementTest, MissingKeysRestoreANormalWindowWhereItIs)
{
    form.setWindowState(Qt::WindowMaximized);
    EXPECT_FALSE(placement.RestorePlacement());
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);
    EXPECT_EQ(form.geometry(), QRect(100, 100, 300, 200));
}

// The main window is application-wide state. It is cleared first so that the "none" rule can be
// seen, and cleared again at the end because it would otherwise point to a destroyed local widget.
TEST(FormPlacementPlatformTest, MainWindowRule)
{
    TPlacementPlatform platform;
    QWidget main;
    QWidget other;
    SetApplicationMainWindow(nullptr);
    EXPECT_TRUE(platform.IsMainWindowOrNone(&other));
    SetApplicationMainWindow(&main);
    EXPECT_TRUE(platform.IsMainWindowOrNone(&main));
    EXPECT_FALSE(platform.IsMainWindowOrNone(&other));
    SetApplicationMainWindow(nullptr);
    // The real density depends on the machine, so only its sign can be checked.
    EXPECT_GT(platform.PixelsPerInch(&main), 0);
}
