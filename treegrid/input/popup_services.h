// Popup menus at a screen point and the warning beep, both replaceable so tests never block or sound.
#pragma once

#include <QPoint>
#include <functional>

class QMenu;

// Shows a menu at a screen point without waiting for it (QMenu::popup unless a presenter is set).
void PopupMenuAt(QMenu* menu, QPoint globalPos);
using TMenuPresenter = std::function<void(QMenu* menu, QPoint globalPos)>;
// Puts a presenter in place (an empty one restores the default) and answers the one it replaces.
TMenuPresenter SetMenuPresenter(TMenuPresenter presenter);

// The system's warning sound (the application's beep unless a sink is set).
void SystemBeep();
std::function<void()> SetBeepSink(std::function<void()> sink);
