#pragma once
// A decoder that resources reading the same file can share (image loaders). The resource manager
// keeps weak references to the loaders in use and hands out the one already open for a file.
#include <memory>

namespace Tovan2
{

class Loader
{
public:
    virtual ~Loader() = default;
    virtual bool open() = 0;
    virtual bool decode() = 0;
    virtual bool close() = 0;
    // True when the other loader reads the same file the same way.
    virtual bool isSameFile(const Loader& other) const = 0;
};

} // namespace Tovan2
