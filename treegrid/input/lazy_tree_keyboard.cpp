// Keys on a tree: focus and selection moves, scrolling, expansion, check boxes, editing and search input.
#include "treegrid/input/lazy_tree_input.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include "platform/application_help.h"

#include <QKeyEvent>

#include <algorithm>

// Turns key events into focus moves, scrolling, expansion, check box presses, editing and search
// input. KeyDown lets the key action handler change or stop a key, then sends it to NavigationKey
// or OtherKey. NavigationKey only moves focus, column or offsets; KeyDown compares the focus
// before and after and adjusts the selection itself. A key meant for the search sets
// tsIncrementalSearchPending, which KeyDown consumes at the end. A check box press spans two
// events: FCheckNode and FPendingCheckState hold it from PressCheckBox until KeyUp applies it or
// ReleaseKeyCheck drops it.
TTreeKey TreeKeyFromQt(int qtKey)
{
    struct TEntry
    {
        int Qt;
        TTreeKey Key;
    };
    // Tab and Backtab share one tree key, so the direction is carried by Shift alone. Enter and
    // Return have no entry and come out as tkOther.
    static constexpr TEntry table[] = {
        {Qt::Key_Backspace, tkBack}, {Qt::Key_Tab, tkTab},         {Qt::Key_Backtab, tkTab},
        {Qt::Key_PageUp, tkPrior},   {Qt::Key_PageDown, tkNext},   {Qt::Key_End, tkEnd},
        {Qt::Key_Home, tkHome},      {Qt::Key_Left, tkLeft},       {Qt::Key_Up, tkUp},
        {Qt::Key_Right, tkRight},    {Qt::Key_Down, tkDown},       {Qt::Key_Asterisk, tkMultiply},
        {Qt::Key_Plus, tkAdd},       {Qt::Key_Minus, tkSubtract},  {Qt::Key_Slash, tkDivide},
        {Qt::Key_A, tkA},            {Qt::Key_Escape, tkEscape},   {Qt::Key_Space, tkSpace},
        {Qt::Key_Menu, tkApps},      {Qt::Key_F1, tkF1},           {Qt::Key_F2, tkF2},
    };
    for (const TEntry& e : table)
        if (e.Qt == qtKey)
            return e.Key;
    return tkOther;
}

namespace {

// Depends on the order of TTreeKey, where the keys from tkBack to tkDown stand together. A key
// inserted between them becomes a navigation key.
bool IsNavigationKey(TTreeKey key)
{
    return key >= tkBack && key <= tkDown;
}

// Used as a mask: comparing the masked modifiers with it tests that both keys are held, whatever
// Alt does.
const Qt::KeyboardModifiers ShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

} // namespace

// States not listed end up as csMixedNormal. Normal states map to themselves, so a second call
// changes nothing.
TCheckState ReleasedCheckState(TCheckState state)
{
    switch (state) {
    case csUncheckedNormal:
    case csUncheckedPressed: return csUncheckedNormal;
    case csCheckedNormal:
    case csCheckedPressed: return csCheckedNormal;
    default: return csMixedNormal;
    }
}

// The counterpart of ReleasedCheckState: it changes only the look and keeps unchecked, checked or
// mixed as it was.
TCheckState PressedCheckState(TCheckState state)
{
    switch (state) {
    case csUncheckedNormal:
    case csUncheckedPressed: return csUncheckedPressed;
    case csCheckedNormal:
    case csCheckedPressed: return csCheckedPressed;
    default: return csMixedPressed;
    }
}

