/*
 * Spreads numbered items over long-lived threads and the calling thread by way of one shared
 * atomic counter. start() sets the job under the mutex and opens a round, the workers run drain()
 * until the numbers run out, and finish() drains too, then waits until the last worker has counted
 * itself out of m_busy.
 */
#include "platform/d3d9/WorkerPool.h"

namespace platform::d3d9
{

WorkerPool::WorkerPool(unsigned participants)
{
    for (unsigned i = 1; i < participants; ++i)
    {
        m_threads.emplace_back([this, i] { work(i); });
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
    {
        thread.join();
    }
}

void WorkerPool::run(unsigned items, const std::function<void(unsigned, unsigned)>& job)
{
    start(items, job);
    finish();
}

void WorkerPool::start(unsigned items, const std::function<void(unsigned, unsigned)>& job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_job = &job;
    m_items = items;
    m_next.store(0, std::memory_order_relaxed);
    if (m_threads.empty() || items == 0)
    {
        return; // finish() does it all
    }
    m_busy = unsigned(m_threads.size());
    // A worker compares this with the last round it saw, so a spurious wake starts nothing and a
    // worker not yet waiting still finds the round.
    ++m_round;
    m_wake.notify_all();
}

void WorkerPool::finish()
{
    if (!m_job)
    {
        return;
    }
    drain(0);
    std::unique_lock<std::mutex> lock(m_mutex);
    // Even a worker that got no item has to report, so none can still be reading m_job when it is
    // cleared.
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_job = nullptr;
}

void WorkerPool::drain(unsigned participant)
{
    for (unsigned i = m_next.fetch_add(1, std::memory_order_relaxed); i < m_items;
         i = m_next.fetch_add(1, std::memory_order_relaxed))
    {
        (*m_job)(i, participant);
    }
}

void WorkerPool::work(unsigned participant)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [&] { return m_stop || m_round != seen; });
        if (m_stop)
        {
            return;
        }
        seen = m_round;
        lock.unlock();
        drain(participant);
        lock.lock();
        if (--m_busy == 0)
        {
            m_done.notify_one();
        }
    }
}

} // namespace platform::d3d9
