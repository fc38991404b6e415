// Check states of the tree's nodes: tri-state propagation between parents and children, radio groups.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/undo_on_failure.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include <cstdint>

namespace {

bool IsChecked(std::uint8_t s) { return s == csCheckedNormal || s == csCheckedPressed; }
bool IsUnchecked(std::uint8_t s) { return s == csUncheckedNormal || s == csUncheckedPressed; }
bool IsMixed(std::uint8_t s) { return s == csMixedNormal || s == csMixedPressed; }
bool IsBox(std::uint8_t type) { return type == ctTriStateCheckBox || type == ctCheckBox; }

} // namespace

// A radio button stays checked when chosen again, and a button falls back to unchecked. For the
// other types csCheckedNormal alone leads to unchecked, so a mixed box becomes checked.
TCheckState TBaseLazyTree::GetNextCheckState(TCheckType checkType, TCheckState checkState)
{
    switch (checkType) {
    case ctRadioButton: return csCheckedNormal;
    case ctButton: return csUncheckedNormal;
    default: return checkState == csCheckedNormal ? csUncheckedNormal : csCheckedNormal;
    }
}

bool TBaseLazyTree::DoChecking(PLazyNode node, TCheckState& newState)
{
    // A read-only tree refuses before the event is raised. Otherwise the handler can veto, or
    // change newState, which is a reference; SetCheckState then applies the changed value.
    if (TreeOptions().MiscOptions().Contains(toReadOnly))
        return false;
    bool allowed = true;
    if (OnChecking)
        OnChecking(this, node, newState, allowed);
    return allowed;
}

void TBaseLazyTree::DoChecked(PLazyNode node)
{
    if (OnChecked)
        OnChecked(this, node);
    FImpl->NotifyAccessible(TImpl::TAccessibleChange::Checked);
}

bool TBaseLazyTree::SetCheckState(PLazyNode node, TCheckState value)
{
    if (!node || node == FImpl->FRoot || node->CheckState == value || node->States.Contains(vsDisabled))
        return false;
    if (!DoChecking(node, value))
        return false;
    // True means the change was let through; a tri-state node can still end in another state than
    // the one asked for.
    ApplyCheckState(node, value);
    return true;
}

void TBaseLazyTree::SetCheckType(PLazyNode node, TCheckType value)
{
    if (!node || node == FImpl->FRoot || node->CheckType == value)
        return;
    node->CheckType = static_cast<std::uint8_t>(value);
    InvalidateNode(node);
}

void TBaseLazyTree::ApplyCheckState(PLazyNode node, TCheckState newState)
{
    // The states are compared because ChangeCheckState can refuse or settle on another value;
    // OnChecked is raised just for a real difference.
    const std::uint8_t before = node->CheckState;
    ChangeCheckState(node, newState);
    if (node->CheckState != before)
        DoChecked(node);
}

