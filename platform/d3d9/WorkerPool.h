#pragma once
// A fixed set of threads that share out numbered work items with the thread that asks.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::d3d9
{

class WorkerPool
{
public:
    // `participants` counts the calling thread: 1 starts no thread at all.
    explicit WorkerPool(unsigned participants);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned participants() const { return unsigned(m_threads.size()) + 1; }

    // Calls job(item, participant) once for every item in [0, items), spread over the caller
    // (participant 0) and the workers; returns when every call has returned.
    void run(unsigned items, const std::function<void(unsigned, unsigned)>& job);
    // The same in two steps: the workers start on the items at once; finish() has the caller
    // take the items left, then waits for all. `job` must live until then. One round at a time.
    void start(unsigned items, const std::function<void(unsigned, unsigned)>& job);
    void finish();
    bool started() const { return m_job != nullptr; }

private:
    void work(unsigned participant);
    void drain(unsigned participant);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    const std::function<void(unsigned, unsigned)>* m_job = nullptr;
    unsigned m_items = 0;
    std::atomic<unsigned> m_next{0};
    unsigned m_busy = 0;
    uint64_t m_round = 0;
    bool m_stop = false;
};

} // namespace platform::d3d9
