#include "tests/support/GlDriverPin.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport
{
namespace
{

// An object opened with RTLD_NODELETE stays mapped, with what it loaded, whoever closes it later;
// Mesa's and SDL's own opens of it then find the same object.
void* pin(const std::string& file)
{
    return dlopen(file.c_str(), RTLD_NOW | RTLD_NODELETE);
}

// The folders Mesa loads its DRI drivers from: LIBGL_DRIVERS_PATH when set, else "dri" beside its
// GLX library.
std::vector<std::string> driverFolders(void* mesaGlx)
{
    std::vector<std::string> folders;
    if (const char* path = std::getenv("LIBGL_DRIVERS_PATH"))
    {
        std::stringstream list(path);
        for (std::string folder; std::getline(list, folder, ':');)
            if (!folder.empty())
                folders.push_back(folder);
        return folders;
    }
    char origin[PATH_MAX];
    if (mesaGlx && dlinfo(mesaGlx, RTLD_DI_ORIGIN, origin) == 0)
        folders.push_back(std::string(origin) + "/dri");
    return folders;
}

} // namespace

void pinGlDriver()
{
    // The vendor-neutral libraries SDL opens (their dispatch library comes along), and Mesa's
    // GLX and EGL vendors.
    for (const char* library : {"libGL.so.1", "libOpenGL.so.0", "libEGL.so.1", "libEGL_mesa.so.0"})
        pin(library);
    void* mesaGlx = pin("libGLX_mesa.so.0");
    for (const std::string& folder : driverFolders(mesaGlx))
    {
        // The software rasterizer first: it is the driver Xvfb and SDL's offscreen driver get here,
        // and Mesa's drivers are names of one file, which leak reports call by the first name
        // loaded. The others are for a machine whose GPU the offscreen driver finds.
        pin(folder + "/swrast_dri.so");
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error))
        {
            const std::string name = entry->path().filename().string();
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_dri.so") == 0)
                pin(entry->path().string());
        }
    }
}

} // namespace testsupport