void TLazyTreeInput::KeyDown(QKeyEvent* event)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    int qtKey = event->key();
    // Other modifiers, such as the keypad flag, are dropped; otherwise the comparisons with
    // Qt::NoModifier would fail for keypad arrows.
    Qt::KeyboardModifiers shift = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Qt reports Shift+Tab as Backtab; it is turned back into Tab with Shift before the handler
    // sees it.
    if (qtKey == Qt::Key_Backtab) {
        qtKey = Qt::Key_Tab;
        shift |= Qt::ShiftModifier;
    }
    // Everything below uses the key and modifiers as the handler leaves them, except
    // event->text(), which stays that of the original key.
    if (!FTree.DoKeyAction(qtKey, shift))
        return;
    const TTreeKey key = TreeKeyFromQt(qtKey);
    // Any other key pressed while the space bar holds down a check box calls the check off before
    // doing its own work.
    if (key != tkSpace && d.FStates.Contains(tsKeyCheckPending))
        ReleaseKeyCheck();

    if (IsNavigationKey(key)) {
        const TLTSelectionOptions selection = FTree.TreeOptions().SelectionOptions();
        const bool multiSelect = selection.Contains(toMultiSelect);
        const bool handleMultiSelect = shift.testFlag(Qt::ShiftModifier) && multiSelect
                                       && !d.FStates.Contains(tsEditing);
        const bool actAsGrid = FTree.TreeOptions().MiscOptions().Contains(toGridExtensions);
        // Plain Down clears the old selection, Shift+Down with multi-select keeps it for the
        // range, and Ctrl+Down keeps it unless the grid extensions are on. Tab and Backspace clear
        // it whatever the modifiers.
        const bool clearPending = shift == Qt::NoModifier || (actAsGrid && !shift.testFlag(Qt::ShiftModifier))
                                  || !multiSelect || key == tkTab || key == tkBack;
        const bool rangeSelect = handleMultiSelect && !clearPending;
        // Taken before the move, because the count may already have changed by the time the
        // repaint is decided.
        const bool needInvalidate = FTree.SelectedCount() > 1;
        PLazyNode lastFocused = d.FFocusedNode;
        // With a modifier held and nothing focused, the first visible node stands in as the old
        // focus, so a step that merely lands on it does not count as a move below.
        if (!lastFocused && shift != Qt::NoModifier)
            lastFocused = FTree.GetFirstVisible();
        // A range needs a starting point before the focus moves: the first selected node, or else
        // the first node of the tree.
        if (!d.FSelection.FRangeAnchor) {
            PLazyNode first = FTree.GetFirstSelected();
            d.FSelection.FRangeAnchor = first ? first : FTree.GetFirst();
        }
        NavigationKey(key, shift, actAsGrid);

        bool cleared = false;
        // Checking the count as well handles a key that cannot move: with three rows selected,
        // Down on the last row leaves just that row selected. With a single selected row and no
        // move, nothing is touched.
        if (clearPending && (d.FFocusedNode != lastFocused || FTree.SelectedCount() != 1)) {
            FTree.ClearSelection();
            cleared = true;
        }
        // Only a key without modifiers moves the anchor. Shift steps leave it in place, which lets
        // a range shrink again.
        if (shift == Qt::NoModifier) {
            d.FSelection.FRangeAnchor = d.FFocusedNode;
            d.FSelection.FLastSelectionLevel = d.FFocusedNode ? static_cast<int>(FTree.GetNodeLevel(d.FFocusedNode))
                                                              : -1;
        }
        // A Shift step selects exactly the rows from the range anchor to the new focus, whichever keys, clicks or
        // calls set the anchor and whatever was selected before.
        const bool rangeSelected = rangeSelect && d.FFocusedNode && d.FFocusedNode != lastFocused;
        // With the anchor on row 3 and the focus going from 5 to 4, rows 3 and 4 remain selected.
        if (rangeSelected)
            FTree.SelectNodes(d.FSelection.FRangeAnchor, d.FFocusedNode, false);
        // After a clear or a move the focused node joins the selection, unless it is already part
        // of it.
        if (d.FFocusedNode && (d.FFocusedNode != lastFocused || cleared) && !d.FFocusedNode->States.Contains(vsSelected))
            FTree.AddToSelection(d.FFocusedNode);
        if (needInvalidate || rangeSelected)
            FTree.Invalidate();
    } else {
        OtherKey(key, shift, event->text());
    }

    // The character of the key goes to the search when the key asked for it.
    if (d.FStates.Contains(tsIncrementalSearchPending)) {
        // Cleared before the search runs, so one request leads to one search.
        FTree.DoStateChange({}, {tsIncrementalSearchPending});
        // Backspace is passed as character 8, which shortens the search buffer, whatever text the
        // event carries.
        HandleIncrementalSearch(key == tkBack ? QString(QChar(8)) : event->text());
    }
}

