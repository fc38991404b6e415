// Node counts, lazy initialisation, totals, update brackets and change notifications.
#include "tests/treegrid/tree_fixture.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
// Records every event a structure test cares about.
struct TEventLog
{
    // Some of these pointers are already freed when a test reads the log, so they are compared or
    // counted as plain values and must not be dereferenced.
    std::vector<PLazyNode> inits, frees, changes;
    std::vector<std::pair<PLazyNode, TChangeReason>> structure;
    std::vector<TLTUpdateState> updates;

    // The handlers capture this log by address, so the log must outlive the tree. Tests declare it
    // before the harness: locals are destroyed in reverse order, and the tree still fires
    // OnFreeNode while it is being destroyed.
    void Attach(TBaseLazyTree& t)
    {
        t.OnInitNode = [this](TBaseLazyTree*, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
            inits.push_back(node);
        };
        t.OnFreeNode = [this](TBaseLazyTree*, PLazyNode node) { frees.push_back(node); };
        t.OnChange = [this](TBaseLazyTree*, PLazyNode node) { changes.push_back(node); };
        t.OnStructureChange = [this](TBaseLazyTree*, PLazyNode node, TChangeReason reason) {
            structure.emplace_back(node, reason);
        };
        t.OnUpdating = [this](TBaseLazyTree*, TLTUpdateState s) { updates.push_back(s); };
    }
};
} // namespace

// Takes the root count through 3, 5, 1, 3, 1 and 1 again, initialising chosen nodes on the way, to
// tell apart nodes that merely exist from nodes that owe a free event.
TEST(TreeStructure, RootCountGrowsAndShrinksWithEventsOnlyForInitialisedNodes)
{
    TEventLog log;
    TTreeHarness h;
    log.Attach(h.tree);
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(3);
    // The NoInit walkers return nodes without initialising them, so the init log is still empty
    // after this line.
    PLazyNode second = t.GetNextNoInit(t.GetFirstNoInit());
    t.GetFirst(); // initialises the first node only
    t.SetRootNodeCount(5);
    std::vector<std::uint32_t> indexes;
    for (PLazyNode n = t.GetFirstNoInit(); n; n = t.GetNextNoInit(n))
        indexes.push_back(n->Index);
    // Growing from 3 to 5 appends at the end: the old nodes keep 0 to 2 and the new ones get 3 and
    // 4.
    EXPECT_EQ(indexes, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(t.GetLastNoInit()->States.Contains(vsInitialized));
    EXPECT_EQ(log.inits.size(), 1u);
    ExpectConsistent(t);

    // Nodes are removed from the end, so the one initialised node, the first, survives and no free
    // event is due.
    t.SetRootNodeCount(1);
    EXPECT_EQ(t.RootNodeCount(), 1u);
    EXPECT_TRUE(log.frees.empty()) << "none of the deleted nodes was initialised";
    EXPECT_EQ(t.VisibleCount(), 1u);
    (void)second;

    t.SetRootNodeCount(3);
    // GetNext initialises the node it returns. Of the two nodes removed next, the second is
    // therefore initialised and the third is not, which gives exactly one free event.
    t.GetNext(t.GetFirstNoInit());
    t.SetRootNodeCount(1);
    ASSERT_EQ(log.frees.size(), 1u);
    ExpectConsistent(t);

    log.structure.clear();
    t.SetRootNodeCount(1);
    EXPECT_TRUE(log.structure.empty()) << "an unchanged count fires nothing";
}

TEST(TreeStructure, ChildCountZeroKeepsHasChildrenSoChildrenAreAskedAgain)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    int asked = 0;
    // The flag alone makes the node expandable. No child exists yet; the count is asked for when
    // the node is first opened.
    t.OnInitNode = [](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& s) { s += ivsHasChildren; };
    t.OnInitChildren = [&](TBaseLazyTree*, PLazyNode, std::uint32_t& count) {
        ++asked;
        count = 2;
    };
    t.SetRootNodeCount(1);
    PLazyNode parent = t.GetFirst();
    t.ToggleNode(parent);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(parent->ChildCount, 2u);
    // Zero removes both children and collapses the node but leaves vsHasChildren set. The next
    // toggle thus finds a node that claims children and has none, and asks the handler a second
    // time.
    t.SetChildCount(parent, 0);
    EXPECT_TRUE(parent->States.Contains(vsHasChildren));
    EXPECT_FALSE(parent->States.Contains(vsExpanded));
    ExpectConsistent(t);
    t.ToggleNode(parent);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(parent->States.Contains(vsExpanded));
    ExpectConsistent(t);
}

