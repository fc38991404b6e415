// Mouse presses and double clicks on a list's rows area, reported to its window before the list sees them.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class TBaseLazyTree;

// Installed on the tree's client area; the events still reach the tree afterwards. Presses on the
// header strip are not reported.
class TTreeMouseHook : public QObject
{
public:
    explicit TTreeMouseHook(TBaseLazyTree* tree);

    // Client coordinates of the tree.
    std::function<void(QPoint position, Qt::MouseButton button)> OnPress;
    std::function<void(QPoint position)> OnDoubleClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
