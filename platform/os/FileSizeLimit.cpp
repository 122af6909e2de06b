/*
 * Installs an ignore action for SIGXFSZ, which programs started through exec inherit too.
 */
#include "platform/os/FileSizeLimit.h"

#include <csignal>

namespace platform::os
{

void keepRunningPastFileSizeLimit()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

} // namespace platform::os
