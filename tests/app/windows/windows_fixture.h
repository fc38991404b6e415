// The workstation's dialogs against fresh databases: the data module, recorded message boxes,
// a recording desktop, modal dialogs driven from the event loop, and pictures of windows.
#pragma once

#include "app/data/main_data_module.h"
#include "app/windows/support/desktop_service.h"
#include "platform/application_help.h"
#include "platform/message_box.h"
#include "tests/app/screening/qstring_printer.h"
#include "tests/support/databases.h"

#include <QApplication>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Records what would be opened; answers with Accept.
class TRecordingDesktop : public IDesktopService
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        Opened.push_back(url);
        return Accept;
    }

    bool Accept = true;
    std::vector<QUrl> Opened;
};

// Acts on modal dialogs from the event loop, so that the code showing them is not blocked.
// Pending waits end with the driver.
class TModalDriver
{
public:
    TModalDriver() = default;
    ~TModalDriver();
    TModalDriver(const TModalDriver&) = delete;
    TModalDriver& operator=(const TModalDriver&) = delete;

    // Runs action on the dialog of type T as soon as it is the active modal window. One that
    // does not turn up within a few seconds fails the test; one the action leaves open by
    // mistake is closed after a while, failing the test.
    template <class T>
    void When(std::function<void(T&)> action)
    {
        Watch([](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; },
              [action](QWidget* w) { action(*dynamic_cast<T*>(w)); }, true);
    }
    // Fails the test (and closes the dialog) when a dialog of type T opens within a second.
    template <class T>
    void Refuse()
    {
        Watch([](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; },
              [](QWidget* w) {
                  ADD_FAILURE() << "an unexpected dialog opened";
                  w->close();
              },
              false);
    }

    // Ends every wait still pending.
    void Clear() { FTimers.clear(); }

private:
    void Watch(std::function<bool(QWidget*)> isWanted, std::function<void(QWidget*)> action, bool expected);
    std::vector<std::unique_ptr<QObject>> FTimers;
};

// A child of a window by its object name; fails the test when missing.
template <class T>
T* Child(QWidget& window, const QString& name)
{
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
}

// Types text into a widget key by key, as the keyboard does (any letters, Cyrillic too).
void TypeText(QWidget* widget, const QString& text);

// The program's help pages (assets/help) copied into programFolder's "help" folder, as the build
// places them beside the program.
void CopyHelpPages(const QString& programFolder);

class THelp_Form;
// The help window shows topic ("page.html" or "page.html#section"): that page, scrolled to the
// top of that section (to the page's top without one), as far as the page scrolls.
void ExpectHelpTopic(const THelp_Form& help, const QString& topic);

// Saves a picture of a window for people to look at, in the build's "screenshots" folder.
QString SaveScreenshot(QWidget& window, const QString& name);
QString SaveScreenshot(const QImage& picture, const QString& name);

class TWindowsTest : public TFreshDatabasesTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A collection of the fresh database and a group in it; their identifiers.
    int NewCollection(const QString& name = QStringLiteral("Клиника"));
    int NewGroup(const QString& name);
    // The testee as stored (User_ID set).
    TUser StoredUser(int userId, int dbId);

    TModalDriver Modal;
    TMessageBoxRecorder Messages;
    TRecordingDesktop Desktop;
    std::unique_ptr<TDesktopServiceScope> DesktopScope;
    THelpHandler PreviousHelp;
};
