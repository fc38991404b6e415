// Walks over the nodes of a tree, positions, hit testing and node geometry.
#include "treegrid/base_lazy_tree.h"

// Walk steps shared by the initialising and the NoInit forms. Above: children come before their parent
// (the paint option toChildrenAbove together with a walk that considers it).
struct TLazyTreeWalker
{
    TBaseLazyTree* T;
    // True lets the walk initialize nodes and create children as it meets them; false keeps it to
    // nodes that already exist.
    bool Init;
    // Walkers built with WALK leave this false and so use tree order whatever the paint options
    // say.
    bool Above = false;

    // Initializes a node on first contact. Null, the root and initialized nodes pass through
    // unchanged, so callers can hand over the result of a pointer step without testing it.
    void Touch(PLazyNode node) const
    {
        if (Init && node && node != T->FRoot && !node->States.Contains(vsInitialized))
            T->InitNode(node);
    }
    // Creates the children of a node that claims to have some but holds none yet. The node is
    // touched first because initializing it can set vsHasChildren, which the test below reads. The
    // root's children are taken as they stand.
    void Children(PLazyNode node) const
    {
        if (!Init || !node || node == T->FRoot)
            return;
        Touch(node);
        if (node->States.Contains(vsHasChildren) && node->ChildCount == 0)
            T->InitChildren(node);
    }
    // Down along first children as far as they exist (creating them on the way).
    PLazyNode DeepestFirst(PLazyNode node) const
    {
        for (;;) {
            Children(node);
            if (!node->FirstChild)
                return node;
            node = node->FirstChild;
            Touch(node);
        }
    }
    // For A containing B containing C, tree order starts at A, while the children-above order
    // starts at C.
    PLazyNode First() const
    {
        PLazyNode result = T->FRoot->FirstChild;
        Touch(result);
        return result && Above ? DeepestFirst(result) : result;
    }
    PLazyNode Next(PLazyNode node) const
    {
        if (!node || node == T->FRoot)
            return nullptr;
        // In this order a node comes after its whole subtree, so only what follows it matters: the
        // deepest first node of the next sibling, or the parent once the siblings are used up. A
        // last top-level node ends the walk.
        if (Above) {
            if (node->NextSibling) {
                Touch(node->NextSibling);
                return DeepestFirst(node->NextSibling);
            }
            return node->Parent == T->FRoot ? nullptr : node->Parent;
        }
        Children(node);
        PLazyNode result = node->FirstChild;
        // Without a child, the climb looks for the nearest ancestor with a next sibling. For A(B,
        // C) followed by D, the step from C finds no sibling, moves up to A and yields D. Reaching
        // the root leaves null, the end of the walk.
        for (PLazyNode run = node; !result && run != T->FRoot; run = run->Parent)
            result = run->NextSibling;
        Touch(result);
        return result;
    }
    // The last node below Node in tree order, or only its last child when OneLevel.
    PLazyNode Last(PLazyNode node, bool oneLevel) const
    {
        if (!node)
            node = T->FRoot;
        // Remains null when there is nothing below the start node; Previous relies on that to fall
        // back to the sibling itself.
        PLazyNode result = nullptr;
        for (PLazyNode run = node;;) {
            Children(run);
            // Without initialization a node lacking vsHasChildren counts as a leaf, whatever its
            // LastChild holds. The root is exempt from this test.
            if (!Init && run != T->FRoot && !run->States.Contains(vsHasChildren))
                break;
            if (!run->LastChild)
                break;
            run = run->LastChild;
            Touch(run);
            result = run;
            if (oneLevel)
                break;
        }
        return result;
    }
    PLazyNode Previous(PLazyNode node) const
    {
        if (!node || node == T->FRoot)
            return nullptr;
        PLazyNode result = nullptr;
        if (Above) {
            // Mirrors Next for children above: a node's last child comes right before it, and a
            // node without children is preceded by the nearest previous sibling on its path
            // upwards. A(B, C), D is ordered B, C, A, D, so D leads to A, A to C, and B to null.
            Children(node);
            result = node->LastChild;
            for (PLazyNode run = node; !result && run != T->FRoot; run = run->Parent)
                result = run->PrevSibling;
        } else if (node->PrevSibling) {
            // In tree order the node before this one is the last descendant of the previous
            // sibling, or that sibling when it is a leaf. With no previous sibling it is the
            // parent.
            Touch(node->PrevSibling);
            result = Last(node->PrevSibling, false);
            if (!result)
                result = node->PrevSibling;
        } else if (node->Parent != T->FRoot) {
            result = node->Parent;
        }
        Touch(result);
        return result;
    }
    // The next sibling carrying vsVisible (and, unless IncludeHidden, not effectively hidden).
    PLazyNode VisibleSibling(PLazyNode node, bool forward, bool includeHidden) const
    {
        for (PLazyNode run = node; run;) {
            // Stepping before testing means the start node is never returned. Siblings are
            // initialized before their vsVisible state is read, since initialization may change
            // it.
            run = forward ? run->NextSibling : run->PrevSibling;
            Touch(run);
            if (run && run->States.Contains(vsVisible) && (includeHidden || !T->IsEffectivelyHidden(run)))
                return run;
        }
        return nullptr;
    }
    // Does not ask whether the node is expanded or itself visible, unlike LastVisibleChild, so a
    // collapsed node can still yield a child here. Null stands for the root.
    PLazyNode FirstVisibleChild(PLazyNode node, bool includeHidden) const
    {
        if (!node)
            node = T->FRoot;
        Children(node);
        PLazyNode child = node->FirstChild;
        Touch(child);
        if (child && (!child->States.Contains(vsVisible) || (!includeHidden && T->IsEffectivelyHidden(child))))
            child = VisibleSibling(child, true, includeHidden);
        return child;
    }
    PLazyNode LastVisibleChild(PLazyNode node, bool includeHidden) const
    {
        if (!node)
            node = T->FRoot;
        // Children of a collapsed or not fully visible node have no rows, so there is no last
        // visible one. LastVisible uses this null to end its descent.
        if (node != T->FRoot && !(T->FullyVisible(node) && node->States.Contains(vsExpanded)))
            return nullptr;
        Children(node);
        PLazyNode child = node->LastChild;
        Touch(child);
        if (child && (!child->States.Contains(vsVisible) || (!includeHidden && T->IsEffectivelyHidden(child))))
            child = VisibleSibling(child, false, includeHidden);
        return child;
    }
    // The highest node on the path from Node up whose row is not shown because of itself or its parent.
    PLazyNode HighestBlocked(PLazyNode node) const
    {
        PLazyNode blocked = nullptr;
        // The climb goes all the way to the root and overwrites earlier finds, so the topmost
        // obstacle wins. If A is collapsed and holds B, which holds C, then starting from C gives
        // A. Null means that nothing on the path hides the row.
        for (PLazyNode run = node; run != T->FRoot; run = run->Parent) {
            if (!T->IsEffectivelyVisible(run))
                blocked = run;
            // A parent that does not show its children is blamed itself, not the child, because
            // the walk must continue around the parent's whole subtree.
            if (run->Parent != T->FRoot && !T->ShowsChildren(run->Parent))
                blocked = run->Parent;
        }
        return blocked;
    }
    // Down through the first shown children of shown, expanded nodes (children-above order).
    PLazyNode DeepestVisibleFirst(PLazyNode node) const
    {
        // Effectively hidden children are entered as well (the true argument); NextVisible and
        // FirstVisible filter the outcome afterwards.
        while (T->ShowsChildren(node)) {
            PLazyNode child = FirstVisibleChild(node, true);
            if (!child)
                break;
            node = child;
        }
        return node;
    }
    // The next row after Node's subtree (tree order) or after Node itself (children above).
    PLazyNode AfterSubtree(PLazyNode node) const
    {
        // With children above, the next sibling's subtree begins at its deepest shown first child,
        // and after the last sibling comes the parent's own row.
        if (Above) {
            if (PLazyNode sibling = VisibleSibling(node, true, true))
                return DeepestVisibleFirst(sibling);
            return node->Parent == T->FRoot ? nullptr : node->Parent;
        }
        for (PLazyNode run = node; run != T->FRoot; run = run->Parent)
            if (PLazyNode sibling = VisibleSibling(run, true, true))
                return sibling;
        return nullptr;
    }
    // The row before Node's subtree: children above only.
    PLazyNode BeforeSubtree(PLazyNode node) const
    {
        // A previous sibling's own row closes its subtree in this order, so it is directly the
        // answer. Without one, the ancestors' previous siblings are tried, because a parent's row
        // lies below its children and cannot precede them.
        for (PLazyNode run = node; run != T->FRoot; run = run->Parent)
            if (PLazyNode sibling = VisibleSibling(run, false, true))
                return sibling;
        return nullptr;
    }
    PLazyNode StepVisible(PLazyNode node) const
    {
        // Only tree order goes down into the children here; with children above they have already
        // been passed when the walk stands on their parent.
        if (!Above && T->ShowsChildren(node))
            if (PLazyNode child = FirstVisibleChild(node, true))
                return child;
        return AfterSubtree(node);
    }
    PLazyNode NextVisible(PLazyNode node) const
    {
        if (!node || node == T->FRoot)
            return nullptr;
        // A start node inside a collapsed branch is first replaced by the branch that hides it.
        // With B inside collapsed A and D following A, the step from B gives D in tree order, but
        // A itself with children above, provided A is in view.
        PLazyNode blocked = HighestBlocked(node);
        PLazyNode result;
        if (!blocked)
            result = StepVisible(node);
        else if (Above && blocked != node && T->InView(blocked))
            result = blocked;   // a collapsed node's row follows everything inside it
        else
            result = AfterSubtree(blocked);
        // Candidates were picked by vsVisible alone, so effectively hidden ones are dropped here,
        // and in tree order their subtrees with them.
        while (result && !T->IsEffectivelyVisible(result))
            result = AfterSubtree(result);
        return result;
    }
    PLazyNode StepVisibleBack(PLazyNode node) const
    {
        if (Above) {
            // The row above a node with shown children is its last visible child, whose own row
            // closes that child's subtree; no further descent is needed.
            if (T->ShowsChildren(node)) {
                Children(node);
                PLazyNode child = node->LastChild;
                Touch(child);
                if (child && !child->States.Contains(vsVisible))
                    child = VisibleSibling(child, false, true);
                if (child)
                    return child;
            }
            return BeforeSubtree(node);
        }
        // Takes the previous sibling and follows last visible children down while they are shown.
        // If P is the previous sibling, expanded, with last child Q, the result is Q, or P when it
        // is collapsed. A first sibling leads to its parent.
        PLazyNode result = VisibleSibling(node, false, true);
        if (!result)
            return node->Parent == T->FRoot ? nullptr : node->Parent;
        while (T->ShowsChildren(result)) {
            Children(result);
            PLazyNode child = result->LastChild;
            Touch(child);
            if (child && !child->States.Contains(vsVisible))
                child = VisibleSibling(child, false, true);
            if (!child)
                break;
            result = child;
        }
        return result;
    }
    PLazyNode PreviousVisible(PLazyNode node) const
    {
        if (!node || node == T->FRoot)
            return nullptr;
        PLazyNode blocked = HighestBlocked(node);
        PLazyNode result;
        // With children above, a blocked branch's own row comes after the nodes inside it, so
        // stepping back from inside has to leave the branch altogether.
        if (!blocked)
            result = StepVisibleBack(node);
        else if (Above)
            result = BeforeSubtree(blocked);
        else if (blocked != node && T->InView(blocked))
            result = blocked;   // the collapsed node's row precedes everything inside it
        else
            result = StepVisibleBack(blocked);
        // The candidate may itself lie in a branch that is not shown, so its highest obstacle is
        // looked up again and the search goes on from there until a row is in view or the rows run
        // out.
        while (result && !T->InView(result)) {
            PLazyNode hidden = HighestBlocked(result);
            result = Above ? BeforeSubtree(hidden ? hidden : result) : StepVisibleBack(hidden ? hidden : result);
        }
        return result;
    }
    PLazyNode FirstVisible(PLazyNode node, bool includeHidden) const
    {
        if (!node)
            node = T->FRoot;
        Children(node);
        PLazyNode result = node->FirstChild;
        Touch(result);
        if (Above) {
            if (result && !result->States.Contains(vsVisible))
                result = VisibleSibling(result, true, true);
            if (result)
                result = DeepestVisibleFirst(result);
        } else if (result && !result->States.Contains(vsVisible)) {
            // Tree order from the first child until a vsVisible node.
            while (result && !result->States.Contains(vsVisible)) {
                PLazyNode next = nullptr;
                // Children of an invisible node are passed over with it, and the climb stops at
                // the start node, so this search stays among the nodes below it. With an invisible
                // X followed by a visible Y, the result is Y.
                for (PLazyNode run = result; !next && run && run != node; run = run->Parent)
                    next = run->NextSibling;
                result = next;
                Touch(result);
            }
        }
        if (result && !includeHidden && T->IsEffectivelyHidden(result))
            result = NextVisible(result);
        return result;
    }
    PLazyNode LastVisible(PLazyNode node, bool includeHidden) const
    {
        PLazyNode result = LastVisibleChild(node, includeHidden);
        // In tree order the last row is found by descending through last visible children. With
        // children above the loop is skipped, since the last child's own row already comes after
        // its children.
        while (result && !Above) {
            PLazyNode next = LastVisibleChild(result, includeHidden);
            if (!next)
                break;
            result = next;
        }
        return result;
    }
};

