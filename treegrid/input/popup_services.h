// Popup menus at a screen point, replaceable so tests never block.
#pragma once

#include <QPoint>
#include <functional>

class QMenu;

// Shows a menu at a screen point without waiting for it (QMenu::popup unless a presenter is set).
void PopupMenuAt(QMenu* menu, QPoint globalPos);
using TMenuPresenter = std::function<void(QMenu* menu, QPoint globalPos)>;
// Puts a presenter in place (an empty one restores the default) and answers the one it replaces.
TMenuPresenter SetMenuPresenter(TMenuPresenter presenter);
