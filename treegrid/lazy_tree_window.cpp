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

namespace {

// A horizontal bar drawn right to left has its minimum at its right end.
bool StartsRight(const QScrollBar& bar)
{
    return bar.orientation() == Qt::Horizontal && bar.isRightToLeft() != bar.invertedAppearance();
}

// The bar's value for a distance of its thumb from the left (or top) end of its groove, and back.
int ValueForTrack(const QScrollBar& bar, int track)
{
    return StartsRight(bar) ? bar.maximum() + bar.minimum() - track : track;
}

// A wheel turned down over a horizontal bar moves its thumb to the right, as it moves the view over the rows, also
// when the bar starts at its right end (the toolkit's bars take a wheel turned down towards their maximum).
void WheelAsOverTheRows(QScrollBar& bar)
{
    bar.setInvertedControls(!StartsRight(bar));
}

} // namespace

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
    bar->setValue(ValueForTrack(*bar, position));
    if (orientation == Qt::Horizontal)
        WheelAsOverTheRows(*bar);
    bar->setEnabled(enabled);
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (orientation == Qt::Vertical)
        FTree->setVerticalScrollBarPolicy(policy);
    else
        FTree->setHorizontalScrollBarPolicy(policy);
    return ValueForTrack(*bar, bar->value());
}

void TLazyTreeWindow::SetLineSteps(int horizontal, int vertical)
{
    FTree->horizontalScrollBar()->setSingleStep(horizontal);
    FTree->verticalScrollBar()->setSingleStep(vertical);
}

void TLazyTreeWindow::SetScrollPositions(int x, int y)
{
    QScrollBar* horizontal = FTree->horizontalScrollBar();
    horizontal->setValue(ValueForTrack(*horizontal, x));
    WheelAsOverTheRows(*horizontal);
    FTree->verticalScrollBar()->setValue(y);
}

QPoint TLazyTreeWindow::TrackPositions() const
{
    const QScrollBar* horizontal = FTree->horizontalScrollBar();
    return {ValueForTrack(*horizontal, horizontal->value()), FTree->verticalScrollBar()->value()};
}
