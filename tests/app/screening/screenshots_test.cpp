// The test windows painted offscreen as a user sees them; PELMAR_SCREENSHOTS names a folder to keep the pictures in.
#include "app/core/toolkit_translations.h"
#include "app/core/workstation_error.h"
#include "app/screening/blank/blank_form.h"
#include "app/screening/common/answers_keeper.h"
#include "app/screening/launcher/input_password_form.h"
#include "app/screening/launcher/test_launcher.h"
#include "app/screening/pelmar/pelmar_test_form.h"
#include "app/screening/quest/instr_form.h"
#include "app/screening/quest/test_form.h"
#include "platform/printer.h"
#include "platform/timer_service.h"
#include "tests/app/screening/support/window_test_support.h"
#include "tests/support/full_filesystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

class Screenshots : public TesteeDatabaseTest
{
};

// The program's own message boxes in place of the recorder while it lives, their buttons in
// Russian as the program shows them.
class TRealMessageBoxes
{
public:
    TRealMessageBoxes() : FRecorder(SetMessageBoxHandler(nullptr)), FRussian(InstallToolkitTranslations(*qApp)) {}
    ~TRealMessageBoxes()
    {
        if (FRussian)
            QCoreApplication::removeTranslator(FRussian);
        SetMessageBoxHandler(FRecorder);
    }
    TRealMessageBoxes(const TRealMessageBoxes&) = delete;
    TRealMessageBoxes& operator=(const TRealMessageBoxes&) = delete;

private:
    TMessageBoxHandler* FRecorder;
    QTranslator* FRussian;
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
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(form.BitBtn3, &enter);
    GrabScreenshot(form, "questionnaire");
}

TEST_F(Screenshots, TimedTest)
{
    TFakeTimerService timers;
    TRecordingCuePlayer cue([&timers] { return timers.Now(); });
    TPelmarRunContext context;
    context.DataModule = dm.get();
    context.CuePlayer = &cue;
    context.Timers = &timers;
    context.Seed = [] { return 0x80000000u; };
    TPelmarTest_Form form(testee, false, std::make_unique<TSentence>(*dm, false), context);
    form.StartTesting();
    form.show();
    QTest::keyClick(&form, Qt::Key_Left);
    QTest::keyClick(&form, Qt::Key_Right);
    GrabScreenshot(form, "timed-test");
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
    TMessageBoxHandler* recorder = SetMessageBoxHandler(nullptr);
    bool isGrabbed = false;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), "Нет устройства вывода звука: тест Pelmar проводится только со звуком.");
        GrabScreenshot(*box, "no-sound-message");
        isGrabbed = true;
        box->accept();
    });
    LaunchTest(PelmarTestKind, testee, context);
    SetMessageBoxHandler(recorder);
    EXPECT_TRUE(isGrabbed);
    EXPECT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested);
}

// The messages of a store of the test's answers that cannot begin: the retry question with the
// reason, then where the answers are kept; and an error that escaped a command.
TEST_F(Screenshots, StoreThatCannotBeginAndAnErrorOfACommand)
{
    const TGuardReportHook formerHook = InstallErrorReport();
    const auto restoreHook = OnScopeExit([&formerHook] { SetGuardReportHook(formerHook); });
    const TRealMessageBoxes boxes;
    QStringList shown;
    // Grabs each box as it comes up and answers No where it may, Ok elsewhere.
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const QStringList names{"store-cannot-begin", "answers-kept-in-file", "error-of-a-command"};
        GrabScreenshot(*box, names.value(shown.size(), "message"));
        shown << box->text();
        if (QAbstractButton* no = box->button(QMessageBox::No))
            no->click();
        else
            box->accept();
    });
    grabber.start(20);
    testee.TestData = QString(48, '4');
    EXPECT_FALSE(StoreOrKeepAnswers([]() -> bool { throw EDataError(NotConnectedText); }, dbs.DataFolder(),
                                    TKeptTest::Quest, testee));
    Guarded("Screenshots", [] { throw EDataError(NotConnectedText); });
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].contains("Нет соединения с базой данных."));
    EXPECT_EQ(shown[2], "Нет соединения с базой данных.");
}

