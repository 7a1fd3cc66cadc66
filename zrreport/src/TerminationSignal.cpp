/*
 * Turns SIGTERM into a callback on the Qt thread through a self-pipe. The handler writes one byte
 * into a process-wide non-blocking pipe, and a QSocketNotifier on the read end calls onReadable
 * from the event loop, which drains the pipe and runs the callback. An instance created while the
 * pipe is already open, or one whose setup fails, installs nothing and never calls its callback.
 */
#include "TerminationSignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace zrreport {

namespace {

int g_pipe[2] = {-1, -1};

void OnSigterm(int)
{
    // errno is restored so that the code the signal interrupted sees no change.
    const int saved = errno;
    const char byte = 1;
    // The write end is non-blocking, so a full pipe drops the byte instead of blocking; one
    // waiting byte is enough to wake the notifier.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignal::TerminationSignal(std::function<void()> onTerminate, QObject* parent)
    : QObject(parent), m_onTerminate(std::move(onTerminate))
{
    // An open pipe means another instance owns the handler, so this one stays inert with a null
    // notifier.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnSigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    // A mask inherited from the starter (signals are often blocked in its threads) would keep the
    // request out.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::onReadable);
}

TerminationSignal::~TerminationSignal()
{
    if (!m_notifier)
        return;
    // The default action is restored before the pipe closes, so a late signal cannot write to a
    // closed or reused descriptor.
    std::signal(SIGTERM, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignal::onReadable()
{
    char bytes[16];
    // All waiting bytes are read, so several quick signals lead to one callback and the notifier
    // stops firing.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {}
    if (m_onTerminate)
        m_onTerminate();
}

} // namespace zrreport