// Builds a short-lived walker for this tree. WALK always uses tree order; WALK_ABOVE uses
// children-above order only if the caller asks for it and toChildrenAbove is set, so passing false
// forces tree order.
#define WALK(init) TLazyTreeWalker{this, init}
#define WALK_ABOVE(init, consider) \
    TLazyTreeWalker{this, init, (consider) && TreeOptions().PaintOptions().Contains(toChildrenAbove)}

PLazyNode TBaseLazyTree::GetFirst(bool c) { return WALK_ABOVE(true, c).First(); }
PLazyNode TBaseLazyTree::GetFirstNoInit(bool c) { return WALK_ABOVE(false, c).First(); }
PLazyNode TBaseLazyTree::GetNext(PLazyNode node, bool c) { return WALK_ABOVE(true, c).Next(node); }
PLazyNode TBaseLazyTree::GetNextNoInit(PLazyNode node, bool c) { return WALK_ABOVE(false, c).Next(node); }
PLazyNode TBaseLazyTree::GetPrevious(PLazyNode node, bool c) { return WALK_ABOVE(true, c).Previous(node); }
PLazyNode TBaseLazyTree::GetPreviousNoInit(PLazyNode node, bool c) { return WALK_ABOVE(false, c).Previous(node); }

PLazyNode TBaseLazyTree::GetLast(PLazyNode node, bool c)
{
    TLazyTreeWalker walk = WALK_ABOVE(true, c);
    // Above doubles as the one-level flag. For A(B), D(E) the last node in tree order is E, but
    // with children above it is D, the last child of the starting level, so no descent is wanted.
    return walk.Last(node, walk.Above);
}

