// Selection with and without multi-select, the level and sibling constraints, ranges and focus.
#include "tests/treegrid/tree_fixture.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <vector>

namespace {
// Two top-level nodes with three children each, all expanded.
struct TTwoParents : TTreeHarness
{
    // The children lie in one flat list: 0 to 2 belong to parents[0] and 3 to 5 to parents[1].
    // With both parents expanded, the tree order is parents[0], children 0 to 2, parents[1],
    // children 3 to 5, eight visible nodes in all.
    std::vector<PLazyNode> parents, children;
    int changes = 0;
    // Null stands for a change that is not tied to one node, and it is also the starting value. A
    // check for null therefore proves something only after a change that named a node.
    PLazyNode lastChange = nullptr;

    // The options are set before any node exists, and the change handler is installed last, so
    // nothing done while building the tree is counted in changes.
    explicit TTwoParents(TLTSelectionOptions options)
    {
        tree.TreeOptions().SetSelectionOptions(options);
        tree.SetRootNodeCount(2);
        for (PLazyNode p = tree.GetFirst(); p; p = tree.GetNextSibling(p)) {
            parents.push_back(p);
            tree.SetChildCount(p, 3);
            tree.SetExpanded(p, true);
            for (PLazyNode c = tree.GetFirstChild(p); c; c = tree.GetNextSibling(c))
                children.push_back(c);
        }
        // The handler keeps the address of this object, so an instance must stay where it was
        // constructed and must not be copied or moved.
        tree.OnChange = [this](TBaseLazyTree*, PLazyNode node) {
            ++changes;
            lastChange = node;
        };
    }
    // Walks the tree's own selected-node iteration until it returns null, so the result is in tree
    // order whatever order the nodes were selected in. Tests compare it with SelectedCount to see
    // that the iteration and the count agree.
    std::vector<PLazyNode> Selected()
    {
        std::vector<PLazyNode> result;
        for (PLazyNode n = tree.GetFirstSelected(); n; n = tree.GetNextSelected(n))
            result.push_back(n);
        return result;
    }
};
} // namespace

// The first half runs without multi-select, where a second node takes the place of the first. The
// second half follows one multi-select tree step by step, so each count depends on the calls
// before it.
TEST(TreeSelection, SingleSelectReplacesMultiSelectAdds)
{
    TTwoParents single(TLTSelectionOptions{});
    single.tree.SetSelected(single.children[0], true);
    single.tree.SetSelected(single.children[4], true);
    EXPECT_EQ(single.Selected(), std::vector<PLazyNode>{single.children[4]});
    EXPECT_EQ(single.tree.SelectedCount(), 1);
    single.tree.SelectAll(false);
    EXPECT_EQ(single.tree.SelectedCount(), 1) << "select all needs multi-select";

    TTwoParents multi(TLTSelectionOptions{toMultiSelect});
    multi.tree.SetSelected(multi.children[0], true);
    multi.tree.SetSelected(multi.children[4], true);
    EXPECT_EQ(multi.Selected(), (std::vector<PLazyNode>{multi.children[0], multi.children[4]}));
    // Each of the two calls selected a new node, and each reported once.
    EXPECT_EQ(multi.changes, 2);
    EXPECT_EQ(multi.lastChange, multi.children[4]);
    multi.tree.SetSelected(multi.children[0], false);
    EXPECT_EQ(multi.tree.SelectedCount(), 1);
    multi.tree.SelectAll(false);
    // Two parents and six children are all visible, which gives 8; children[4] was selected
    // already and is not counted twice.
    EXPECT_EQ(multi.tree.SelectedCount(), 8);
    multi.tree.InvertSelection(false);
    EXPECT_EQ(multi.tree.SelectedCount(), 0);
    multi.tree.InvertSelection(true);
    EXPECT_EQ(multi.tree.SelectedCount(), 8) << "inverting an empty selection selects every visible node";
    multi.tree.ClearSelection();
    EXPECT_EQ(multi.tree.SelectedCount(), 0);
    // The earlier single selections left children[4] and others in lastChange, so null here shows
    // that clearing reports without a node.
    EXPECT_EQ(multi.lastChange, nullptr);

    // Turning multi-select off clears the selection.
    multi.tree.SetSelected(multi.children[1], true);
    // Changing the options on a live tree takes effect at once: the one node selected just before
    // is dropped.
    multi.tree.TreeOptions().SetSelectionOptions({});
    EXPECT_EQ(multi.tree.SelectedCount(), 0);
}

