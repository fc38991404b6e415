/*
 * Drives a window test from start to end: fresh data is opened, outgoing requests for links and
 * help are redirected, dialogs are handled while they block, and the results are checked or saved
 * as pictures. A dialog's exec call does not return until it closes, so a test registers its
 * reaction first and then opens the dialog; the reaction runs from a timer inside the dialog's own
 * event loop. SetUp and TearDown change settings of the whole process, so each replacement made in
 * one is undone in the other.
 */
#include "tests/app/windows/windows_fixture.h"

#include "app/windows/dialogs/help_form.h"
#include "app/windows/support/program_help.h"
#include "platform/event_guard.h"
#include "platform/local_drive.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>

#include <algorithm>

TModalDriver::~TModalDriver() = default;

// Polls the active modal widget instead of waiting for an event, so it can be called before the
// dialog exists. The timer belongs to FTimers, so clearing the list or destroying the driver ends
// the wait.
void TModalDriver::Watch(std::function<bool(QWidget*)> isWanted, std::function<void(QWidget*)> action, bool expected)
{
    constexpr int TickMs = 5;
    // At 5 ms a tick, 1000 ticks give an expected dialog about 5 seconds and 200 ticks watch for
    // an unwanted one for about 1 second.
    const int giveUpTicks = expected ? 1000 : 200;
    constexpr int WatchdogMs = 15000;
    auto* timer = new QTimer;
    FTimers.emplace_back(timer);
    // The count lives on the heap because the slot captures by value and could not change a plain
    // int of its own.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        Guarded("test modal dialog", [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && isWanted(modal) && modal->isVisible()) {
                // Stopped before the action, since the wait for activation and the action itself
                // may process events, and a further tick would run the action a second time.
                timer->stop();
                // A dialog that an action left open by mistake must not hang the test.
                QTimer::singleShot(WatchdogMs, [dialog = QPointer<QWidget>(modal)] {
                    // The QPointer turns null when the dialog is destroyed, so the late check does
                    // not touch a dialog that is already gone.
                    if (dialog && dialog->isVisible()) {
                        ADD_FAILURE() << "a dialog stayed open";
                        dialog->close();
                    }
                });
                modal->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
                action(modal);
                return;
            }
            if (++*ticks < giveUpTicks)
                return;
            timer->stop();
            if (!expected)
                return;
            ADD_FAILURE() << "the expected dialog did not open";
            // Closing whatever modal window is there instead lets its blocked caller return, so
            // the test can finish with the failure.
            if (modal)
                modal->close();
        });
    });
    timer->start(TickMs);
}

void TypeText(QWidget* widget, const QString& text)
{
    // The character travels as the event's text, with no key code, so letters without a Qt key
    // constant work as well.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void CopyHelpPages(const QString& programFolder)
{
    const QDir pages(QStringLiteral(PELMAR_SOURCE_DIR "/assets/help"));
    const QDir target(programFolder + QStringLiteral("/help"));
    // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
    // fatal failures.
    ASSERT_TRUE(QDir().mkpath(target.path()));
    const QStringList files = pages.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files)
        ASSERT_TRUE(QFile::copy(pages.filePath(file), target.filePath(file))) << file.toStdString();
}

void ExpectHelpTopic(const THelp_Form& help, const QString& topic)
{
    // QUrl splits "page.html#section" into the path "page.html" and the fragment "section".
    const QUrl expected(topic);
    EXPECT_EQ(help.CurrentPage(), expected.path());
    EXPECT_EQ(help.CurrentSection(), expected.fragment());
    const QScrollBar* scroll = help.Topic_Browser->verticalScrollBar();
    int top = -1;
    if (!expected.hasFragment()) {
        top = 0;
    } else {
        const QTextDocument* page = help.Topic_Browser->document();
        // The inner break leaves only the loop over fragments; the outer one then ends because top
        // is no longer negative.
        for (QTextBlock block = page->begin(); block.isValid() && top < 0; block = block.next())
            for (auto part = block.begin(); !part.atEnd(); ++part)
                if (part.fragment().charFormat().anchorNames().contains(expected.fragment())) {
                    top = qRound(page->documentLayout()->blockBoundingRect(block).top());
                    break;
                }
        ASSERT_GE(top, 0) << "no section " << topic.toStdString();
        // A section near the end is shown as far down as the page goes.
        EXPECT_GT(top, 0) << topic.toStdString() << " is at the page's top";
    }
    // With a section at 900 and a scroll maximum of 700 the expected value is 700; 2 pixels of
    // rounding are allowed.
    EXPECT_NEAR(scroll->value(), std::min(top, scroll->maximum()), 2) << topic.toStdString();
}

QString SaveScreenshot(QWidget& window, const QString& name)
{
    return SaveScreenshot(window.grab().toImage(), name);
}

QString SaveScreenshot(const QImage& picture, const QString& name)
{
    const QString folder = QStringLiteral(PELMAR_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    return path;
}

void TWindowsTest::SetUp()
{
    // Replaced before the data module is opened, so any question to the probe from there on is
    // answered with true, whatever the path.
    SetLocalDriveProbe([](const QString&) { return true; });
    ASSERT_TRUE(InitDataModule(dbs.DataFolder()));
    DesktopScope = std::make_unique<TDesktopServiceScope>(Desktop);
    // F1 and the windows that ask for help reach the program's help, as in the program.
    PreviousHelp = SetApplicationHelpHandler([](int helpContext) { return ShowHelp(helpContext); });
}

void TWindowsTest::TearDown()
{
    // The help window goes first, while the data module and the handlers are still in place;
    // deleting a null pointer does nothing.
    delete HelpWindow();
    SetApplicationHelpHandler(PreviousHelp);
    DesktopScope.reset();
    FreeDataModule();
    SetLocalDriveProbe({});
}

int TWindowsTest::NewCollection(const QString& name)
{
    return Main_DataModule->UpdateDatabase(TypeActionInsert, -1, name, QString());
}

int TWindowsTest::NewGroup(const QString& name)
{
    TGroup group;
    group.Group_Name = name;
    return Main_DataModule->UpdateGroup(TypeActionInsert, group);
}

TUser TWindowsTest::StoredUser(int userId, int dbId)
{
    TUser user;
    // EXPECT is used because ASSERT needs a function returning void; after a failure the caller
    // still gets a TUser, perhaps with only its User_ID set.
    EXPECT_TRUE(Main_DataModule->RefreshUsers(dbId, userId));
    user.User_ID = userId;
    EXPECT_TRUE(Main_DataModule->GetUser(user));
    return user;
}
