// Walks over the nodes of a tree: all, visible, selected, checked, cut/copy, initialised, leaves and levels.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

// Walk steps shared by the initialising and the NoInit forms. Above: children come before their parent
// (the paint option toChildrenAbove together with a walk that considers it).
struct TLazyTreeWalker
{
    // The walker holds no position, just the tree and two switches, so it can be built for a
    // single call. Nodes go in and out as arguments.
    TBaseLazyTree* T;
    // When true, nodes are initialised and missing children are created as the walk meets them.
    // When false, Touch and Children do nothing and the walk sees just the links that exist.
    bool Init;
    bool Above = false;

    // Initialises a node once. Null and the root are accepted and skipped, so callers can pass a
    // link without testing it.
    void Touch(PLazyNode node) const
    {
        if (Init && node && node != T->RootNode() && !node->States.Contains(vsInitialized))
            T->InitNode(node);
    }
    // Makes sure the node's child links can be read. The node is initialised first because
    // vsHasChildren is tested afterwards, and InitChildren runs only while the child count is 0.
    // The root's children are not created here.
    void Children(PLazyNode node) const
    {
        if (!Init || !node || node == T->RootNode())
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
    // For A with children B and C, tree order starts at A. With children above, the order is B, C,
    // A, so the walk starts at the deepest first child, B.
    PLazyNode First() const
    {
        PLazyNode result = T->RootNode()->FirstChild;
        Touch(result);
        return result && Above ? DeepestFirst(result) : result;
    }
    PLazyNode Next(PLazyNode node) const
    {
        if (!node || node == T->RootNode())
            return nullptr;
        if (Above) {
            // With children above, a sibling's subtree starts at its deepest first child. Without
            // a next sibling the parent follows, as its children are now done; after the last
            // top-level node comes null.
            if (node->NextSibling) {
                Touch(node->NextSibling);
                return DeepestFirst(node->NextSibling);
            }
            return node->Parent == T->RootNode() ? nullptr : node->Parent;
        }
        Children(node);
        PLazyNode result = node->FirstChild;
        // Without a child, the nearest next sibling of the node or of an ancestor follows. The
        // climb stops at the root, so the last node gives null.
        for (PLazyNode run = node; !result && run != T->RootNode(); run = run->Parent)
            result = run->NextSibling;
        Touch(result);
        return result;
    }
    // The last node below Node in tree order, or only its last child when OneLevel.
    PLazyNode Last(PLazyNode node, bool oneLevel) const
    {
        if (!node)
            node = T->RootNode();
        PLazyNode result = nullptr;
        for (PLazyNode run = node;;) {
            Children(run);
            // A walk that does not initialise trusts vsHasChildren over the links below a node.
            // The root is exempt.
            if (!Init && run != T->RootNode() && !run->States.Contains(vsHasChildren))
                break;
            if (!run->LastChild)
                break;
            run = run->LastChild;
            Touch(run);
            // Set only after a step down, so a node without children gives null and not itself.
            // Previous relies on this to fall back to the sibling.
            result = run;
            if (oneLevel)
                break;
        }
        return result;
    }
    PLazyNode Previous(PLazyNode node) const
    {
        if (!node || node == T->RootNode())
            return nullptr;
        PLazyNode result = nullptr;
        if (Above) {
            // With children above, the row before a node is its last child. A node without
            // children is preceded by its previous sibling, or by that of the nearest ancestor
            // that has one. In A(B, C), D the order is B, C, A, D, so D leads to A and A to C.
            Children(node);
            result = node->LastChild;
            for (PLazyNode run = node; !result && run != T->RootNode(); run = run->Parent)
                result = run->PrevSibling;
        } else if (node->PrevSibling) {
            Touch(node->PrevSibling);
            // In tree order the end of the previous sibling's subtree comes directly before the
            // node. Without such a sibling it is the parent, and the first top-level node gives
            // null.
            result = Last(node->PrevSibling, false);
            if (!result)
                result = node->PrevSibling;
        } else if (node->Parent != T->RootNode()) {
            result = node->Parent;
        }
        Touch(result);
        return result;
    }
    // The next sibling carrying vsVisible (and, unless IncludeHidden, not effectively hidden).
    PLazyNode VisibleSibling(PLazyNode node, bool forward, bool includeHidden) const
    {
        for (PLazyNode run = node; run;) {
            run = forward ? run->NextSibling : run->PrevSibling;
            // Touched before its flags are read, so an initialising walk judges the state InitNode
            // leaves. The starting node itself is never returned.
            Touch(run);
            if (run && run->States.Contains(vsVisible) && (includeHidden || !T->IsEffectivelyHidden(run)))
                return run;
        }
        return nullptr;
    }
    // Finds the first child that qualifies, with null standing for the root. It does not ask
    // whether the node is expanded, so children of a collapsed node are found too.
    PLazyNode FirstVisibleChild(PLazyNode node, bool includeHidden) const
    {
        if (!node)
            node = T->RootNode();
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
            node = T->RootNode();
        // Unlike FirstVisibleChild, this gives null for a node that is collapsed or not fully
        // visible. LastVisible depends on it to stop its descent.
        if (node != T->RootNode() && !(T->FullyVisible(node) && node->States.Contains(vsExpanded)))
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
        // Climbs the whole path and overwrites the result on the way, so the topmost obstacle
        // wins. If both a node and its grandparent hide their children, the grandparent is
        // returned. Null means nothing on the path blocks the row.
        for (PLazyNode run = node; run != T->RootNode(); run = run->Parent) {
            if (!T->IsEffectivelyVisible(run))
                blocked = run;
            if (run->Parent != T->RootNode() && !T->FImpl->ShowsChildren(run->Parent))
                blocked = run->Parent;
        }
        return blocked;
    }
    // Down through the first shown children of shown, expanded nodes (children-above order).
    PLazyNode DeepestVisibleFirst(PLazyNode node) const
    {
        while (T->FImpl->ShowsChildren(node)) {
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
        if (Above) {
            // The next sibling's block of rows starts at its deepest shown descendant, not at the
            // sibling's own row.
            if (PLazyNode sibling = VisibleSibling(node, true, true))
                return DeepestVisibleFirst(sibling);
            return node->Parent == T->RootNode() ? nullptr : node->Parent;
        }
        // Climbs until a level has a later vsVisible sibling. The answer may still lie out of
        // view, and NextVisible checks that.
        for (PLazyNode run = node; run != T->RootNode(); run = run->Parent)
            if (PLazyNode sibling = VisibleSibling(run, true, true))
                return sibling;
        return nullptr;
    }
    // The row before Node's subtree: children above only.
    PLazyNode BeforeSubtree(PLazyNode node) const
    {
        // With children above, a previous sibling's own row ends its block, so no descent is
        // needed. If no level has one, the node's block was the first and the result is null.
        for (PLazyNode run = node; run != T->RootNode(); run = run->Parent)
            if (PLazyNode sibling = VisibleSibling(run, false, true))
                return sibling;
        return nullptr;
    }
    // Enters the node's children only in tree order. With children above they were passed before
    // the node, so the walk goes on behind it.
    PLazyNode StepVisible(PLazyNode node) const
    {
        if (!Above && T->FImpl->ShowsChildren(node))
            if (PLazyNode child = FirstVisibleChild(node, true))
                return child;
        return AfterSubtree(node);
    }
    PLazyNode NextVisible(PLazyNode node) const
    {
        if (!node || node == T->RootNode())
            return nullptr;
        // Starting inside a collapsed or hidden part, the walk first leaves it at its topmost
        // blocking node. Otherwise it would step through rows that are not shown.
        PLazyNode blocked = HighestBlocked(node);
        PLazyNode result;
        if (!blocked)
            result = StepVisible(node);
        else if (Above && blocked != node && T->FImpl->InView(blocked))
            result = blocked;   // a collapsed node's row follows everything inside it
        else
            result = AfterSubtree(blocked);
        // AfterSubtree checks vsVisible alone, so candidates that are still not effectively
        // visible are skipped here, each with its subtree.
        while (result && !T->IsEffectivelyVisible(result))
            result = AfterSubtree(result);
        return result;
    }
    PLazyNode StepVisibleBack(PLazyNode node) const
    {
        if (Above) {
            // With children above, the last vsVisible child's row lies directly above the node. If
            // there is none, the row before the node's whole block is taken.
            if (T->FImpl->ShowsChildren(node)) {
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
        PLazyNode result = VisibleSibling(node, false, true);
        // With no earlier sibling at this level the parent's row comes before the node. A first
        // top-level node gives null.
        if (!result)
            return node->Parent == T->RootNode() ? nullptr : node->Parent;
        // Descends through last shown children, because the row above a node is the bottom row of
        // its previous sibling's open subtree. For A(B, C(D)) followed by E, all open, E leads to
        // A, then C, then D.
        while (T->FImpl->ShowsChildren(result)) {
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
        if (!node || node == T->RootNode())
            return nullptr;
        PLazyNode blocked = HighestBlocked(node);
        PLazyNode result;
        if (!blocked)
            result = StepVisibleBack(node);
        else if (Above)
            result = BeforeSubtree(blocked);
        else if (blocked != node && T->FImpl->InView(blocked))
            result = blocked;   // the collapsed node's row precedes everything inside it
        else
            result = StepVisibleBack(blocked);
        // A step can land on a node that is out of view. The walk then restarts from whatever
        // blocks that node, so a hidden subtree is left in one step.
        while (result && !T->FImpl->InView(result)) {
            PLazyNode hidden = HighestBlocked(result);
            result = Above ? BeforeSubtree(hidden ? hidden : result) : StepVisibleBack(hidden ? hidden : result);
        }
        return result;
    }
    PLazyNode FirstVisible(PLazyNode node, bool includeHidden) const
    {
        if (!node)
            node = T->RootNode();
        Children(node);
        PLazyNode result = node->FirstChild;
        Touch(result);
        if (Above) {
            // The first vsVisible child is found among the siblings, then the descent goes to its
            // topmost shown row, as children come before their parent here.
            if (result && !result->States.Contains(vsVisible))
                result = VisibleSibling(result, true, true);
            if (result)
                result = DeepestVisibleFirst(result);
        } else if (result && !result->States.Contains(vsVisible)) {
            // Tree order from the first child until a vsVisible node.
            while (result && !result->States.Contains(vsVisible)) {
                PLazyNode next = nullptr;
                // Goes on from the hidden node's next sibling without looking at its children, so
                // nothing inside a hidden node is returned. The climb stops at node, which keeps
                // the search in its subtree.
                for (PLazyNode run = result; !next && run && run != node; run = run->Parent)
                    next = run->NextSibling;
                result = next;
                Touch(result);
            }
        }
        // The searches above look at vsVisible alone. An effectively hidden result is replaced by
        // the next visible row.
        if (result && !includeHidden && T->IsEffectivelyHidden(result))
            result = NextVisible(result);
        return result;
    }
    PLazyNode LastVisible(PLazyNode node, bool includeHidden) const
    {
        PLazyNode result = LastVisibleChild(node, includeHidden);
        // With children above, the last visible child is itself the bottom row. In tree order the
        // loop goes down until LastVisibleChild gives null: for A(B, C(D)), all open, from A to C
        // to D.
        while (result && !Above) {
            PLazyNode next = LastVisibleChild(result, includeHidden);
            if (!next)
                break;
            result = next;
        }
        return result;
    }
};

// Builds a walker in plain tree order for steps that do not depend on where children are drawn.
#define WALK(init) TLazyTreeWalker{this, init}
// Children-above order needs both the caller's consent and the paint option; if either is absent
// the walk uses tree order. The macro expects this to be the tree.
#define WALK_ABOVE(init, consider) \
    TLazyTreeWalker{this, init, (consider) && TreeOptions().PaintOptions().Contains(toChildrenAbove)}

namespace {
// The walks that skip by kind follow existing links only but initialise the node they answer.
PLazyNode Initialized(TBaseLazyTree* tree, PLazyNode node)
{
    if (node)
        TLazyTreeWalker{tree, true}.Touch(node);
    return node;
}
} // namespace

// The pairs below differ just in the first switch: GetFirst, GetNext and GetPrevious may
// initialise nodes and create children on the way, while the NoInit forms leave the tree as it is.
PLazyNode TBaseLazyTree::GetFirst(bool c) { return WALK_ABOVE(true, c).First(); }
PLazyNode TBaseLazyTree::GetFirstNoInit(bool c) { return WALK_ABOVE(false, c).First(); }
PLazyNode TBaseLazyTree::GetNext(PLazyNode node, bool c) { return WALK_ABOVE(true, c).Next(node); }
PLazyNode TBaseLazyTree::GetNextNoInit(PLazyNode node, bool c) { return WALK_ABOVE(false, c).Next(node); }
PLazyNode TBaseLazyTree::GetPrevious(PLazyNode node, bool c) { return WALK_ABOVE(true, c).Previous(node); }
PLazyNode TBaseLazyTree::GetPreviousNoInit(PLazyNode node, bool c) { return WALK_ABOVE(false, c).Previous(node); }

PLazyNode TBaseLazyTree::GetLast(PLazyNode node, bool c)
{
    TLazyTreeWalker walk = WALK_ABOVE(true, c);
    // Above doubles as the one-level switch. With children above, a parent follows its subtree, so
    // the last child is already the end; in tree order the walk must go down to the deepest last
    // node.
    return walk.Last(node, walk.Above);
}

PLazyNode TBaseLazyTree::GetLastNoInit(PLazyNode node, bool c)
{
    TLazyTreeWalker walk = WALK_ABOVE(false, c);
    return walk.Last(node, walk.Above);
}

PLazyNode TBaseLazyTree::GetFirstChild(PLazyNode node)
{
    return FImpl->InitializedEndChild(node, false);
}

PLazyNode TBaseLazyTree::GetLastChild(PLazyNode node)
{
    return FImpl->InitializedEndChild(node, true);
}

// Shared by GetFirstChild and GetLastChild. The node's children are created if due, then just the
// returned child is initialised. Null stands for the root, and a node without vsHasChildren gives
// null.
PLazyNode TBaseLazyTree::TImpl::InitializedEndChild(PLazyNode node, bool last)
{
    if (!node)
        node = FRoot;
    TLazyTreeWalker{&FTree, true}.Children(node);
    if (!node->States.Contains(vsHasChildren))
        return nullptr;
    PLazyNode child = last ? node->LastChild : node->FirstChild;
    TLazyTreeWalker{&FTree, true}.Touch(child);
    return child;
}

PLazyNode TBaseLazyTree::GetLastChildNoInit(PLazyNode node)
{
    // For null or the root the link is returned without testing vsHasChildren, which is tested for
    // other nodes.
    if (!node || node == FImpl->FRoot)
        return FImpl->FRoot->LastChild;
    return node->States.Contains(vsHasChildren) ? node->LastChild : nullptr;
}

PLazyNode TBaseLazyTree::GetNextSibling(PLazyNode node)
{
    // Null and the root have no siblings to offer, so both give null. This form ignores vsVisible.
    PLazyNode result = node && node != FImpl->FRoot ? node->NextSibling : nullptr;
    WALK(true).Touch(result);
    return result;
}

PLazyNode TBaseLazyTree::GetPreviousSibling(PLazyNode node)
{
    PLazyNode result = node && node != FImpl->FRoot ? node->PrevSibling : nullptr;
    WALK(true).Touch(result);
    return result;
}

PLazyNode TBaseLazyTree::GetNextVisibleSibling(PLazyNode node, bool includeHidden)
{
    // The search stays on the node's own level and returns null at its end; it does not go up to
    // the parent.
    return node && node != FImpl->FRoot ? WALK(true).VisibleSibling(node, true, includeHidden) : nullptr;
}

PLazyNode TBaseLazyTree::GetPreviousVisibleSibling(PLazyNode node, bool includeHidden)
{
    return node && node != FImpl->FRoot ? WALK(true).VisibleSibling(node, false, includeHidden) : nullptr;
}

PLazyNode TBaseLazyTree::GetNextVisibleSiblingNoInit(PLazyNode node, bool includeHidden)
{
    return node && node != FImpl->FRoot ? WALK(false).VisibleSibling(node, true, includeHidden) : nullptr;
}

PLazyNode TBaseLazyTree::GetPreviousVisibleSiblingNoInit(PLazyNode node, bool includeHidden)
{
    return node && node != FImpl->FRoot ? WALK(false).VisibleSibling(node, false, includeHidden) : nullptr;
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

// Null as node means the whole tree. A given node limits the first search to its children.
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
    // Null as node means the whole tree. For a given node the result is null when it is collapsed
    // or not fully visible.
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
    // Null makes GetNextSelected start at the first node, so the usual loop is GetFirstSelected
    // followed by GetNextSelected until null.
    return GetNextSelected(nullptr, considerChildrenAbove);
}

PLazyNode TBaseLazyTree::GetNextSelected(PLazyNode node, bool c)
{
    // An empty selection ends the call at once instead of walking through the whole tree.
    if (FImpl->FSelection.Count() <= 0)
        return nullptr;
    // The given node is excluded: the search begins one step after it. Null or the root starts at
    // the first node and includes it.
    node = !node || node == FImpl->FRoot ? GetFirstNoInit(c) : GetNextNoInit(node, c);
    while (node && !node->States.Contains(vsSelected))
        node = GetNextNoInit(node, c);
    return Initialized(this, node);
}

PLazyNode TBaseLazyTree::GetPreviousSelected(PLazyNode node, bool c)
{
    if (FImpl->FSelection.Count() <= 0)
        return nullptr;
    // Mirrors GetNextSelected: null or the root starts at the last node, and the given node itself
    // is not returned.
    node = !node || node == FImpl->FRoot ? GetLastNoInit(nullptr, c) : GetPreviousNoInit(node, c);
    while (node && !node->States.Contains(vsSelected))
        node = GetPreviousNoInit(node, c);
    return Initialized(this, node);
}

PLazyNode TBaseLazyTree::GetFirstChecked(TCheckState state, bool considerChildrenAbove)
{
    return GetNextChecked(nullptr, state, considerChildrenAbove);
}

PLazyNode TBaseLazyTree::GetNextChecked(PLazyNode node, TCheckState state, bool c)
{
    node = !node || node == FImpl->FRoot ? GetFirstNoInit(c) : GetNextNoInit(node, c);
    // Compares for exactly this check state. No counter shortens the search, so without a match it
    // runs to the end of the existing nodes.
    while (node && node->CheckState != state)
        node = GetNextNoInit(node, c);
    return Initialized(this, node);
}

PLazyNode TBaseLazyTree::GetPreviousChecked(PLazyNode node, TCheckState state, bool c)
{
    // Null or the root starts from the last existing node, so a backward loop can begin without a
    // separate call for the last checked node.
    node = !node || node == FImpl->FRoot ? GetLastNoInit(nullptr, c) : GetPreviousNoInit(node, c);
    while (node && node->CheckState != state)
        node = GetPreviousNoInit(node, c);
    return Initialized(this, node);
}

PLazyNode TBaseLazyTree::GetFirstCutCopy(bool considerChildrenAbove)
{
    return GetNextCutCopy(nullptr, considerChildrenAbove);
}

PLazyNode TBaseLazyTree::GetNextCutCopy(PLazyNode node, bool c)
{
    // Without a pending cut or copy the answer is null, whatever flags the nodes carry, and the
    // walk is saved.
    if (!FImpl->FStates.Intersects({tsCutPending, tsCopyPending}))
        return nullptr;
    node = !node || node == FImpl->FRoot ? GetFirstNoInit(c) : GetNextNoInit(node, c);
    while (node && !node->States.Contains(vsCutOrCopy))
        node = GetNextNoInit(node, c);
    return Initialized(this, node);
}

PLazyNode TBaseLazyTree::GetPreviousCutCopy(PLazyNode node, bool c)
{
    // The same condition as in GetNextCutCopy, so both directions agree on when there is nothing
    // to find.
    if (!FImpl->FStates.Intersects({tsCutPending, tsCopyPending}))
        return nullptr;
    node = !node || node == FImpl->FRoot ? GetLastNoInit(nullptr, c) : GetPreviousNoInit(node, c);
    while (node && !node->States.Contains(vsCutOrCopy))
        node = GetPreviousNoInit(node, c);
    return Initialized(this, node);
}

PLazyNode TBaseLazyTree::GetFirstInitialized(bool considerChildrenAbove)
{
    PLazyNode node = GetFirstNoInit(considerChildrenAbove);
    // The first node counts if it is initialised; otherwise the search goes on behind it. Nothing
    // is initialised here, as that would make each visited node match.
    return node && !node->States.Contains(vsInitialized) ? GetNextInitialized(node, considerChildrenAbove) : node;
}

PLazyNode TBaseLazyTree::GetLastInitialized(PLazyNode node, bool considerChildrenAbove)
{
    // Node limits just the starting point to its subtree. If the last node there is not
    // initialised, GetPreviousInitialized walks back and may leave the subtree.
    PLazyNode result = GetLastNoInit(node, considerChildrenAbove);
    return result && !result->States.Contains(vsInitialized) ? GetPreviousInitialized(result, considerChildrenAbove)
                                                             : result;
}

PLazyNode TBaseLazyTree::GetNextInitialized(PLazyNode node, bool c)
{
    // Steps before testing, so the given node is not returned. Null gives null here and does not
    // mean the start of the tree, unlike in GetNextSelected.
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
    // The initialising walk is needed because vsHasChildren is what tells a leaf. It creates
    // children on the way, so a long search can fill much of a lazy tree.
    node = !node || node == FImpl->FRoot ? GetFirst() : GetNext(node);
    while (node && node->States.Contains(vsHasChildren))
        node = GetNext(node);
    return node;
}

PLazyNode TBaseLazyTree::GetPreviousLeaf(PLazyNode node)
{
    // Runs backwards from the last node for null or the root, again creating children as it goes.
    node = !node || node == FImpl->FRoot ? GetLast() : GetPrevious(node);
    while (node && node->States.Contains(vsHasChildren))
        node = GetPrevious(node);
    return node;
}

PLazyNode TBaseLazyTree::GetFirstLevel(unsigned nodeLevel)
{
    // Looks through existing nodes only. A level whose nodes have not been created yet gives null,
    // whereas GetNextLevel creates children as it searches.
    PLazyNode node = GetFirstNoInit(true);
    while (node && GetNodeLevel(node) != nodeLevel)
        node = GetNextNoInit(node, true);
    return Initialized(this, node);
}

namespace {
// Level walks: the first (last) node of a level inside a subtree whose top lies at Depth, and the next
// (previous) node of the level outside a subtree. Subtrees deeper than the level are never entered.
struct TLevelWalk
{
    TBaseLazyTree* T;
    // The level searched for, counted as GetNodeLevel counts it.
    unsigned Level;

    // Depth is the level of node and rises by one per step down. With Level 3 and a node at depth
    // 1, its children are tried at 2 and their children answer at 3. A branch that ends earlier
    // gives null and the next sibling is tried.
    PLazyNode FirstIn(PLazyNode node, unsigned depth) const
    {
        if (depth == Level)
            return node;
        for (PLazyNode child = T->GetFirstChild(node); child; child = T->GetNextSibling(child))
            if (PLazyNode found = FirstIn(child, depth + 1))
                return found;
        return nullptr;
    }
    // The mirror of FirstIn: children are tried from last to first, so the answer is the last node
    // of the level in this subtree.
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
        // Depth falls together with the climb, so it stays the level of run and its siblings. It
        // must match node's real level on entry, or FirstIn stops at the wrong level.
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
    // Null does not mean the start of the tree here; GetFirstLevel supplies the first node.
    if (!node || node == FImpl->FRoot)
        return nullptr;
    const TLevelWalk walk{this, nodeLevel};
    unsigned depth = GetNodeLevel(node);
    // From a deeper node the search goes on behind its ancestor on the wanted level, as that
    // ancestor comes earlier in tree order. From level 4 with level 2 wanted, it climbs two
    // parents.
    while (depth > nodeLevel) {
        node = node->Parent;
        --depth;
    }
    // A node above the wanted level may hold the answer in its own subtree, which comes before
    // that of later siblings.
    if (depth < nodeLevel)
        for (PLazyNode child = GetFirstChild(node); child; child = GetNextSibling(child))
            if (PLazyNode found = walk.FirstIn(child, depth + 1))
                return found;
    return walk.After(node, depth);
}

PLazyNode TBaseLazyTree::GetPreviousLevel(PLazyNode node, unsigned nodeLevel)
{
    if (!node || node == FImpl->FRoot)
        return nullptr;
    unsigned depth = GetNodeLevel(node);
    if (depth > nodeLevel) {
        // Going back from a deeper node, its ancestor on the wanted level is itself the answer,
        // because a parent precedes its children in tree order.
        while (depth > nodeLevel) {
            node = node->Parent;
            --depth;
        }
        return Initialized(this, node);
    }
    // The node's own subtree is not searched when it lies above the wanted level, since its
    // descendants come after it. Before looks through earlier siblings, then those of the
    // ancestors.
    return TLevelWalk{this, nodeLevel}.Before(node, depth);
}
