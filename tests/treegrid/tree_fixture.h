// Shared test fixture for the tree core: fake timers, fixed window size, totals checker.
#pragma once

#include "platform/timer_service.h"
#include "treegrid/base_lazy_tree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRect>
#include <QSize>

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A window of fixed size; HasWindow can be switched on to exercise the scroll-bar paths.
class TFixedWindow : public TLazyTreeWindow
{
public:
    TFixedWindow(TBaseLazyTree* tree, QSize size, bool hasWindow)
        : TLazyTreeWindow(tree), FSize(size), FHasWindow(hasWindow) {}
    bool HasWindow() const override { return FHasWindow; }
    QSize ClientSize() const override { return FSize; }
    int HorizontalScrollBarHeight() const override { return 16; }
    int FontHeight() const override { return 13; }
    void Invalidate(const QRect&) override {}
    void UpdateNow() override {}
    void SetRedraw(bool) override {}
    int SetScrollBar(Qt::Orientation, int maximum, int page, int position, bool, bool) override
    {
        ++ScrollBarCalls;
        return std::clamp(position, 0, std::max(0, maximum - page));
    }

    int ScrollBarCalls = 0;

private:
    QSize FSize;
    bool FHasWindow;
};

// A fixed window that records every rectangle the tree asks to repaint.
class TRecordingWindow : public TFixedWindow
{
public:
    using TFixedWindow::TFixedWindow;
    void Invalidate(const QRect& r) override { Rects.push_back(r); }
    std::vector<QRect> Rects;
};

// Exposes protected members the tests need; nodes are NodeWidth pixels wide in every column.
class TTestTree : public TBaseLazyTree
{
public:
    using TBaseLazyTree::AddArrayToSelection;
    using TBaseLazyTree::CollectSelectedNodes;
    using TBaseLazyTree::DoStateChange;
    using TBaseLazyTree::HandleClickSelection;
    using TBaseLazyTree::MarkCutCopyNodes;
    using TBaseLazyTree::NodeLinks;
    using TBaseLazyTree::ReserveInternalDataArea;
    using TBaseLazyTree::RunAnimation;
    using TBaseLazyTree::SelectNodes;
    using TBaseLazyTree::UpdateAllChildrenHiddenFlags;
    int NodeWidth = 0;
    int EditCancels = 0;

protected:
    int DoGetNodeWidth(PLazyNode, TColumnIndex) override { return NodeWidth; }
    void CancelEditNode() override
    {
        ++EditCancels;
        DoStateChange({}, {tsEditing});
    }
};

struct TTreeHarness
{
    TTestTree tree;
    TFakeTimerService* timers = nullptr;

    explicit TTreeHarness(bool synchronousCache = true, QSize client = QSize(200, 100))
    {
        auto fake = std::make_unique<TFakeTimerService>();
        timers = fake.get();
        tree.SetTimerService(std::move(fake));
        tree.SetWindowServices(std::make_unique<TFixedWindow>(&tree, client, false));
        tree.SetSynchronousValidation(synchronousCache);
    }
};

// All nodes that currently exist, in tree order.
// Runs the event loop until the condition holds or twenty seconds passed (a loaded machine is slow
// to schedule the cache worker).
inline bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

inline std::vector<PLazyNode> AllNodes(TBaseLazyTree& t)
{
    std::vector<PLazyNode> nodes;
    for (PLazyNode n = t.GetFirstNoInit(); n; n = t.GetNextNoInit(n))
        nodes.push_back(n);
    return nodes;
}

// Recounts totals and visible rows from the node links and compares them with what the tree keeps.
inline void ExpectConsistent(TBaseLazyTree& tree)
{
    const bool showHidden = tree.TreeOptions().PaintOptions().Contains(toShowHiddenNodes);
    auto shown = [&](PLazyNode n) {
        return n->States.Contains(vsVisible) && (showHidden || !n->States.Contains(vsHidden));
    };
    std::uint32_t visible = 0;
    std::function<void(PLazyNode, bool, std::uint32_t&, std::uint32_t&)> check =
        [&](PLazyNode node, bool rowsShown, std::uint32_t& count, std::uint32_t& height) {
            count = 1;
            height = node->NodeHeight;
            std::uint32_t index = 0;
            PLazyNode previous = nullptr;
            const bool childRows = rowsShown && node->States.Contains(vsExpanded) &&
                                   (node == tree.RootNode() || shown(node));
            for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
                EXPECT_EQ(child->Index, index++);
                EXPECT_EQ(child->Parent, node);
                EXPECT_EQ(child->PrevSibling, previous);
                previous = child;
                std::uint32_t c = 0, h = 0;
                if (childRows && shown(child))
                    ++visible;
                check(child, childRows && shown(child), c, h);
                count += c;
                if (node->States.Contains(vsExpanded) && shown(child))
                    height += h;
            }
            EXPECT_EQ(node->LastChild, previous);
            EXPECT_EQ(node->ChildCount, index);
            EXPECT_EQ(node->TotalCount, count);
            EXPECT_EQ(node->TotalHeight, height);
        };
    std::uint32_t c = 0, h = 0;
    check(tree.RootNode(), true, c, h);
    EXPECT_EQ(tree.VisibleCount(), visible);
}

