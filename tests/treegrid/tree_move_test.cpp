// Moving and copying subtrees with each attach mode, across trees, and re-initialising nodes.
#include "tests/treegrid/tree_fixture.h"

#include <QDataStream>

#include <cstdint>
#include <string>

namespace {
// A tree whose nodes carry a name; names travel through the save and load events.
struct TNamed : TTreeHarness
{
    TNamed()
    {
        tree.SetNodeDataSize(sizeof(int));
        // The load event must read back exactly what this writes, one qint32, or the rest of the
        // stream would be read out of step.
        tree.OnSaveNode = [this](TBaseLazyTree*, PLazyNode node, QDataStream& s) { s << qint32(name(node)); };
        tree.OnLoadNode = [this](TBaseLazyTree*, PLazyNode node, QDataStream& s) {
            qint32 v = 0;
            s >> v;
            *tree.GetNodeData<int>(node) = v;
        };
    }
    int& name(PLazyNode node) { return *tree.GetNodeData<int>(node); }
    PLazyNode Add(PLazyNode parent, int n)
    {
        PLazyNode node = tree.AddChild(parent);
        tree.ValidateNode(node, false);
        name(node) = n;
        return node;
    }
    // The tree as "name(children...)" in tree order, expanded or not.
    std::string shape(PLazyNode parent = nullptr)
    {
        // For nullptr the walk covers the top-level nodes. A leaf gets no brackets, so the string
        // shows the nesting as well as the order of siblings.
        std::string out;
        for (PLazyNode n = tree.GetFirstChild(parent); n; n = tree.GetNextSibling(n)) {
            if (!out.empty())
                out += ' ';
            out += std::to_string(name(n));
            if (n->FirstChild)
                out += "(" + shape(n) + ")";
        }
        return out;
    }
};

// 1(11 12) 2(21) 3
struct TSample : TNamed
{
    PLazyNode n1, n11, n12, n2, n21, n3;
    TSample()
    {
        n1 = Add(nullptr, 1);
        n11 = Add(n1, 11);
        n12 = Add(n1, 12);
        n2 = Add(nullptr, 2);
        n21 = Add(n2, 21);
        n3 = Add(nullptr, 3);
        tree.SetExpanded(n1, true);
    }
};
} // namespace