TEST(TreeSelection, ArrayStaysInAddressOrderSortedSelectionInTreeOrder)
{
    TTwoParents s(TLTSelectionOptions{toMultiSelect});
    // Pick three nodes whose address order differs from their tree order where possible.
    std::vector<PLazyNode> picks{s.children[5], s.parents[0], s.children[2]};
    // The picks are selected in an order that is neither tree order nor sorted by design, so
    // neither result below can come from mere insertion order.
    for (PLazyNode n : picks)
        s.tree.SetSelected(n, true);
    const TNodeArray array = s.tree.SelectionArray();
    // std::less gives a total order even for pointers into unrelated allocations, which the
    // built-in < does not promise. The check would also pass with duplicates, so the size is
    // tested separately.
    EXPECT_TRUE(std::is_sorted(array.begin(), array.end(), std::less<PLazyNode>()));
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(s.tree.GetSortedSelection(false),
              (TNodeArray{s.parents[0], s.children[2], s.children[5]}));
    // children[2] is left out because its parent parents[0] is selected too; children[5] stays
    // because parents[1] is not selected.
    EXPECT_EQ(s.tree.GetSortedSelection(true), (TNodeArray{s.parents[0], s.children[5]}))
        << "resolving leaves out descendants of selected nodes";
}

// The first selected node fixes the level. Later nodes on another level are turned away until the
// selection is cleared or the add is forced.
TEST(TreeSelection, LevelConstraintHoldsUntilTheSelectionIsCleared)
{
    TTwoParents s(TLTSelectionOptions{toMultiSelect, toLevelSelectConstraint});
    s.tree.SetSelected(s.parents[0], true);
    s.tree.SetSelected(s.children[1], true);
    EXPECT_FALSE(s.children[1]->States.Contains(vsSelected));
    // The array is filtered node by node instead of being refused as a whole: parents[1] is on the
    // accepted level and goes in, children[2] does not, and the result is true because something
    // was added.
    EXPECT_TRUE(s.tree.AddArrayToSelection({s.parents[1], s.children[2]}, false));
    EXPECT_EQ(s.Selected(), (std::vector<PLazyNode>{s.parents[0], s.parents[1]}));
    s.tree.ClearSelection();
    s.tree.SetSelected(s.children[1], true);
    EXPECT_TRUE(s.children[1]->States.Contains(vsSelected)) << "clearing released the level";
    EXPECT_TRUE(s.tree.AddArrayToSelection({s.parents[0]}, true)) << "forced adds ignore the constraint";
    // The forced add leaves children[1] selected and puts parents[0] beside it, so two levels are
    // selected at once.
    EXPECT_EQ(s.tree.SelectedCount(), 2);
}

TEST(TreeSelection, SiblingConstraintLimitsARangeToTheAnchorsSiblings)
{
    TTwoParents s(TLTSelectionOptions{toMultiSelect, toSiblingSelectConstraint});
    s.tree.SetSelected(s.children[1], true);
    // In tree order the range covers children[1], children[2], parents[1], children[3] and
    // children[4]. Only the first two share the parent of the anchor children[1], so the rest is
    // filtered out.
    s.tree.SelectNodes(s.children[1], s.children[4], true);
    EXPECT_EQ(s.Selected(), (std::vector<PLazyNode>{s.children[1], s.children[2]}));
}

