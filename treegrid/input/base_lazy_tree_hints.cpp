// The tree's hint decision: whether a hint or a tooltip shows for the cursor, for which cell, and where.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/string_tree/lazy_draw_tree.h"
#include "treegrid/string_tree/lazy_tree_hint_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>

#include <algorithm>

// Answers each tooltip request with a hint window for a cell or a header column, with the
// control's own tooltip, or with nothing. HandleToolTip makes the decision, fills FHintData and
// goes through ShowHintWindow; CancelHint undoes all of it. The state tsHint and FLastHintRect
// belong together: while both cover the cursor, further requests change nothing, so each path that
// shows no cell or column hint must reset them through CancelHint.
TLTHintMode TBaseLazyTree::HintMode() const { return FImpl->FHintMode; }

void TBaseLazyTree::SetHintMode(TLTHintMode value) { FImpl->FHintMode = value; }

THintAnimationType TBaseLazyTree::HintAnimation() const { return FImpl->FHintAnimation; }

void TBaseLazyTree::SetHintAnimation(THintAnimationType value) { FImpl->FHintAnimation = value; }

bool TBaseLazyTree::ShowHint() const { return FImpl->FShowHint; }

void TBaseLazyTree::SetShowHint(bool value) { FImpl->FShowHint = value; }

QRect TBaseLazyTree::LastHintRect() const { return FImpl->FLastHintRect; }

// Resolves hatSystemDefault to a concrete kind; an explicit setting wins over the desktop's. With
// tooltip animation on and fading off, for example, the answer is hatSlide.
THintAnimationType TBaseLazyTree::GetHintAnimationType() const
{
    if (FImpl->FHintAnimation != hatSystemDefault)
        return FImpl->FHintAnimation;
    if (!QApplication::isEffectEnabled(Qt::UI_AnimateTooltip))
        return hatNone;
    return QApplication::isEffectEnabled(Qt::UI_FadeTooltip) ? hatFade : hatSlide;
}

void TBaseLazyTree::StopHintAnimation()
{
    // Only the state flag is dropped here; the hint window itself is not touched.
    DoStateChange({}, {tsInAnimation});
}

// Works with or without a hint on show. Emptying FLastHintRect lets the next request for the same
// cell be decided afresh.
void TBaseLazyTree::CancelHint()
{
    TImpl& d = *FImpl;
    d.FLastHintRect = QRect();
    d.FHintData = TLTHintData();
    if (d.FStates.Contains(tsHint))
        DoStateChange({}, {tsHint});
    HideHintWindow();
}

QString TBaseLazyTree::DoGetNodeHint(PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle& lineBreakStyle)
{
    lineBreakStyle = hlbDefault;
    return toolTip();
}

QString TBaseLazyTree::DoGetNodeTooltip(PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle& lineBreakStyle)
{
    lineBreakStyle = hlbDefault;
    return toolTip();
}

// Created on first use and owned by the tree. HideHintWindow reads the field directly, so hiding
// never creates a window.
TLazyTreeHintWindow* TBaseLazyTree::HintWindow()
{
    if (!FImpl->FHintWindow)
        FImpl->FHintWindow = std::make_unique<TLazyTreeHintWindow>(this);
    return FImpl->FHintWindow.get();
}

// Answers false and shows nothing when the computed size is empty; the caller then has to cancel
// the hint.
bool TBaseLazyTree::ShowHintWindow(const TLTHintData& data, QPoint globalPos)
{
    TLazyTreeHintWindow* window = HintWindow();
    const QRect size = window->CalcHintRect(viewport()->width(), data);
    if (size.isEmpty())
        return false;
    // A tooltip's size has its top-left at (-1, -1), which puts its text exactly over the cell's text.
    window->ActivateHint(QRect(globalPos + size.topLeft(), size.size()));
    return true;
}

void TBaseLazyTree::HideHintWindow()
{
    if (FImpl->FHintWindow)
        FImpl->FHintWindow->hide();
    QToolTip::hideText();
}

