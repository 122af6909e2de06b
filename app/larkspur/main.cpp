// larkspur: the game program. It builds the application from "properties/application.xml" in the
// data folder, runs it and tears it down.
#include "engine/app/application/Application.h"
#include "platform/os/HeapTuning.h"

#include <memory>

int main()
{
    // Frames allocate and free the same buffers over and over: keep the heap from shrinking and
    // growing back every frame.
    platform::os::tuneHeapForFrames();
    auto application = std::make_unique<Tovan2::Application>("properties/application.xml");
    Tovan2::setApplication(application.get());
    application->run();
    application.reset();
    Tovan2::setApplication(nullptr);
    return 0;
}
