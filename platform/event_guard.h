// The one place where exceptions stop on their way to the event loop, and scope guards for
// brackets and state restores.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Receives what a guarded call caught: where it happened and the exception's message.
using TGuardReportHook = std::function<void(const QString& where, const QString& message)>;

// Sets the hook the application turns into a message (an empty one: only the warning) and
// answers the hook it replaces. The hook runs on the thread that failed (a worker's failures
// included) while the exception is being handled, so that it may look at the exception itself
// (std::current_exception); what it throws is only logged.
TGuardReportHook SetGuardReportHook(TGuardReportHook hook);

// Reports the exception being handled: a warning with where and the message, then the hook.
// Call only inside a catch block.
void ReportCurrentException(const char* where) noexcept;
// Only the warning, for a caller that tells the user itself. Call only inside a catch block.
void LogCurrentException(const char* where) noexcept;

// The message of the exception being handled (what() of a standard one). Call only inside a catch block.
QString CurrentExceptionMessage() noexcept;

// Runs action from an event handler, a timer or a queued callback: an exception is reported
// and goes no further, so Qt never sees one. Answers whether the action ran through. When it did
// not and failure is given, the exception goes there and the caller tells the user of it: only
// the warning is written, the hook is not asked.
template <typename F>
bool Guarded(const char* where, F&& action, std::exception_ptr* failure = nullptr) noexcept
{
    try {
        std::forward<F>(action)();
        return true;
    } catch (...) {
        if (failure) {
            *failure = std::current_exception();
            LogCurrentException(where);
        } else {
            ReportCurrentException(where);
        }
        return false;
    }
}

// Runs a function when the scope ends (OnScopeExit), or only when it ends by an exception
// (OnScopeFail), unless dismissed. The function must not throw.
template <typename F, bool OnlyOnFailure>
class TScopeGuard
{
public:
    explicit TScopeGuard(F action) : FAction(std::move(action)), FExceptions(std::uncaught_exceptions()) {}
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;
    ~TScopeGuard()
    {
        if (!FActive)
            return;
        if (OnlyOnFailure && std::uncaught_exceptions() <= FExceptions)
            return;
        FAction();
    }

    void Dismiss() { FActive = false; }

private:
    F FAction;
    int FExceptions;
    bool FActive = true;
};

template <typename F>
[[nodiscard]] TScopeGuard<std::decay_t<F>, false> OnScopeExit(F&& action)
{
    return TScopeGuard<std::decay_t<F>, false>(std::forward<F>(action));
}

template <typename F>
[[nodiscard]] TScopeGuard<std::decay_t<F>, true> OnScopeFail(F&& action)
{
    return TScopeGuard<std::decay_t<F>, true>(std::forward<F>(action));
}
