/*
 * Turns a failed assertion into a dialog and carries out the answer it gives. Two process-wide
 * atomic flags are read first and either one silences the report: one is set by an Ignore Forever
 * answer and nothing here clears it, the other follows the application's switch both ways.
 */
#include "engine/core/system/Assert.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/system/AssertDialog.h"
#include "platform/os/Os.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Tovan2
{

namespace
{
// Assertions fail on the loader thread too.
std::atomic<bool> g_ignoreAll{false};
std::atomic<bool> g_suppressed{false};
} // namespace

void assertFailed(const std::string& expression, const std::string& function, const std::string& file,
                  const std::string& caption, int line)
{
    if (g_ignoreAll.load() || g_suppressed.load())
        return;
    iEngineContext* context = getEngineContext();
    iPlatformWindow* window = context ? context->getAssertionWindow() : nullptr;
    detail::actOnAssertAnswer(assertDialog(caption, expression, file, line, function, window));
}

// Reports the Ignore Forever flag alone: it stays false while assertions are merely suppressed.
bool areAllAssertionsIgnored()
{
    return g_ignoreAll.load();
}

void setAssertionsSuppressed(bool suppressed)
{
    g_suppressed.store(suppressed);
}

namespace detail
{

void actOnAssertAnswer(int answer)
{
    switch (answer)
    {
    // _Exit runs no atexit handlers and need not write buffered output, hence the flush of all
    // streams before it.
    case AssertAnswerExit:
        std::fflush(nullptr);
        std::_Exit(1);
    case AssertAnswerIgnoreForever:
        g_ignoreAll.store(true);
        break;
    case AssertAnswerIgnore:
        break;
    default:
        if (platform::os::isDebuggerAttached())
            platform::os::breakIntoDebugger();
        break;
    }
}

} // namespace detail

} // namespace Tovan2
