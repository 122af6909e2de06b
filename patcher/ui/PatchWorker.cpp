#include "patcher/ui/PatchWorker.h"

#include <utility>

namespace patcher::ui
{

PatchWorker::PatchWorker(std::function<void()> wake) : m_wake(std::move(wake)) {}

PatchWorker::~PatchWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool PatchWorker::start(Job job)
{
    if (m_started || !job)
        return false;
    m_started = true;
    m_thread = std::thread(
        [this, job = std::move(job)]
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
            m_ended.store(true);
            if (m_wake)
                m_wake();
        });
    return true;
}

void PatchWorker::progress(std::size_t& index, std::size_t& count) const
{
    index = m_index.load();
    count = m_count.load();
    if (index > count)
        index = count;
}

std::optional<PatchOutcome> PatchWorker::takeOutcome()
{
    if (m_taken || !m_ended.load())
        return std::nullopt;
    m_thread.join();
    m_taken = true;
    return m_outcome;
}

} // namespace patcher::ui