PLazyNode TBaseLazyTree::GetLastNoInit(PLazyNode node, bool c)
{
    TLazyTreeWalker walk = WALK_ABOVE(false, c);
    return walk.Last(node, walk.Above);
}

PLazyNode TBaseLazyTree::GetFirstChild(PLazyNode node)
{
    // Top-level nodes are handed out as they are, while children further down are initialized
    // before they are returned.
    if (!node || node == FRoot)
        return FRoot->FirstChild;
    // Must come before the vsHasChildren test, because initializing the node and creating its
    // children can change that state.
    WALK(true).Children(node);
    if (!node->States.Contains(vsHasChildren))
        return nullptr;
    WALK(true).Touch(node->FirstChild);
    return node->FirstChild;
}

PLazyNode TBaseLazyTree::GetLastChild(PLazyNode node)
{
    if (!node || node == FRoot)
        return FRoot->LastChild;
    WALK(true).Children(node);
    if (!node->States.Contains(vsHasChildren))
        return nullptr;
    WALK(true).Touch(node->LastChild);
    return node->LastChild;
}

PLazyNode TBaseLazyTree::GetLastChildNoInit(PLazyNode node)
{
    if (!node || node == FRoot)
        return FRoot->LastChild;
    return node->States.Contains(vsHasChildren) ? node->LastChild : nullptr;
}

// The root has no siblings and is answered with null, just like a null node. The sibling found is
// initialized before it is returned.
PLazyNode TBaseLazyTree::GetNextSibling(PLazyNode node)
{
    PLazyNode result = node && node != FRoot ? node->NextSibling : nullptr;
    WALK(true).Touch(result);
    return result;
}

PLazyNode TBaseLazyTree::GetPreviousSibling(PLazyNode node)
{
    PLazyNode result = node && node != FRoot ? node->PrevSibling : nullptr;
    WALK(true).Touch(result);
    return result;
}

PLazyNode TBaseLazyTree::GetNextVisibleSibling(PLazyNode node, bool includeHidden)
{
    // The walker's loop has no test for the root, so the root is kept out here.
    return node && node != FRoot ? WALK(true).VisibleSibling(node, true, includeHidden) : nullptr;
}

PLazyNode TBaseLazyTree::GetPreviousVisibleSibling(PLazyNode node, bool includeHidden)
{
    return node && node != FRoot ? WALK(true).VisibleSibling(node, false, includeHidden) : nullptr;
}

