// Work that keeps the user waiting: off the window's thread, under the busy cursor, the user's keys and closes dropped meanwhile, the program's own closes carried out.
#include "platform/busy_work.h"

#include "tests/support/window_thread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

// A key typed by the user: it comes from the window system, as keys at the keyboard do.
void TypeKeyAsUser(QWidget& widget, Qt::Key key, const QString& text)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        widget.window()->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, text);
}

} // namespace

// The work runs on a thread of its own while the window's thread serves the program's calls under
// the busy cursor; a key the user types meanwhile is dropped, one the program sends passes; what
// the work throws comes out of it, and the cursor is back either way.
TEST(BusyWork, TheWindowsThreadServesWhileTheUsersKeysAreDroppedAndFailuresComeOut)
{
    QLineEdit edit;
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QApplication::processEvents();
    TypeKeyAsUser(edit, Qt::Key_A, QStringLiteral("a"));
    ASSERT_EQ(edit.text().toStdString(), "a") << "a typed key reaches the field outside busy work";

    const Qt::HANDLE windowThread = QThread::currentThreadId();
    Qt::HANDLE workThread = nullptr;
    bool isServed = false;
    Qt::CursorShape shape = Qt::ArrowCursor;
    RunBusy([&] {
        workThread = QThread::currentThreadId();
        isServed = RunOnWindowThread([&] {
            TypeKeyAsUser(edit, Qt::Key_U, QStringLiteral("u"));
            QKeyEvent own(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
            QApplication::sendEvent(&edit, &own);
            shape = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        });
    });
    EXPECT_NE(workThread, windowThread);
    EXPECT_TRUE(isServed) << "the window's thread served the program while the work ran";
    EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(edit.text().toStdString(), "ap");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_THROW(RunBusy([] { throw std::runtime_error("no device"); }), std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    TypeKeyAsUser(edit, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(edit.text().toStdString(), "apb") << "keys reach the field again after the work";
}

namespace {

// A window that notes the closes it took.
class TClosingWindow : public QWidget
{
public:
    int Closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++Closes;
        QWidget::closeEvent(event);
    }
};

} // namespace

// While the work runs, a window the program closes itself (from a timer, as on a request to end
// the session) closes, while the user's request to close a window (from the window system) is
// dropped; after the work the user's requests reach the windows again.
TEST(BusyWork, TheProgramsOwnClosesAreCarriedOutAndTheUsersDropped)
{
    TClosingWindow byProgram;
    TClosingWindow byUser;
    for (QWidget* window : {static_cast<QWidget*>(&byProgram), static_cast<QWidget*>(&byUser)}) {
        window->resize(200, 100);
        window->show();
    }
    QApplication::processEvents();
    std::atomic<bool> isTimerDone{false};
    RunBusy([&] {
        ASSERT_TRUE(RunOnWindowThread([&] {
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(byUser.windowHandle());
            QTimer::singleShot(0, &byProgram, [&] {
                byProgram.close();
                isTimerDone = true;
            });
        }));
        while (!isTimerDone)
            QThread::msleep(1);
    });
    EXPECT_EQ(byProgram.Closes, 1);
    EXPECT_FALSE(byProgram.isVisible()) << "the program's own close was carried out";
    EXPECT_EQ(byUser.Closes, 0);
    EXPECT_TRUE(byUser.isVisible()) << "the user's close was dropped";

    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(byUser.windowHandle());
    EXPECT_EQ(byUser.Closes, 1);
    EXPECT_FALSE(byUser.isVisible());
}

// The program asks every event loop to end (it is closing) while the work runs: the window's thread
// goes on serving until the work is done, and only then does the work's caller go on.
TEST(BusyWork, TheWindowsThreadServesUntilTheWorkEndsAfterTheProgramAskedItsLoopsToEnd)
{
    std::atomic<bool> isWorkDone{false};
    bool isServedAfterExit = false;
    RunBusy([&] {
        ASSERT_TRUE(RunOnWindowThread([] { QCoreApplication::exit(0); }));
        isServedAfterExit = RunOnWindowThread([] {});
        isWorkDone = true;
    });
    EXPECT_TRUE(isWorkDone);
    EXPECT_TRUE(isServedAfterExit);
    // Event loops run again for the tests that follow in this process.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}
