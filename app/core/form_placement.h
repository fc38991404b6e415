// Saving and restoring a window's size, position and state in the settings file.
#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Show commands and placement flags as kept in the settings file.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int WPF_RESTORETOMAXIMIZED = 2;

// What placement needs of the screen and the application; replaceable for tests.
class TPlacementPlatform
{
public:
    virtual ~TPlacementPlatform() = default;
    // The screen's logical pixels per inch, rounded (96 without a screen).
    virtual int PixelsPerInch(const QWidget* form) const;
    // The area windows may take (without panels and docks) on the screen that holds most of
    // rect, or on the primary screen when none does; empty without a screen.
    virtual QRect AvailableGeometry(const QRect& rect) const;
    // Whether the form is the application's main window or there is none yet.
    virtual bool IsMainWindowOrNone(const QWidget* form) const;
    // Makes the whole application start minimised: the form is minimised once the event
    // loop runs (after it has been shown).
    virtual void MinimizeApplication(QWidget* form);
};

// The application's main window, for the rule above (nullptr: none yet).
void SetApplicationMainWindow(QWidget* window);
QWidget* ApplicationMainWindow();

// One window's placement in section Section of the settings file FileName: "ShowCmd",
// "Flags", "PixelsPerInch" and "NormPos" ("left,top,right,bottom" of the normal
// rectangle, right and bottom exclusive). The caller sets FileName and Section first.
class TFormPlacement
{
public:
    explicit TFormPlacement(QWidget* AForm);

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }
    const QString& Section() const { return FSection; }
    void SetSection(const QString& section) { FSection = section; }

    // The window lets the system choose its position (instead of centring itself or
    // keeping a designed one); only such a main window defaults to maximised.
    bool PositionDefault = false;

    // Replaces the platform (nullptr: the real one); not owned.
    void SetPlatform(TPlacementPlatform* platform) { FPlatform = platform; }

    // Writes the four keys; false when the settings file cannot be written.
    bool SavePlacement();
    // Restores the saved rectangle (when saved at this screen density and not empty),
    // moved and if need be shrunk into the available area of its screen, and the state. Returns whether the rectangle was applied, so that the window
    // does not centre itself again.
    bool RestorePlacement();

    // Show command of the window's current state.
    static int ShowCmdOf(const QWidget* form);
    // Normal (restored) rectangle of the window.
    static QRect NormalRectOf(const QWidget* form);

private:
    TPlacementPlatform& Platform() const;

    QString FFileName;
    QWidget* FForm;
    QString FSection;
    TPlacementPlatform* FPlatform = nullptr;
};
