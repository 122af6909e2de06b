#pragma once
// The program's run of the game: publishes the application as the process-wide one, runs it,
// destroys it and clears the publication. The status is 0, or 1 when the game could not start
// (no manifest, no renderer).
#include <memory>

class CareApp;

int runCareApp(std::unique_ptr<CareApp> application);
