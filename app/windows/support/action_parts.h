// Commands as actions: caption, shortcut, hint and picture, run through the event guard.
#pragma once

#include "app/windows/support/program_images.h"

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QWidget;

// What an action shows; Image -1 for none.
struct TActionSpec
{
    QString Name;
    QString Caption;
    QKeySequence Shortcut;
    QString Hint;
    int Image = -1;
};

// An action of owner (its shortcut works wherever the focus is inside owner) that runs onTrigger
// guarded.
QAction* MakeAction(QWidget* owner, const TActionSpec& spec, std::function<void()> onTrigger);
