#include "app/core/form_placement.h"

#include "platform/ini_file.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cmath>

using namespace placement;

namespace {

QPointer<QWidget>& MainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

enum class TState { Normal, Minimized, Maximized };

// Field AIndex (from 1) of "a,b,c,d" as an integer, or ADefault.
int Field(const QStringList& AFields, int AIndex, int ADefault, bool& AGiven)
{
    bool ok = false;
    const int value = AIndex <= AFields.size() ? AFields[AIndex - 1].trimmed().toInt(&ok, 10) : 0;
    AGiven = ok;
    return ok ? value : ADefault;
}

} // namespace

int TPlacementPlatform::PixelsPerInch(const QWidget* AForm) const
{
    const QScreen* screen = AForm && AForm->screen() ? AForm->screen() : QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

bool TPlacementPlatform::IsMainWindowOrNone(const QWidget* AForm) const
{
    const QWidget* main = MainWindow();
    return main == nullptr || main == AForm;
}

void TPlacementPlatform::MinimizeApplication(QWidget* AForm)
{
    QPointer<QWidget> form(AForm);
    QTimer::singleShot(0, AForm, [form] {
        if (form)
            form->setWindowState((form->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    });
}

void SetApplicationMainWindow(QWidget* AWindow)
{
    MainWindow() = AWindow;
}

QWidget* ApplicationMainWindow()
{
    return MainWindow();
}

TFormPlacement::TFormPlacement(QWidget* AForm)
    : FForm(AForm)
{
}

TPlacementPlatform& TFormPlacement::Platform() const
{
    static TPlacementPlatform real;
    return FPlatform ? *FPlatform : real;
}

int TFormPlacement::ShowCmdOf(const QWidget* AForm)
{
    const Qt::WindowStates state = AForm->windowState();
    if (state & Qt::WindowMinimized)
        return SW_SHOWMINIMIZED;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return SW_SHOWMAXIMIZED;
    return SW_SHOWNORMAL;
}

QRect TFormPlacement::NormalRectOf(const QWidget* AForm)
{
    const QRect normal = AForm->normalGeometry();
    return normal.isValid() ? normal : AForm->geometry();
}

bool TFormPlacement::SavePlacement()
{
    const int showCmd = ShowCmdOf(FForm);
    const Qt::WindowStates state = FForm->windowState();
    const int flags = (state & Qt::WindowMinimized) && (state & Qt::WindowMaximized) ? WPF_RESTORETOMAXIMIZED : 0;
    const QRect r = NormalRectOf(FForm);
    TIniFile ini(FFileName);
    return ini.WriteInteger(FSection, QStringLiteral("ShowCmd"), showCmd)
        && ini.WriteInteger(FSection, QStringLiteral("Flags"), flags)
        && ini.WriteInteger(FSection, QStringLiteral("PixelsPerInch"), Platform().PixelsPerInch(FForm))
        && ini.WriteString(FSection, QStringLiteral("NormPos"),
                           QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top())
                               .arg(r.left() + r.width()).arg(r.top() + r.height()));
}

bool TFormPlacement::RestorePlacement()
{
    const TIniFile ini(FFileName);
    TPlacementPlatform& platform = Platform();

    // The current placement, the flags from the file.
    const Qt::WindowStates currentState = FForm->windowState();
    const int currentFlags = (currentState & Qt::WindowMinimized) && (currentState & Qt::WindowMaximized)
        ? WPF_RESTORETOMAXIMIZED : 0;
    int flags = ini.ReadInteger(FSection, QStringLiteral("Flags"), currentFlags);
    if (flags < 0)
        flags = currentFlags; // never written by SavePlacement: ignored


    // The saved normal rectangle. A missing right or bottom keeps the current size.
    const QRect current = NormalRectOf(FForm);
    const QString normPos = ini.ReadString(FSection, QStringLiteral("NormPos"), QString());
    bool applied = false;
    if (!normPos.isEmpty()) {
        const QStringList fields = normPos.split(QLatin1Char(','));
        bool given = false;
        const int left = Field(fields, 1, current.left(), given);
        const int top = Field(fields, 2, current.top(), given);
        const int right = Field(fields, 3, left + current.width(), given);
        const int bottom = Field(fields, 4, top + current.height(), given);
        const int pixelsPerInch = platform.PixelsPerInch(FForm);
        if (ini.ReadInteger(FSection, QStringLiteral("PixelsPerInch"), pixelsPerInch) == pixelsPerInch
            && right > left && bottom > top) {
            // The rectangle is the normal one: it is set in the normal state, also on a
            // hidden window (which stays hidden), and the state follows below. A hidden
            // maximised window would otherwise show maximised whatever the saved state,
            // and forget the rectangle once restored.
            if (currentState & (Qt::WindowMinimized | Qt::WindowMaximized))
                FForm->setWindowState(currentState & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            FForm->setGeometry(left, top, right - left, bottom - top);
            applied = true;
        }
    }

    // The state: by "ShowCmd", else the default.
    const bool mainOrNone = platform.IsMainWindowOrNone(FForm);
    const TState defaultState = mainOrNone && PositionDefault ? TState::Maximized : TState::Normal;
    TState state = defaultState;
    switch (ini.ReadInteger(FSection, QStringLiteral("ShowCmd"), SW_SHOWNORMAL)) {
    case 1: case 5: case 9:
        state = TState::Normal;
        break;
    case 2: case 6: case 7:
        state = TState::Minimized;
        break;
    case 3:
        state = TState::Maximized;
        break;
    default:
        break;
    }

    const Qt::WindowStates others = currentState & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == TState::Minimized && mainOrNone) {
        FForm->setWindowState(others);
        platform.MinimizeApplication(FForm);
        return applied;
    }
    switch (state) {
    case TState::Normal:
        FForm->setWindowState(others);
        break;
    case TState::Maximized:
        FForm->setWindowState(others | Qt::WindowMaximized);
        break;
    case TState::Minimized:
        FForm->setWindowState(others | Qt::WindowMinimized
                              | ((flags & WPF_RESTORETOMAXIMIZED) ? Qt::WindowMaximized : Qt::WindowNoState));
        break;
    }
    FForm->update();
    return applied;
}
