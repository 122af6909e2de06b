#pragma once
// The installer's command-line form, for scripts and tests:
//   larkpatch --install DIR     installs the patch into the game folder DIR
//   larkpatch --uninstall DIR   takes it out again (refused when the marker is missing)
// Progress goes to the terminal one entry a line; the exit code is 0 on success, 1 on failure,
// 2 for arguments it does not understand.
#include "patcher/PatchInstaller.h"

#include <cstdio>

namespace larkpatch
{

// True when the arguments ask for the command-line form rather than the window.
bool wantsCommandLine(int argc, char** argv);

int runCommandLine(int argc, char** argv, const patcher::PatchPayloads& payloads, std::FILE* out,
                   std::FILE* err);

} // namespace larkpatch
