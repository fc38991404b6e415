// Random operations applied to a tree and to a plain reference model of it; after every step the
// counts, the walks, the selection, the rows and their positions must agree with the model.
#include "support/seed_range.h"
#include "tests/treegrid/tree_fixture.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {
// What each node of the tree carries: the model node it stands for and its sort key.
struct TNodeData
{
    int Id;
    int Key;
};

// One node of the reference tree. The defaults have to match a fresh node of the real tree:
// closed, unselected and 18 pixels high, because Check adds up these heights to predict where the
// rows lie.
struct TModelNode
{
    int Parent = -1;
    int Key = 0;
    int Height = 18;
    // A node without children stays closed: Step flips this only when there are children, and
    // Unlink clears it when the last one goes. The root's value plays no part, since Rows starts
    // inside it.
    bool Expanded = false;
    bool Selected = false;
    std::vector<int> Children;
};

// The reference: nodes by id (0 is the root), each with its children in order. Everything is
// recomputed from scratch when asked, so it is obviously right.
class TReferenceTree
{
public:
    TReferenceTree() { FNodes[0] = TModelNode(); }

    TModelNode& Node(int id) { return FNodes.at(id); }
    int Count() const { return static_cast<int>(FNodes.size()) - 1; }

    // Ids are handed out once and not reused after a deletion. The position runs from 0 to the
    // number of children, the latter meaning at the end.
    int Add(int parent, int position, int key)
    {
        const int id = FNextId++;
        TModelNode node;
        node.Parent = parent;
        node.Key = key;
        FNodes[id] = node;
        std::vector<int>& children = FNodes.at(parent).Children;
        children.insert(children.begin() + position, id);
        return id;
    }
    // Unlinks a node with its subtree; a parent left without children closes.
    void Unlink(int id)
    {
        // The node keeps its old Parent value here; Link overwrites it or Delete erases the node.
        // The root can't be unlinked, as its parent -1 is not in the map.
        TModelNode& parent = FNodes.at(FNodes.at(id).Parent);
        parent.Children.erase(std::find(parent.Children.begin(), parent.Children.end(), id));
        if (parent.Children.empty() && FNodes.at(id).Parent != 0)
            parent.Expanded = false;
    }
    void Link(int id, int parent, int position)
    {
        FNodes.at(id).Parent = parent;
        std::vector<int>& children = FNodes.at(parent).Children;
        children.insert(children.begin() + position, id);
    }
    void Delete(int id)
    {
        // Unlinking comes first so that the parent's list doesn't keep an erased id. The recursion
        // erases children before their parent, whose Children vector the loop is still reading.
        Unlink(id);
        std::function<void(int)> erase = [&](int n) {
            for (int child : FNodes.at(n).Children)
                erase(child);
            FNodes.erase(n);
        };
        erase(id);
    }
    bool IsAncestor(int ancestor, int id) const
    {
        for (int run = FNodes.at(id).Parent; run >= 0; run = FNodes.at(run).Parent)
            if (run == ancestor)
                return true;
        return false;
    }
    int IndexOf(int id) const
    {
        const std::vector<int>& siblings = FNodes.at(FNodes.at(id).Parent).Children;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), id) - siblings.begin());
    }
    // Every node in tree order (pre-order), the root left out.
    std::vector<int> TreeOrder() const
    {
        std::vector<int> order;
        std::function<void(int)> visit = [&](int n) {
            for (int child : FNodes.at(n).Children) {
                order.push_back(child);
                visit(child);
            }
        };
        visit(0);
        return order;
    }
    // The shown rows: children of open nodes, after their parent or (children above) before it.
    std::vector<int> Rows(bool childrenAbove) const
    {
        // A closed node hides its whole subtree, even parts that are open themselves. For A(a1(x)
        // a2) with A and a1 open, children above gives x a1 a2 A and children below gives A a1 x
        // a2.
        std::vector<int> rows;
        std::function<void(int)> visit = [&](int n) {
            for (int child : FNodes.at(n).Children) {
                const TModelNode& node = FNodes.at(child);
                if (!childrenAbove)
                    rows.push_back(child);
                if (node.Expanded)
                    visit(child);
                if (childrenAbove)
                    rows.push_back(child);
            }
        };
        visit(0);
        return rows;
    }
    void SortChildren(int id, bool ascending)
    {
        std::vector<int>& children = FNodes.at(id).Children;
        // Equal keys keep their order in both directions, since descending uses the opposite
        // comparison instead of reversing the ascending result. Keys 5a 3 5b become 3 5a 5b
        // ascending and 5a 5b 3 descending, and the tree must agree on such ties.
        std::stable_sort(children.begin(), children.end(), [&](int a, int b) {
            return ascending ? FNodes.at(a).Key < FNodes.at(b).Key : FNodes.at(a).Key > FNodes.at(b).Key;
        });
    }

