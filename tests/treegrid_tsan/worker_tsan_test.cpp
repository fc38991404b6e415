// Stress of the shared position-cache worker: trees change, clear and die while it builds.
#include "platform/timer_service.h"
#include "treegrid/base_lazy_tree.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// The fake timer service is installed in the constructor, before a caller can add nodes, so each
// tree has its own from the start.
class TWorkerTree : public TBaseLazyTree
{
public:
    TWorkerTree() { SetTimerService(std::make_unique<TFakeTimerService>()); }
};

// Pumps the event loop until the condition holds or ten seconds have passed. The condition is
// tested once more at the end, so one that turns true during the last pump still counts. It may
// run many times and must have no side effects.
bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}
} // namespace

TEST(WorkerTsan, ChangesClearsAndDestructionDuringBuilds)
{
    for (int round = 0; round < 100; ++round) {
        auto first = std::make_unique<TWorkerTree>();
        TWorkerTree second;
        first->SetRootNodeCount(3000 + round);
        second.SetRootNodeCount(6000);
        first->TreeOptions().SetSelectionOptions({toMultiSelect});
        first->SetSelected(first->GetFirst(), true);   // node state bits change while the worker reads
        // Even rounds clear the tree and odd rounds toggle its last node. With the reset in every
        // fifth round, round 10 destroys a cleared tree and round 5 a toggled one.
        if (round % 2 == 0)
            first->Clear();
        else
            first->ToggleNode(first->GetLastNoInit());
        second.SetNodeHeight(second.GetFirstNoInit(), 30);
        if (round % 5 == 0)
            first.reset();   // a tree dies while the worker may hold it
        QCoreApplication::processEvents();
        // Only the second tree is examined from here on, since the first may already be null.
        ASSERT_TRUE(WaitFor([&] { return second.TreeStates().Contains(tsUseCache); }));
        EXPECT_EQ(second.PositionCache().size(), 3u);
    }
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
