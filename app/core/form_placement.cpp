#include "app/core/form_placement.h"

#include "platform/ini_file.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

QPointer<QWidget>& MainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

enum class TState { Normal, Minimized, Maximized };

// Field index (from 1) of "a,b,c,d" as an integer, or defaultValue. Worked in 64 bits, so
// that a default made from an extreme field cannot overflow.
qint64 Field(const QStringList& fields, int index, qint64 defaultValue)
{
    bool ok = false;
    const int value = index <= fields.size() ? fields[index - 1].trimmed().toInt(&ok, 10) : 0;
    return ok ? value : defaultValue;
}

// Whether a coordinate or an extent fits what a window can have.
bool OnScreen(qint64 value)
{
    return value >= -QWIDGETSIZE_MAX && value <= QWIDGETSIZE_MAX;
}

// rect moved, and shrunk where it is larger, into area (unchanged when area is empty), so that
// a window saved on a larger or another screen comes back whole and within reach.
QRect KeptWithin(QRect rect, const QRect& area)
{
    if (area.isEmpty())
        return rect;
    rect.setSize(rect.size().boundedTo(area.size()));
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.left() + area.width() - rect.width()));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.top() + area.height() - rect.height()));
    return rect;
}

} // namespace

QRect TPlacementPlatform::AvailableGeometry(const QRect& rect) const
{
    const QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(rect);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

int TPlacementPlatform::PixelsPerInch(const QWidget* form) const
{
    const QScreen* screen = form && form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

bool TPlacementPlatform::IsMainWindowOrNone(const QWidget* form) const
{
    const QWidget* main = MainWindow();
    return main == nullptr || main == form;
}

void TPlacementPlatform::MinimizeApplication(QWidget* form)
{
    QPointer<QWidget> guarded(form);
    QTimer::singleShot(0, form, [guarded] {
        if (guarded)
            guarded->setWindowState((guarded->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    });
}

void SetApplicationMainWindow(QWidget* window)
{
    MainWindow() = window;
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

int TFormPlacement::ShowCmdOf(const QWidget* form)
{
    const Qt::WindowStates state = form->windowState();
    if (state & Qt::WindowMinimized)
        return SW_SHOWMINIMIZED;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return SW_SHOWMAXIMIZED;
    return SW_SHOWNORMAL;
}

QRect TFormPlacement::NormalRectOf(const QWidget* form)
{
    const QRect normal = form->normalGeometry();
    return normal.isValid() ? normal : form->geometry();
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
                               .arg(qint64(r.left()) + r.width()).arg(qint64(r.top()) + r.height()));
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
        const qint64 left = Field(fields, 1, current.left());
        const qint64 top = Field(fields, 2, current.top());
        const qint64 right = Field(fields, 3, left + current.width());
        const qint64 bottom = Field(fields, 4, top + current.height());
        // A rectangle no screen can hold (a damaged or hand-edited file) is refused whole.
        const bool fits = OnScreen(left) && OnScreen(top) && OnScreen(right) && OnScreen(bottom)
            && OnScreen(right - left) && OnScreen(bottom - top);
        const int pixelsPerInch = platform.PixelsPerInch(FForm);
        if (ini.ReadInteger(FSection, QStringLiteral("PixelsPerInch"), pixelsPerInch) == pixelsPerInch
            && fits && right > left && bottom > top) {
            // The rectangle is the normal one: it is set in the normal state, also on a
            // hidden window (which stays hidden), and the state follows below. A hidden
            // maximised window would otherwise show maximised whatever the saved state,
            // and forget the rectangle once restored.
            if (currentState & (Qt::WindowMinimized | Qt::WindowMaximized))
                FForm->setWindowState(currentState & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            const QRect saved(int(left), int(top), int(right - left), int(bottom - top));
            FForm->setGeometry(KeptWithin(saved, platform.AvailableGeometry(saved)));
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