TEST(TreeSelection, RangeSelectionCoversVisibleNodesBetweenTheEnds)
{
    TTwoParents s(TLTSelectionOptions{toMultiSelect});
    // Collapsing hides children 0 to 2, which lie between the ends of the range in tree order and
    // must not be picked up.
    s.tree.SetExpanded(s.parents[0], false);
    // The ends are passed in reverse, the later node first; the range must be the same as if they
    // came in tree order.
    s.tree.SelectNodes(s.children[4], s.parents[0], false);
    EXPECT_EQ(s.Selected(), (std::vector<PLazyNode>{s.parents[0], s.parents[1], s.children[3], s.children[4]}));
}

TEST(TreeSelection, DisabledNodesAndLockedSelectionRefuse)
{
    TTwoParents s(TLTSelectionOptions{toMultiSelect});
    // The state is set directly on the node after the fixture has initialised it, so the
    // initialisation cannot overwrite it.
    s.children[0]->States += TLazyNodeStates(vsDisabled);
    s.tree.SetSelected(s.children[0], true);
    EXPECT_EQ(s.tree.SelectedCount(), 0);
    s.tree.SetSelectionLocked(true);
    s.tree.SetSelected(s.children[1], true);
    s.tree.SelectAll(false);
    EXPECT_EQ(s.tree.SelectedCount(), 0);
    // A refused selection must not call the change handler, neither for the disabled node nor
    // under the lock.
    EXPECT_EQ(s.changes, 0);
    // The hidden root and null are not selectable nodes. These calls have to return without
    // touching a node's data.
    s.tree.SetSelected(s.tree.RootNode(), true);
    s.tree.SetSelected(nullptr, true);
}

TEST(TreeSelection, RemovingTheLastSelectedNodeResetsTheAnchorToTheFocus)
{
    // The anchor decides which siblings the sibling constraint accepts.
    TTwoParents s(TLTSelectionOptions{toMultiSelect, toSiblingSelectConstraint});
    // The focus lies under parents[0] while the node selected next lies under parents[1], so the
    // two possible anchors accept different siblings.
    s.tree.SetFocusedNode(s.children[0]);
    s.tree.SetSelected(s.children[4], true);
    s.tree.SetSelected(s.children[4], false);
    // If the anchor had stayed at children[4], its sibling children[5] would be accepted here and
    // children[1] refused below.
    EXPECT_FALSE(s.tree.AddArrayToSelection({s.children[5]}, false)) << "anchor is the focused node's sibling set";
    EXPECT_TRUE(s.tree.AddArrayToSelection({s.children[1]}, false));
}

// One event can veto a focus change and the other reports it once it has happened. The test steps
// through a repeated, a vetoed, a cleared and a deleted focus.
TEST(TreeSelection, FocusChangesAskAndReport)
{
    TTwoParents s(TLTSelectionOptions{});
    std::vector<PLazyNode> focused;
    bool allow = true;
    // The handler reads allow by reference at each call, so the test can switch the veto on and
    // off without installing it again.
    s.tree.OnFocusChanging = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex, bool& allowed) {
        allowed = allow;
    };
    s.tree.OnFocusChanged = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex) { focused.push_back(node); };
    s.tree.SetFocusedNode(s.children[1]);
    // Focusing the node that already has the focus must not report again, which is why the list
    // holds one entry.
    s.tree.SetFocusedNode(s.children[1]);
    EXPECT_EQ(focused, std::vector<PLazyNode>{s.children[1]});
    allow = false;
    s.tree.SetFocusedNode(s.children[2]);
    EXPECT_EQ(s.tree.FocusedNode(), s.children[1]);
    allow = true;
    s.tree.SetFocusedNode(s.tree.RootNode());
    EXPECT_EQ(s.tree.FocusedNode(), nullptr) << "the root counts as no node";
    s.tree.SetFocusedNode(s.children[4]);
    // The tree has to give up its focus pointer when the node goes, or it would point to freed
    // memory.
    s.tree.DeleteNode(s.children[4]);
    EXPECT_EQ(s.tree.FocusedNode(), nullptr);
    EXPECT_EQ(focused.back(), nullptr) << "deleting the focused node reports the focus leaving";
}