void TLazyTreeInput::NavigationKey(TTreeKey key, Qt::KeyboardModifiers shift, bool actAsGrid)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    PLazyNode f = d.FFocusedNode;
    TLTHeader* header = FTree.Header();
    TLazyTreeColumns& columns = header->Columns();
    const bool hasColumns = header->ColumnCount() > 0;
    const int rtlFactor = FTree.BiDiMode() == bdLeftToRight ? 1 : -1;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool gridFocus = FTree.TreeOptions().SelectionOptions().Contains(toExtendedFocus) && actAsGrid;
    // A null target leaves the focus where it is, as when there is no visible child to go to.
    auto moveFocus = [&](PLazyNode node) {
        if (node)
            FTree.SetFocusedNode(node);
    };
    switch (key) {
    case tkHome:
    case tkEnd:
        HomeEnd(key == tkHome, shift, actAsGrid);
        break;
    case tkPrior:
    case tkNext: {
        const bool next = key == tkNext;
        // Both modifiers together are tested first, since each of the single tests below would
        // also match. Offsets go negative as the view scrolls on: with a client 300 wide, Next
        // takes -200 to -500.
        if ((shift & ShiftCtrl) == ShiftCtrl)
            FTree.SetOffsetX(FTree.OffsetX() + (next ? -1 : 1) * FTree.ClientWidth());
        else if (shift.testFlag(Qt::ShiftModifier))
            ColumnPaging(next);
        else if (ctrl)
            FTree.SetOffsetY(FTree.OffsetY() + (next ? -1 : 1) * FTree.ClientHeight());
        else
            PageRows(next);
        break;
    }
    case tkUp:
    case tkDown: {
        const bool down = key == tkDown;
        // Scrolls by one default row height and leaves the focus alone.
        if (ctrl) {
            FTree.SetOffsetY(FTree.OffsetY() + (down ? -1 : 1) * d.FDefaultNodeHeight);
            break;
        }
        // Without a focused node, Down starts at the first visible node and Up at the last.
        PLazyNode target = f ? (down ? FTree.GetNextVisible(f) : FTree.GetPreviousVisible(f))
                             : (down ? FTree.GetFirstVisible() : FTree.GetLastVisible());
        if (!target) {
            FTree.InvalidateNode(f);
            break;
        }
        // A running edit has to end before the focus leaves its node; if it refuses, the key does
        // nothing.
        if (!FTree.EndEditNode())
            break;
        if (d.FFocusedColumn < 0 && hasColumns)
            d.FFocusedColumn = header->MainColumn();
        moveFocus(target);
        break;
    }
    case tkLeft:
    case tkRight: {
        // Here right means the direction towards the children. In a right-to-left tree that is the
        // Left key: both comparisons are false and therefore equal.
        const bool right = (key == tkRight) == (rtlFactor == 1);
        if (ctrl) {
            FTree.SetOffsetX(FTree.OffsetX() + (key == tkLeft ? 1 : -1) * rtlFactor * columns.GetScrollWidth());
            break;
        }
        // With grid focus the arrows walk along the columns and no longer expand or collapse
        // nodes.
        if (gridFocus && hasColumns) {
            const TColumnIndex column = key == tkLeft
                                            ? columns.GetPreviousVisibleColumn(d.FFocusedColumn, true)
                                            : columns.GetNextVisibleColumn(d.FFocusedColumn, true);
            if (column >= 0 && FTree.DoFocusChanging(f, f, d.FFocusedColumn, column)) {
                FTree.InvalidateColumn(d.FFocusedColumn);
                // The column is written directly, so the repaint of both columns, the scrolling
                // and the change notification have to be done here.
                d.FFocusedColumn = column;
                FTree.InvalidateColumn(column);
                FTree.ScrollIntoView(column, false);
                FTree.DoFocusChanged(f, column);
            }
            break;
        }
        if (!f) {
            moveFocus(FTree.GetFirstVisible());
            break;
        }
        if (!right) {
            // The first press closes an open node and the next one goes to its parent. With a
            // modifier nothing is closed. The hidden root never receives the focus.
            if (FTree.Expanded(f) && FTree.HasChildren(f) && f->ChildCount > 0 && shift == Qt::NoModifier) {
                FTree.ToggleNode(f);
            } else if (f->Parent != d.FRoot) {
                moveFocus(f->Parent);
            }
        } else {
            // Mirrors the other direction: the first press opens the node, and the next one enters
            // its first visible child.
            if (!FTree.Expanded(f) && FTree.HasChildren(f) && shift == Qt::NoModifier) {
                FTree.ToggleNode(f);
            } else if (PLazyNode child = FTree.Expanded(f) ? FTree.GetFirstVisibleChild(f) : nullptr) {
                moveFocus(child);
            }
        }
        break;
    }
    case tkBack:
        // During a search Backspace edits the search text; otherwise it goes to the parent node.
        if (d.FStates.Contains(tsIncrementalSearching))
            FTree.DoStateChange({tsIncrementalSearchPending});
        else if (f && f->Parent != d.FRoot)
            moveFocus(f->Parent);
        break;
    case tkTab:
        if (FTree.TreeOptions().SelectionOptions().Contains(toExtendedFocus) && hasColumns)
            TabKey(shift.testFlag(Qt::ShiftModifier));
        break;
    default:
        break;
    }
}

