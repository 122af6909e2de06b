#pragma once
// The one handler every failed assertion of the engine and the game ends in. An assertion
// never throws and never stops the program unless the user chooses Exit: after it returns the
// caller goes on and keeps its own handling of the failed condition.
#include <string>

namespace Tovan2
{

// Reports one failed assertion: nothing when assertions are silenced (Ignore Forever was
// chosen, or the application suppresses them), otherwise the assertion dialog, then acts on the
// answer. The caption is the dialog's text; the engine context's assertion window is taken out
// of full screen first.
void assertFailed(const std::string& expression, const std::string& function, const std::string& file,
                  const std::string& caption, int line);

// Set for the rest of the run by the choice Ignore Forever.
bool areAllAssertionsIgnored();

// The application's switch (its manifest's "supressassert"); false until it says otherwise.
void setAssertionsSuppressed(bool suppressed);

namespace detail
{
// What the handler does with a dialog answer (exposed for tests): Debug stops in an attached
// debugger and goes on, Ignore goes on, Ignore Forever silences all later assertions, Exit
// ends the process at once with exit code 1, without the application's shutdown.
void actOnAssertAnswer(int answer);
} // namespace detail

} // namespace Tovan2

#if defined(__GNUC__)
#define TOVAN_ASSERT_FUNCTION __PRETTY_FUNCTION__
#else
#define TOVAN_ASSERT_FUNCTION __func__
#endif

// Checks expr in every build; on failure reports it with text as the message and goes on.
#define TOVAN_ASSERT(expr, text)                                                                             \
    ((expr) ? static_cast<void>(0)                                                                           \
            : ::Tovan2::assertFailed(#expr, TOVAN_ASSERT_FUNCTION, __FILE__, (text), __LINE__))
