// The tree's side of in-place editing and of node popup menus.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/input/edit_link.h"

#include "platform/event_guard.h"
#include "treegrid/input/popup_services.h"

#include <QMenu>

// Runs an in-place edit of the focused node from start to end and opens popup menus. StartEditing
// gets a link from DoCreateEditor, keeps it in FEditLink, enters tsEditing, then has the link
// prepare, take its bounds and begin. DoEdited and DoCancelEdit ask that link to finish and leave
// tsEditing only if it agrees. The menu methods drop pending edits, and tsPopupMenuShown keeps
// ContextMenu from opening a second menu over a node's own.
std::shared_ptr<ILTEditLink> TBaseLazyTree::DoCreateEditor(PLazyNode node, TColumnIndex column)
{
    if (!OnCreateEditor)
        return nullptr;
    std::shared_ptr<ILTEditLink> link;
    OnCreateEditor(this, node, column, link);
    if (!link)
        throw ELazyTreeError("Edit link must not be nil.", 2000);
    return link;
}

std::shared_ptr<ILTEditLink> TBaseLazyTree::EditLink() const
{
    return FImpl->FEditLink;
}

// True means an edit is running afterwards, including one that was already running and made
// StartEditing return early.
bool TBaseLazyTree::DoEdit()
{
    StartEditing();
    return FImpl->FStates.Contains(tsEditing);
}

void TBaseLazyTree::StartEditing()
{
    TImpl& d = *FImpl;
    CancelHint();
    StopTimer(ScrollTimer);
    StopTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
    PLazyNode node = d.FFocusedNode;
    // The pending state and timer are already cleared here, so a refused start leaves no edit
    // waiting. A link still held also blocks a nested start.
    if (!node || node->States.Contains(vsDisabled) || TreeOptions().MiscOptions().Contains(toReadOnly) || d.FEditLink)
        return;
    std::shared_ptr<ILTEditLink> link = DoCreateEditor(node, d.FEditColumn);
    if (!link)
        return;
    d.FEditLink = link;
    // Drops the link on every exit that leaves tsEditing unset, such as a refused PrepareEdit or
    // BeginEdit; otherwise the held link would block all later edits.
    auto release = OnScopeExit([&] {
        if (!d.FStates.Contains(tsEditing))
            d.FEditLink.reset();
    });
    DoStateChange({tsEditing}, {tsDrawSelecting, tsDrawSelPending, tsToggleFocusedSelection, tsOLEDragPending,
                                tsOLEDragging, tsClearPending, tsScrollPending, tsScrolling, tsMouseCheckPending});
    // Declared after the release guard, so on an exception it runs first: tsEditing is cleared,
    // and the release guard then sees that and drops the link.
    auto leaveOnFailure = OnScopeFail([&] { DoStateChange({}, {tsEditing}); });
    ScrollIntoView(node, TreeOptions().SelectionOptions().Contains(toCenterScrollIntoView),
                   !TreeOptions().AutoOptions().Contains(toDisableAutoscrollOnEdit));
    if (link->PrepareEdit(this, node, d.FEditColumn)) {
        UpdateEditBounds();
        InvalidateNode(node);
        if (!link->BeginEdit())
            DoStateChange({}, {tsEditing});
    } else {
        DoStateChange({}, {tsEditing});
    }
}

void TBaseLazyTree::UpdateEditBounds()
{
    TImpl& d = *FImpl;
    if (!d.FStates.Contains(tsEditing) || !d.FEditLink || !d.FFocusedNode)
        return;
    PLazyNode node = d.FFocusedNode;
    const TColumnIndex column = d.FEditColumn;
    QRect r = GetDisplayRect(node, column, true, !node->States.Contains(vsMultiline));
    TLTHeader* header = Header();
    if (TreeOptions().MiscOptions().Contains(toGridExtensions) && header->IsValidColumn(column)) {
        int left = 0, right = 0;
        // Where the column is shown: scrolled unless fixed, placed for the reading direction.
        header->Columns().GetColumnBounds(column, left, right);
        // The text lies where the column's reading direction places it, as the text rectangle says.
        const TAlignment own = header->Columns()[column]->Alignment();
        const TAlignment alignment = d.ReadsRightToLeft(column) ? MirroredAlignment(own) : own;
        // The text side stays put and the other side grows to the column edge. QRect's right is
        // inclusive: for bounds 100 to 180, left-aligned text gets right 179, while right-aligned
        // or centred text gets left 100.
        if (alignment == taLeftJustify)
            r.setRight(right - 1);
        else
            r.setLeft(left);
    }
    if (TreeOptions().PaintOptions().Contains(toShowHorzGridLines))
        r.setBottom(r.bottom() + 1);
    d.FEditLink->SetBounds(r);
}

