// Files written on the writer's own thread: the latest bytes of a file win, a failed write keeps
// the old file and is logged, waiting and the writer's end leave every file asked for on disk.
#include "engine/core/files/BackgroundFileWriter.h"
#include "engine/core/files/FileSystemTestHooks.h"

#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace
{

using filestest::readBytes;
using filestest::writeBytes;
using testsupport::TempFolder;
using Tovan2::BackgroundFileWriter;
using Tovan2::detail::AtomicWriteStep;

// Holds every write at its start until the test opens the gate: the disk is busy.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int arrived = 0;
    bool failRename = false;
};
Gate* s_gate = nullptr;

bool waitAtTheGate(AtomicWriteStep step)
{
    std::unique_lock<std::mutex> lock(s_gate->mutex);
    if (step == AtomicWriteStep::Create)
    {
        ++s_gate->arrived;
        s_gate->opened.notify_all();
        s_gate->opened.wait(lock, [] { return s_gate->open; });
    }
    return step == AtomicWriteStep::Rename && s_gate->failRename;
}

class BackgroundWriting : public testing::Test
{
protected:
    void SetUp() override
    {
        s_gate = &m_gate;
        Tovan2::detail::setAtomicWriteFailHook(waitAtTheGate);
    }
    void TearDown() override
    {
        openGate();
        m_writer.reset();
        Tovan2::detail::setAtomicWriteFailHook(nullptr);
        s_gate = nullptr;
    }

    void awaitWritesStarted(int count)
    {
        std::unique_lock<std::mutex> lock(m_gate.mutex);
        m_gate.opened.wait(lock, [&] { return m_gate.arrived >= count; });
    }
    void openGate()
    {
        std::lock_guard<std::mutex> lock(m_gate.mutex);
        m_gate.open = true;
        m_gate.opened.notify_all();
    }

    Gate m_gate;
    TempFolder m_temp;
    std::unique_ptr<BackgroundFileWriter> m_writer = std::make_unique<BackgroundFileWriter>();
};

TEST_F(BackgroundWriting, WhileTheDiskIsBusyTheLatestBytesOfAFileWinAndEachWaitingFileIsWrittenOnce)
{
    const std::string save = m_temp / "save.dat";
    const std::string list = m_temp / "list.dat";
    m_writer->write(save, "first");
    // The first write is held at the disk; the caller is not.
    awaitWritesStarted(1);
    m_writer->write(save, "second");
    m_writer->write(list, "list");
    m_writer->write(save, "third");
    openGate();
    m_writer->wait();
    EXPECT_EQ(readBytes(save), "third");
    EXPECT_EQ(readBytes(list), "list");
    // "first", then "third" and "list": "second" was never written.
    EXPECT_EQ(m_writer->writtenCount(), 3);
    EXPECT_EQ(m_writer->failedCount(), 0);
}

TEST_F(BackgroundWriting, AFailedWriteKeepsTheOldFileAndIsLogged)
{
    const std::string save = m_temp / "save.dat";
    writeBytes(save, "old");
    m_gate.failRename = true;
    openGate();
    testing::internal::CaptureStderr();
    m_writer->write(save, "new");
    m_writer->wait();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The file '" + save + "' couldn't be saved: " + std::strerror(EIO) +
                  " while putting it in place of the old file. What was saved before is kept.\n");
    EXPECT_EQ(readBytes(save), "old");
    EXPECT_EQ(m_writer->failedCount(), 1);
}

TEST_F(BackgroundWriting, TheWritersEndWritesWhatWasAskedFor)
{
    const std::string save = m_temp / "save.dat";
    m_writer->write(save, "first");
    awaitWritesStarted(1);
    m_writer->write(save, "last");
    openGate();
    m_writer.reset();
    EXPECT_EQ(readBytes(save), "last");
}

TEST_F(BackgroundWriting, WaitingWithNothingAskedForReturnsAtOnce)
{
    m_writer->wait();
    EXPECT_EQ(m_writer->writtenCount(), 0);
}

} // namespace