PLazyNode TBaseLazyTree::GetNextVisibleSiblingNoInit(PLazyNode node, bool includeHidden)
{
    return node && node != FRoot ? WALK(false).VisibleSibling(node, true, includeHidden) : nullptr;
}

PLazyNode TBaseLazyTree::GetPreviousVisibleSiblingNoInit(PLazyNode node, bool includeHidden)
{
    return node && node != FRoot ? WALK(false).VisibleSibling(node, false, includeHidden) : nullptr;
}

PLazyNode TBaseLazyTree::GetFirstVisibleChild(PLazyNode node, bool includeHidden)
{
    return WALK(true).FirstVisibleChild(node, includeHidden);
}

PLazyNode TBaseLazyTree::GetLastVisibleChild(PLazyNode node, bool includeHidden)
{
    return WALK(true).LastVisibleChild(node, includeHidden);
}

PLazyNode TBaseLazyTree::GetFirstVisibleChildNoInit(PLazyNode node, bool includeHidden)
{
    return WALK(false).FirstVisibleChild(node, includeHidden);
}

PLazyNode TBaseLazyTree::GetLastVisibleChildNoInit(PLazyNode node, bool includeHidden)
{
    return WALK(false).LastVisibleChild(node, includeHidden);
}

PLazyNode TBaseLazyTree::GetFirstVisible(PLazyNode node, bool c, bool includeHidden)
{
    return WALK_ABOVE(true, c).FirstVisible(node, includeHidden);
}

PLazyNode TBaseLazyTree::GetFirstVisibleNoInit(PLazyNode node, bool c, bool includeHidden)
{
    return WALK_ABOVE(false, c).FirstVisible(node, includeHidden);
}

PLazyNode TBaseLazyTree::GetLastVisible(PLazyNode node, bool c, bool includeHidden)
{
    return WALK_ABOVE(true, c).LastVisible(node, includeHidden);
}

PLazyNode TBaseLazyTree::GetLastVisibleNoInit(PLazyNode node, bool c, bool includeHidden)
{
    return WALK_ABOVE(false, c).LastVisible(node, includeHidden);
}

PLazyNode TBaseLazyTree::GetNextVisible(PLazyNode node, bool c) { return WALK_ABOVE(true, c).NextVisible(node); }
PLazyNode TBaseLazyTree::GetNextVisibleNoInit(PLazyNode node, bool c)
{
    return WALK_ABOVE(false, c).NextVisible(node);
}
PLazyNode TBaseLazyTree::GetPreviousVisible(PLazyNode node, bool c)
{
    return WALK_ABOVE(true, c).PreviousVisible(node);
}
PLazyNode TBaseLazyTree::GetPreviousVisibleNoInit(PLazyNode node, bool c)
{
    return WALK_ABOVE(false, c).PreviousVisible(node);
}

PLazyNode TBaseLazyTree::GetFirstSelected(bool considerChildrenAbove)
{
    return GetNextSelected(nullptr, considerChildrenAbove);
}

PLazyNode TBaseLazyTree::GetNextSelected(PLazyNode node, bool c)
{
    // Without a selection the answer is known at once and a walk over all existing nodes is saved.
    if (FSelectionCount <= 0)
        return nullptr;
    // Null or the root means start at the first node, which may itself be the result; for other
    // nodes the search begins one step further on. GetFirstSelected relies on this, and a loop can
    // feed each result back in until null.
    node = !node || node == FRoot ? GetFirstNoInit(c) : GetNextNoInit(node, c);
    while (node && !node->States.Contains(vsSelected))
        node = GetNextNoInit(node, c);
    return node;
}

PLazyNode TBaseLazyTree::GetPreviousSelected(PLazyNode node, bool c)
{
    if (FSelectionCount <= 0)
        return nullptr;
    // Going backwards, null or the root starts at the last existing node instead.
    node = !node || node == FRoot ? GetLastNoInit(nullptr, c) : GetPreviousNoInit(node, c);
    while (node && !node->States.Contains(vsSelected))
        node = GetPreviousNoInit(node, c);
    return node;
}

PLazyNode TBaseLazyTree::GetFirstChecked(TCheckState state, bool considerChildrenAbove)
{
    return GetNextChecked(nullptr, state, considerChildrenAbove);
}

PLazyNode TBaseLazyTree::GetNextChecked(PLazyNode node, TCheckState state, bool c)
{
    // No count of checked nodes is consulted, so a state that no node has costs a walk over every
    // existing node. Nodes not created yet are not considered.
    node = !node || node == FRoot ? GetFirstNoInit(c) : GetNextNoInit(node, c);
    while (node && node->CheckState != state)
        node = GetNextNoInit(node, c);
    return node;
}

PLazyNode TBaseLazyTree::GetPreviousChecked(PLazyNode node, TCheckState state, bool c)
{
    node = !node || node == FRoot ? GetLastNoInit(nullptr, c) : GetPreviousNoInit(node, c);
    while (node && node->CheckState != state)
        node = GetPreviousNoInit(node, c);
    return node;
}

PLazyNode TBaseLazyTree::GetFirstCutCopy(bool considerChildrenAbove)
{
    return GetNextCutCopy(nullptr, considerChildrenAbove);
}

PLazyNode TBaseLazyTree::GetNextCutCopy(PLazyNode node, bool c)
{
    // Nodes are marked vsCutOrCopy only with regard to a pending cut or copy; with neither pending
    // the walk is skipped and null returned.
    if (!FStates.Intersects({tsCutPending, tsCopyPending}))
        return nullptr;
    node = !node || node == FRoot ? GetFirstNoInit(c) : GetNextNoInit(node, c);
    while (node && !node->States.Contains(vsCutOrCopy))
        node = GetNextNoInit(node, c);
    return node;
}

