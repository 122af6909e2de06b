/*
 * Stores the number of the last termination signal in one flag, where zero means none, and lets
 * ordinary code poll, set or clear it.
 */
#include "platform/os/Termination.h"

#include <csignal>

namespace platform::os
{

namespace
{

// Written by the signal handler: only a lock-free atomic type is safe there.
volatile std::sig_atomic_t g_signal = 0;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int signal)
{
    g_signal = signal;
}

} // namespace

void installTerminationHandler()
{
    // With no SA_RESTART flag, a blocking call such as read can return with EINTR when a signal
    // arrives.
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

void restoreDefaultTermination()
{
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
}

bool isTerminationRequested()
{
    return g_signal != 0;
}

int terminationSignal()
{
    return g_signal;
}

void requestTermination(int signal)
{
    g_signal = signal;
}

void clearTerminationRequest()
{
    g_signal = 0;
}

} // namespace platform::os