private:
    std::map<int, TModelNode> FNodes;
    int FNextId = 1;
};

// Drives one tree and its model with one seed.
class TModelRun
{
public:
    explicit TModelRun(unsigned seed) : FRandom(seed)
    {
        FTree.SetNodeDataSize(sizeof(TNodeData));
        FTree.TreeOptions().SetSelectionOptions({toMultiSelect});
        FTree.OnCompareNodes = [this](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            result = Data(a).Key - Data(b).Key;
        };
        FTree.BeginUpdate();
        GrowRoots(2000 + Pick(100));
        FTree.EndUpdate();
    }

    TTestTree& Tree() { return FTree; }
    bool InBracket() const { return FBracket > 0; }

    // Applies one random operation to the tree and the same one to the model. When a draw leads to
    // no operation, what keeps the text of an earlier step.
    void Step(std::string& what)
    {
        const std::vector<int> ids = FModel.TreeOrder();
        // 0 stands for no node, as the ids of real nodes start at 1. The two picks are drawn
        // before the operation is known, so they are part of the sequence that a seed repeats.
        const int any = ids.empty() ? 0 : ids[Pick(static_cast<int>(ids.size()))];
        const int other = ids.empty() ? 0 : ids[Pick(static_cast<int>(ids.size()))];
        switch (Pick(15)) {
        case 0:
        case 1: {
            const int parent = Pick(4) == 0 ? 0 : any;
            what = "AddChild " + std::to_string(parent);
            PLazyNode node = FTree.AddChild(parent ? FNodes.at(parent) : nullptr);
            const int size = static_cast<int>(FModel.Node(parent).Children.size());
            // The model node is added before Record runs, because Record reads the key from the
            // model.
            Record(node, FModel.Add(parent, size, Pick(50)));
            break;
        }
        case 2: {
            if (!any)
                break;
            // The draw gives the values 1 to 4; the code below takes whatever is not insert-after
            // or add-child as insert-before, so a change to the enum's values has to be followed
            // here and in the move.
            const auto mode = static_cast<TLTNodeAttachMode>(1 + Pick(4));
            what = "InsertNode " + std::to_string(any) + " mode " + std::to_string(mode);
            PLazyNode node = FTree.InsertNode(FNodes.at(any), mode);
            int parent = FModel.Node(any).Parent;
            int position = FModel.IndexOf(any);
            if (mode == amInsertAfter)
                ++position;
            if (mode == amAddChildFirst || mode == amAddChildLast) {
                parent = any;
                position = mode == amAddChildFirst ? 0 : static_cast<int>(FModel.Node(any).Children.size());
            }
            Record(node, FModel.Add(parent, position, Pick(50)));
            break;
        }
        case 3:
            if (!any || FModel.Count() < 1500)
                break;
            what = "DeleteNode " + std::to_string(any);
            FTree.DeleteNode(FNodes.at(any));
            // Forget walks the children lists of the model, so it has to run before the model
            // drops the subtree.
            Forget(any);
            FModel.Delete(any);
            break;
        case 4:
        case 5:
            if (!any)
                break;
            what = "ToggleNode " + std::to_string(any);
            FTree.ToggleNode(FNodes.at(any));
            // Toggling a node without children must leave it closed.
            if (!FModel.Node(any).Children.empty())
                FModel.Node(any).Expanded = !FModel.Node(any).Expanded;
            break;
        case 6: {
            if (!any)
                break;
            const int height = 10 + Pick(30);
            what = "SetNodeHeight " + std::to_string(any) + " " + std::to_string(height);
            FTree.SetNodeHeight(FNodes.at(any), height);
            FModel.Node(any).Height = height;
            break;
        }
        case 7:
            if (!any)
                break;
            what = "SetSelected " + std::to_string(any);
            FTree.SetSelected(FNodes.at(any), !FModel.Node(any).Selected);
            FModel.Node(any).Selected = !FModel.Node(any).Selected;
            break;
        case 8: {
            const int parent = Pick(3) == 0 ? 0 : FModel.Node(any).Parent;
            const bool ascending = Pick(2) == 0;
            what = "Sort " + std::to_string(parent) + (ascending ? " ascending" : " descending");
            FTree.Sort(parent ? FNodes.at(parent) : nullptr, NoColumn, ascending ? sdAscending : sdDescending, false);
            FModel.SortChildren(parent, ascending);
            break;
        }
        case 9: {
            // A target inside the moved subtree is left out because the tree refuses it with an
            // exception.
            if (!any || !other || any == other || FModel.IsAncestor(any, other))
                break;
            const auto mode = static_cast<TLTNodeAttachMode>(1 + Pick(4));
            what = "MoveTo " + std::to_string(any) + " " + std::to_string(other) + " mode " + std::to_string(mode);
            FTree.MoveTo(FNodes.at(any), FNodes.at(other), mode, false);
            // The target's index is read after unlinking, since taking out an earlier sibling
            // shifts it. With children 5 6 7 and 5 moved after 7, the list becomes 6 7, index 1
            // gives position 2, and the result is 6 7 5.
            FModel.Unlink(any);
            int parent = FModel.Node(other).Parent;
            int position = FModel.IndexOf(other) + (mode == amInsertAfter ? 1 : 0);
            if (mode == amAddChildFirst || mode == amAddChildLast) {
                parent = other;
                position = mode == amAddChildFirst ? 0 : static_cast<int>(FModel.Node(other).Children.size());
            }
            FModel.Link(any, parent, position);
            break;
        }
        case 10: {
            TLTPaintOptions paint = FTree.TreeOptions().PaintOptions();
            paint.Set(toChildrenAbove, !paint.Contains(toChildrenAbove));
            what = paint.Contains(toChildrenAbove) ? "children above" : "children below";
            FTree.TreeOptions().SetPaintOptions(paint);
            break;
        }
        case 11:
            // Brackets nest two deep at most and stay open over later steps, so Check also runs in
            // the middle of an update. At depth two the draw either closes one or does nothing.
            if (FBracket > 0 && Pick(2) == 0) {
                what = "EndUpdate";
                FTree.EndUpdate();
                --FBracket;
            } else if (FBracket < 2) {
                what = "BeginUpdate";
                FTree.BeginUpdate();
                ++FBracket;
            }
            break;
        case 12: {
            const std::uint32_t roots = static_cast<std::uint32_t>(FModel.Node(0).Children.size());
            if (roots > 2100 || Pick(2) == 0) {
                what = "RootNodeCount shrinking";
                // Removes 1 to 20 roots but no more than there are, which keeps the unsigned
                // result from wrapping: with 5 roots and a draw of 12 the count becomes 0.
                const std::uint32_t count = roots - static_cast<std::uint32_t>(std::min<int>(roots, 1 + Pick(20)));
                FTree.SetRootNodeCount(count);
                while (FModel.Node(0).Children.size() > count) {
                    const int last = FModel.Node(0).Children.back();
                    Forget(last);
                    FModel.Delete(last);
                }
            } else {
                what = "RootNodeCount growing";
                GrowRoots(1 + Pick(20));
            }
            break;
        }
        case 13:
            what = "SelectAll";
            FTree.SelectAll(false);
            // Nodes inside closed parents are selected as well, so the model marks the full tree
            // order and not just the shown rows.
            for (int id : ids)
                FModel.Node(id).Selected = true;
            break;
        case 14:
            what = "ClearSelection";
            FTree.ClearSelection();
            for (int id : ids)
                FModel.Node(id).Selected = false;
            break;
        }
    }

