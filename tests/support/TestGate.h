#pragma once
// Where a thread under test stops until the test lets it go on: the test waits until the thread has
// entered, does what must happen meanwhile, then opens the gate. After a minute the gate opens by
// itself, so that a caller that never lets it go fails the test (timedOut) instead of hanging it.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport
{

class TestGate
{
public:
    void open()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_open = true;
        }
        m_signal.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_entered = true;
        m_signal.notify_all();
        if (!m_signal.wait_for(guard, std::chrono::seconds(60), [this] { return m_open; }))
            m_timedOut = true;
    }
    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_signal.wait(guard, [this] { return m_entered; });
    }
    bool timedOut()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_timedOut;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_open = false;
    bool m_entered = false;
    bool m_timedOut = false;
};

} // namespace testsupport
