// The position cache: when it is used, what it holds, and the shared worker that builds it.
#include "tests/treegrid/tree_fixture.h"

#include "treegrid/cache/worker_thread.h"

#include <cstdint>
#include <functional>
#include <memory>

TEST(TreeCache, SwitchesOnAboveTwoThousandVisibleNodes)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(2000);
    EXPECT_FALSE(t.TreeStates().Contains(tsUseCache));
    EXPECT_TRUE(t.PositionCache().empty());
    t.SetRootNodeCount(2001);
    ASSERT_TRUE(t.TreeStates().Contains(tsUseCache));
    ASSERT_EQ(t.PositionCache().size(), 2u);
    EXPECT_EQ(t.PositionCache()[0].Node, t.GetFirstNoInit());
    EXPECT_EQ(t.PositionCache()[0].AbsoluteTop, 0u);
    EXPECT_EQ(t.PositionCache()[1].Node, t.GetLastNoInit());
    EXPECT_EQ(t.PositionCache()[1].AbsoluteTop, 2000u * 18);

    // Any structure change drops the cache until it is built again.
    t.BeginUpdate();
    t.AddChild(nullptr);
    EXPECT_FALSE(t.TreeStates().Contains(tsUseCache));
    t.EndUpdate();
    EXPECT_TRUE(t.TreeStates().Contains(tsUseCache));
    t.SetRootNodeCount(1500);
    EXPECT_FALSE(t.TreeStates().Contains(tsUseCache));

    // Operations that stop the builder but change nothing get the cache back.
    t.SetRootNodeCount(2500);
    ASSERT_TRUE(t.TreeStates().Contains(tsUseCache));
    t.Sort(t.GetFirstNoInit(), NoColumn, sdAscending, false);
    EXPECT_TRUE(t.TreeStates().Contains(tsUseCache)) << "sorting a leaf";
    t.SetRootNodeCount(2500);
    EXPECT_TRUE(t.TreeStates().Contains(tsUseCache));
}

TEST(TreeCache, LargeTreeAnswersAsALinearWalk)
{
    // 100 000 nodes: 1000 parents of 99 children each, some collapsed, with varied heights.
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.BeginUpdate();
    t.SetRootNodeCount(1000);
    std::uint32_t i = 0;
    for (PLazyNode p = t.GetFirstNoInit(); p; p = t.GetNextSibling(p), ++i) {
        t.SetChildCount(p, 99);
        if (i % 7 != 3)
            t.SetExpanded(p, true);
        t.SetNodeHeight(p, 18 + static_cast<int>(i % 5));
    }
    t.EndUpdate();
    ASSERT_EQ(t.TotalCount(), 100000u);
    ASSERT_TRUE(t.TreeStates().Contains(tsUseCache));
    EXPECT_EQ(t.PositionCache().size(), (t.VisibleCount() + 1999) / 2000);

    std::uint32_t top = 0;
    std::uint32_t rows = 0;
    for (PLazyNode n = t.GetFirstVisibleNoInit(); n; n = t.GetNextVisibleNoInit(n)) {
        const int height = n->NodeHeight;
        int foundTop = -1;
        ASSERT_EQ(t.GetNodeAt(0, static_cast<int>(top), false, foundTop), n) << "row " << rows;
        ASSERT_EQ(foundTop, static_cast<int>(top));
        ASSERT_EQ(t.GetNodeAt(0, static_cast<int>(top) + height - 1, false, foundTop), n);
        if (rows % 997 == 0) {
            ASSERT_EQ(t.GetDisplayRect(n, NoColumn, false).top(), static_cast<int>(top));
        }
        top += height;
        ++rows;
    }
    EXPECT_EQ(rows, t.VisibleCount());
    int foundTop = 0;
    EXPECT_EQ(t.GetNodeAt(0, static_cast<int>(top), false, foundTop), nullptr) << "below the last row";
    ExpectConsistent(t);
}

TEST(TreeCache, WorkerBuildsTheCacheAndHandsItBack)
{
    TTreeHarness h(false);
    TBaseLazyTree& t = h.tree;
    EXPECT_TRUE(TWorkerThread::Running());
    t.SetRootNodeCount(5001);
    ASSERT_TRUE(WaitFor([&] { return t.TreeStates().Contains(tsUseCache); }));
    EXPECT_FALSE(t.TreeStates().Contains(tsValidating));
    EXPECT_FALSE(t.TreeStates().Contains(tsValidationNeeded));
    ASSERT_EQ(t.PositionCache().size(), 3u);
    EXPECT_EQ(t.PositionCache()[2].AbsoluteTop, 4000u * 18);
    int foundTop = 0;
    EXPECT_EQ(t.GetNodeAt(0, 4000 * 18 + 5, false, foundTop)->Index, 4000u);
}