    void CloseBrackets()
    {
        for (; FBracket > 0; --FBracket)
            FTree.EndUpdate();
    }

    // Everything the tree answers, compared with the model; Thorough asks every row's position.
    void Check(bool thorough)
    {
        const bool above = FTree.TreeOptions().PaintOptions().Contains(toChildrenAbove);
        const std::vector<int> order = FModel.TreeOrder();
        const std::vector<int> rows = FModel.Rows(above);

        // The root counts itself in TotalCount, hence the 1 on top.
        ASSERT_EQ(FTree.RootNode()->TotalCount, static_cast<std::uint32_t>(order.size()) + 1);
        ASSERT_EQ(FTree.VisibleCount(), rows.size());
        std::vector<int> walked;
        for (PLazyNode n = FTree.GetFirstNoInit(); n; n = FTree.GetNextNoInit(n))
            walked.push_back(Data(n).Id);
        ASSERT_EQ(walked, order) << "tree order";
        std::vector<int> shown;
        for (PLazyNode n = FTree.GetFirstVisibleNoInit(); n; n = FTree.GetNextVisibleNoInit(n))
            shown.push_back(Data(n).Id);
        ASSERT_EQ(shown, rows) << "visible rows";

        std::vector<int> selected;
        for (int id : order)
            if (FModel.Node(id).Selected)
                selected.push_back(id);
        ASSERT_EQ(FTree.SelectedCount(), static_cast<int>(selected.size()));
        std::vector<int> walkedSelected;
        for (PLazyNode n = FTree.GetFirstSelected(); n; n = FTree.GetNextSelected(n))
            walkedSelected.push_back(Data(n).Id);
        ASSERT_EQ(walkedSelected, selected) << "selection";

        // Inside an update bracket the cache state is left unchecked; CloseBrackets lets the last
        // Check look at it.
        if (!InBracket()) {
            ASSERT_EQ(FTree.TreeStates().Contains(tsUseCache), rows.size() > CacheThreshold) << "cache in use";
        }

        // Rows by position: each row's first and last pixel, and nothing below the last row.
        std::vector<int> tops;
        // Heights 18, 30 and 12 give tops 0, 18 and 48, and top ends at 60, the first pixel below
        // the rows.
        int top = 0;
        for (int id : rows) {
            tops.push_back(top);
            top += FModel.Node(id).Height;
        }
        // With no rows there are no samples, so Pick is not called with 0, which would divide by
        // zero.
        const std::size_t samples = thorough ? rows.size() : std::min<std::size_t>(rows.size(), 20);
        for (std::size_t s = 0; s < samples; ++s) {
            const std::size_t row = thorough ? s : static_cast<std::size_t>(Pick(static_cast<int>(rows.size())));
            const int height = FModel.Node(rows[row]).Height;
            for (const int y : {tops[row], tops[row] + height - 1}) {
                int nodeTop = -1;
                PLazyNode found = FTree.GetNodeAt(0, y, false, nodeTop);
                ASSERT_NE(found, nullptr) << "row at " << y;
                ASSERT_EQ(Data(found).Id, rows[row]) << "row at " << y;
                ASSERT_EQ(nodeTop, tops[row]);
            }
            if (s % 20 != 0)
                continue;
            // Display rectangles are asked for one row in twenty, which is once in a quick check
            // with its 20 samples at most. They move with the scroll offset, so it is subtracted
            // before comparing with the unscrolled tops.
            const QRect r = FTree.GetDisplayRect(FNodes.at(rows[row]), NoColumn, false);
            ASSERT_EQ(r.top() - FTree.OffsetY(), tops[row]) << "display rectangle of " << rows[row];
        }
        int nodeTop = 0;
        ASSERT_EQ(FTree.GetNodeAt(0, top, false, nodeTop), nullptr);

        for (int k = 0; k < 5 && !order.empty(); ++k) {
            const std::size_t index = static_cast<std::size_t>(Pick(static_cast<int>(order.size())));
            ASSERT_EQ(FTree.AbsoluteIndex(FNodes.at(order[index])), index);
        }
    }

private:
    // Gives 0 to n - 1 and needs n above 0. The plain remainder of std::mt19937 yields the same
    // numbers with each standard library, unlike the standard distributions, so a seed can be
    // repeated elsewhere.
    int Pick(int n) { return static_cast<int>(FRandom() % static_cast<unsigned>(n)); }
    TNodeData& Data(PLazyNode node) { return *FTree.GetNodeData<TNodeData>(node); }
    void Record(PLazyNode node, int id)
    {
        ASSERT_NE(node, nullptr);
        Data(node) = TNodeData{id, FModel.Node(id).Key};
        FNodes[id] = node;
    }
    void Forget(int id)
    {
        for (int child : FModel.Node(id).Children)
            Forget(child);
        FNodes.erase(id);
    }
    // New top-level nodes appear through the count, uninitialised; each gets its model node.
    void GrowRoots(int added)
    {
        const auto before = static_cast<std::uint32_t>(FModel.Node(0).Children.size());
        FTree.SetRootNodeCount(before + static_cast<std::uint32_t>(added));
        // The new nodes are the last ones of the root, so they are collected backwards from
        // LastChild and then reversed. Three added after ten come out as indexes 12, 11, 10 and
        // are recorded as 10, 11, 12, which matches ids to nodes in tree order.
        PLazyNode node = FTree.RootNode()->LastChild;
        std::vector<PLazyNode> fresh;
        for (int i = 0; i < added; ++i, node = node->PrevSibling)
            fresh.push_back(node);
        std::reverse(fresh.begin(), fresh.end());
        for (PLazyNode n : fresh)
            Record(n, FModel.Add(0, static_cast<int>(FModel.Node(0).Children.size()), Pick(50)));
    }

