/*
 * Runs one job on a second thread and hands its progress and outcome to the owner through atomics,
 * without a lock. The job's reports go into the counters and wake the owner, who then polls; the
 * outcome is stored before m_ended is set, and read only after the join.
 */
#include "patcher/ui/PatchWorker.h"

#include <exception>
#include <utility>

namespace patcher::ui
{

PatchWorker::PatchWorker(std::function<void()> wake, ThreadStarter starter)
    : m_wake(std::move(wake)), m_starter(std::move(starter))
{
    if (!m_starter)
        m_starter = [](std::function<void()> body) { return std::thread(std::move(body)); };
}

PatchWorker::~PatchWorker()
{
    // Destroying a std::thread that is still joinable would end the program.
    if (m_thread.joinable())
        m_thread.join();
}

bool PatchWorker::start(Job job, std::string* error)
{
    if (m_started || !job)
        return false;
    try
    {
        m_thread = m_starter([this, job = std::move(job)] { run(job); });
    }
    catch (const std::exception& failure)
    {
        // No thread (the system's thread limit, or memory): the caller reports it; nothing ran.
        if (error)
            *error = failure.what();
        return false;
    }
    m_started = true;
    return true;
}

void PatchWorker::run(const Job& job)
{
    const PatchOutcome outcome = job(
        [this](std::size_t index, std::size_t count, const std::string&)
        {
            // The count first: a reader never sees an index above its count.
            m_count.store(count);
            m_index.store(index);
            if (m_wake)
                m_wake();
        });
    m_outcome = outcome;
    // Set last, so a reader that sees true also sees the finished m_outcome.
    m_ended.store(true);
    if (m_wake)
        m_wake();
}

void PatchWorker::progress(std::size_t& index, std::size_t& count) const
{
    index = m_index.load();
    count = m_count.load();
    // The two loads are separate: if index 9 is read and the job then reports a count of 3, the
    // result is 3 of 3.
    if (index > count)
        index = count;
}

std::optional<PatchOutcome> PatchWorker::takeOutcome()
{
    if (m_taken || !m_ended.load())
        return std::nullopt;
    // A second join would throw, which m_taken prevents. The join also waits for the last wake
    // call, so that call must not wait for this thread.
    m_thread.join();
    m_taken = true;
    return m_outcome;
}

PatchWorker::Report PatchWorker::poll()
{
    Report report;
    report.outcome = takeOutcome();
    progress(report.index, report.count);
    return report;
}

} // namespace patcher::ui