// The messages of answers that no database and no full folder took: where the questionnaire's
// answers were kept instead, and the timed test's three lists to be copied by hand.
TEST_F(Screenshots, AnswersOnAFullDisk)
{
    TFullFilesystem full({"data", "home", "tmp"});
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    TTempDir home;
    TScopedEnvironment environment;
    environment.Set("HOME", home.Path());
    environment.Set("XDG_CONFIG_HOME", home.MakeDir(".config"));
    const TRealMessageBoxes boxes;
    QStringList shown;
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const QStringList names{"retry-question", "answers-kept-in-home", "retry-question", "answers-to-copy-by-hand"};
        if (shown.size() % 2 == 1)
            GrabScreenshot(*box, names.value(shown.size(), "message"));
        // A box as big as the screen or bigger cannot be read whole.
        EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width()) << shown.size();
        EXPECT_LE(box->frameGeometry().height(), box->screen()->availableGeometry().height()) << shown.size();
        shown << box->text();
        if (QAbstractButton* no = box->button(QMessageBox::No))
            no->click();
        else
            box->accept();
    });
    grabber.start(20);
    testee.TestData = "123456654321123456654321123456654321123456654321";
    EXPECT_FALSE(StoreOrKeepAnswers([] { return false; }, full.FilePath("data"), TKeptTest::Quest, testee));
    environment.Set("HOME", full.FilePath("home"));
    environment.Set("TMPDIR", full.FilePath("tmp"));
    QStringList times, marks, pelmars;
    for (int i = 0; i < 60; ++i) {
        times << QString::number(1200 + 37 * i);
        marks << QString::number(i % 3 == 0 ? 1 : 0);
        if (i % 3 == 0)
            pelmars << QString::number(450 + 11 * i);
    }
    testee.Pelmar_TimeAnswers = times.join('/');
    testee.Pelmar_Answers = marks.join('/');
    testee.Pelmar_Pelmars = pelmars.join('/');
    testee.Pelmar_DateTest = QDateTime::currentDateTime();
    EXPECT_FALSE(StoreOrKeepAnswers([] { return false; }, full.FilePath("data"), TKeptTest::Pelmar, testee));
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[3].contains("\nPelmar_TimeAnswers=\n" + times.mid(0, 10).join('/') + "/\n"));
}

// The message over an instruction window whose file cannot be read, and that of a print to a
// file on a full disk.
TEST_F(Screenshots, UnreadableInstructionAndAPrintToAFullDisk)
{
    const TGuardReportHook formerHook = InstallErrorReport();
    const auto restoreHook = OnScopeExit([&formerHook] { SetGuardReportHook(formerHook); });
    const TRealMessageBoxes boxes;
    TTempDir app;
    app.MakeDir("Instr.rtf");
    QStringList shown;
    QElapsedTimer waiting;
    waiting.start();
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (qobject_cast<TInstr_Form*>(window) && window->isVisible() && shown.isEmpty())
                    GrabScreenshot(*window, "instruction-unreadable-window");
            GrabScreenshot(*box, shown.isEmpty() ? "instruction-unreadable-message" : "print-to-a-full-disk");
            shown << box->text();
            box->accept();
        } else if (auto* instruction = qobject_cast<TInstr_Form*>(modal);
                   instruction && (!shown.isEmpty() || waiting.hasExpired(5000))) {
            // Told, or (a message that never comes) given up on: the window is closed.
            instruction->BeginTesting_But->click();
        }
    });
    grabber.start(20);
    EXPECT_EQ(TInstr_Form::Execute(QStringLiteral("Начать тестирование"), app.Path()), QDialog::Accepted);
    Guarded("Screenshots", [] {
        throw EPrinterError(TPrinterFault::FileNotWritten, PdfPrinterName, "Cannot write file",
                            "/media/flash/Заключение Иванов.pdf", ENOSPC);
    });
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Файл инструкции " + app.FilePath("Instr.rtf") + " не удалось прочитать: Это папка, а не файл.");
    EXPECT_EQ(shown[1], "Не удалось записать файл \"/media/flash/Заключение Иванов.pdf\": Нет места на диске. "
                        "Документ не напечатан.");
}

TEST_F(Screenshots, AnswerSheet)
{
    testee.TestData = "5341623514620000" + QString(32, '0');
    TBlank_Form form(testee, *dm);
    form.show();
    form.Blank_Grid->SelectGridCell(1, 12);
    GrabScreenshot(form, "answer-sheet");
}

TEST_F(Screenshots, PasswordPrompt)
{
    TInputPassword_Form form("Введите пароль психолога", "608", true);
    form.show();
    QTest::keyClicks(form.Password_Edit, "60");
    GrabScreenshot(form, "password-prompt");
}

} // namespace
