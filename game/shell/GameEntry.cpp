#include "game/shell/GameEntry.h"

#include "game/shell/CareApp.h"

int runCareApp(std::unique_ptr<CareApp> application)
{
    if (!application)
        return 1;
    Tovan2::setApplication(application.get());
    application->run();
    const bool failed = application->hasStartFailed();
    // Destroying the published application also clears the publication.
    application.reset();
    return failed ? 1 : 0;
}
