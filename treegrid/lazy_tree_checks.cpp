/*
 * Changes check states and keeps tri-state parents, their children and radio groups in step.
 * SetCheckState asks the checking event and hands over to ApplyCheckState, which lets
 * ChangeCheckState do the work and reports a real difference. ChangeCheckState sends the value
 * down through SetCheckState and up through UpdateParentCheckState, which applies the parent's
 * state the same way and so climbs level by level. The vsChecking mark on each node in progress
 * stops the two directions from re-entering each other, and a shared counter keeps
 * tsCheckPropagation set until the outermost change ends.
 */
#include "treegrid/lazy_tree_checks.h"

#include "treegrid/base_lazy_tree.h"

namespace {

// Reaches members of the tree that are not public: the member pointers are formed through a
// derived class but apply to any TBaseLazyTree, so no TreeAccess object is ever created.
struct TreeAccess : TBaseLazyTree
{
    static void initNode(TBaseLazyTree* tree, PLazyNode node) { (tree->*(&TreeAccess::InitNode))(node); }
    static void stateChange(TBaseLazyTree* tree, TLazyTreeStates enter, TLazyTreeStates leave)
    {
        (tree->*(&TreeAccess::DoStateChange))(enter, leave);
    }
};

bool isChecked(std::uint8_t s) { return s == csCheckedNormal || s == csCheckedPressed; }
bool isUnchecked(std::uint8_t s) { return s == csUncheckedNormal || s == csUncheckedPressed; }
bool isMixed(std::uint8_t s) { return s == csMixedNormal || s == csMixedPressed; }
bool isBox(std::uint8_t type) { return type == ctTriStateCheckBox || type == ctCheckBox; }

} // namespace

bool TLazyTreeChecks::DoChecking(PLazyNode node, TCheckState& newState)
{
    // A read-only tree refuses before the event is asked, and this holds for children and parents
    // reached by propagation too.
    if (FTree->TreeOptions().MiscOptions().Contains(toReadOnly))
        return false;
    bool allowed = true;
    if (OnChecking)
        OnChecking(FTree, node, newState, allowed);
    return allowed;
}

void TLazyTreeChecks::DoChecked(PLazyNode node)
{
    if (OnChecked)
        OnChecked(FTree, node);
}

bool TLazyTreeChecks::SetCheckState(PLazyNode node, TCheckState value)
{
    if (!node || node == FTree->RootNode() || node->CheckState == value || node->States.Contains(vsDisabled))
        return false;
    // The event may rewrite value through the reference, so what is applied below can differ from
    // what the caller asked for.
    if (!DoChecking(node, value))
        return false;
    ApplyCheckState(node, value);
    return true;
}

void TLazyTreeChecks::ApplyCheckState(PLazyNode node, TCheckState value)
{
    // The states are compared instead of using the result of ChangeCheckState, which is also false
    // when the node did change but its parent refused.
    const std::uint8_t before = node->CheckState;
    ChangeCheckState(node, value);
    if (node->CheckState != before)
        DoChecked(node);
}