TEST(TreeMove, EachAttachModeWithinOneTree)
{
    struct TCase
    {
        TLTNodeAttachMode mode;
        bool childrenOnly;
        const char* shape;
    };
    // The sibling modes aim at n21 and the child modes at n2, so the moved nodes end up below 2.
    // With children only, insert-after puts each child directly behind 21: first 21 11, then 21 12
    // 11, which reverses them, while insert-before keeps 11 12. Node 1 itself stays, now without
    // children.
    const TCase cases[] = {
        {amInsertBefore, false, "2(1(11 12) 21) 3"},  {amInsertAfter, false, "2(21 1(11 12)) 3"},
        {amAddChildFirst, false, "2(1(11 12) 21) 3"}, {amAddChildLast, false, "2(21 1(11 12)) 3"},
        {amInsertBefore, true, "1 2(11 12 21) 3"},    {amInsertAfter, true, "1 2(21 12 11) 3"},
        {amAddChildFirst, true, "1 2(11 12 21) 3"},   {amAddChildLast, true, "1 2(21 11 12) 3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " children only " << c.childrenOnly);
        TSample s;
        int moved = 0;
        s.tree.OnNodeMoved = [&](TBaseLazyTree*, PLazyNode) { ++moved; };
        const bool siblingMode = c.mode == amInsertBefore || c.mode == amInsertAfter;
        s.tree.MoveTo(s.n1, siblingMode ? s.n21 : s.n2, c.mode, c.childrenOnly);
        EXPECT_EQ(s.shape(), c.shape);
        // The event comes once for each subtree root moved, not for its descendants: one for n1,
        // or two for 11 and 12.
        EXPECT_EQ(moved, c.childrenOnly ? 2 : 1);
        ExpectConsistent(s.tree);
    }
}

TEST(TreeMove, InsertBeforeAndAfterTheSourceItself)
{
    TSample a;
    // Source and target are the same node, which works because only its children move.
    a.tree.MoveTo(a.n1, a.n1, amInsertAfter, true);
    EXPECT_EQ(a.shape(), "1 12 11 2(21) 3") << "children inserted after their parent reverse";
    ExpectConsistent(a.tree);
    TSample b;
    // Each child goes directly before 1, so 11 and then 12 keep their order.
    b.tree.MoveTo(b.n1, b.n1, amInsertBefore, true);
    EXPECT_EQ(b.shape(), "11 12 1 2(21) 3");
    ExpectConsistent(b.tree);
    TSample c;
    c.tree.MoveTo(c.n3, c.n1, amInsertBefore, false);
    EXPECT_EQ(c.shape(), "3 1(11 12) 2(21)");
    c.tree.MoveTo(c.n3, PLazyNode(nullptr), amAddChildLast, false);
    EXPECT_EQ(c.shape(), "3 1(11 12) 2(21)") << "a nil target means the first child of the root";
}

TEST(TreeMove, MovingIntoTheOwnSubtreeIsRefused)
{
    TSample s;
    try {
        // The target n11 lies below n1, so the move would cut the subtree off from the root. The
        // exception has to leave the tree as it was, which the shape and the consistency check
        // afterwards confirm.
        s.tree.MoveTo(s.n1, s.n11, amAddChildLast, false);
        FAIL() << "expected a refusal";
    } catch (const ELazyTreeError& e) {
        EXPECT_STREQ(e.what(), "Target node cannot be a child node of the node to be moved.");
        EXPECT_EQ(e.HelpContext(), 2001);
    }
    EXPECT_EQ(s.shape(), "1(11 12) 2(21) 3");
    ExpectConsistent(s.tree);

    // A refusal by the event is silent, unlike the one above: nothing is thrown and the shape
    // stays.
    s.tree.OnNodeMoving = [](TBaseLazyTree*, PLazyNode, PLazyNode, bool& allowed) { allowed = false; };
    s.tree.MoveTo(s.n3, s.n1, amInsertBefore, false);
    EXPECT_EQ(s.shape(), "1(11 12) 2(21) 3") << "the moving event refused";
}

TEST(TreeMove, CopyWithEachModeCarriesUserDataThroughTheEvents)
{
    struct TCase
    {
        TLTNodeAttachMode mode;
        const char* shape;
    };
    const TCase cases[] = {
        {amInsertBefore, "1(11 12) 2(1(11 12) 21) 3"},
        {amInsertAfter, "1(11 12) 2(21 1(11 12)) 3"},
        {amAddChildFirst, "1(11 12) 2(1(11 12) 21) 3"},
        {amAddChildLast, "1(11 12) 2(21 1(11 12)) 3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mode);
        TSample s;
        const bool siblingMode = c.mode == amInsertBefore || c.mode == amInsertAfter;
        // The original stays where it is and the copies get their names through the save and load
        // events of TNamed, so the right shape shows 1(11 12) twice.
        PLazyNode copy = s.tree.CopyTo(s.n1, siblingMode ? s.n21 : s.n2, c.mode, false);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, s.n1);
        EXPECT_EQ(s.shape(), c.shape);
        EXPECT_FALSE(copy->States.Contains(vsSelected));
        ExpectConsistent(s.tree);
    }
    TSample s;
    // No attachment means no copy and a null result, whereas a children-only copy answers the
    // target even when the source has no children.
    EXPECT_EQ(s.tree.CopyTo(s.n3, s.n2, amNoWhere, false), nullptr);
    EXPECT_EQ(s.tree.CopyTo(s.n3, s.n2, amAddChildLast, true), s.n2) << "children only of a leaf copies nothing";
    EXPECT_EQ(s.shape(), "1(11 12) 2(21) 3");
    // The event is asked for each child separately: 11 is refused, 12 still gets copied.
    s.tree.OnNodeCopying = [&](TBaseLazyTree*, PLazyNode node, PLazyNode, bool& allowed) {
        allowed = s.name(node) != 11;
    };
    s.tree.CopyTo(s.n1, s.n3, amAddChildLast, true);
    EXPECT_EQ(s.shape(), "1(11 12) 2(21) 3(12)") << "the refused copy is removed again";
    ExpectConsistent(s.tree);
}

TEST(TreeMove, MoveIntoAnotherTreeFreesTheSource)
{
    TSample source;
    TNamed target;
    PLazyNode t1 = target.Add(nullptr, 100);
    int freedInSource = 0;
    source.tree.OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freedInSource; };
    source.tree.MoveTo(source.n1, t1, amAddChildLast, false);
    EXPECT_EQ(source.shape(), "2(21) 3");
    EXPECT_EQ(target.shape(), "100(1(11 12))");
    // Nodes don't change trees: the target gets new ones and n1, n11 and n12 are freed, so those
    // pointers must not be used after the move.
    EXPECT_EQ(freedInSource, 3);
    ExpectConsistent(source.tree);
    ExpectConsistent(target.tree);
    EXPECT_EQ(TBaseLazyTree::TreeFromNode(target.tree.GetFirstChild(t1)), &target.tree);
}

TEST(TreeMove, ReinitAndReset)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    // Captured by reference, so clearing it later changes what the init event answers on the
    // second initialisation.
    bool expand = true;
    int childAsks = 0;
    t.OnInitNode = [&](TBaseLazyTree*, PLazyNode parent, PLazyNode, TLazyNodeInitStates& s) {
        if (!parent) {
            s += ivsHasChildren;
            if (expand)
                s += ivsExpanded;
        }
    };
    t.OnInitChildren = [&](TBaseLazyTree*, PLazyNode, std::uint32_t& count) {
        ++childAsks;
        count = 2;
    };
    int resets = 0;
    t.OnResetNode = [&](TBaseLazyTree*, PLazyNode) { ++resets; };
    t.SetRootNodeCount(1);
    // GetFirst initialises the node, and as it is announced expanded, its children are asked for
    // at once.
    PLazyNode node = t.GetFirst();
    EXPECT_TRUE(node->States.Contains(vsExpanded));
    EXPECT_EQ(childAsks, 1);
    expand = false;
    t.ReinitNode(node, false);
    EXPECT_TRUE(node->States.Contains(vsExpanded)) << "an expanded node stays expanded";
    EXPECT_EQ(childAsks, 2) << "and is asked for its children again";
    ExpectConsistent(t);

    t.ResetNode(node);
    // Resetting fires the event for the node itself; its two children go without one.
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(node->States.Contains(vsInitialized));
    EXPECT_EQ(node->ChildCount, 0u);
    ExpectConsistent(t);
    t.ResetNode(nullptr);
    EXPECT_EQ(t.RootNodeCount(), 0u) << "resetting the root clears the tree";
}
