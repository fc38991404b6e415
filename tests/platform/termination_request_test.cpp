// The desktop's request to end the program: SIGTERM reaches the event loop once per burst, through the guard, and the former handler comes back.
#include "platform/termination_request.h"

#include "platform/event_guard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace {

int FormerHandlerCalls = 0;
void FormerHandler(int)
{
    ++FormerHandlerCalls;
}

// Lets the event loop run until Done holds or a minute has passed.
template <typename F>
bool ProcessUntil(F Done)
{
    const QDeadlineTimer deadline(60000);
    while (!Done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Done();
}

} // namespace

TEST(TerminationRequest, SigtermRunsTheRequestInTheEventLoopThroughTheGuard)
{
    const auto former = std::signal(SIGTERM, FormerHandler);
    QStringList reports;
    const TGuardReportHook previousHook
        = SetGuardReportHook([&](const QString& where, const QString& message) { reports << where + ": " + message; });
    {
        int requests = 0;
        bool fail = false;
        TTerminationRequest request([&] {
            ++requests;
            if (fail)
                throw std::runtime_error("could not close");
        });
        // Raised here the signal only writes to the pipe: the request runs once the loop turns.
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_EQ(requests, 0);
        EXPECT_TRUE(ProcessUntil([&] { return requests > 0; }));
        // Two signals before the loop turns are one request.
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(ProcessUntil([&] { return requests > 1; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(requests, 2);
        // A failing request is reported and goes no further.
        fail = true;
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(ProcessUntil([&] { return requests > 2; }));
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0], "termination request: could not close");
        EXPECT_EQ(FormerHandlerCalls, 0);
        EXPECT_THROW(TTerminationRequest([] {}), std::logic_error) << "one handler at a time";
    }
    SetGuardReportHook(previousHook);
    // Once the object is gone the handler in force before it is back.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(FormerHandlerCalls, 1);
    std::signal(SIGTERM, former);
}