PLazyNode TBaseLazyTree::GetPreviousCutCopy(PLazyNode node, bool c)
{
    if (!FStates.Intersects({tsCutPending, tsCopyPending}))
        return nullptr;
    node = !node || node == FRoot ? GetLastNoInit(nullptr, c) : GetPreviousNoInit(node, c);
    while (node && !node->States.Contains(vsCutOrCopy))
        node = GetPreviousNoInit(node, c);
    return node;
}

PLazyNode TBaseLazyTree::GetFirstInitialized(bool considerChildrenAbove)
{
    PLazyNode node = GetFirstNoInit(considerChildrenAbove);
    // The first existing node may not be initialized, and GetNextInitialized would step past it
    // without a test, so it is checked here.
    return node && !node->States.Contains(vsInitialized) ? GetNextInitialized(node, considerChildrenAbove) : node;
}

PLazyNode TBaseLazyTree::GetLastInitialized(PLazyNode node, bool considerChildrenAbove)
{
    PLazyNode result = GetLastNoInit(node, considerChildrenAbove);
    return result && !result->States.Contains(vsInitialized) ? GetPreviousInitialized(result, considerChildrenAbove)
                                                             : result;
}

PLazyNode TBaseLazyTree::GetNextInitialized(PLazyNode node, bool c)
{
    // Steps before testing, so the given node is never returned. A null or root argument gives
    // null on the first step and ends the loop.
    do
        node = GetNextNoInit(node, c);
    while (node && !node->States.Contains(vsInitialized));
    return node;
}

PLazyNode TBaseLazyTree::GetPreviousInitialized(PLazyNode node, bool c)
{
    do
        node = GetPreviousNoInit(node, c);
    while (node && !node->States.Contains(vsInitialized));
    return node;
}

PLazyNode TBaseLazyTree::GetFirstLeaf()
{
    return GetNextLeaf(nullptr);
}

PLazyNode TBaseLazyTree::GetNextLeaf(PLazyNode node)
{
    // Uses the initializing walk, since whether a node has children may be settled only when it is
    // initialized. As a result, branches passed on the way get their children created.
    node = !node || node == FRoot ? GetFirst() : GetNext(node);
    while (node && node->States.Contains(vsHasChildren))
        node = GetNext(node);
    return node;
}

PLazyNode TBaseLazyTree::GetPreviousLeaf(PLazyNode node)
{
    node = !node || node == FRoot ? GetLast() : GetPrevious(node);
    while (node && node->States.Contains(vsHasChildren))
        node = GetPrevious(node);
    return node;
}

PLazyNode TBaseLazyTree::GetFirstLevel(unsigned nodeLevel)
{
    // Levels count from 0 for top-level nodes. Only existing nodes are looked at, so a level that
    // has not been created yet gives null, whereas GetNextLevel creates children as it descends.
    PLazyNode node = GetFirstNoInit(true);
    while (node && GetNodeLevel(node) != nodeLevel)
        node = GetNextNoInit(node, true);
    return node;
}

namespace {
// Level walks: the first (last) node of a level inside a subtree whose top lies at Depth, and the next
// (previous) node of the level outside a subtree. Subtrees deeper than the level are never entered.
struct TLevelWalk
{
    TBaseLazyTree* T;
    unsigned Level;

    PLazyNode FirstIn(PLazyNode node, unsigned depth) const
    {
        // Depth must not start beyond Level, as only equality ends the descent. With Level 2 and a
        // top-level node at depth 0, the search tries children at depth 1, then theirs at depth 2,
        // and returns the first of those. A branch that is too shallow gives null.
        if (depth == Level)
            return node;
        for (PLazyNode child = T->GetFirstChild(node); child; child = T->GetNextSibling(child))
            if (PLazyNode found = FirstIn(child, depth + 1))
                return found;
        return nullptr;
    }
    PLazyNode LastIn(PLazyNode node, unsigned depth) const
    {
        if (depth == Level)
            return node;
        for (PLazyNode child = T->GetLastChild(node); child; child = T->GetPreviousSibling(child))
            if (PLazyNode found = LastIn(child, depth + 1))
                return found;
        return nullptr;
    }
    PLazyNode After(PLazyNode node, unsigned depth) const
    {
        // Siblings share the depth of run, so depth drops by one with each step to the parent.
        // After a top-level node the unsigned value wraps, but run is the root by then and the
        // loop ends before it is used.
        for (PLazyNode run = node; run && run != T->RootNode(); run = run->Parent, --depth)
            for (PLazyNode sibling = T->GetNextSibling(run); sibling; sibling = T->GetNextSibling(sibling))
                if (PLazyNode found = FirstIn(sibling, depth))
                    return found;
        return nullptr;
    }
    PLazyNode Before(PLazyNode node, unsigned depth) const
    {
        // Ancestors of a node not deeper than the level are shallower than it: only siblings count.
        for (PLazyNode run = node; run && run != T->RootNode(); run = run->Parent, --depth)
            for (PLazyNode sibling = T->GetPreviousSibling(run); sibling; sibling = T->GetPreviousSibling(sibling))
                if (PLazyNode found = LastIn(sibling, depth))
                    return found;
        return nullptr;
    }
};
} // namespace

PLazyNode TBaseLazyTree::GetNextLevel(PLazyNode node, unsigned nodeLevel)
{
    if (!node || node == FRoot)
        return nullptr;
    const TLevelWalk walk{this, nodeLevel};
    unsigned depth = GetNodeLevel(node);
    // A node below the wanted level is replaced by its ancestor on that level. From level 3 to
    // level 1 the climb takes two steps, and After then searches beyond that ancestor's subtree.
    while (depth > nodeLevel) {
        node = node->Parent;
        --depth;
    }
    // A node above the wanted level may hold matching nodes itself, and these come before anything
    // after its subtree.
    if (depth < nodeLevel)
        for (PLazyNode child = GetFirstChild(node); child; child = GetNextSibling(child))
            if (PLazyNode found = walk.FirstIn(child, depth + 1))
                return found;
    return walk.After(node, depth);
}

