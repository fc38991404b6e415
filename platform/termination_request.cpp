#include "platform/termination_request.h"

#include "platform/event_guard.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The pipe from the signal handler to the event loop: the handler writes to [0], the loop reads [1].
int SignalPipe[2] = {-1, -1};
struct sigaction FormerAction;

void OnTerminationSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request: nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[0], &byte, 1);
    errno = saved;
}

} // namespace

TTerminationRequest::TTerminationRequest(std::function<void()> OnRequest, QObject* parent)
    : QObject(parent), FOnRequest(std::move(OnRequest))
{
    if (SignalPipe[0] >= 0)
        throw std::logic_error("A termination request handler is installed already.");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) != 0)
        throw std::runtime_error("Cannot make the pipe for the termination signal.");
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &FormerAction) != 0) {
        ::close(SignalPipe[0]);
        ::close(SignalPipe[1]);
        SignalPipe[0] = SignalPipe[1] = -1;
        throw std::runtime_error("Cannot handle the termination signal.");
    }
    FNotifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { Guarded("termination request", [this] { Received(); }); });
}

TTerminationRequest::~TTerminationRequest()
{
    ::sigaction(SIGTERM, &FormerAction, nullptr);
    delete FNotifier;
    ::close(SignalPipe[0]);
    ::close(SignalPipe[1]);
    SignalPipe[0] = SignalPipe[1] = -1;
}

void TTerminationRequest::Received()
{
    // Requests that came together are answered once.
    char bytes[16];
    while (::read(SignalPipe[1], bytes, sizeof bytes) > 0) {
    }
    if (FOnRequest)
        FOnRequest();
}