void TLazyTreeInput::HomeEnd(bool home, Qt::KeyboardModifiers shift, bool actAsGrid)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    const bool ltr = FTree.BiDiMode() == bdLeftToRight;
    // Mirrored for right-to-left trees: Home there leads to the last visible node and End to the
    // first.
    const bool first = home == ltr;
    PLazyNode target = first ? FTree.GetFirstVisible() : FTree.GetLastVisible();
    TLTHeader* header = FTree.Header();
    TLazyTreeColumns& columns = header->Columns();
    TColumnIndex column = NoColumn;
    if (header->ColumnCount() > 0) {
        column = home ? columns.GetFirstVisibleColumn() : columns.GetLastVisibleColumn();
        // Columns that refuse the focus are skipped, moving inwards from the chosen end. If none
        // accepts, the key does nothing, not even to the node.
        while (column >= 0 && !FTree.DoFocusChanging(d.FFocusedNode, d.FFocusedNode, d.FFocusedColumn, column))
            column = home ? columns.GetNextVisibleColumn(column) : columns.GetPreviousVisibleColumn(column);
        if (column < 0)
            return;
    }
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    // Ctrl alone without the grid extensions only scrolls; focus and column stay.
    if ((shift & (ShiftCtrl | Qt::AltModifier)) == Qt::ControlModifier && !actAsGrid) {
        const TLTAutoOptions autoOptions = FTree.TreeOptions().AutoOptions();
        FTree.ScrollIntoView(target, FTree.TreeOptions().SelectionOptions().Contains(toCenterScrollIntoView),
                             !autoOptions.Contains(toDisableAutoscrollOnFocus));
        // The side of the target node: where reading starts with the first node, the other end with the last.
        FTree.SetOffsetX(first ? 0 : -FTree.RangeX());
        return;
    }
    // In a grid the plain key stays within the row, and Ctrl also changes the node, which leads to
    // a corner of the grid.
    if (!actAsGrid || ctrl)
        FTree.SetFocusedNode(target);
    if (actAsGrid && !FTree.TreeOptions().SelectionOptions().Contains(toFullRowSelect) && column >= 0)
        FTree.SetFocusedColumn(column);
}

void TLazyTreeInput::ColumnPaging(bool forward)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    TLTHeader* header = FTree.Header();
    if (header->ColumnCount() == 0)
        return;
    TLazyTreeColumns& columns = header->Columns();
    TColumnIndex column = d.FFocusedColumn;
    // Without a valid column to start from, the key just focuses the first visible one.
    if (!header->IsValidColumn(column)) {
        FTree.SetFocusedColumn(columns.GetFirstVisibleColumn());
        return;
    }
    const int fixedWidth = columns.GetVisibleFixedWidth();
    int passed = 0;
    for (;;) {
        const TColumnIndex step = forward ? columns.GetNextVisibleColumn(column) : columns.GetPreviousVisibleColumn(column);
        // The width of the column being left is added up. With a client of 300, fixed columns of
        // 50 and others of 100, the sums are 150, 250 and 350, so the focus moves two columns on.
        // Fixed columns are not entered.
        if (step < 0 || fixedWidth + passed + columns[column]->Width() >= FTree.ClientWidth()
            || columns[step]->Options().Contains(coFixed))
            break;
        passed += columns[column]->Width();
        column = step;
    }
    FTree.SetFocusedColumn(column);
}