PLazyNode TBaseLazyTree::GetPreviousLevel(PLazyNode node, unsigned nodeLevel)
{
    if (!node || node == FRoot)
        return nullptr;
    unsigned depth = GetNodeLevel(node);
    if (depth > nodeLevel) {
        // The ancestor on the wanted level precedes the node in tree order, and nothing between
        // the two is on that level, so it is the result.
        while (depth > nodeLevel) {
            node = node->Parent;
            --depth;
        }
        return node;
    }
    return TLevelWalk{this, nodeLevel}.Before(node, depth);
}

// ---------------------------------------------------------------- positions

PLazyNode TBaseLazyTree::GetNodeAt(int x, int y)
{
    int top = 0;
    return GetNodeAt(x, y, true, top);
}

PLazyNode TBaseLazyTree::GetNodeAt(int, int y, bool relative, int& nodeTop)
{
    if (y < 0)
        y = 0;
    // Scrolling down makes FOffsetY negative, so subtracting it turns a window position into one
    // in the whole tree: y 20 with offset -20 is 40.
    long long position = relative ? static_cast<long long>(y) - FOffsetY : y;
    PLazyNode node = nullptr;
    std::uint32_t top = 0;
    if (FStates.Contains(tsUseCache)) {
        // Goes in as the position sought and comes back as the top of the cached node, from which
        // the walk below continues. Without a cached node the walk starts at the first row with
        // top 0.
        std::uint32_t found = static_cast<std::uint32_t>(position);
        node = FindInPositionCache(found);
        top = found;
    }
    if (!node) {
        node = GetFirstVisibleNoInit();
        top = 0;
    }
    const bool showHidden = TreeOptions().PaintOptions().Contains(toShowHiddenNodes);
    const bool above = TreeOptions().PaintOptions().Contains(toChildrenAbove);
    const bool variable = TreeOptions().MiscOptions().Contains(toVariableNodeHeight);
    while (node) {
        const int height = variable ? RowHeight(node) : node->NodeHeight;
        // With rows of 18 and position 40, the tops run 0, 18, 36, and 40 < 54 stops at the third
        // node. Below the last row node ends up null and top holds the total height.
        if (position < static_cast<long long>(top) + height)
            break;
        top += height;
        node = NextVisibleRow(node, FRoot, showHidden, above);
    }
    // Converts back to the caller's coordinates: top 36 with offset -20 is reported as 16.
    nodeTop = relative ? static_cast<int>(top) + FOffsetY : static_cast<int>(top);
    return node;
}

// Counts the ancestors below the root, so a top-level node has level 0. Null and the root also
// give 0 and cannot be told apart from it.
unsigned TBaseLazyTree::GetNodeLevel(PLazyNode node) const
{
    unsigned level = 0;
    if (!node || node == FRoot)
        return 0;
    for (PLazyNode run = node->Parent; run && run != FRoot; run = run->Parent)
        ++level;
    return level;
}

bool TBaseLazyTree::HasAsParent(PLazyNode node, PLazyNode potentialParent) const
{
    if (!node || !potentialParent || node == potentialParent)
        return false;
    // The climb includes the root, so the root counts as a parent of every node beneath it. A node
    // is not its own parent.
    for (PLazyNode run = node->Parent; run; run = run->Parent)
        if (run == potentialParent)
            return true;
    return false;
}

PLazyNode TBaseLazyTree::GetVisibleParent(PLazyNode node, bool includeHidden) const
{
    if (!node || node == FRoot)
        return FRoot;
    for (PLazyNode run = node->Parent; run && run != FRoot; run = run->Parent)
        if (FullyVisible(run) && (includeHidden || !IsEffectivelyHidden(run)))
            return run;
    return FRoot;
}

// Follows plain tree order without looking at visibility or initializing anything. Null means the
// subtree reaches the end of the tree.
PLazyNode TBaseLazyTree::AfterSubtree(PLazyNode node) const
{
    for (PLazyNode run = node; run && run != FRoot; run = run->Parent)
        if (run->NextSibling)
            return run->NextSibling;
    return nullptr;
}

PLazyNode TBaseLazyTree::IterateSubtree(PLazyNode node, const TLTGetNodeProc& callback, void* data,
                                        TLazyNodeStates filter, bool doInit, bool childNodesOnly)
{
    // Iterations can be nested through the callback; only the outermost one may clear tsIterating,
    // on success as well as on failure.
    const bool wasIterating = FStates.Contains(tsIterating);
    DoStateChange({tsIterating});
    PLazyNode result = nullptr;
    try {
        PLazyNode stop = nullptr;
        PLazyNode run;
        if (!node || node == FRoot) {
            run = doInit ? GetFirst() : GetFirstNoInit();
        } else {
            // The end mark is taken before any callback runs, so a callback must leave that node
            // in place.
            stop = AfterSubtree(node);
            if (doInit && !node->States.Contains(vsInitialized))
                InitNode(node);
            run = node;
            // Skips only the node itself: the loop still visits all descendants, not just direct
            // children. Without children run is null and no callback is made.
            if (childNodesOnly)
                run = doInit ? GetFirstChild(node) : node->FirstChild;
        }
        while (run && run != stop) {
            bool abort = false;
            // A node must carry all filter states to reach the callback; an empty filter lets
            // every node through. Children of a rejected node are still visited.
            if (filter.Empty() || run->States.Get().ContainsAll(filter))
                callback(this, run, data, abort);
            if (abort) {
                // The node at which the callback asked to stop is the return value; null means the
                // walk ran to its end.
                result = run;
                break;
            }
            // Reads the links of run after the callback, so the callback must not free the node it
            // was given.
            run = doInit ? GetNext(run) : GetNextNoInit(run);
        }
    } catch (...) {
        if (!wasIterating)
            DoStateChange({}, {tsIterating});
        throw;
    }
    if (!wasIterating)
        DoStateChange({}, {tsIterating});
    return result;
}

