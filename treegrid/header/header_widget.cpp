#include "treegrid/header/header_widget.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/string_tree/lazy_tree_hint_window.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

TLTHeaderWidget::TLTHeaderWidget(TBaseLazyTree* tree) : QWidget(tree), FTree(tree)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLTHeaderWidget::paintEvent(QPaintEvent*)
{
    Guarded("Header painting", [&] {
        QPainter painter(this);
        TCanvas canvas(&painter);
        canvas.SetTextBackend(FTree->TextBackend());
        // The header is composed whole (its cells run from its left edge) and copied in one block.
        FTree->Header()->Columns().PaintHeader(canvas, rect(), -FTree->EffectiveOffsetX());
    });
}

void TLTHeaderWidget::Forward(QMouseEvent* event)
{
    QWidget* client = FTree->viewport();
    const QPointF local(event->position().x(), event->position().y() - height());
    QMouseEvent moved(event->type(), local, client->mapToGlobal(local), event->button(), event->buttons(),
                      event->modifiers());
    QCoreApplication::sendEvent(client, &moved);
    event->setAccepted(moved.isAccepted());
}

void TLTHeaderWidget::mousePressEvent(QMouseEvent* event)
{
    Guarded("Header mouse input", [&] { Forward(event); });
}

void TLTHeaderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded("Header mouse input", [&] { Forward(event); });
}

void TLTHeaderWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guarded("Header mouse input", [&] { Forward(event); });
}

void TLTHeaderWidget::mouseMoveEvent(QMouseEvent* event)
{
    Guarded("Header mouse input", [&] {
        // The tree's handling of the move may run a loop in which a window closes and takes the tree with it.
        const QPointer<TBaseLazyTree> tree(FTree);
        Forward(event);
        if (!tree)
            return;
        const QPoint client(event->position().toPoint() - QPoint(0, height()));
        // A shown hint goes once the mouse leaves the column it is about.
        if (FTree->TreeStates().Contains(tsHint) && !FTree->LastHintRect().contains(client))
            FTree->CancelHint();
        // While no hint is shown a column's hint comes at once, without the resting pause.
        if (FTree->Header()->Options().Contains(hoShowHint) && event->buttons() == Qt::NoButton
            && !FTree->HintWindow()->isVisible())
            RequestHint(event->position().toPoint());
    });
}

bool TLTHeaderWidget::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    Guarded("Header hint", [&] { RequestHint(static_cast<QHelpEvent*>(event)->pos()); });
    return true;
}

void TLTHeaderWidget::RequestHint(QPoint pos)
{
    // The strip lies above the tree's client area, whose coordinates the hint decision takes.
    const QPoint client(pos.x(), pos.y() - height());
    QHelpEvent help(QEvent::ToolTip, client, mapToGlobal(pos));
    FTree->HandleToolTip(&help);
}

QRect TLTHeaderWidget::ColumnHintRect(int column) const
{
    // The bounds are those of the column as shown: scrolled (unless fixed) and placed for the reading direction; a
    // scrolled column passes under the fixed ones.
    const TLazyTreeColumns& columns = FTree->Header()->Columns();
    int left = 0, right = 0;
    columns.GetColumnBounds(column, left, right);
    if (columns.IsValidColumn(column) && !columns[column]->Options().Contains(coFixed))
        left = std::max(left, FTree->GetRTLOffset() + columns.GetVisibleFixedWidth());
    return QRect(left, 0, std::max(0, right - left), height());
}