// Builds the same small tree four times and compares its running totals with ExpectConsistent
// after the changes. Totals must be right inside an open bracket as well, not only once EndUpdate
// has run.
TEST(TreeStructure, TotalsFollowAddsInsertsAndDeletes)
{
    // Each step runs with the parent expanded and collapsed, inside and outside an update bracket.
    for (bool expanded : {true, false})
        for (bool bracket : {false, true}) {
            SCOPED_TRACE(testing::Message() << "expanded=" << expanded << " bracket=" << bracket);
            TTreeHarness h;
            TBaseLazyTree& t = h.tree;
            t.SetRootNodeCount(2);
            PLazyNode parent = t.GetFirst();
            PLazyNode a = t.AddChild(parent);
            // The parent's TotalCount is now 3: itself, a and a's child. A node counts itself in
            // its own total.
            t.AddChild(a);
            t.SetExpanded(parent, expanded);
            // Two toggles open the parent and close it again, so the collapsed passes work on a
            // node that has been expanded before, not on one that never was.
            if (!expanded)
                t.ToggleNode(parent), t.ToggleNode(parent);
            ExpectConsistent(t);
            if (bracket)
                t.BeginUpdate();
            const std::uint32_t heightBefore = parent->TotalHeight;
            PLazyNode b = t.AddChild(parent);
            EXPECT_EQ(parent->TotalCount, 4u);
            // A new row of 18 adds to the parent's height only while the parent is expanded; a
            // collapsed parent's height leaves its children out. The count above grows from 3 to 4
            // either way.
            EXPECT_EQ(parent->TotalHeight, expanded ? heightBefore + 18 : heightBefore);
            // The children are now ordered a, c, b, which is why c becomes the first child once a
            // is deleted.
            PLazyNode c = t.InsertNode(b, amInsertBefore);
            t.InsertNode(a, amAddChildFirst);
            // Without a reference node the new node lands at the root level, and it is the one
            // that brings the final tree total to 3.
            t.InsertNode(nullptr, amInsertBefore);
            t.SetNodeHeight(c, 40);
            ExpectConsistent(t);
            // In the collapsed passes this expands a node that is itself hidden, so its own height
            // may grow while the parent's must not.
            t.SetExpanded(a, true);
            ExpectConsistent(t);
            // Two children go along with a: the one added at the start and the one inserted in
            // front of it.
            t.DeleteNode(a);
            EXPECT_EQ(t.GetFirstChild(parent), c);
            ExpectConsistent(t);
            t.DeleteChildren(parent);
            EXPECT_EQ(parent->TotalCount, 1u);
            ExpectConsistent(t);
            if (bracket)
                t.EndUpdate();
            ExpectConsistent(t);
            // The two original root nodes plus the one inserted without a reference; the hidden
            // root node is not counted.
            EXPECT_EQ(t.TotalCount(), 3u);
        }
}

TEST(TreeStructure, SetNodeHeightInsideCollapsedParentLeavesParentHeight)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(1);
    PLazyNode parent = t.GetFirst();
    PLazyNode child = t.AddChild(parent);
    ASSERT_FALSE(parent->States.Contains(vsExpanded));
    // The height is stored on the child at once, 50 instead of 18, but must not travel up: a
    // collapsed parent keeps the height of its own row.
    t.SetNodeHeight(child, 50);
    EXPECT_EQ(child->TotalHeight, 50u);
    EXPECT_EQ(parent->TotalHeight, 18u);
    ExpectConsistent(t);
}