QRect TBaseLazyTree::GetTreeRect()
{
    return QRect(0, 0, std::max(ClientWidth(), FRangeX), std::max(ClientHeight(), FRangeY));
}

// Gives the distance from a cell's left edge to its text. Only the main column carries
// indentation, check box and images; the others have just the margin. With margin 4, indent 18,
// level 2 and toShowRoot, the text starts at 4 + 3 * 18 = 58 before any images.
int TBaseLazyTree::ContentOffset(PLazyNode node, TColumnIndex column, bool mainColumn)
{
    int offset = FMargin;
    if (!mainColumn)
        return offset;
    if (TreeOptions().PaintOptions().Contains(toFixedIndent))
        offset += FIndent;
    else
        offset += static_cast<int>(GetNodeLevel(node) + (TreeOptions().PaintOptions().Contains(toShowRoot) ? 1 : 0)) *
                  FIndent;
    if (TreeOptions().MiscOptions().Contains(toCheckSupport) && node->CheckType != ctNone && CheckImageWidth() > 0)
        offset += CheckImageWidth() + 2;
    int width = 0;
    if (HasImage(node, true, column, width))
        offset += width + 2;
    if (HasImage(node, false, column, width))
        offset += width + 2;
    return offset;
}

int TBaseLazyTree::GetMaxColumnWidth(TColumnIndex column, bool useSmartColumnWidth)
{
    TLTHeaderInfo* header = Header();
    // Once cancelled, no node is measured and the column's present width is returned, or 0 if it
    // has no bounds.
    if (OperationCanceled()) {
        int left = 0, right = 0;
        return header && header->ColumnBounds(column, left, right) ? right - left : 0;
    }
    // Has to be paired with EndOperation on every way out, hence the catch block that ends the
    // operation and rethrows.
    BeginOperation();
    int result = 0;
    try {
        if (OnBeforeGetMaxColumnWidth)
            OnBeforeGetMaxColumnWidth(this, column, useSmartColumnWidth);
        const bool mainColumn = !header || header->ColumnCount() == 0 || column == header->MainColumn();
        PLazyNode node = nullptr;
        PLazyNode stop = nullptr;
        if (useSmartColumnWidth) {
            // The smart form measures only the rows from the top to the bottom node of the window.
            // Stop is the row after the bottom one; if it is null the loop runs to the last row.
            node = TopNode();
            PLazyNode bottom = BottomNode();
            stop = bottom ? GetNextVisible(bottom) : nullptr;
        } else {
            node = GetFirstVisible();
        }
        // A cancel during the loop ends it early, and the result is then the widest cell measured
        // so far.
        for (; node && node != stop && !OperationCanceled(); node = GetNextVisible(node)) {
            const int width = ContentOffset(node, column, mainColumn) + DoGetNodeWidth(node, column) +
                              DoGetCellContentMargin(node, column, ccmtAllSides).x();
            result = std::max(result, width);
        }
        if (TreeOptions().PaintOptions().Contains(toShowVertGridLines))
            ++result;
        if (OnAfterGetMaxColumnWidth)
            OnAfterGetMaxColumnWidth(this, column, result);
    } catch (...) {
        EndOperation();
        throw;
    }
    EndOperation();
    return result;
}

void TBaseLazyTree::GetTextInfo(PLazyNode, TColumnIndex, QFont& font, QRect& r, QString& text)
{
    font = this->font();
    r = QRect();
    text.clear();
}

QRect TBaseLazyTree::GetDisplayRect(PLazyNode node, TColumnIndex column, bool textOnly, bool, bool)
{
    if (!node || node == FRoot)
        return QRect();
    // Initialization can change the states that InView reads next, so it cannot wait until later.
    if (!node->States.Contains(vsInitialized))
        InitNode(node);
    if (!InView(node))
        return QRect();
    std::uint32_t top = 0;
    if (FStates.Contains(tsUseCache)) {
        // Starts from a cached node with a known top and adds row heights up to the wanted node.
        // Without the cache, the heights of all rows before the node are summed going backwards,
        // which takes longer the further down the node lies.
        PLazyNode run = FindInPositionCache(node, top);
        while (run && run != node) {
            top += RowHeight(run);
            run = GetNextVisibleNoInit(run);
        }
    } else {
        for (PLazyNode run = GetPreviousVisibleNoInit(node); run; run = GetPreviousVisibleNoInit(run))
            top += RowHeight(run);
    }
    const int height = RowHeight(node);
    int left = 0;
    int right = std::max(ClientWidth(), FRangeX);
    TLTHeaderInfo* header = Header();
    const bool hasColumn = column > NoColumn && header && header->IsValidColumn(column);
    if (hasColumn) {
        int l = 0, r = 0;
        header->ColumnBounds(column, l, r);
        left = l;
        right = r - 1;
    }
    // Both corners of a QRect belong to it. A column with bounds 100 to 200 gets right 199 and
    // covers pixels 100 to 198, leaving out its last pixel; without a column the full width is
    // covered.
    QRect result(QPoint(left, static_cast<int>(top)), QPoint(right - 1, static_cast<int>(top) + height - 1));
    if (!hasColumn)
        result.translate(-FEffectiveOffsetX, FOffsetY);
    else
        result.translate(0, FOffsetY);
    if (textOnly) {
        const int offset = ContentOffset(node, column, !hasColumn || column == header->MainColumn());
        result.setLeft(result.left() + offset);
        const int nodeWidth = DoGetNodeWidth(node, column);
        // The right edge moves in only if the text is narrower than the space left. Text 60 wide
        // starting at 124 ends at 183; wider text stays cut at the cell's edge.
        if (nodeWidth > 0 && nodeWidth < result.width())
            result.setRight(result.left() + nodeWidth - 1);
    }
    return result;
}

