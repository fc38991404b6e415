// The desktop's request to end the program (SIGTERM at logout or shutdown), delivered to the event loop.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// While it lives, SIGTERM no longer ends the process at once: OnRequest runs in the event loop
// of the thread that made the object, through the platform guard. One at a time; the handler in
// force before it comes back when it goes.
class TTerminationRequest : public QObject
{
public:
    explicit TTerminationRequest(std::function<void()> OnRequest, QObject* parent = nullptr);
    ~TTerminationRequest() override;
    TTerminationRequest(const TTerminationRequest&) = delete;
    TTerminationRequest& operator=(const TTerminationRequest&) = delete;

private:
    void Received();

    std::function<void()> FOnRequest;
    QSocketNotifier* FNotifier = nullptr;
};
