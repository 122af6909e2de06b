#pragma once
// Writes files on a thread of its own, so that saving never stalls a frame. Each file is written
// whole, as writeFileAtomic does (the old file or the new on disk, never a mix), one file at a
// time; a file asked for again before its turn is written once, with the latest bytes. A write
// that fails is logged as a failed save is, and the old file stays.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Tovan2
{

class BackgroundFileWriter
{
public:
    BackgroundFileWriter() = default;
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;
    // Writes what is still asked for, then ends the thread.
    ~BackgroundFileWriter();

    // Asks for the file to hold these bytes; returns at once. The thread starts on the first call.
    void write(const std::string& path, std::string bytes);
    // Returns once every file asked for so far is written or has failed.
    void wait();
    // Files written and failed since the start (each counted once however often it was asked for).
    int64_t writtenCount() const;
    int64_t failedCount() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    // Waiting files in the order first asked for, each with its latest bytes.
    std::vector<std::pair<std::string, std::string>> m_pending;
    bool m_writing = false;
    bool m_stop = false;
    int64_t m_written = 0;
    int64_t m_failed = 0;
    std::thread m_thread;
};

} // namespace Tovan2