void TBaseLazyTree::GetHitTestInfoAt(int x, int y, bool relative, THitInfo& hitInfo)
{
    hitInfo = THitInfo();
    const int width = std::max(ClientWidth(), FRangeX);
    const int height = std::max(ClientHeight(), FRangeY);
    if (x < 0)
        hitInfo.HitPositions += hiToLeft;
    else if (x > width)
        hitInfo.HitPositions += hiToRight;
    if (y < 0)
        hitInfo.HitPositions += hiAbove;
    else if (y > height)
        hitInfo.HitPositions += hiBelow;
    // A point outside reports only its direction, possibly one horizontal and one vertical, and no
    // node is looked up.
    if (!hitInfo.HitPositions.Empty())
        return;
    if (relative)
        x += FEffectiveOffsetX;
    int nodeTop = 0;
    // The y value is converted to tree coordinates here, so GetNodeAt is called with relative
    // false and nodeTop is in tree coordinates as well.
    PLazyNode node = GetNodeAt(x, relative ? y - FOffsetY : y, false, nodeTop);
    if (node && !node->States.Contains(vsInitialized))
        InitNode(node);
    hitInfo.HitNode = node;
    int columnLeft = 0;
    int columnRight = width;
    TLTHeaderInfo* header = Header();
    if (header && header->ColumnCount() > 0) {
        hitInfo.HitColumn = header->ColumnFromPosition(x, columnLeft, columnRight);
        if (node && hitInfo.HitColumn >= 0 && TreeOptions().AutoOptions().Contains(toAutoSpanColumns)) {
            // Empty cells to the left take the hit; empty cells to the right widen the cell.
            TColumnIndex column = hitInfo.HitColumn;
            int l = 0, r = 0;
            // Looks up the pixel just left of the current cell to find its neighbour. With columns
            // starting at 0, 100 and 180 and a hit at 200, empty cells in the third and second
            // columns move the hit to the first, with columnLeft 0. The first column takes the hit
            // even if it is empty.
            while (DoGetCellIsEmpty(node, column)) {
                TColumnIndex previous = header->ColumnFromPosition(columnLeft - 1, l, r);
                if (previous < 0 || columnLeft <= 0)
                    break;
                column = previous;
                columnLeft = l;
            }
            hitInfo.HitColumn = column;
            // The test r > columnRight makes sure that each round moves the edge further right,
            // otherwise the loop could stand still.
            while (header->ColumnFromPosition(columnRight, l, r) >= 0 &&
                   DoGetCellIsEmpty(node, header->ColumnFromPosition(columnRight, l, r)) && r > columnRight)
                columnRight = r;
        }
    }
    if (!node || hitInfo.HitColumn == InvalidColumn) {
        // Replaces the whole set, while HitNode and HitColumn keep what was found.
        hitInfo.HitPositions = THitPositions(hiNowhere);
        return;
    }
    hitInfo.HitPositions += hiOnItem;
    const int absoluteY = relative ? y - FOffsetY : y;
    if (TreeOptions().MiscOptions().Contains(toNodeHeightResize)) {
        // For a row with top 36 and height 18, y 36 and 37 hit the upper splitter and 51 to 53 the
        // lower one.
        if (absoluteY - nodeTop < 2)
            hitInfo.HitPositions += hiUpperSplitter;
        else if (nodeTop + RowHeight(node) - absoluteY <= 3)
            hitInfo.HitPositions += hiLowerSplitter;
    }
    GetHitPositionLTR(hitInfo, x, columnLeft, columnRight);
}

// Returns the rectangle it marked, or an empty one if nothing was marked, which is how RepaintNode
// knows whether to paint at once.
QRect TBaseLazyTree::InvalidateNode(PLazyNode node)
{
    if (FUpdateCount > 0 || !HasWindow() || !node || node == FRoot)
        return QRect();
    QRect r = GetDisplayRect(node, NoColumn, false);
    if (!r.isEmpty())
        FWindow->Invalidate(r);
    return r;
}

void TBaseLazyTree::InvalidateColumn(TColumnIndex column)
{
    TLTHeaderInfo* header = Header();
    int left = 0, right = 0;
    if (FUpdateCount > 0 || !HasWindow() || !header || !header->ColumnBounds(column, left, right))
        return;
    FWindow->Invalidate(QRect(left - FEffectiveOffsetX, 0, right - left, ClientHeight()));
}

void TBaseLazyTree::RepaintNode(PLazyNode node)
{
    if (!InvalidateNode(node).isEmpty())
        FWindow->UpdateNow();
}

void TBaseLazyTree::InvalidateChildren(PLazyNode node, bool recursive)
{
    if (FUpdateCount > 0 || !HasWindow())
        return;
    if (node && node != FRoot) {
        InvalidateNode(node);
    }
    // GetFirstChild creates missing children, so a recursive call builds the whole subtree, even
    // in collapsed branches. Nodes not in view get an empty rectangle and mark nothing.
    for (PLazyNode child = GetFirstChild(node); child; child = GetNextSibling(child)) {
        InvalidateNode(child);
        if (recursive)
            InvalidateChildren(child, true);
    }
}

void TBaseLazyTree::InvalidateToBottom(PLazyNode node)
{
    if (FUpdateCount > 0 || !HasWindow())
        return;
    if (!node || node == FRoot) {
        FWindow->Invalidate(QRect());
        return;
    }
    // An uninitialized node is left alone; GetDisplayRect would otherwise initialize it just for a
    // repaint.
    if (!node->States.Contains(vsInitialized) || !InView(node))
        return;
    QRect r = GetDisplayRect(node, NoColumn, false);
    // A node below the window's lower edge needs no painting. Otherwise its row is stretched to
    // the last pixel line and over the full width, so that the rows after it are repainted too.
    if (r.top() < ClientHeight()) {
        r.setBottom(ClientHeight() - 1);
        r.setLeft(0);
        r.setRight(ClientWidth() - 1);
        FWindow->Invalidate(r);
    }
}