TEST(TreeStructure, OneAccumulatedStructureChangePerBracket)
{
    TEventLog log;
    TTreeHarness h;
    log.Attach(h.tree);
    TBaseLazyTree& t = h.tree;
    t.BeginUpdate();
    // Brackets nest. The inner EndUpdate only lowers the count, and the held-back event is fired
    // by the outer one.
    t.BeginUpdate();
    t.SetRootNodeCount(4);
    t.AddChild(nullptr);
    t.DeleteNode(t.GetFirstNoInit());
    t.EndUpdate();
    EXPECT_TRUE(log.structure.empty());
    t.EndUpdate();
    ASSERT_EQ(log.structure.size(), 1u);
    // Three different changes, a count, an add and a delete, end up in a single event, so the
    // reason can no longer name one of them.
    EXPECT_EQ(log.structure[0].second, crAccumulated);
    ASSERT_FALSE(log.updates.empty());
    EXPECT_EQ(log.updates.front(), usBegin);
    EXPECT_EQ(log.updates.back(), usEnd);
    // The inner bracket is silent: usEnd is reported for the outermost EndUpdate alone.
    EXPECT_EQ(std::count(log.updates.begin(), log.updates.end(), usEnd), 1);
    EXPECT_FALSE(t.TreeStates().Contains(tsStructureChangePending));

    log.structure.clear();
    t.AddChild(nullptr);
    ASSERT_EQ(log.structure.size(), 1u) << "an add outside a bracket reports once";
    // For an add at the root level the event carries null, not the new node, so a handler has to
    // cope with a null node.
    EXPECT_EQ(log.structure[0], std::make_pair(PLazyNode(nullptr), crChildAdded));

    log.updates.clear();
    // An EndUpdate without a matching BeginUpdate leaves the count at 0 instead of taking it to
    // -1, yet still reports usEnd.
    t.EndUpdate();
    EXPECT_EQ(t.UpdateCount(), 0);
    EXPECT_EQ(log.updates, std::vector<TLTUpdateState>{usEnd});
}

TEST(TreeStructure, ClearInsideBracketDefersEvents)
{
    TEventLog log;
    TTreeHarness h;
    log.Attach(h.tree);
    TBaseLazyTree& t = h.tree;
    t.TreeOptions().SetSelectionOptions({toMultiSelect});
    t.SetRootNodeCount(3);
    t.SetSelected(t.GetFirst(), true);
    // Growing the tree and selecting a node have fired events already; emptying the logs leaves
    // only what the bracket produces.
    log.changes.clear();
    log.structure.clear();
    t.BeginUpdate();
    t.Clear();
    EXPECT_TRUE(log.changes.empty());
    EXPECT_TRUE(log.structure.empty());
    t.EndUpdate();
    // The cleared selection and the removed nodes are owed one event each, and both arrive when
    // the bracket closes.
    EXPECT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.structure.size(), 1u);
    EXPECT_EQ(t.RootNodeCount(), 0u);
    EXPECT_EQ(t.SelectedCount(), 0);
    ExpectConsistent(t);
}

TEST(TreeStructure, ChangeDelayYieldsOneEventForTheLastNode)
{
    TEventLog log;
    TTreeHarness h;
    log.Attach(h.tree);
    TBaseLazyTree& t = h.tree;
    t.TreeOptions().SetSelectionOptions({toMultiSelect});
    t.SetRootNodeCount(10);
    t.SetChangeDelay(100);
    PLazyNode last = nullptr;
    // Ten selections in steps of 5 take 50, less than the delay of 100, so the timer cannot run
    // out inside the loop and only the last node is left to report.
    for (PLazyNode n = t.GetFirst(); n; n = t.GetNext(n)) {
        t.SetSelected(n, true);
        last = n;
        h.timers->Advance(5);
    }
    EXPECT_TRUE(log.changes.empty());
    EXPECT_EQ(h.timers->Interval(ChangeTimer), 100);
    h.timers->Advance(100);
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.changes[0], last);
    EXPECT_FALSE(h.timers->IsActive(ChangeTimer));
    EXPECT_FALSE(t.TreeStates().Contains(tsChangePending));

    // Without a delay every change fires at once; synch mode fires at once despite the delay.
    log.changes.clear();
    t.BeginSynch();
    t.SetSelected(t.GetFirst(), false);
    EXPECT_EQ(log.changes.size(), 1u);
    t.EndSynch();
    t.SetChangeDelay(0);
    t.SetSelected(t.GetFirst(), true);
    t.SetSelected(t.GetFirst(), false);
    // One report came from synch mode; with the delay at 0 the select and the unselect add one
    // each.
    EXPECT_EQ(log.changes.size(), 3u);
}

