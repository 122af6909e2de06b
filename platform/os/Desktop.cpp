#include "platform/os/Desktop.h"

#include <atomic>

namespace platform::os
{

namespace
{
// Read from any thread that fails an assertion, so the pointer itself is atomic.
std::atomic<iDesktop*> g_desktop{nullptr};
} // namespace

iDesktop* desktop()
{
    return g_desktop.load();
}

void setDesktop(iDesktop* desktop)
{
    g_desktop.store(desktop);
}

} // namespace platform::os