void TLazyTreeInput::PageRows(bool down)
{
    PLazyNode node = FTree.FocusedNode();
    // With nothing focused there is no row to page from, so the focus jumps to the end the key
    // points to.
    if (!node) {
        FTree.SetFocusedNode(down ? FTree.GetLastVisible() : FTree.GetFirstVisible());
        return;
    }
    const int client = FTree.ClientHeight();
    int passed = 0;
    for (;;) {
        PLazyNode step = down ? FTree.GetNextVisible(node) : FTree.GetPreviousVisible(node);
        // With rows 20 high in a client of 100, the focus moves five rows: the sums run from 20 to
        // 100, and 120 stops the walk. At the end of the tree it stops on the last row reached.
        if (!step || passed + FTree.NodeHeight(node) > client)
            break;
        // Going down counts the row left behind, going up the row entered.
        passed += FTree.NodeHeight(down ? node : step);
        node = step;
    }
    FTree.SetFocusedNode(node);
}

// Walks cell by cell until one accepts the focus, continuing in the neighbouring row at the end of
// a row. If the tree ends first, the focus stays where it was.
void TLazyTreeInput::TabKey(bool backward)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    TLazyTreeColumns& columns = FTree.Header()->Columns();
    PLazyNode focused = d.FFocusedNode;
    PLazyNode node = focused;
    TColumnIndex column = d.FFocusedColumn;
    if (!node)
        return;
    for (;;) {
        column = backward ? columns.GetPreviousVisibleColumn(column, true) : columns.GetNextVisibleColumn(column, true);
        if (column < 0) {
            node = backward ? FTree.GetPreviousVisible(node) : FTree.GetNextVisible(node);
            if (!node)
                return;
            column = backward ? columns.GetLastVisibleColumn(true) : columns.GetFirstVisibleColumn(true);
            // Without this return a negative column would be offered to DoFocusChanging.
            if (column < 0)
                return;
        }
        // The question is put with the original cell as the old one, since the focus has not moved
        // while cells are being skipped.
        if (FTree.DoFocusChanging(focused, node, d.FFocusedColumn, column)) {
            FTree.SetFocusedNodeAndColumn(node, column);
            FTree.ScrollIntoView(column, false);
            return;
        }
    }
}

