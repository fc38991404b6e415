// The test windows painted offscreen as a user sees them; PELMAR_SCREENSHOTS names a folder to keep the pictures in.
#include "app/tests/blank/blank_form.h"
#include "app/tests/launcher/input_password_form.h"
#include "app/tests/launcher/test_launcher.h"
#include "app/tests/pelmar/pelmar_test_form.h"
#include "app/tests/quest/test_form.h"
#include "platform/timer_service.h"
#include "tests/app/tests/support/window_test_support.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Grabs the window; the picture must have the window's size and more than a few colours
// (text and frames drawn, not a blank area). Saved when PELMAR_SCREENSHOTS is set.
void Grab(QWidget& window, const QString& name)
{
    // Lets the event loop run, so that layout and painting still waiting are done before the
    // picture is taken.
    QTest::qWait(20);
    const QImage image = window.grab().toImage();
    // The picture is measured in device pixels and the window in logical ones, hence the ratio.
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
    // Every second dot of every second row is looked at, a quarter of the picture, which is plenty
    // for telling a drawn window from a blank one.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8u) << name.toStdString();
    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        // Saving does not create the folder; it must exist, or this check fails.
        EXPECT_TRUE(image.save(QDir(folder).filePath(name + ".png")));
    }
}

class Screenshots : public TesteeDatabaseTest
{
};

TEST_F(Screenshots, Questionnaire)
{
    TQuestRunContext context;
    context.DataModule = dm.get();
    TTest_Form form(testee, context);
    form.InitTest();
    form.show();
    form.Selection_Items[3]->click();
    form.BitBtn3->click();
    form.Selection_Items[0]->click();
    // The enter event is sent straight to the button, so the picture shows it as under the mouse
    // without a real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(form.BitBtn3, &enter);
    Grab(form, "questionnaire");
}

TEST_F(Screenshots, TimedTest)
{
    TFakeTimerService timers;
    // The cue reads its time from the same timer service as the form, so both work on one clock.
    TRecordingCuePlayer cue([&timers] { return timers.Now(); });
    TPelmarRunContext context;
    context.DataModule = dm.get();
    context.CuePlayer = &cue;
    context.Timers = &timers;
    // A fixed seed keeps whatever the form draws by chance the same from run to run.
    context.Seed = [] { return 0x80000000u; };
    TPelmarTest_Form form(testee, false, std::make_unique<TSentence>(*dm, false), context);
    form.StartTesting();
    form.show();
    QTest::keyClick(&form, Qt::Key_Left);
    QTest::keyClick(&form, Qt::Key_Right);
    Grab(form, "timed-test");
}

// The message of a timed test that cannot start without its cue, as the launcher shows it.
TEST_F(Screenshots, NoSoundMessage)
{
    TFakeTimerService timers;
    TRecordingCuePlayer cue([&timers] { return timers.Now(); });
    cue.OpenProblem = NoSoundMessage;
    TPelmarRunContext run;
    run.CuePlayer = &cue;
    run.Timers = &timers;
    TTestLauncherContext context;
    context.DataModule = dm.get();
    context.PelmarRun = &run;
    // Takes away the fixture's handler, which would only record the message, so that a real
    // message box opens. The handler is put back after the launch.
    TMessageBoxHandler* recorder = SetMessageBoxHandler(nullptr);
    bool isGrabbed = false;
    // Must be set before LaunchTest, which does not return while the box is open. The timer fires
    // inside the box's own event loop, and accept() then lets the launch go on.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), "Нет устройства вывода звука: тест Pelmar проводится только со звуком.");
        Grab(*box, "no-sound-message");
        isGrabbed = true;
        box->accept();
    });
    LaunchTest(PelmarTestKind, testee, context);
    SetMessageBoxHandler(recorder);
    // An assertion failing inside the callback leaves only the callback, and the timer might not
    // find its moment at all; this shows that the picture was really taken.
    EXPECT_TRUE(isGrabbed);
    EXPECT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested);
}

TEST_F(Screenshots, AnswerSheet)
{
    // 16 digits and 32 zeros make 48 answers, of which the first 12 are not zero.
    testee.TestData = "5341623514620000" + QString(32, '0');
    TBlank_Form form(testee, *dm);
    form.show();
    form.Blank_Grid->SelectGridCell(1, 12);
    Grab(form, "answer-sheet");
}

TEST_F(Screenshots, PasswordPrompt)
{
    TInputPassword_Form form("Введите пароль психолога", "608", true);
    form.show();
    // Two of the three characters of "608", so the prompt is pictured with the entry half typed.
    QTest::keyClicks(form.Password_Edit, "60");
    Grab(form, "password-prompt");
}

} // namespace
