// The tree's side of its header: header event dispatchers, the column-resize reaction, and the window
// lifecycle steps the header follows (creation, size, font, colour and reading-order changes).
#include "treegrid/base_lazy_tree.h"
#include "platform/event_guard.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>
#include <exception>


// Passes changes between a tree and its header in both directions. Qt's show, resize and change
// events run into steps that tell the header about a new window, size, font or layout direction,
// while header events come back through the Do... methods, which call the application's handler if
// one is set. FWindowCreated holds size handling back until the first show has prepared the
// header, and tsSizing keeps size handling from running inside itself.
void TBaseLazyTree::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    FHeader->ParentColorChanged();
    Invalidate();
}

TBiDiMode TBaseLazyTree::BiDiMode() const
{
    return layoutDirection() == Qt::RightToLeft ? bdRightToLeft : bdLeftToRight;
}

// ---------------------------------------------------------------- header dispatchers

void TBaseLazyTree::DoColumnResize(TColumnIndex column)
{
    if (FHeader->TreeLoading() || !HasWindow())
        return;
    // Heights measured at the old width no longer hold for wrapped text, so multiline nodes lose
    // their measured mark. The walk visits initialized nodes only and creates none.
    for (PLazyNode node = GetFirstInitialized(); node; node = GetNextInitialized(node))
        if (node->States.Contains(vsMultiline))
            node->States -= TLazyNodeStates(vsHeightMeasured);
    UpdateHorizontalScrollBar(false);
    if (FHeader->IsValidColumn(column)) {
        // With spanning on, a cell can reach over its neighbours, so a change in one column may
        // alter cells to its left as well and the whole tree is repainted.
        if (TreeOptions().AutoOptions().Contains(toAutoSpanColumns)) {
            Invalidate();
        } else if (FUpdateCount == 0) {
            const TLazyTreeColumn* c = FHeader->Columns().Items(column);
            // Columns right of the changed one move too, so the area runs from its left edge to
            // the window's right edge. A column at 300 scrolled by 120 starts at 180; scrolled by
            // 400 it would start at -100 and is cut to 0. Fixed columns ignore the scroll offset.
            int left = c->GetRect().left();
            if (!c->Options().Contains(coFixed))
                left -= FEffectiveOffsetX;
            left = std::max(0, left);
            FWindow->Invalidate(QRect(left, 0, std::max(1, ClientWidth() - left), std::max(1, ClientHeight())));
        }
        FHeader->Invalidate(column, true);
    } else {
        Invalidate();
    }
    if (FHeader->States().Contains(hsColumnWidthTracking))
        FWindow->UpdateNow();
    // The handler is held back while hsResizing is set, although the repainting above still
    // happens.
    if (!FHeader->States().Contains(hsResizing) && OnColumnResize)
        OnColumnResize(FHeader.get(), column);
}

void TBaseLazyTree::DoColumnClick(TColumnIndex column, Qt::KeyboardModifiers shift)
{
    if (OnColumnClick)
        OnColumnClick(this, column, shift);
}

void TBaseLazyTree::DoColumnDblClick(TColumnIndex column, Qt::KeyboardModifiers shift)
{
    if (OnColumnDblClick)
        OnColumnDblClick(this, column, shift);
}

void TBaseLazyTree::DoHeaderClick(const TLTHeaderHitInfo& hitInfo)
{
    if (OnHeaderClick)
        OnHeaderClick(FHeader.get(), hitInfo);
}

void TBaseLazyTree::DoHeaderDblClick(const TLTHeaderHitInfo& hitInfo)
{
    if (OnHeaderDblClick)
        OnHeaderDblClick(FHeader.get(), hitInfo);
}

bool TBaseLazyTree::DoHeaderDragging(TColumnIndex column)
{
    // Dragging is permitted unless a handler clears the flag.
    bool allowed = true;
    if (OnHeaderDragging)
        OnHeaderDragging(FHeader.get(), column, allowed);
    return allowed;
}

void TBaseLazyTree::DoHeaderDragged(TColumnIndex column, TColumnPosition oldPosition)
{
    if (OnHeaderDragged)
        OnHeaderDragged(FHeader.get(), column, oldPosition);
}

void TBaseLazyTree::DoHeaderDraggedOut(TColumnIndex column, QPoint dropPosition)
{
    if (OnHeaderDraggedOut)
        OnHeaderDraggedOut(FHeader.get(), column, dropPosition);
}

QMenu* TBaseLazyTree::DoGetPopupMenu(PLazyNode node, TColumnIndex column, QPoint position)
{
    // Stays null unless a handler supplies a menu, so callers must expect null.
    QMenu* menu = nullptr;
    bool askParent = true;
    if (OnGetPopupMenu)
        OnGetPopupMenu(this, node, column, position, askParent, menu);
    return menu;
}

void TBaseLazyTree::MainColumnChanged()
{
    CancelEditNode();
}

// ---------------------------------------------------------------- window lifecycle

void TBaseLazyTree::WindowCreated()
{
    // Qt sends a show event each time the widget is shown; only the first one with a window gets
    // past this test.
    if (FWindowCreated || !HasWindow())
        return;
    // Must be set before the last step, because HandleSizeChange returns at once while it is
    // false.
    FWindowCreated = true;
    if (FHeader->States().Contains(hsNeedScaling))
        FHeader->ApplyFixedAreaConstraints();
    if (FHeader->Options().Contains(hoAutoResize))
        FHeader->Columns().FitAutoSizeColumn(false);
    UpdateScrollBars(true);
    FHeader->RecalculateHeader();
    // The window's first size: the header records the width that later changes are measured from.
    HandleSizeChange();
}

void TBaseLazyTree::HandleSizeChange()
{
    // Changing scroll bars can resize the viewport and bring another resize event while this one
    // is still running; tsSizing turns that nested call away.
    if (!FWindowCreated || !HasWindow() || FStates.Contains(tsSizing) || FStates.Contains(tsWindowCreating)
        || ClientHeight() < 1)
        return;
    DoStateChange({tsSizing});
    try {
        FHeader->HandleResize();
        UpdateScrollBars(true);
    } catch (...) {
        // The mark has to go on failure too, or every later size change would be ignored.
        DoStateChange({}, {tsSizing});
        throw;
    }
    DoStateChange({}, {tsSizing});
}

void TBaseLazyTree::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    Guarded("Tree window creation", [this] { WindowCreated(); });
}

void TBaseLazyTree::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Guarded("Tree resize", [this] { HandleSizeChange(); });
}

void TBaseLazyTree::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    Guarded("Tree change", [this, event] {
        switch (event->type()) {
        case QEvent::FontChange:
            FHeader->ParentFontChanged();
            Invalidate();
            break;
        case QEvent::LayoutDirectionChange:
            FHeader->ParentBiDiModeChanged();
            // By the time this event arrives layoutDirection already has its new value, so
            // BiDiMode gives the new order: true is passed for right to left.
            if (TreeOptions().AutoOptions().Contains(toAutoBidiColumnOrdering))
                FHeader->Columns().ResetColumnOrder(BiDiMode() != bdLeftToRight);
            FHeader->Invalidate();
            break;
        default:
            break;
        }
    });
}
