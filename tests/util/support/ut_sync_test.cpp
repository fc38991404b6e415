// Named mutexes across objects and threads, their wait results and errors; critical sections.
#include "util/support/ut_errors.h"
#include "util/support/ut_sync.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace {

// A name no other test or run uses at the same time.
QString UniqueSyncName(const char* what)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("PelmarTest_%1_%2_%3").arg(what).arg(getpid()).arg(counter++);
}

} // namespace

TEST(UtMutex, ANamedMutexExcludesAcrossObjectsAndThreads)
{
    const QString name = UniqueSyncName("mutex");
    TUtMutex first(true, name);
    EXPECT_FALSE(first.Existed());
    TUtMutex second(false, name);
    EXPECT_TRUE(second.Existed());
    const std::unique_ptr<TUtMutex> opened = TUtMutex::Open(name);
    EXPECT_TRUE(opened->Existed());
    EXPECT_EQ(opened->Name(), name);

    // The creator holds it: another thread times out on every object of that name, and may
    // not release what it does not hold.
    auto other = std::async(std::launch::async, [&] {
        return std::make_tuple(second.WaitFor(0), opened->WaitFor(20), second.Release());
    });
    EXPECT_EQ(other.get(), std::make_tuple(TUtWaitResult::wrTimeout, TUtWaitResult::wrTimeout, false));

    // The holder may take it again and must release it as often.
    EXPECT_TRUE(second.Acquire(0));
    EXPECT_TRUE(first.Release());
    auto stillHeld = std::async(std::launch::async, [&] { return opened->WaitFor(0); });
    EXPECT_EQ(stillHeld.get(), TUtWaitResult::wrTimeout);
    EXPECT_TRUE(second.Release());
    EXPECT_FALSE(first.Release());

    // Now a waiting thread gets it; this thread waits until that thread gives it back.
    std::promise<void> taken;
    std::promise<void> giveBack;
    std::thread holder([&] {
        const bool acquired = second.Acquire();
        taken.set_value();
        giveBack.get_future().wait();
        if (acquired)
            second.Release();
    });
    taken.get_future().wait();
    EXPECT_EQ(first.WaitFor(0), TUtWaitResult::wrTimeout);
    EXPECT_EQ(first.WaitAlertable(0), TUtWaitResult::wrTimeout);
    giveBack.set_value();
    EXPECT_EQ(first.WaitForever(), TUtWaitResult::wrSignaled);
    holder.join();

    // Releasing one and waiting for another in one step; attached handles share the mutex.
    const std::unique_ptr<TUtDispatcherObject> attached = TUtDispatcherObject::Attach(first.Handle());
    EXPECT_TRUE(attached->Existed());
    EXPECT_TRUE(attached->Name().isEmpty());
    EXPECT_EQ(attached->SignalAndWait(first, 0, false), TUtWaitResult::wrSignaled);
    EXPECT_TRUE(first.Release());
    EXPECT_EQ(attached->SignalAndWait(first, 0, true), TUtWaitResult::wrError);
}

TEST(UtMutex, ThePrivateMutexIsNobodyElses)
{
    TUtMutex one(true, QString());
    TUtMutex two(false, QString());
    EXPECT_FALSE(two.Existed());
    auto other = std::async(std::launch::async, [&] { return two.WaitFor(0); });
    EXPECT_EQ(other.get(), TUtWaitResult::wrSignaled);
    EXPECT_TRUE(one.Release());
}

TEST(UtMutex, FailuresRaiseTheMutexErrorWithTheSystemsReason)
{
    struct TCase
    {
        std::function<void()> Action;
        const char* Message;
    };
    const TCase cases[] = {
        {[] { TUtMutex::Open(UniqueSyncName("absent")); }, "Failed to open mutex"},
        {[] { TUtMutex::Open(QString()); }, "Failed to open mutex"},
        {[] { TUtMutex(false, QStringLiteral("a/b")); }, "Failed to create mutex"},
    };
    for (const TCase& c : cases) {
        try {
            c.Action();
            ADD_FAILURE() << c.Message;
        } catch (const EUtMutexError& e) {
            const QString text = QString::fromStdString(e.what());
            EXPECT_TRUE(text.startsWith(QStringLiteral("Win32 error: ") + e.LastErrorMsg())) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral(" (%1)\n%2").arg(e.LastError()).arg(c.Message)))
                << text.toStdString();
            EXPECT_NE(e.LastError(), 0U);
        }
    }
    // The name is free again once its last object is gone.
    const QString name = UniqueSyncName("gone");
    { TUtMutex(false, name); }
    EXPECT_THROW(TUtMutex::Open(name), EUtMutexError);
}

TEST(UtCriticalSection, CreateAndEnterKeepsTheFirstSectionOfRacingThreads)
{
    std::atomic<TUtCriticalSection*> section{nullptr};
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                TUtCriticalSection::CreateAndEnter(section);
                most.store(std::max(most.load(), ++inside));
                --inside;
                section.load()->Leave();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(most.load(), 1);
    delete section.load();

    TUtIntfCriticalSection intf;
    std::atomic<bool> entered{false};
    std::thread waiter;
    {
        const auto reference = intf.Reference();
        waiter = std::thread([&] {
            const auto inner = intf.Reference();
            entered = true;
        });
        // The other thread cannot get in while this reference lives.
        std::this_thread::yield();
        EXPECT_FALSE(entered.load());
    }
    waiter.join();
    EXPECT_TRUE(entered.load());
}