TEST(TreeStructure, DelayedStructureChangeNeverReportsAFreedNode)
{
    // A node with children deleted under a change delay: the pending report must not carry it.
    for (bool bracket : {false, true}) {
        SCOPED_TRACE(bracket ? "update bracket" : "change delay");
        TEventLog log;
        TTreeHarness h;
        TBaseLazyTree& t = h.tree;
        t.SetRootNodeCount(2);
        PLazyNode parent = t.GetFirst();
        PLazyNode child = t.AddChild(parent);
        t.AddChild(child);
        // Attached only after the tree is built, so the log holds nothing from the setup.
        log.Attach(t);
        if (bracket)
            t.BeginUpdate();
        else
            t.SetChangeDelay(50);
        t.DeleteNode(child);
        ASSERT_EQ(log.frees.size(), 1u) << "the never initialised grandchild reports nothing";
        if (bracket)
            t.EndUpdate();
        else
            h.timers->Advance(50);
        ASSERT_EQ(log.structure.size(), 1u);
        // The event names the parent, which outlives the deletion, while child is freed by the
        // time the bracket closes or the delay runs out.
        EXPECT_EQ(log.structure[0].first, parent);
        EXPECT_EQ(log.structure[0].second, crAccumulated);
    }
}

TEST(TreeStructure, FreedNodesAreForgottenEverywhere)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.TreeOptions().SetSelectionOptions({toMultiSelect});
    t.SetRootNodeCount(3);
    PLazyNode first = t.GetFirst();
    t.SetFocusedNode(first);
    t.SetSelected(first, true);
    t.SetChangeDelay(10);
    // With a delay of 10 this change is still pending when its node is deleted below.
    t.SetSelected(t.GetNext(first), true);
    std::vector<PLazyNode> freed;
    t.OnFreeNode = [&](TBaseLazyTree*, PLazyNode node) { freed.push_back(node); };
    std::vector<PLazyNode> reported;
    t.OnChange = [&](TBaseLazyTree*, PLazyNode node) {
        reported.push_back(node);
        EXPECT_EQ(std::count(freed.begin(), freed.end(), node), 0) << "a change never carries a freed node";
    };
    TLazyTreeNodeLinks& links = h.tree.NodeLinks();
    PLazyNode child = t.AddChild(first);
    // NodeLinks gives access to the tree's own fields, so the child can be planted in all seven
    // without staging a drag, a search or a hover. The child then goes only as part of deleting
    // its parent, and the links must be cleared on that path too.
    for (PLazyNode* link : {&links.FCheckNode, &links.FCurrentHotNode, &links.FDropTargetNode, &links.FHeightTrackNode,
                            &links.FLastDragTarget, &links.FLastSearchNode, &links.FLastSelected})
        *link = child;
    t.DeleteNode(t.GetNextSibling(first));
    t.DeleteNode(first);
    EXPECT_EQ(t.FocusedNode(), nullptr);
    EXPECT_EQ(t.SelectedCount(), 0);
    for (PLazyNode link : {links.FCheckNode, links.FCurrentHotNode, links.FDropTargetNode, links.FHeightTrackNode,
                           links.FLastDragTarget, links.FLastSearchNode, links.FLastSelected})
        EXPECT_EQ(link, nullptr);
    h.timers->Advance(10);
    EXPECT_FALSE(h.timers->IsActive(ChangeTimer));

    // A selected child goes with its unselected parent inside the deletion: the change still pending
    // from selecting it is reported without the freed child.
    t.SetRootNodeCount(1);
    PLazyNode parent = t.GetFirst();
    PLazyNode selectedChild = t.AddChild(parent);
    // Lets whatever is still pending run out, so that the list emptied next holds only the reports
    // of this part.
    h.timers->Advance(10);
    reported.clear();
    t.SetSelected(selectedChild, true);
    t.DeleteNode(parent);
    EXPECT_TRUE(reported.empty());
    h.timers->Advance(10);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], nullptr) << "the delayed change does not carry a deleted node";
}

