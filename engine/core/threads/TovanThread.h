#pragma once
// One worker thread that runs the subclass's run(). Stopping is cooperative: requestStop sets a
// flag that run tests between passes, and the owner joins the thread; a thread is never killed,
// so it always finishes the pass in hand and leaves its locks and files in order.
//
// Between passes run idles for the sleep time, step after step, while it is above 0; wake sets it
// to 0 from any thread, which ends the idling after the current step at the latest.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/core/threads/Mutex.h"

namespace Tovan2
{

class TovanThread
{
public:
    TovanThread();
    TovanThread(const TovanThread&) = delete;
    TovanThread& operator=(const TovanThread&) = delete;
    // Stops and joins a thread still running. A subclass whose run uses its own members must call
    // stopAndJoin in its own destructor: by the time this one runs they are gone.
    virtual ~TovanThread();

    // Starts the thread unless it already runs. False when the system cannot create it.
    virtual bool start();
    // Waits until the thread ends, waking it at every poll. -1 waits without limit. True when it
    // ended (or never ran); false when the timeout passed first. The thread is left running then.
    virtual bool waitFor(int64_t timeoutMs);
    virtual void setSleepTime(int64_t ms);
    // Ends the worker's idling; gives up the caller's time slice unless it is the worker.
    virtual void wake();
    virtual void requestStop();
    // requestStop, wake, and wait without limit.
    void stopAndJoin();
    // True from start until run has returned.
    virtual bool isRunning() const;
    virtual bool isCurrentThread() const;

    bool isStopRequested() const { return m_stop.load(); }
    int64_t getSleepTime() const { return m_sleepTime.load(); }

protected:
    // The body of the thread; its result is the thread's exit code.
    virtual int run() = 0;
    // Idles while the sleep time is above 0 and no stop is asked, looking again at least every
    // sleep time; wake and requestStop end it at once.
    void sleepWhileIdle();
    Mutex* getThreadMutex() const { return m_threadMutex.get(); }
    int getExitCode() const { return m_exitCode.load(); }

private:
    void threadProcedure();
    void joinIfEnded();

    std::unique_ptr<Mutex> m_threadMutex;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_sleepTime{0};
    std::atomic<int> m_exitCode{0};
    // Lets wake end an idle at once instead of after the current step.
    std::mutex m_idleMutex;
    std::condition_variable m_idleSignal;
};

} // namespace Tovan2