// The clicks build on each other. The first argument is the node clicked before, the second the
// node clicked now, and the last one tells whether a drag may still start from this click.
TEST(TreeSelection, ClickSelectionWithModifiers)
{
    TTwoParents s(TLTSelectionOptions{toMultiSelect});
    TTestTree& t = s.tree;
    t.HandleClickSelection(nullptr, s.children[1], Qt::NoModifier, false);
    EXPECT_EQ(s.Selected(), std::vector<PLazyNode>{s.children[1]});
    // The range runs from children[1] across the parent row to children[4], so parents[1] is
    // selected along with the children.
    t.HandleClickSelection(s.children[1], s.children[4], Qt::ShiftModifier, false);
    EXPECT_EQ(s.Selected(), (std::vector<PLazyNode>{s.children[1], s.children[2], s.parents[1], s.children[3],
                                                    s.children[4]}))
        << "shift: from the anchor to the clicked node";
    // children[2] was selected by the range before, so the toggle removes it.
    t.HandleClickSelection(s.children[4], s.children[2], Qt::ControlModifier, false);
    EXPECT_FALSE(s.children[2]->States.Contains(vsSelected)) << "ctrl toggles";
    t.HandleClickSelection(s.children[2], s.children[0], Qt::ControlModifier | Qt::ShiftModifier, false);
    EXPECT_TRUE(s.children[0]->States.Contains(vsSelected));
    // children[1] was already selected. It would be lost if the range were toggled instead of
    // added.
    EXPECT_TRUE(s.children[1]->States.Contains(vsSelected)) << "ctrl+shift adds the range from the anchor";
    t.HandleClickSelection(s.children[0], s.children[5], Qt::ControlModifier, true);
    EXPECT_FALSE(s.children[5]->States.Contains(vsSelected)) << "with a drag pending the toggle waits";
    // The postponed toggle is remembered as a tree state, so that it can be made up for later if
    // no drag takes place.
    EXPECT_TRUE(t.TreeStates().Contains(tsToggleFocusedSelection));
}

TEST(TreeSelection, RubberBandSelectsRowsItMeets)
{
    // Rows are 18 pixels: parent 0 at 0, its children at 18, 36, 54, parent 1 at 72, ...
    TTwoParents s(TLTSelectionOptions{toMultiSelect});
    TTestTree& t = s.tree;
    EXPECT_FALSE(t.CollectSelectedNodes(QRect(), QRect(0, 0, 50, 50), false)) << "only while drawing a band";
    // Without this state the collecting call returns false and selects nothing, so it must be set
    // before the bands below.
    t.DoStateChange({tsDrawSelecting});
    t.TreeOptions().SetSelectionOptions({toMultiSelect, toSimpleDrawSelection});
    // The first rectangle is the former band, here empty, and the second the new one. From y 20 to
    // 40 the band meets the rows at 18 and 36, which are children 0 and 1.
    EXPECT_TRUE(t.CollectSelectedNodes(QRect(), QRect(QPoint(5, 20), QPoint(6, 40)), false));
    EXPECT_EQ(s.Selected(), (std::vector<PLazyNode>{s.children[0], s.children[1]}));
    EXPECT_EQ(s.lastChange, nullptr);
    // Growing the band adds, shrinking it removes again.
    t.CollectSelectedNodes(QRect(QPoint(5, 20), QPoint(6, 40)), QRect(QPoint(5, 20), QPoint(6, 80)), false);
    // Down to y 80 the band also meets the rows at 54 and 72, so children[2] and parents[1] join
    // the two selected before.
    EXPECT_EQ(t.SelectedCount(), 4);
    // A band ending at y 30 meets only the row from 18 to 36. The three rows it has left are
    // unselected again.
    t.CollectSelectedNodes(QRect(QPoint(5, 20), QPoint(6, 80)), QRect(QPoint(5, 20), QPoint(6, 30)), false);
    EXPECT_EQ(s.Selected(), std::vector<PLazyNode>{s.children[0]});
    // With Ctrl the rows the band passes toggle.
    t.CollectSelectedNodes(QRect(), QRect(QPoint(5, 20), QPoint(6, 40)), true);
    // children[0] was selected and goes off, children[1] was not and comes on.
    EXPECT_EQ(s.Selected(), std::vector<PLazyNode>{s.children[1]});

    // Without the simple mode only the node's content counts: indentation 36 + margin 4, 30 wide.
    t.ClearSelection();
    t.TreeOptions().SetSelectionOptions({toMultiSelect});
    t.NodeWidth = 30;
    // The content starts at x 40, so a band that ends at 30 passes beside it. At 41 it touches the
    // content of both rows.
    EXPECT_FALSE(t.CollectSelectedNodes(QRect(), QRect(QPoint(5, 20), QPoint(30, 40)), false));
    EXPECT_TRUE(t.CollectSelectedNodes(QRect(), QRect(QPoint(5, 20), QPoint(41, 40)), false));
    EXPECT_EQ(t.SelectedCount(), 2);
}

