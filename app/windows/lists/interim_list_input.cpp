/*
 * Gives a tree basic mouse and key handling by watching its events and acting a moment later. The
 * filter picks an action from an event and takes a snapshot of focus, selection and sort. A zero
 * timer then takes a second snapshot and runs the action if the two are equal. Row presses and
 * keys change the tree directly, while header clicks are passed to the tree's own click routine.
 */
#include "app/windows/lists/interim_list_input.h"

#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

TInterimListInput::TInterimListInput(TBaseLazyTree* tree) : QObject(tree), FTree(tree)
{
    tree->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
}

TInterimListInput::TState TInterimListInput::State() const
{
    return {FTree->FocusedNode(), FTree->SelectedCount(), FTree->GetFirstSelected(), FTree->Header()->SortColumn(),
            static_cast<int>(FTree->Header()->SortDirection())};
}

bool TInterimListInput::eventFilter(QObject* watched, QEvent* event)
{
    Guarded("interim list input", [&] {
        std::function<void()> action;
        if (watched == FTree->viewport() && event->type() == QEvent::MouseButtonPress) {
            // What the action needs is copied out here, as the event object is gone when the timer
            // fires.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            const Qt::MouseButton button = mouse->button();
            const Qt::KeyboardModifiers modifiers = mouse->modifiers();
            if (at.y() >= 0 && (button == Qt::LeftButton || button == Qt::RightButton))
                action = [=, this] { RowPress(at, button, modifiers); };
        } else if (watched == FTree->viewport() && event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if (at.y() < 0 && mouse->button() == Qt::LeftButton)
                action = [=, this] { HeaderClick(at); };
        } else if (watched == FTree && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End)
                action = [=, this] { Key(key); };
        }
        if (!action)
            return;
        // Filters run before the tree gets the event, so this is the state before its answer.
        const TState before = State();
        // Fires once control is back in the event loop, after the tree has had the event. With
        // this as context the timer is dropped if the filter dies first, along with the tree, its
        // parent. The outer Guarded has returned by then, hence the inner one.
        QTimer::singleShot(0, this, [this, before, action] {
            Guarded("interim list input", [&] {
                if (State() == before)
                    action();
            });
        });
    });
    return QObject::eventFilter(watched, event);
}

void TInterimListInput::RowPress(QPoint position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    PLazyNode node = FTree->GetNodeAt(position.x(), position.y());
    if (!node)
        return;
    const bool multi = FTree->TreeOptions().SelectionOptions().Contains(toMultiSelect);
    // A right press inside the selection keeps all of it; outside, the pressed row replaces it.
    if (button == Qt::RightButton) {
        if (!FTree->Selected(node)) {
            FTree->ClearSelection();
            FTree->SetSelected(node, true);
        }
        FTree->SetFocusedNode(node);
        return;
    }
    if (multi && modifiers.testFlag(Qt::ControlModifier)) {
        FTree->SetSelected(node, !FTree->Selected(node));
    } else if (multi && modifiers.testFlag(Qt::ShiftModifier) && FTree->FocusedNode()) {
        PLazyNode from = FTree->FocusedNode();
        // The range can run either way: with focus on row 5 and a press on row 2, 5 <= 2 is false
        // and the walk goes back through 4 and 3 to 2.
        const bool down = FTree->AbsoluteIndex(from) <= FTree->AbsoluteIndex(node);
        FTree->ClearSelection();
        for (PLazyNode n = from;; n = down ? FTree->GetNext(n) : FTree->GetPrevious(n)) {
            FTree->SetSelected(n, true);
            if (n == node || !n)
                break;
        }
    } else {
        FTree->ClearSelection();
        FTree->SetSelected(node, true);
    }
    FTree->SetFocusedNode(node);
    FTree->ScrollIntoView(node, false);
}

void TInterimListInput::HeaderClick(QPoint position)
{
    TLTHeader* header = FTree->Header();
    // Adding the header height turns the negative y into header coordinates: with a height of 25,
    // y = -10 becomes 15.
    const TColumnIndex column = header->Columns().ColumnFromPosition(QPoint(position.x(), position.y() + header->Height()));
    if (!header->IsValidColumn(column) || !header->Columns().Items(column)->Options().Contains(coAllowClick))
        return;
    TLTHeaderHitInfo hit;
    hit.X = position.x();
    hit.Y = position.y() + header->Height();
    hit.Column = column;
    hit.Button = Qt::LeftButton;
    hit.HitPosition = {hhiOnColumn};
    FTree->DoHeaderClick(hit);
}

void TInterimListInput::Key(int key)
{
    // Without a focused row, Up and Down both start at the first row.
    PLazyNode from = FTree->FocusedNode();
    PLazyNode to = nullptr;
    switch (key) {
    case Qt::Key_Up: to = from ? FTree->GetPrevious(from) : FTree->GetFirst(); break;
    case Qt::Key_Down: to = from ? FTree->GetNext(from) : FTree->GetFirst(); break;
    case Qt::Key_Home: to = FTree->GetFirst(); break;
    default: to = FTree->GetLast(); break;
    }
    if (!to)
        return;
    FTree->ClearSelection();
    FTree->SetSelected(to, true);
    FTree->SetFocusedNode(to);
    FTree->ScrollIntoView(to, false);
}
