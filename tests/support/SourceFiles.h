#pragma once
// Files of the source tree (the data folder, sample media), found through LARKSPUR_SOURCE_DIR, which
// the shared test main sets: __FILE__ may be relative under ccache's base folder.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport
{

// The path of a file given relative to the top of the source tree.
inline std::string sourcePath(const std::string& relative)
{
    const char* root = std::getenv("LARKSPUR_SOURCE_DIR");
    return std::string(root && *root ? root : ".") + "/" + relative;
}

// The bytes of a source file; empty when it cannot be read.
inline std::string readSourceFile(const std::string& relative)
{
    std::ifstream in(sourcePath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testsupport