void TLazyTreeInput::OtherKey(TTreeKey key, Qt::KeyboardModifiers shift, const QString& text)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    PLazyNode f = d.FFocusedNode;
    const bool searching = d.FStates.Contains(tsIncrementalSearching);
    const bool ctrlShift = (shift & ShiftCtrl) == ShiftCtrl;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    // Only marks the key; KeyDown runs the search once this method has returned.
    auto searchPending = [&] { FTree.DoStateChange({tsIncrementalSearchPending}); };
    switch (key) {
    case tkMultiply:
        if (searching)
            searchPending();
        else if (f)
            FTree.FullExpand(f);
        return;
    case tkAdd:
        // Ctrl+Shift has to be tested before Ctrl, which is held in both cases. Both combinations
        // also work during a search, where the plain key is taken as text.
        if (ctrlShift)
            FTree.FullExpand();
        else if (ctrl)
            FTree.Header()->AutoFitColumns(true, smaUseColumnOption);
        else if (searching)
            searchPending();
        else if (f && !FTree.Expanded(f))
            FTree.ToggleNode(f);
        return;
    case tkSubtract:
        if (ctrlShift)
            FTree.FullCollapse();
        else if (ctrl)
            FTree.Header()->RestoreColumns();
        else if (searching)
            searchPending();
        else if (f && FTree.Expanded(f))
            FTree.ToggleNode(f);
        return;
    case tkDivide:
        if (searching)
            searchPending();
        else if (f)
            FTree.FullCollapse(f);
        return;
    case tkA:
        // Needs a case of its own because the default branch ignores keys held with Ctrl.
        if (ctrl)
            FTree.SelectAll(true);
        else
            searchPending();
        return;
    case tkEscape:
        // One press ends one thing: a mouse selection goes first, and an edit is cancelled only
        // when there is none.
        if (FTree.IsMouseSelecting()) {
            FTree.DoStateChange({}, {tsDrawSelPending, tsDrawSelecting});
            FTree.Invalidate();
        } else {
            FTree.CancelEditNode();
        }
        return;
    case tkSpace:
        // A node with a check box takes the space bar; otherwise the space is a character for the
        // search.
        if (FTree.TreeOptions().MiscOptions().Contains(toCheckSupport) && f && FTree.CheckType(f) != ctNone) {
            PressCheckBox(f, tsKeyCheckPending);
        } else {
            searchPending();
        }
        return;
    case tkApps: {
        // The focused node's menu over its text; else the control's menu, there or at the client's centre.
        QPoint p(FTree.ClientWidth() / 2, FTree.ClientHeight() / 2);
        FTree.DoStateChange({}, {tsPopupMenuShown});
        if (f) {
            const TColumnIndex column = d.FFocusedColumn;
            const QRect r = FTree.GetDisplayRect(f, column, true);
            int width = FTree.Header()->IsValidColumn(column) ? FTree.Header()->Columns()[column]->Width()
                                                               : FTree.ClientWidth();
            // The narrower of column and text counts, so the menu opens over the text: for text 80
            // wide in a column of 200 it is 40 from the left edge.
            width = std::min(width, FTree.DoGetNodeWidth(f, column));
            p = QPoint(r.left() + width / 2, r.top() + r.height() / 2);
            FTree.DoPopupMenu(f, column, p);
        }
        FTree.ContextMenu(FTree.viewport()->mapToGlobal(p));
        // contextMenuEvent reads this flag for a right click; left set, it would pass for a menu
        // that click had already opened.
        FTree.DoStateChange({}, {tsPopupMenuShown});
        return;
    }
    case tkF1:
        // A context of 0 means there is no help to open.
        if (const int context = HelpContext())
            ShowApplicationHelp(context);
        return;
    case tkF2:
        if (shift == Qt::NoModifier && f && FTree.CanEdit(f, d.FFocusedColumn)) {
            // Has to be set before StartEditing, which is not told the column.
            d.FEditColumn = d.FFocusedColumn;
            FTree.StartEditing();
        }
        return;
    default:
        // Characters below 32 are control characters: Return, whose text is character 13, does not
        // start a search. Keys without text are left out as well.
        if (!shift.testFlag(Qt::AltModifier) && !ctrl && !text.isEmpty() && text.at(0).unicode() >= 32)
            searchPending();
        return;
    }
}

void TLazyTreeInput::KeyUp(QKeyEvent* event)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // A held key sends repeated releases; acting on one would apply the check while the space bar
    // is still down.
    if (event->isAutoRepeat() || event->key() != Qt::Key_Space || !d.FStates.Contains(tsKeyCheckPending))
        return;
    // The pending press is cleared before the new state applies, because PressCheckBox refuses any
    // press while the flag is set.
    FTree.DoStateChange({}, {tsKeyCheckPending});
    PLazyNode node = d.FNodeLinks.FCheckNode;
    d.FNodeLinks.FCheckNode = nullptr;
    if (!node)
        return;
    node->CheckState = ReleasedCheckState(FTree.CheckState(node));
    // The new state applies only if the node still has the focus; otherwise the box just gets its
    // released look back.
    if (node == d.FFocusedNode)
        FTree.ApplyCheckState(node, d.FPendingCheckState);
    FTree.InvalidateNode(node);
}

void TLazyTreeInput::PressCheckBox(PLazyNode node, TLazyTreeState pendingState)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // Just one press can be pending, by key or mouse. This also stops the repeats of a held space
    // bar from starting the check again.
    if (!node || d.FStates.Intersects({tsKeyCheckPending, tsMouseCheckPending}) || node->States.Contains(vsDisabled))
        return;
    TCheckState newState = FTree.GetNextCheckState(FTree.CheckType(node), FTree.CheckState(node));
    if (!FTree.DoChecking(node, newState))
        return;
    FTree.DoStateChange({pendingState});
    d.FNodeLinks.FCheckNode = node;
    // The new state is set aside and the node only looks pressed: an unchecked box shows
    // csUncheckedPressed until the key or button goes up.
    d.FPendingCheckState = newState;
    node->CheckState = PressedCheckState(FTree.CheckState(node));
    FTree.InvalidateNode(node);
}