TEST(TreeStructure, DeletingTheEditedNodeOrAnAncestorEndsTheEdit)
{
    TTreeHarness h;
    TTestTree& t = h.tree;
    t.SetRootNodeCount(2);
    PLazyNode parent = t.GetFirst();
    PLazyNode child = t.AddChild(parent);
    t.SetFocusedNode(child);
    // Sets the editing state directly while child is focused; EditCancels then shows how often the
    // tree gave the edit up.
    t.DoStateChange({tsEditing});
    const int before = t.EditCancels;
    t.DeleteNode(t.GetLast());
    EXPECT_EQ(t.EditCancels, before) << "an unrelated node";
    t.DeleteNode(parent);
    // Both the parent and the edited child go in this deletion, but the edit is cancelled once.
    EXPECT_EQ(t.EditCancels, before + 1);
    EXPECT_FALSE(t.TreeStates().Contains(tsEditing));
}

TEST(TreeStructure, DeleteSelectedNodesDeletesParentAndChildOnce)
{
    TEventLog log;
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.TreeOptions().SetSelectionOptions({toMultiSelect});
    t.SetRootNodeCount(3);
    PLazyNode parent = t.GetFirst();
    t.AddChild(parent);
    t.SetExpanded(parent, true);
    t.SetSelected(parent, true);
    t.SetSelected(t.GetFirstChild(parent), true);
    t.SetSelected(t.GetLast(), true);
    log.Attach(t);
    t.DeleteSelectedNodes();
    // Parent, child and the last node, one event each. The child is selected in its own right but
    // is freed with its parent, so it must not be visited again afterwards.
    EXPECT_EQ(log.frees.size(), 3u);
    EXPECT_EQ(t.RootNodeCount(), 1u);
    EXPECT_EQ(t.SelectedCount(), 0);
    // The unselected middle node is left and moves from index 1 to 0.
    EXPECT_EQ(t.GetFirstNoInit()->Index, 0u);
    ExpectConsistent(t);
}

TEST(TreeStructure, ReadOnlyRefusesStructureChanges)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(2);
    t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + toReadOnly);
    // A refused add returns null, so callers have to check the result before using the node.
    EXPECT_EQ(t.AddChild(nullptr), nullptr);
    t.DeleteNode(t.GetFirst());
    t.Clear();
    t.SetRootNodeCount(7);
    EXPECT_EQ(t.RootNodeCount(), 2u);
    EXPECT_NE(t.InsertNode(nullptr, amAddChildLast), nullptr) << "inserting does not consult read-only";
}

TEST(TreeStructure, DestroyingFreesEveryNodeEvenWhenReadOnly)
{
    int freed = 0;
    int otherEvents = 0;
    {
        TTreeHarness h;
        TBaseLazyTree& t = h.tree;
        t.SetRootNodeCount(3);
        t.GetFirst();
        t.AddChild(t.GetFirst());
        // GetNext descends into the collapsed first node and initialises its child. Of the four
        // nodes two are now initialised, the other two root nodes are not.
        t.GetNext(t.GetFirst());
        t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + toReadOnly);
        t.OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
        t.OnStructureChange = [&](TBaseLazyTree*, PLazyNode, TChangeReason) { ++otherEvents; };
        t.OnChange = [&](TBaseLazyTree*, PLazyNode) { ++otherEvents; };
    }
    EXPECT_EQ(freed, 2) << "the two initialised nodes report their freeing";
    EXPECT_EQ(otherEvents, 0) << "a tree going away reports nothing else";
}