void TBaseLazyTree::HandleToolTip(QHelpEvent* event)
{
    TImpl& d = *FImpl;
    const QPoint p = event->pos();
    event->accept();
    // The hint shown stays while the cursor is within its cell.
    if (d.FStates.Contains(tsHint) && d.FLastHintRect.contains(p))
        return;
    THitInfo hitInfo;
    GetHitTestInfoAt(p.x(), p.y(), true, hitInfo);
    // During an edit, hints show for nodes other than the focused one; otherwise the window must
    // be active or the tree focused.
    const bool mayShow = d.FStates.Contains(tsEditing) ? hitInfo.HitNode != d.FFocusedNode
                                                       : window()->isActiveWindow() || hasFocus();
    if (!d.FShowHint || !mayShow || QWidget::mouseGrabber() || Dragging() || IsMouseSelecting()
        || d.FStates.Intersects({tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown, tsScrolling})
        || !d.Header().States().Empty()) {
        CancelHint();
        return;
    }
    // The hint window's animation processes events, and a window closed meanwhile may take the tree with it.
    const QPointer<TBaseLazyTree> alive(this);
    // Nothing of the tree, nor d, which refers into it, may be touched after ShowHintWindow until
    // alive is checked.
    auto show = [&](const QRect& cursorRect, QPoint hintPos) {
        d.FLastHintRect = cursorRect;
        const bool shown = ShowHintWindow(d.FHintData, viewport()->mapToGlobal(hintPos));
        if (!alive)
            return;
        if (shown)
            DoStateChange({tsHint});
        else
            CancelHint();
    };
    TLTHeader& header = d.Header();
    TLazyTreeColumns& columns = header.Columns();
    // Over the header the hints are the columns' own texts, shown below the header for as long as the mouse stays
    // over the column where it is shown.
    if (header.Options().Contains(hoShowHint) && columns.Count() > 0 && header.InHeader(p)) {
        // Client points over the header have a negative y, so the height is added: with a header
        // 24 high, y = -10 becomes 14.
        const TColumnIndex column = columns.ColumnFromPosition(QPoint(p.x(), p.y() + header.Height()));
        if (!columns.IsValidColumn(column) || QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)
            || columns[column]->Hint().isEmpty()) {
            CancelHint();
            return;
        }
        d.FHintData = TLTHintData();
        d.FHintData.Tree = this;
        d.FHintData.Column = column;
        d.FHintData.DefaultHint = columns[column]->Hint();
        // The rectangle goes back to client coordinates, where FLastHintRect is compared with the
        // cursor. The hint starts 2 pixels into the client area.
        show(d.FHeaderWidget->ColumnHintRect(column).translated(0, -header.Height()), QPoint(p.x(), 2));
        return;
    }
    auto showDefault = [&] {
        // Must come first: CancelHint also hides the QToolTip that is shown next.
        CancelHint();
        if (!toolTip().isEmpty())
            QToolTip::showText(event->globalPos(), toolTip(), viewport());
    };
    PLazyNode node = hitInfo.HitNode;
    const TColumnIndex column = hitInfo.HitColumn;
    // Away from a cell, hmHintAndDefault falls back to the control's tooltip, while hmHint and
    // hmTooltip show nothing.
    if (d.FHintMode == hmDefault || !node || column == InvalidColumn) {
        if (d.FHintMode == hmDefault || d.FHintMode == hmHintAndDefault)
            showDefault();
        else
            CancelHint();
        return;
    }
    // The owner-drawn tree shows a node's hint only in the size it gives it.
    QRect hintSize;
    if (auto* drawTree = dynamic_cast<TCustomLazyDrawTree*>(this)) {
        drawTree->DoGetHintSize(node, column, hintSize);
        if (hintSize.isEmpty()) {
            CancelHint();
            return;
        }
    }

    // The cell's horizontal bounds where it is shown (the whole client without columns); with spanning, the empty
    // cells after it belong to it as painting spans them (left-to-right cells only).
    int cellLeft = 0;
    int cellRight = ClientWidth();
    if (columns.IsValidColumn(column)) {
        columns.GetColumnBounds(column, cellLeft, cellRight);
        if (TreeOptions().AutoOptions().Contains(toAutoSpanColumns) && columns[column]->BiDiMode() == bdLeftToRight)
            for (TColumnIndex next = columns.GetNextVisibleColumn(column);
                 next >= 0 && columns[next]->BiDiMode() == bdLeftToRight && DoGetCellIsEmpty(node, next);
                 next = columns.GetNextVisibleColumn(next)) {
                // Only the right bound grows. A cell at 100 to 180 followed by an empty one at 180
                // to 260 ends up as 100 to 260.
                int left = 0;
                columns.GetColumnBounds(next, left, cellRight);
            }
    }
    QRect cursorRect;
    QPoint hintPos;
    if (d.FHintMode == hmTooltip) {
        if (!node->States.Contains(vsMultiline)) {
            const QRect r = GetDisplayRect(node, column, true, true);
            const QPoint margin = DoGetCellContentMargin(node, column, ccmtBottomRightOnly);
            // Computed from x and width because QRect::right() is one less than their sum.
            const int right = r.x() + r.width();
            const int bottom = r.y() + r.height();
            // The text may reach beyond its cell, so the point must lie within both.
            const bool inside = r.contains(p) && p.x() >= cellLeft && p.x() < cellRight;
            // With a cell from 0 to 100 in a wider client, text ending at 98 with a margin of 2
            // gives 100 > 99 and is cut; text ending at 97 is not. Rows partly scrolled out at the
            // top or bottom count as cut too.
            const bool cut = right + margin.x() > std::min(cellRight - 1, ClientWidth()) || r.left() < std::max(cellLeft, 0)
                             || bottom + margin.y() > ClientHeight() || r.top() < 0;
            if (!inside || !cut) {
                CancelHint();
                return;
            }
            cursorRect = r;
        } else {
            // A multiline node gets its tooltip anywhere on the label, whether its text is cut or
            // not.
            if (!hitInfo.HitPositions.Contains(hiOnItemLabel)) {
                CancelHint();
                return;
            }
            cursorRect = GetDisplayRect(node, column, true);
        }
        hintPos = cursorRect.topLeft();
    } else {
        // The whole cell keeps the hint, not just its text. For a row from 40 to 59, bottom() is
        // 59 and the hint starts at 62, leaving a gap of 2 pixels.
        const QRect row = GetDisplayRect(node, NoColumn, false);
        cursorRect = QRect(QPoint(cellLeft, row.top()), QPoint(cellRight - 1, row.bottom()));
        hintPos = QPoint(p.x(), cursorRect.bottom() + 1 + 2);
    }
    d.FHintData = TLTHintData();
    d.FHintData.Tree = this;
    d.FHintData.Node = node;
    d.FHintData.Column = column;
    d.FHintData.HintRect = hintSize;
    // Stays the last step, since the tree may be gone when it returns.
    show(cursorRect, hintPos);
}