bool TLazyTreeChecks::ChangeCheckState(PLazyNode node, TCheckState value)
{
    if (!node || node == FTree->RootNode() || node->States.Contains(vsChecking))
        return false;
    node->States += TLazyNodeStates(vsChecking);
    if (!node->States.Contains(vsInitialized))
        TreeAccess::initNode(FTree, node);
    // Nested changes of children and parents raise the counter as well; only the step from 0 to 1
    // enters the state, and only the return to 0 leaves it.
    if (FCheckPropagationCount++ == 0)
        TreeAccess::stateChange(FTree, TLazyTreeStates(tsCheckPropagation), {});
    const bool tracking = FTree->TreeOptions().AutoOptions().Contains(toAutoTristateTracking);
    bool result = true;
    try {
        // 1. A tri-state box passes a plain check or uncheck down; its own state then follows
        // what the children ended with.
        if (node->CheckType == ctTriStateCheckBox && tracking && (isChecked(value) || isUnchecked(value))
            && FTree->ChildCount(node) > 0) {
            // Each child may refuse or be disabled and keep its state. Its own attempt to update
            // this parent is skipped, because the parent carries vsChecking.
            for (PLazyNode child = FTree->GetFirstChild(node); child; child = FTree->GetNextSibling(child))
                if (isBox(child->CheckType))
                    SetCheckState(child, value);
            // Counts what the children really hold now: if two of three boxes took the check and a
            // disabled one stayed unchecked, the node becomes csMixedNormal.
            bool anyMixed = false;
            bool anyChecked = false;
            bool anyUnchecked = false;
            for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
                if (!isBox(child->CheckType))
                    continue;
                anyMixed |= isMixed(child->CheckState);
                anyChecked |= isChecked(child->CheckState);
                anyUnchecked |= isUnchecked(child->CheckState);
            }
            if (anyMixed)
                value = csMixedNormal;
            else if (anyChecked)
                value = anyUnchecked ? csMixedNormal : csCheckedNormal;
        }
        // 2. A checked radio button unchecks its group, without events.
        if (node->CheckType == ctRadioButton && isChecked(value)) {
            // The loop clears the node itself too, so it must run before the node's own state is
            // written; in the other order the whole group would end unchecked.
            for (PLazyNode sibling = node->Parent->FirstChild; sibling; sibling = sibling->NextSibling)
                if (sibling->CheckType == ctRadioButton)
                    sibling->CheckState = csUncheckedNormal;
            FTree->Invalidate();
        }
        // 3. The node's own state, then its tri-state parent.
        node->CheckState = value;
        PLazyNode parent = node->Parent;
        // The parent is initialised before its check type and states are read below.
        if (parent && parent != FTree->RootNode() && !parent->States.Contains(vsInitialized))
            TreeAccess::initNode(FTree, parent);
        if (tracking && parent && parent != FTree->RootNode() && !parent->States.Contains(vsChecking)
            && !parent->States.Contains(vsDisabled) && isBox(node->CheckType)
            && parent->CheckType == ctTriStateCheckBox)
            result = UpdateParentCheckState(node, value);
    } catch (...) {
        // Without undoing the mark and the counter here, a throwing event handler would leave the
        // node refusing every later change.
        node->States -= TLazyNodeStates(vsChecking);
        if (--FCheckPropagationCount == 0)
            TreeAccess::stateChange(FTree, {}, TLazyTreeStates(tsCheckPropagation));
        throw;
    }
    FTree->InvalidateNode(node);
    node->States -= TLazyNodeStates(vsChecking);
    if (--FCheckPropagationCount == 0)
        TreeAccess::stateChange(FTree, {}, TLazyTreeStates(tsCheckPropagation));
    return result;
}

bool TLazyTreeChecks::UpdateParentCheckState(PLazyNode node, TCheckState value)
{
    PLazyNode parent = node->Parent;
    int total = 0;
    int checked = 0;
    bool anyMixed = false;
    for (PLazyNode sibling = parent->FirstChild; sibling; sibling = sibling->NextSibling) {
        if (!isBox(sibling->CheckType))
            continue;
        // The changing node counts with value, whatever its own field holds at that moment.
        const std::uint8_t s = sibling == node ? static_cast<std::uint8_t>(value) : sibling->CheckState;
        ++total;
        if (isChecked(s))
            ++checked;
        anyMixed |= isMixed(s);
    }
    // With three boxes, two checked give mixed, three give checked and none gives unchecked; a
    // single mixed child is enough for mixed.
    TCheckState parentState = csUncheckedNormal;
    if (anyMixed || (checked > 0 && checked < total))
        parentState = csMixedNormal;
    else if (checked > 0)
        parentState = csCheckedNormal;
    // On refusal the child keeps its new state and only the false result travels back. The event
    // is asked even if the parent's state would stay the same.
    if (!DoChecking(parent, parentState))
        return false;
    // The parent's own change carries the recomputation further up.
    ApplyCheckState(parent, parentState);
    return true;
}

void TLazyTreeChecks::ClearChecked()
{
    // Disabled nodes and those whose change is refused keep their state; csUncheckedPressed also
    // counts as something to reset.
    for (PLazyNode node = FTree->GetFirstNoInit(); node; node = FTree->GetNextNoInit(node))
        if (node->CheckState != csUncheckedNormal)
            SetCheckState(node, csUncheckedNormal);
}