// Gives the box its released look and forgets the node, so FPendingCheckState is not applied.
void TLazyTreeInput::ReleaseKeyCheck()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    FTree.DoStateChange({}, {tsKeyCheckPending});
    if (PLazyNode node = d.FNodeLinks.FCheckNode) {
        node->CheckState = ReleasedCheckState(FTree.CheckState(node));
        FTree.InvalidateNode(node);
    }
    d.FNodeLinks.FCheckNode = nullptr;
}

void TLazyTreeInput::ToggleSelection(PLazyNode nodeFrom, PLazyNode nodeTo)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    if (d.FSelection.FLocked || !nodeTo)
        return;
    // A missing start becomes the first top-level node, and a hidden one the visible node before
    // it.
    if (!nodeFrom)
        nodeFrom = FTree.GetFirstChild(nullptr);
    else if (!FTree.IsVisible(nodeFrom) || !d.InView(nodeFrom))
        nodeFrom = FTree.GetPreviousVisible(nodeFrom);
    if (!nodeFrom || nodeFrom == nodeTo)
        return;
    PLazyNode first = nodeFrom;
    PLazyNode last = nodeTo;
    // The walk below only goes forward, so the ends must be in tree order.
    if (FTree.CompareNodePositions(first, last) > 0)
        std::swap(first, last);
    PLazyNode anchor = d.FSelection.FRangeAnchor;
    // Additions wait until the walk is over, while removals happen at once.
    TNodeArray toAdd;
    for (PLazyNode node = first; node; node = FTree.GetNextVisible(node)) {
        bool invert = true;
        // The inner nodes are inverted in any case, the ends by their side of the anchor. With the
        // anchor on row 5, the range 5 to 8 inverts 6, 7 and 8; the range 2 to 4 inverts 2 and 3.
        if (node == first && anchor)
            invert = FTree.CompareNodePositions(first, anchor) < 0;
        if (node == last && anchor)
            invert = FTree.CompareNodePositions(last, anchor) > 0;
        if (invert) {
            if (node->States.Contains(vsSelected))
                FTree.RemoveFromSelection(node);
            else
                toAdd.push_back(node);
        }
        if (node == last)
            break;
    }
    FTree.PackSelection();
    // The anchor belongs to the selection in the end, even if the walk has just taken it out.
    if (anchor && !anchor->States.Contains(vsSelected))
        toAdd.push_back(anchor);
    if (!toAdd.empty())
        FTree.AddArrayToSelection(toAdd, false);
}

void TLazyTreeInput::UnselectNodes(PLazyNode nodeFrom, PLazyNode nodeTo)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    if (d.FSelection.FLocked || !nodeTo)
        return;
    // A start out of view moves to the visible node before it, or to the first top-level node if
    // there is none.
    if (!nodeFrom || !d.InView(nodeFrom)) {
        PLazyNode previous = nodeFrom ? FTree.GetPreviousVisible(nodeFrom) : nullptr;
        nodeFrom = previous ? previous : FTree.GetFirstChild(nullptr);
    }
    if (!nodeFrom)
        return;
    PLazyNode first = nodeFrom;
    PLazyNode last = nodeTo;
    if (FTree.CompareNodePositions(first, last) > 0)
        std::swap(first, last);
    for (PLazyNode node = first; node; node = FTree.GetNextVisible(node)) {
        // Nodes that are not selected are passed over, so unlike ToggleSelection this never adds
        // any.
        if (node->States.Contains(vsSelected))
            FTree.RemoveFromSelection(node);
        if (node == last)
            break;
    }
    FTree.PackSelection();
}

int TLazyTreeInput::HelpContext()
{
    if (!FTree.OnGetHelpContext)
        return 0;
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    int context = 0;
    // The walk ends at the first context other than 0: if the focused node gives 0 and its parent
    // 12, the answer is 12. The hidden root is not asked.
    for (PLazyNode node = d.FFocusedNode; node && node != d.FRoot && context == 0; node = node->Parent)
        FTree.OnGetHelpContext(&FTree, node, 0, context);
    return context != 0 ? context : FindHelpContext(&FTree);
}
