#pragma once
// Runs the install or uninstall on a thread of its own while the window's thread goes on drawing
// and answering. The worker only publishes: the latest progress and, at its end, the outcome;
// the window's thread takes them when it is woken (the wake function is called from the worker).
#include "patcher/PatchInstaller.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace patcher::ui
{

class PatchWorker
{
public:
    using Job = std::function<PatchOutcome(const PatchProgress& progress)>;
    // Starts a thread running the body; the system's may refuse (std::system_error). Tests pass
    // one that refuses.
    using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

    // What the owner's thread sees at one look: the outcome once the job has ended, and the
    // progress read after it, so the final progress is never missed behind the outcome.
    struct Report
    {
        std::size_t index = 0;
        std::size_t count = 0;
        std::optional<PatchOutcome> outcome;
    };

    explicit PatchWorker(std::function<void()> wake, ThreadStarter starter = ThreadStarter());
    // Waits for a running job: the game's files are never left to a thread the program outlives.
    ~PatchWorker();
    PatchWorker(const PatchWorker&) = delete;
    PatchWorker& operator=(const PatchWorker&) = delete;

    // Starts the job on the worker thread; false when one was started before, or when no thread
    // could be started (the system's reason in error; the job may be started again then).
    bool start(Job job, std::string* error = nullptr);
    // The latest progress the job reported (0 of 0 before the first).
    void progress(std::size_t& index, std::size_t& count) const;
    // The outcome once the job has ended (the thread is then joined); empty before, and after it
    // was taken.
    std::optional<PatchOutcome> takeOutcome();
    // takeOutcome, then progress.
    Report poll();

private:
    void run(const Job& job);

    std::function<void()> m_wake;
    ThreadStarter m_starter;
    std::thread m_thread;
    std::atomic<std::size_t> m_index{0};
    std::atomic<std::size_t> m_count{0};
    std::atomic<bool> m_ended{false};
    PatchOutcome m_outcome; // written by the worker before m_ended is set
    bool m_started = false;
    bool m_taken = false;
};

} // namespace patcher::ui
