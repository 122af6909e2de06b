#pragma once
// A decoder that resources reading the same file can share (image loaders). The resource manager
// keeps weak references to the loaders in use and hands out the one already open for a file.
//
// Two loads may run at once (the loader thread's and an on-demand one on a caller's thread), so
// whoever opens, decodes or reads through a shared loader holds its lock for that whole use.
#include <memory>
#include <mutex>

namespace Tovan2
{

class Loader
{
public:
    Loader() = default;
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;
    virtual ~Loader() = default;
    virtual bool open() = 0;
    virtual bool decode() = 0;
    virtual bool close() = 0;
    // True when the other loader reads the same file the same way.
    virtual bool isSameFile(const Loader& other) const = 0;

    // Held while the loader is used; released before the last reference to the loader is dropped.
    std::unique_lock<std::mutex> lockForUse() { return std::unique_lock<std::mutex>(m_useMutex); }

private:
    std::mutex m_useMutex;
};

} // namespace Tovan2
