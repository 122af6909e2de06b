#pragma once
// Runs functions on a thread with a chosen stack size, so that a parse that recurses deeper than
// its limits allow crashes at once instead of passing on the main thread's large stack. The thread
// is made once and kept: under the sanitizers, making a thread costs milliseconds.
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <pthread.h>

namespace Tovan2::test
{

// TinyXML's parse of the deepest document allowed fits this easily; a parse that went deeper than
// allowed would not.
constexpr size_t SMALL_STACK_BYTES = 256 * 1024;
// Our own trees recurse once per level too (reading, writing, destroying), with much larger frames
// in a sanitized debug build: the deepest allowed tree needs well over 256 KiB there.
constexpr size_t TREE_STACK_BYTES = 4 * 1024 * 1024;

class StackWorker
{
public:
    explicit StackWorker(size_t stackBytes)
    {
        pthread_attr_t attributes;
        pthread_t thread;
        if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, stackBytes) != 0 ||
            pthread_create(&thread, &attributes, &StackWorker::loop, this) != 0)
            std::abort();
        pthread_attr_destroy(&attributes);
        pthread_detach(thread);
    }
    StackWorker(const StackWorker&) = delete;
    StackWorker& operator=(const StackWorker&) = delete;

    // Runs the function on the worker's thread and waits for it. Not from that thread itself.
    void run(const std::function<void()>& job)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_job == nullptr; });
        m_job = &job;
        m_changed.notify_all();
        m_changed.wait(lock, [this, &job] { return m_job != &job; });
    }

private:
    static void* loop(void* self)
    {
        auto* worker = static_cast<StackWorker*>(self);
        std::unique_lock<std::mutex> lock(worker->m_mutex);
        for (;;)
        {
            worker->m_changed.wait(lock, [worker] { return worker->m_job != nullptr; });
            (*worker->m_job)();
            worker->m_job = nullptr;
            worker->m_changed.notify_all();
        }
        return nullptr;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::function<void()>* m_job = nullptr;
};

// The workers live as long as the program (and are never destroyed while their threads wait).
inline void runOnSmallStack(const std::function<void()>& function)
{
    static StackWorker* worker = new StackWorker(SMALL_STACK_BYTES);
    worker->run(function);
}

inline void runOnTreeStack(const std::function<void()>& function)
{
    static StackWorker* worker = new StackWorker(TREE_STACK_BYTES);
    worker->run(function);
}

} // namespace Tovan2::test
