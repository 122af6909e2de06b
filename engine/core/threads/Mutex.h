#pragma once
// The engine's lock: a recursive mutex with a name kept for identification. The resource manager,
// its loader thread and the image manager each own one.
#include <memory>
#include <mutex>
#include <string>

namespace Tovan2
{

class Mutex
{
public:
    virtual ~Mutex() = default;
    // True after leaving the lock.
    virtual bool unlock() = 0;
    // 1 after entering the lock; the thread holding it may enter again.
    virtual int lock() = 0;
    // Enters the lock when no other thread holds it; false, without waiting, when one does.
    virtual bool tryLock() = 0;
};

// The one implementation, over the standard library's recursive mutex.
class MutexStd : public Mutex
{
public:
    explicit MutexStd(const std::string& name) : m_name(name) {}
    // A new mutex of that name; the caller owns it.
    static std::unique_ptr<Mutex> create(const std::string& name);

    bool unlock() override;
    int lock() override;
    bool tryLock() override;

    const std::string& getName() const { return m_name; }
    // How often the holder has entered it; only meaningful to the holder.
    int getDepth() const { return m_depth; }

private:
    std::recursive_mutex m_mutex;
    int m_depth = 0;
    std::string m_name;
};

// Holds a mutex for one scope; a null mutex locks nothing.
class MutexLock
{
public:
    explicit MutexLock(Mutex* mutex) : m_mutex(mutex)
    {
        if (m_mutex)
            m_mutex->lock();
    }
    ~MutexLock()
    {
        if (m_mutex)
            m_mutex->unlock();
        m_mutex = nullptr;
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex* m_mutex;
};

} // namespace Tovan2
