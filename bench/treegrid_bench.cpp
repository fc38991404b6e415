// Times the tree core's bulk operations on 100 000 nodes: filling, adding, sorting, selecting,
// deleting, position lookups and clearing. Run with QT_QPA_PLATFORM=offscreen.
#include "treegrid/base_lazy_tree.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {
constexpr std::uint32_t kNodes = 100000;

void Timed(const char* what, const std::function<void()>& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    const auto end = std::chrono::steady_clock::now();
    std::printf("%-52s %9.1f ms\n", what, std::chrono::duration<double, std::milli>(end - start).count());
}

// Keys in a scrambled order with many repeats, so that the sort has work and ties.
int KeyOf(TBaseLazyTree& tree, PLazyNode node)
{
    return *tree.GetNodeData<int>(node);
}

void Prepare(TBaseLazyTree& tree)
{
    tree.SetNodeDataSize(sizeof(int));
    tree.OnInitNode = [](TBaseLazyTree* t, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
        *t->GetNodeData<int>(node) = static_cast<int>((node->Index * 7919u) % 1000u);
    };
    tree.OnCompareNodes = [](TBaseLazyTree* t, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
        result = KeyOf(*t, a) - KeyOf(*t, b);
    };
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TBaseLazyTree tree;
    Prepare(tree);

    Timed("RootNodeCount = 100000", [&] { tree.SetRootNodeCount(kNodes); });
    Timed("GetFirst/GetNext over every node (initialising)", [&] {
        for (PLazyNode n = tree.GetFirst(); n; n = tree.GetNext(n)) {}
    });
    Timed("SortTree ascending", [&] { tree.SortTree(NoColumn, sdAscending); });
    Timed("SortTree descending", [&] { tree.SortTree(NoColumn, sdDescending); });
    Timed("Position cache built by the worker", [&] {
        while (!tree.TreeStates().Contains(tsUseCache))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    });
    Timed("GetNodeAt for every row", [&] {
        const int height = tree.DefaultNodeHeight();
        for (std::uint32_t row = 0; row < kNodes; ++row) {
            int top = 0;
            tree.GetNodeAt(0, static_cast<int>(row) * height, false, top);
        }
    });
    Timed("Select every other node, then DeleteSelectedNodes", [&] {
        tree.TreeOptions().SetSelectionOptions(tree.TreeOptions().SelectionOptions() + toMultiSelect);
        tree.BeginUpdate();
        bool take = true;
        for (PLazyNode n = tree.GetFirst(); n; n = tree.GetNextSibling(n), take = !take)
            if (take)
                tree.SetSelected(n, true);
        tree.EndUpdate();
        tree.DeleteSelectedNodes();
    });
    Timed("Clear", [&] { tree.Clear(); });
    Timed("AddChild 100000 times without an update bracket", [&] {
        for (std::uint32_t i = 0; i < kNodes; ++i)
            tree.AddChild(nullptr);
    });
    Timed("AddChild 100000 times inside an update bracket", [&] {
        tree.BeginUpdate();
        for (std::uint32_t i = 0; i < kNodes; ++i)
            tree.AddChild(nullptr);
        tree.EndUpdate();
    });
    Timed("InsertNode before the first of 120000 nodes 2000 times", [&] {
        for (std::uint32_t i = 0; i < 2000; ++i)
            tree.InsertNode(tree.GetFirstNoInit(), amInsertBefore);
    });
    Timed("DeleteNode of the last node 20000 times", [&] {
        for (std::uint32_t i = 0; i < 20000; ++i)
            tree.DeleteNode(tree.RootNode()->LastChild);
    });
    Timed("RootNodeCount shrinking by 100000", [&] { tree.SetRootNodeCount(tree.RootNodeCount() - kNodes); });
    Timed("Clear", [&] { tree.Clear(); });

    TBaseLazyTree nested;
    nested.OnInitNode = [](TBaseLazyTree*, PLazyNode parent, PLazyNode, TLazyNodeInitStates& states) {
        if (!parent)
            states += ivsHasChildren;
    };
    nested.OnInitChildren = [](TBaseLazyTree*, PLazyNode, std::uint32_t& count) { count = 99; };
    nested.SetRootNodeCount(kNodes / 100);
    Timed("FullExpand of 1000 parents with 99 children each", [&] { nested.FullExpand(); });
    Timed("FullCollapse of the same", [&] { nested.FullCollapse(); });
    Timed("Toggling each parent open", [&] {
        for (PLazyNode n = nested.GetFirstNoInit(); n; n = n->NextSibling)
            nested.ToggleNode(n);
    });
    Timed("Clear with every parent open", [&] { nested.Clear(); });
    return 0;
}