// Returns true when no edit is running at the end, even if none was at the start; false when the
// link refuses to end.
bool TBaseLazyTree::DoEdited()
{
    TImpl& d = *FImpl;
    StopTimer(EditTimer);
    if (d.FStates.Contains(tsEditing) && d.FEditLink) {
        // The link stays alive until its edit has ended, whatever the events below do.
        std::shared_ptr<ILTEditLink> link = d.FEditLink;
        if (link->EndEdit()) {
            DoStateChange({}, {tsEditing});
            // State and link are cleared before OnEdited, so its handler can start another edit.
            // The result would then be false, since tsEditing is read again.
            d.FEditLink.reset();
            if (OnEdited)
                OnEdited(this, d.FFocusedNode, d.FEditColumn);
        }
    }
    DoStateChange({}, {tsEditPending});
    return !d.FStates.Contains(tsEditing);
}

// Unlike DoEdited, returns false when there is nothing to cancel.
bool TBaseLazyTree::DoCancelEdit()
{
    TImpl& d = *FImpl;
    StopTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
    if (!d.FStates.Contains(tsEditing) || !d.FEditLink)
        return false;
    std::shared_ptr<ILTEditLink> link = d.FEditLink;
    if (!link->CancelEdit())
        return false;
    DoStateChange({}, {tsEditing});
    if (OnEditCancelled)
        OnEditCancelled(this, d.FEditColumn);
    // The link is still held during OnEditCancelled, so StartEditing called from that handler
    // returns without a new edit.
    if (!d.FDestroying)
        d.FEditLink.reset();
    return true;
}

bool TBaseLazyTree::EndEditNode()
{
    // Only a running edit ends here; a pending one stays pending.
    return !FImpl->FStates.Contains(tsEditing) || DoEdited();
}

void TBaseLazyTree::CancelEditNode()
{
    // Without a running edit nothing is touched, whereas DoCancelEdit would also drop a pending
    // one.
    if (FImpl->FStates.Contains(tsEditing))
        DoCancelEdit();
}

QMenu* TBaseLazyTree::PopupMenu() const
{
    return FImpl->FPopupMenu;
}

void TBaseLazyTree::SetPopupMenu(QMenu* value)
{
    FImpl->FPopupMenu = value;
}

bool TBaseLazyTree::ContextMenu(QPoint globalPos)
{
    TImpl& d = *FImpl;
    // A node menu was already shown through DoPopupMenu, so the request counts as handled.
    if (d.FStates.Contains(tsPopupMenuShown))
        return true;
    DoStateChange({}, {tsClearPending, tsEditPending, tsOLEDragPending, tsVCLDragPending});
    QMenu* menu = d.FPopupMenu;
    if (!menu)
        return false;
    StopTimer(EditTimer);
    PopupMenuAt(menu, globalPos);
    return true;
}

void TBaseLazyTree::DoPopupMenu(PLazyNode node, TColumnIndex column, QPoint position)
{
    QMenu* menu = DoGetPopupMenu(node, column, position);
    if (!menu)
        return;
    // Set before the menu opens, so that a ContextMenu call arriving meanwhile does not open the
    // tree's general menu too.
    DoStateChange({tsPopupMenuShown});
    StopTimer(EditTimer);
    PopupMenuAt(menu, viewport()->mapToGlobal(position));
}
