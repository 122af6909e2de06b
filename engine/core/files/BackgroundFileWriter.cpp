/*
 * Saves files on a worker thread that sleeps until there is work. write queues the bytes under
 * m_mutex and signals m_work; run takes the oldest file, writes it with the mutex released and
 * signals m_done once the queue is empty, which is what wait sleeps on. The destructor sets m_stop
 * and joins after the queue is drained.
 */
#include "engine/core/files/BackgroundFileWriter.h"

#include "engine/core/files/FileSystem.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"

#include <algorithm>
#include <system_error>

namespace Tovan2
{

BackgroundFileWriter::~BackgroundFileWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, or the worker could check its condition just before and then sleep
        // through the signal.
        m_stop = true;
    }
    m_work.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundFileWriter::write(const std::string& path, std::string bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto same =
            std::find_if(m_pending.begin(), m_pending.end(),
                         [&](const std::pair<std::string, std::string>& file) { return file.first == path; });
        // A replaced file keeps its place: asking for A, B, A writes the new A, then B. A file
        // already being written has left the queue, so asking for it again queues a second write.
        if (same != m_pending.end())
            same->second = std::move(bytes);
        else
            m_pending.emplace_back(path, std::move(bytes));
        if (!m_thread.joinable())
        {
            try
            {
                m_thread = std::thread(&BackgroundFileWriter::run, this);
            }
            catch (const std::system_error&)
            {
                // No thread to be had: this save is written here and now, as before.
                logPrintf("No thread for saving in the background; '%s' is saved at once.\n",
                          logName(path).c_str());
                // Without a thread nothing stays queued between calls, so the last entry is the
                // one just added. The mutex is held during this write, so other callers wait for
                // it.
                std::pair<std::string, std::string> file = std::move(m_pending.back());
                m_pending.pop_back();
                AtomicWriteFailure failure;
                if (writeFileAtomic(file.first, file.second.data(), file.second.size(), failure))
                    ++m_written;
                else
                {
                    logSaveFailure(file.first, failure);
                    ++m_failed;
                }
                return;
            }
        }
    }
    m_work.notify_one();
}

void BackgroundFileWriter::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The queue alone is not enough: a file leaves it before its bytes are on disk, and m_writing
    // covers that gap.
    m_done.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

int64_t BackgroundFileWriter::writtenCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

int64_t BackgroundFileWriter::failedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

void BackgroundFileWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_work.wait(lock, [this] { return m_stop || !m_pending.empty(); });
        // Stopping still writes what was asked for: the owner's last save must reach the disk.
        if (m_pending.empty())
            return;
        // Moved out before unlocking, because write may replace bytes or reallocate the vector
        // meanwhile.
        std::pair<std::string, std::string> file = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        m_writing = true;
        lock.unlock();
        AtomicWriteFailure failure;
        const bool written = writeFileAtomic(file.first, file.second.data(), file.second.size(), failure);
        if (!written)
            logSaveFailure(file.first, failure);
        lock.lock();
        m_writing = false;
        ++(written ? m_written : m_failed);
        if (m_pending.empty())
            m_done.notify_all();
    }
}

} // namespace Tovan2