TEST(TreeSelection, CutSetIsMarkedAndFinishedByDeleting)
{
    TTwoParents s(TLTSelectionOptions{toMultiSelect});
    TTestTree& t = s.tree;
    t.SetSelected(s.parents[0], true);
    t.SetSelected(s.children[0], true);
    t.SetSelected(s.children[4], true);
    // The node is disabled only after it was selected, because a disabled node would refuse the
    // selection.
    s.children[4]->States += TLazyNodeStates(vsDisabled);
    t.MarkCutCopyNodes();
    EXPECT_EQ(t.CutCopyCount(), 0u) << "nothing pending yet";
    // Entering the pending state marks the nodes by itself; MarkCutCopyNodes is not called again
    // before the count is read.
    t.DoStateChange({tsCutPending});
    EXPECT_EQ(t.CutCopyCount(), 1u) << "the selected child of a selected parent and a disabled node stay out";
    t.FinishCutOrCopy();
    // Finishing the cut deletes parents[0] with its subtree. parents[1] remains, and so does its
    // disabled child.
    EXPECT_EQ(t.RootNodeCount(), 1u);
    EXPECT_FALSE(t.TreeStates().Contains(tsCutPending));
    ExpectConsistent(t);
}

TEST(TreeSelection, ANewNodeAtTheAddressOfADeletedSelectedNodeIsKeptOnce)
{
    // Inside a bracket a deleted selected node stays in the array marked as removed until the bracket
    // ends; the allocator usually hands its block to the next node, which then shares its address.
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch add" : "single add");
        TTwoParents s(TLTSelectionOptions{toMultiSelect});
        TBaseLazyTree& t = s.tree;
        t.BeginUpdate();
        PLazyNode doomed = t.AddChild(nullptr);
        t.SetSelected(doomed, true);
        // The address is kept as an integer before the node is deleted, because the pointer itself
        // must not be used afterwards.
        const auto doomedAddress = reinterpret_cast<std::uintptr_t>(doomed);
        t.DeleteNode(doomed);
        PLazyNode reborn = t.AddChild(nullptr);
        // Reuse depends on the allocator, so it only goes into the failure message. The
        // expectations hold either way.
        const bool reused = reinterpret_cast<std::uintptr_t>(reborn) == doomedAddress;
        if (batch)
            t.SelectAll(false);
        else
            t.SetSelected(reborn, true);
        EXPECT_TRUE(t.Selected(reborn));
        t.SetSelected(reborn, false);
        EXPECT_FALSE(t.Selected(reborn));
        // Ending the bracket clears out the entries marked as removed. A stale entry with the
        // address of reborn would show up in the array read next.
        t.EndUpdate();
        const TNodeArray array = t.SelectionArray();
        EXPECT_EQ(std::count(array.begin(), array.end(), reborn), 0) << "address reused: " << reused;
        EXPECT_EQ(t.SelectedCount(), static_cast<int>(s.Selected().size()));
        // SelectAll takes the eight fixture nodes and reborn, nine in all, and reborn is
        // unselected again, which leaves 8. The single add leaves none.
        EXPECT_EQ(t.SelectedCount(), batch ? 8 : 0);
        t.DeleteNode(reborn);
        t.ClearSelection();
        EXPECT_EQ(t.SelectedCount(), 0);
    }
}