bool TBaseLazyTree::ChangeCheckState(PLazyNode node, TCheckState value)
{
    // vsChecking marks a node whose change is under way, so a nested call on the same node ends
    // here instead of recursing.
    if (!node || node == FImpl->FRoot || node->States.Contains(vsChecking))
        return false;
    node->States += TLazyNodeStates(vsChecking);
    if (!node->States.Contains(vsInitialized))
        InitNode(node);
    // Nested changes of children and parents share the counter, so tsCheckPropagation is entered
    // by the outermost change and left when that one ends.
    if (FImpl->FCheckPropagationCount++ == 0)
        DoStateChange({tsCheckPropagation});
    const bool tracking = TreeOptions().AutoOptions().Contains(toAutoTristateTracking);
    bool result = true;
    {
        // Must match the normal ending after the block. A handler that throws would otherwise
        // leave the node marked vsChecking and the counter above zero.
        auto undoOnFailure = UndoOnFailure("Ending a check-state change", [&] {
            node->States -= TLazyNodeStates(vsChecking);
            if (--FImpl->FCheckPropagationCount == 0)
                DoStateChange({}, {tsCheckPropagation});
        });
        // A tri-state box passes a plain check or uncheck down; its own state then follows what the
        // children ended with.
        if (node->CheckType == ctTriStateCheckBox && tracking && (IsChecked(value) || IsUnchecked(value))
            && ChildCount(node) > 0) {
            // Children go through SetCheckState, so disabled or vetoed ones keep their state.
            // Checking a node with three boxes, one of them disabled and unchecked, therefore
            // gives two checked and one unchecked, and the node ends mixed.
            for (PLazyNode child = GetFirstChild(node); child; child = GetNextSibling(child))
                if (IsBox(child->CheckType))
                    SetCheckState(child, value);
            bool anyMixed = false;
            bool anyChecked = false;
            bool anyUnchecked = false;
            for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
                if (!IsBox(child->CheckType))
                    continue;
                anyMixed |= IsMixed(child->CheckState);
                anyChecked |= IsChecked(child->CheckState);
                anyUnchecked |= IsUnchecked(child->CheckState);
            }
            if (anyMixed)
                value = csMixedNormal;
            else if (anyChecked)
                value = anyUnchecked ? csMixedNormal : csCheckedNormal;
        }
        // A checked radio button unchecks its group, without events.
        if (node->CheckType == ctRadioButton && IsChecked(value)) {
            // The loop clears this node too; its own state is written further down, so it must
            // stay before that assignment.
            for (PLazyNode sibling = node->Parent->FirstChild; sibling; sibling = sibling->NextSibling)
                if (sibling->CheckType == ctRadioButton)
                    sibling->CheckState = csUncheckedNormal;
            Invalidate();
        }
        // The node's own state, then its tri-state parent.
        node->CheckState = static_cast<std::uint8_t>(value);
        PLazyNode parent = node->Parent;
        if (parent && parent != FImpl->FRoot && !parent->States.Contains(vsInitialized))
            InitNode(parent);
        // A parent marked vsChecking is passing its own state down and counts its children
        // afterwards, so the change does not climb back into it.
        if (tracking && parent && parent != FImpl->FRoot && !parent->States.Contains(vsChecking)
            && !parent->States.Contains(vsDisabled) && IsBox(node->CheckType)
            && parent->CheckType == ctTriStateCheckBox)
            result = UpdateParentCheckState(node, value);
    }
    InvalidateNode(node);
    node->States -= TLazyNodeStates(vsChecking);
    if (--FImpl->FCheckPropagationCount == 0)
        DoStateChange({}, {tsCheckPropagation});
    return result;
}

bool TBaseLazyTree::UpdateParentCheckState(PLazyNode node, TCheckState newState)
{
    PLazyNode parent = node->Parent;
    int total = 0;
    int checked = 0;
    bool anyMixed = false;
    for (PLazyNode sibling = parent->FirstChild; sibling; sibling = sibling->NextSibling) {
        if (!IsBox(sibling->CheckType))
            continue;
        const std::uint8_t s = sibling == node ? static_cast<std::uint8_t>(newState) : sibling->CheckState;
        ++total;
        if (IsChecked(s))
            ++checked;
        anyMixed |= IsMixed(s);
    }
    // Only boxes count. With three of them, two checked gives mixed, three checked gives checked
    // and none gives unchecked; a single mixed one makes the parent mixed.
    TCheckState parentState = csUncheckedNormal;
    if (anyMixed || (checked > 0 && checked < total))
        parentState = csMixedNormal;
    else if (checked > 0)
        parentState = csCheckedNormal;
    // The parent's handler is asked even when its state would stay the same. A veto stops the
    // climb, but the node's own change stands.
    if (!DoChecking(parent, parentState))
        return false;
    // The parent's own change carries the recomputation further up.
    ApplyCheckState(parent, parentState);
    return true;
}

void TBaseLazyTree::ClearChecked()
{
    // SetCheckState keeps the usual rules: disabled nodes and those a handler protects stay as
    // they are. Mixed states are reset as well.
    for (PLazyNode node = GetFirstNoInit(); node; node = GetNextNoInit(node))
        if (node->CheckState != csUncheckedNormal)
            SetCheckState(node, csUncheckedNormal);
}