    TTreeHarness FHarness;
    // Refers into FHarness, which therefore has to be declared first.
    TTestTree& FTree = FHarness.tree;
    TReferenceTree FModel;
    // Tree nodes by model id. The root has no entry, so callers pass nullptr for id 0.
    std::map<int, PLazyNode> FNodes;
    std::mt19937 FRandom;
    int FBracket = 0;
};

} // namespace

TEST(TreeModel, RandomOperationsAgreeWithAReferenceModel)
{
    // PELMAR_TREE_SEEDS=first:count runs others.
    for (const unsigned seed : SeedRange("PELMAR_TREE_SEEDS", 30)) {
        TModelRun run(seed);
        std::string what = "start";
        for (int step = 0; step < 250; ++step) {
            run.Step(what);
            // Steps 124 and 249 get the thorough check, the others a sampled one.
            run.Check(step % 125 == 124);
            // A failed ASSERT leaves only the function it stands in, so the loop has to look for
            // failures itself and stop before tree and model drift further apart.
            if (::testing::Test::HasFailure())
                FAIL() << "seed " << seed << ", step " << step << ": " << what
                       << " (repeat with PELMAR_TREE_SEEDS=" << seed << ":1)";
        }
        run.CloseBrackets();
        run.Check(true);
        if (::testing::Test::HasFailure())
            FAIL() << "seed " << seed << " after closing the brackets";
    }
}
