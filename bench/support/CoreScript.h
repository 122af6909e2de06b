#pragma once
// Where the benchmarks find the engine's core script: below LARKSPUR_SOURCE_DIR when it is set,
// else in the source tree this file was compiled from.
#include <cstdlib>
#include <string>

namespace benchsupport
{

inline std::string corePath()
{
    if (const char* source = std::getenv("LARKSPUR_SOURCE_DIR"))
        return std::string(source) + "/data/engine/core.lua";
    std::string file = __FILE__;
    // Under ccache's base folder the compiler sees a relative path: then `make bench`'s folder, the
    // repository's top, is the way there.
    if (file.empty() || file[0] != '/')
        return "data/engine/core.lua";
    return file.substr(0, file.rfind("/bench/")) + "/data/engine/core.lua";
}

} // namespace benchsupport
