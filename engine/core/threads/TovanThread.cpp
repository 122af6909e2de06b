/*
 * Runs a subclass's run() on a worker thread and lets an owner start, wake, stop and join it.
 * start raises m_running before the thread exists and threadProcedure clears it last, so waitFor
 * can poll that flag and then join. Idling and stopping meet at m_idleMutex and m_idleSignal.
 */
#include "engine/core/threads/TovanThread.h"

#include <chrono>
#include <system_error>

namespace Tovan2
{

TovanThread::TovanThread() : m_threadMutex(MutexStd::create("ThreadMutex")) {}

TovanThread::~TovanThread()
{
    stopAndJoin();
}

bool TovanThread::start()
{
    MutexLock lock(m_threadMutex.get());
    if (m_running.load())
        return true;
    // Assigning to a std::thread that is still joinable would terminate the program, so an ended
    // earlier run is joined first.
    joinIfEnded();
    m_stop.store(false);
    m_running.store(true);
    try
    {
        m_thread = std::thread(&TovanThread::threadProcedure, this);
    }
    catch (const std::system_error&)
    {
        m_running.store(false);
        return false;
    }
    return true;
}

void TovanThread::threadProcedure()
{
    m_threadId.store(std::this_thread::get_id());
    m_exitCode.store(run());
    m_threadId.store(std::thread::id());
    m_running.store(false);
}

void TovanThread::joinIfEnded()
{
    // Callers hold m_threadMutex, so two waiting threads cannot both join.
    if (m_thread.joinable() && !m_running.load() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool TovanThread::waitFor(int64_t timeoutMs)
{
    const auto startTime = std::chrono::steady_clock::now();
    while (isRunning())
    {
        wake();
        if (timeoutMs != -1 &&
            std::chrono::steady_clock::now() - startTime >= std::chrono::milliseconds(timeoutMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    MutexLock lock(m_threadMutex.get());
    joinIfEnded();
    return true;
}

void TovanThread::setSleepTime(int64_t ms)
{
    m_sleepTime.store(ms);
}

void TovanThread::wake()
{
    {
        // Under the mutex the change cannot fall between the worker's test and its wait, where the
        // signal would be lost.
        std::lock_guard<std::mutex> lock(m_idleMutex);
        m_sleepTime.store(0);
    }
    m_idleSignal.notify_all();
    if (!isCurrentThread())
        std::this_thread::yield();
}

void TovanThread::requestStop()
{
    {
        std::lock_guard<std::mutex> lock(m_idleMutex);
        m_stop.store(true);
    }
    m_idleSignal.notify_all();
}

void TovanThread::stopAndJoin()
{
    // The worker waiting for its own end would never return.
    if (isCurrentThread())
        return;
    requestStop();
    wake();
    waitFor(-1);
}

bool TovanThread::isRunning() const
{
    return m_running.load();
}

bool TovanThread::isCurrentThread() const
{
    return m_threadId.load() == std::this_thread::get_id();
}

void TovanThread::sleepWhileIdle()
{
    std::unique_lock<std::mutex> lock(m_idleMutex);
    int64_t ms;
    while ((ms = m_sleepTime.load()) > 0 && !m_stop.load())
        m_idleSignal.wait_for(lock, std::chrono::milliseconds(ms));
}

} // namespace Tovan2