TEST(TreeSelection, FocusCentresTheNodeOnlyWhileNoMouseButtonIsDown)
{
    // Twenty rows of 18 pixels in a client 100 high; the eleventh row spans 180 to 198.
    for (TLazyTreeState button : {tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown}) {
        for (bool pressed : {false, true}) {
            TTreeHarness h;
            TTestTree& t = h.tree;
            t.TreeOptions().SetSelectionOptions({toCenterScrollIntoView});
            t.SetRootNodeCount(20);
            t.UpdateScrollBars(true);
            if (pressed)
                t.DoStateChange({button});
            PLazyNode node = t.GetFirst();
            // Ten steps from the first node, at index 0, lead to index 10, whose row starts at 10
            // * 18 = 180.
            for (int i = 0; i < 10; ++i)
                node = t.GetNext(node);
            t.SetFocusedNode(node);
            // With a button down the row's bottom edge, 198, moves to the client's bottom edge at
            // 100, which gives -98. Otherwise that edge moves to the middle at 50, which gives
            // -148.
            EXPECT_EQ(t.OffsetY(), pressed ? -(198 - 100) : -(198 - 50))
                << (pressed ? "a pressed button only scrolls the row into view" : "centred");
        }
    }
}

TEST(TreeSelection, InvertingReportsRemovalsWhenNothingCanBeAdded)
{
    // The selected node is unselected; the only other node is disabled and cannot take its place.
    TTreeHarness h;
    TTestTree& t = h.tree;
    t.TreeOptions().SetSelectionOptions({toMultiSelect});
    t.SetRootNodeCount(2);
    PLazyNode first = t.GetFirst();
    PLazyNode second = t.GetNext(first);
    second->States += TLazyNodeStates(vsDisabled);
    t.SetSelected(first, true);
    int changes = 0;
    // The handler is installed after the first node was selected, so only the inversion is
    // counted.
    t.OnChange = [&](TBaseLazyTree*, PLazyNode node) {
        ++changes;
        EXPECT_EQ(node, nullptr);
    };
    t.InvertSelection(false);
    EXPECT_EQ(t.SelectedCount(), 0);
    // The removal has to be reported even though the add that follows it finds no node.
    EXPECT_EQ(changes, 1);
}

TEST(TreeSelection, ReplacingTheSelectionByARangeReportsTheClearedSelection)
{
    // The range holds only disabled nodes: the old selection goes and nothing takes its place.
    TTreeHarness h;
    TTestTree& t = h.tree;
    t.TreeOptions().SetSelectionOptions({toMultiSelect});
    t.SetRootNodeCount(3);
    PLazyNode first = t.GetFirst();
    PLazyNode second = t.GetNext(first);
    PLazyNode third = t.GetNext(second);
    second->States += TLazyNodeStates(vsDisabled);
    third->States += TLazyNodeStates(vsDisabled);
    t.SetSelected(first, true);
    int changes = 0;
    t.OnChange = [&](TBaseLazyTree*, PLazyNode) { ++changes; };
    // The last argument true adds to the selection. Both nodes refuse, so the first node stays
    // selected and no event comes.
    t.SelectNodes(second, third, true);
    EXPECT_EQ(changes, 0) << "adding nothing changes nothing";
    // With false the old selection is cleared first. That alone is a change and is reported once,
    // although the range adds nothing.
    t.SelectNodes(second, third, false);
    EXPECT_EQ(t.SelectedCount(), 0);
    EXPECT_EQ(changes, 1);
}
