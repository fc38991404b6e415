// Work that keeps the user waiting: off the window's thread, under the busy cursor, the user's keys dropped meanwhile.
#include "platform/busy_work.h"

#include "tests/support/window_thread.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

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