TEST(TreeStructure, AbsoluteIndexCountsNodesBefore)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(3);
    PLazyNode first = t.GetFirst();
    PLazyNode c1 = t.AddChild(first);
    PLazyNode c2 = t.AddChild(first);
    PLazyNode second = t.GetNextSibling(first);
    // Nodes are counted depth first whether visible or not: the first node is collapsed, yet its
    // two children push the second root node to 3.
    EXPECT_EQ(t.AbsoluteIndex(first), 0u);
    EXPECT_EQ(t.AbsoluteIndex(c1), 1u);
    EXPECT_EQ(t.AbsoluteIndex(c2), 2u);
    EXPECT_EQ(t.AbsoluteIndex(second), 3u);
    // Null gives 0, the same as the first node, so the result alone does not tell them apart.
    EXPECT_EQ(t.AbsoluteIndex(nullptr), 0u);
}

TEST(TreeStructure, InitStatesApplied)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.OnInitNode = [&t](TBaseLazyTree*, PLazyNode, PLazyNode node, TLazyNodeInitStates& s) {
        // Children have indexes 0 and 1 as well. Without the parent test the second child would be
        // given children and expanded too, and so on down.
        if (node->Index == 0 && node->Parent == t.RootNode())
            s = {ivsDisabled, ivsMultiline, ivsSelected};
        if (node->Index == 1 && node->Parent == t.RootNode())
            s = {ivsHasChildren, ivsExpanded, ivsSelected};
    };
    t.OnInitChildren = [](TBaseLazyTree*, PLazyNode, std::uint32_t& count) { count = 3; };
    t.SetRootNodeCount(2);
    PLazyNode first = t.GetFirst();
    EXPECT_TRUE(first->States.Get().ContainsAll({vsDisabled, vsMultiline}));
    EXPECT_FALSE(first->States.Contains(vsSelected)) << "a disabled node is not selected";
    PLazyNode second = t.GetNext(first);
    EXPECT_TRUE(second->States.Get().ContainsAll({vsExpanded, vsSelected}));
    EXPECT_EQ(t.SelectedCount(), 1);
    // ivsExpanded makes the tree ask for the child count during initialisation, with no toggle.
    // The visible count is then 2 root nodes plus 3 children.
    EXPECT_EQ(second->ChildCount, 3u);
    EXPECT_EQ(t.VisibleCount(), 5u);
    ExpectConsistent(t);
}

TEST(TreeStructure, DeletingASelectedNodeReportsTheChangeBeforeTheNodeGoes)
{
    // Under a change delay the selection change of a deleted node is not left for the timer: it is
    // reported at once, while the node still exists.
    TEventLog log;
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.TreeOptions().SetSelectionOptions({toMultiSelect});
    t.SetRootNodeCount(3);
    PLazyNode second = t.GetNext(t.GetFirst());
    log.Attach(t);
    std::vector<bool> freedWhenReported;
    // Replaces the handler Attach has set. Besides logging the node it notes whether that node's
    // free event came earlier, which gives the order of the two events.
    t.OnChange = [&](TBaseLazyTree*, PLazyNode node) {
        log.changes.push_back(node);
        freedWhenReported.push_back(std::count(log.frees.begin(), log.frees.end(), node) > 0);
    };
    t.SetChangeDelay(100);
    t.SetSelected(second, true);
    // Runs the delay out for the selection itself, so the second report can only come from the
    // deletion.
    h.timers->Advance(100);
    ASSERT_EQ(log.changes.size(), 1u);

    t.DeleteNode(second);
    ASSERT_EQ(log.changes.size(), 2u);
    EXPECT_EQ(log.changes[1], second);
    EXPECT_FALSE(freedWhenReported[1]);
    EXPECT_FALSE(h.timers->IsActive(ChangeTimer));
    EXPECT_FALSE(t.TreeStates().Contains(tsChangePending));
    EXPECT_EQ(t.SelectedCount(), 0);
}
