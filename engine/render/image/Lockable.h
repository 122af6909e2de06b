#pragma once
// A counted lock over a resource whose contents live somewhere the CPU can only reach while it is
// locked (pixel stores, vertex and index buffers). Locks nest; only the outermost one reaches the
// resource through doLock and doUnlock.
namespace Tovan2
{

class Lockable
{
public:
    // Lock flags are bits.
    enum
    {
        LOCK_READ = 1,
        LOCK_WRITE = 2,
        // Start a buffer over: what was written before may be dropped.
        LOCK_DISCARD = 4,
    };

    Lockable() = default;
    Lockable(const Lockable&) = delete;
    Lockable& operator=(const Lockable&) = delete;
    virtual ~Lockable();

    // Flags 0 fail. The first lock runs doLock and keeps the flags when it succeeds; a nested lock
    // only counts up, and fails when it asks for writing that the first lock did not.
    virtual bool lock(int flags);
    // Counts down and returns doUnlock's result when the count reaches 0. Unlocking an object
    // that is not locked does nothing and returns true.
    virtual bool unlock();

    bool isLocked() const { return m_lockCount > 0; }
    int getLockCount() const { return m_lockCount; }
    // The flags of the outermost lock.
    int getLockFlags() const { return m_lockFlags; }

protected:
    virtual bool doLock(int flags);
    virtual bool doUnlock();

    // For kinds whose device copy goes away under a lock (a lost device): the lock is gone.
    void dropLock() { m_lockCount = 0; }

private:
    int m_lockCount = 0;
    int m_lockFlags = 0;
};

// Holds a lock for one scope and releases it on every way out.
class ScopedLock
{
public:
    ScopedLock(Lockable& object, int flags) : m_object(object), m_locked(object.lock(flags)) {}
    ~ScopedLock()
    {
        if (m_locked)
            m_object.unlock();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    bool locked() const { return m_locked; }

private:
    Lockable& m_object;
    bool m_locked;
};

} // namespace Tovan2