TEST(TreeCache, ChangesWhileTheWorkerBuildsStopItFirst)
{
    // Repeatedly change the tree right after handing it to the worker: no change may meet a running build,
    // and a stopped build is never applied.
    TTreeHarness h(false);
    TBaseLazyTree& t = h.tree;
    for (int round = 0; round < 100; ++round) {
        t.SetRootNodeCount(3000 + round);
        if (round % 3 == 0)
            t.Clear();
        else if (round % 3 == 1)
            t.ToggleNode(t.GetFirstNoInit());
        else
            t.SetNodeHeight(t.GetLastNoInit(), 20 + round);
        QCoreApplication::processEvents();
    }
    t.SetRootNodeCount(4321);
    ASSERT_TRUE(WaitFor([&] { return t.TreeStates().Contains(tsUseCache); }));
    std::uint32_t top = 0;
    std::uint32_t row = 0;
    for (PLazyNode n = t.GetFirstVisibleNoInit(); n; n = t.GetNextVisibleNoInit(n), ++row) {
        if (row % 2000 == 0) {
            ASSERT_LT(row / 2000, t.PositionCache().size());
            EXPECT_EQ(t.PositionCache()[row / 2000].Node, n);
            EXPECT_EQ(t.PositionCache()[row / 2000].AbsoluteTop, top);
        }
        top += n->NodeHeight;
    }
}

TEST(TreeCache, WorkerEndsWithTheLastTreeAndStartsAgain)
{
    ASSERT_FALSE(TWorkerThread::Running()) << "no tree exists between tests";
    {
        TTreeHarness a(false);
        {
            TTreeHarness b(false);
            b.tree.SetRootNodeCount(3000);
        }
        EXPECT_TRUE(TWorkerThread::Running());
    }
    EXPECT_FALSE(TWorkerThread::Running());
    TTreeHarness c(false);
    EXPECT_TRUE(TWorkerThread::Running());
    c.tree.SetRootNodeCount(2500);
    EXPECT_TRUE(WaitFor([&] { return c.tree.TreeStates().Contains(tsUseCache); }));
}

TEST(TreeCache, ATreeDestroyedByAnotherTreesHandlerGetsNoResult)
{
    // Both trees wait for their caches; the first one's arrival destroys the second, whose result may
    // already wait in the same delivery.
    for (int round = 0; round < 20; ++round) {
        TTreeHarness a(false);
        auto b = std::make_unique<TTreeHarness>(false);
        a.tree.OnStateChange = [&](TBaseLazyTree*, TLazyTreeStates enter, TLazyTreeStates) {
            if (enter.Contains(tsUseCache))
                b.reset();
        };
        b->tree.SetRootNodeCount(2500);
        a.tree.SetRootNodeCount(2500);
        ASSERT_TRUE(WaitFor([&] { return a.tree.TreeStates().Contains(tsUseCache); }));
        EXPECT_EQ(b, nullptr);
        EXPECT_TRUE(TWorkerThread::Running());
    }
}

TEST(TreeCache, TogglingALeafKeepsTheCacheInUse)
{
    // A leaf is asked whether it may open, stays closed, and the cache must come back; with the shared
    // worker as well as built at once.
    for (const bool synchronous : {true, false}) {
        SCOPED_TRACE(synchronous ? "built at once" : "built by the worker");
        TTreeHarness h(synchronous);
        TBaseLazyTree& t = h.tree;
        t.SetRootNodeCount(2001);
        ASSERT_TRUE(WaitFor([&] { return t.TreeStates().Contains(tsUseCache); }));
        t.ToggleNode(t.GetFirst());
        EXPECT_FALSE(t.Expanded(t.GetFirst()));
        EXPECT_TRUE(WaitFor([&] { return t.TreeStates().Contains(tsUseCache); }));
        int top = 0;
        EXPECT_EQ(t.GetNodeAt(0, 2000 * 18, false, top), t.GetLastNoInit());
        EXPECT_EQ(top, 2000 * 18);
    }
}

TEST(TreeCache, SwitchingChildrenAboveRebuildsTheCache)
{
    // 2001 top-level rows, the first open with one child: switching the order moves the child above its
    // parent, and the rows found by position must follow the walks in both directions.
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetRootNodeCount(2001);
    PLazyNode parent = t.GetFirst();
    PLazyNode child = t.AddChild(parent);
    t.SetExpanded(parent, true);
    ASSERT_TRUE(t.TreeStates().Contains(tsUseCache));
    for (const bool above : {true, false, true}) {
        SCOPED_TRACE(above ? "children above" : "children below");
        TLTPaintOptions paint = t.TreeOptions().PaintOptions();
        paint.Set(toChildrenAbove, above);
        t.TreeOptions().SetPaintOptions(paint);
        ASSERT_TRUE(t.TreeStates().Contains(tsUseCache));
        EXPECT_EQ(t.GetNodeAt(0, 0), above ? child : parent);
        int y = 0;
        for (PLazyNode row = t.GetFirstVisibleNoInit(); row; row = t.GetNextVisibleNoInit(row), y += 18) {
            int top = -1;
            ASSERT_EQ(t.GetNodeAt(0, y + 17, false, top), row) << "row at " << y;
            ASSERT_EQ(top, y);
        }
    }
}
