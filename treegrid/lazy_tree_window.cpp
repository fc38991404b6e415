#include "treegrid/lazy_tree_window.h"

#include "treegrid/base_lazy_tree.h"

#include "platform/text/text_backend.h"

#include <QScrollBar>

#include <algorithm>

bool TLazyTreeWindow::HasWindow() const
{
    return FTree->testAttribute(Qt::WA_WState_Created);
}

QSize TLazyTreeWindow::ClientSize() const
{
    return FTree->viewport()->size();
}

int TLazyTreeWindow::HorizontalScrollBarHeight() const
{
    return FTree->horizontalScrollBar()->sizeHint().height();
}

int TLazyTreeWindow::FontHeight() const
{
    return DefaultTextBackend().Metrics(TFont::FromQFont(FTree->font(), FTree->logicalDpiY())).Height;
}

void TLazyTreeWindow::Invalidate(const QRect& rect)
{
    if (rect.isEmpty())
        FTree->viewport()->update();
    else
        FTree->viewport()->update(rect);
}

void TLazyTreeWindow::UpdateNow()
{
    FTree->viewport()->repaint();
}

void TLazyTreeWindow::InvalidateHeader(const QRect& rect)
{
    if (QWidget* strip = FTree->HeaderWidget())
        strip->update(rect);
}

void TLazyTreeWindow::ShowAnimationFrame(const QImage&)
{
    // The tree's paint handler shows the frame while the animation holds it.
    FTree->viewport()->repaint();
}

bool TLazyTreeWindow::Focused() const
{
    return FTree->hasFocus();
}

void TLazyTreeWindow::SetRedraw(bool on)
{
    FTree->viewport()->setUpdatesEnabled(on);
}

int TLazyTreeWindow::SetScrollBar(Qt::Orientation orientation, int maximum, int page, int position, bool visible,
                                  bool enabled)
{
    QScrollBar* bar = orientation == Qt::Vertical ? FTree->verticalScrollBar() : FTree->horizontalScrollBar();
    const int range = std::max(0, maximum - page);
    bar->setRange(0, range);
    bar->setPageStep(page);
    // The arrows scroll by the tree's increments.
    bar->setSingleStep(orientation == Qt::Vertical ? FTree->ScrollBarOptions().VerticalIncrement()
                                                   : FTree->ScrollBarOptions().HorizontalIncrement());
    bar->setValue(position);
    bar->setEnabled(enabled);
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (orientation == Qt::Vertical)
        FTree->setVerticalScrollBarPolicy(policy);
    else
        FTree->setHorizontalScrollBarPolicy(policy);
    return bar->value();
}

void TLazyTreeWindow::SetScrollPositions(int x, int y)
{
    FTree->horizontalScrollBar()->setValue(x);
    FTree->verticalScrollBar()->setValue(y);
}
