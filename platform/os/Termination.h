#pragma once
// Termination signals (SIGTERM, SIGINT, SIGHUP) turned into a request the program polls, so that a
// game asked to end, also before its window exists, stops after its current step and saves. The
// window system leaves handlers it finds in place.
namespace platform::os
{

// Installs the handlers; the program's entry calls it once, before anything else.
void installTerminationHandler();
// Puts the default actions back (tests).
void restoreDefaultTermination();

// Whether a termination signal arrived (or requestTermination was called), and which; 0 for none.
bool isTerminationRequested();
int terminationSignal();
// What the handler does; also for tests. clearTerminationRequest forgets it.
void requestTermination(int signal);
void clearTerminationRequest();

} // namespace platform::os
