/*
 * Checks that an atomic write either puts the whole new content in place or leaves the old file as
 * it was. A hook is called with the steps of the write: one hook function reports a chosen step as
 * failed, the other ends the process there. A test picks the step in a global, installs the hook,
 * writes, and then looks at the file and often at the whole folder, where a leftover temporary
 * file would show. The hook outlasts a test, so the fixture removes it afterwards.
 */
#include "engine/core/files/FileSystem.h"
#include "engine/core/files/FileSystemTestHooks.h"

#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

using filestest::readBytes;
using filestest::writeBytes;
using testsupport::TempFolder;
using Tovan2::detail::AtomicWriteStep;

// The failure tests loop over this table, so a step missing here goes untested.
const AtomicWriteStep ALL_STEPS[] = {AtomicWriteStep::Create, AtomicWriteStep::Write, AtomicWriteStep::Sync,
                                     AtomicWriteStep::Close, AtomicWriteStep::Rename};

// A hook function is given only the step it is asked about, so the test's choice reaches it
// through this global. Set it before the write starts.
AtomicWriteStep s_failingStep = AtomicWriteStep::Create;

bool failAtChosenStep(AtomicWriteStep step)
{
    // True makes the write fail at this step. The steps before it got false and went ahead, so
    // choosing Rename fails a write whose new content is already complete.
    return step == s_failingStep;
}

// Stands for the process dying (power cut, crash) just before the step.
bool dieAtChosenStep(AtomicWriteStep step)
{
    // _exit runs no destructors and no exit handlers, so nothing gets a chance to tidy up, as in a
    // real crash. The code 7 tells this death from an ordinary exit.
    if (step == s_failingStep)
        _exit(7);
    return false;
}

class AtomicWrite : public testing::Test
{
protected:
    void TearDown() override { Tovan2::detail::setAtomicWriteFailHook(nullptr); }

    // The order of a directory listing is unspecified. The tests expect one name at most, so the
    // result needs no sorting.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_temp.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder m_temp;
};

TEST_F(AtomicWrite, WritesAndReplaces)
{
    const std::string path = m_temp / "save.dat";
    const std::string first = filestest::sampleBytes(5000);
    ASSERT_TRUE(Tovan2::writeFileAtomic(path, first.data(), first.size()));
    EXPECT_EQ(readBytes(path), first);
    // Going from 5000 bytes to 5 shows that no tail of the longer file stays behind.
    ASSERT_TRUE(Tovan2::writeFileAtomic(path, "short", 5));
    EXPECT_EQ(readBytes(path), "short");
    // A null pointer is fine when the size is 0, and the result is an empty file. With a size of 1
    // the same pointer is refused, as Refusals shows.
    ASSERT_TRUE(Tovan2::writeFileAtomic(path, nullptr, 0));
    EXPECT_EQ(readBytes(path), "");
    EXPECT_EQ(entries(), std::vector<std::string>{"save.dat"});
}

TEST_F(AtomicWrite, FailureAtAnyStepKeepsTheOldFile)
{
    const std::string path = m_temp / "save.dat";
    const std::string replacement = filestest::sampleBytes(10000);
    for (AtomicWriteStep step : ALL_STEPS)
    {
        writeBytes(path, "old content");
        s_failingStep = step;
        Tovan2::detail::setAtomicWriteFailHook(failAtChosenStep);
        EXPECT_FALSE(Tovan2::writeFileAtomic(path, replacement.data(), replacement.size()))
            << "step " << static_cast<int>(step);
        EXPECT_EQ(readBytes(path), "old content") << "step " << static_cast<int>(step);
        // The listing also proves that the failed write removed its temporary file.
        EXPECT_EQ(entries(), std::vector<std::string>{"save.dat"}) << "step " << static_cast<int>(step);
    }
}

TEST_F(AtomicWrite, FailureWithoutOldFileLeavesNothing)
{
    const std::string path = m_temp / "new.dat";
    for (AtomicWriteStep step : ALL_STEPS)
    {
        s_failingStep = step;
        Tovan2::detail::setAtomicWriteFailHook(failAtChosenStep);
        EXPECT_FALSE(Tovan2::writeFileAtomic(path, "abcdef", 6));
        EXPECT_TRUE(entries().empty()) << "step " << static_cast<int>(step);
    }
}

TEST_F(AtomicWrite, DyingAtAnyStepLeavesTheOldFileWhole)
{
    // The child must share this test's folder, so it is forked, not started afresh.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string path = m_temp / "save.dat";
    const std::string replacement = filestest::sampleBytes(10000);
    for (AtomicWriteStep step : ALL_STEPS)
    {
        writeBytes(path, "old content");
        s_failingStep = step;
        // The block runs in the forked child, so the hook is set there and not in the parent. If
        // no step matched, the child would outlive the block and the expectation would fail. Only
        // the content is checked afterwards, not the listing, because a process that dies can't
        // remove its temporary file.
        EXPECT_EXIT(
            {
                Tovan2::detail::setAtomicWriteFailHook(dieAtChosenStep);
                Tovan2::writeFileAtomic(path, replacement.data(), replacement.size());
            },
            testing::ExitedWithCode(7), "");
        EXPECT_EQ(readBytes(path), "old content") << "step " << static_cast<int>(step);
    }
    // Once renamed, the new content is there.
    Tovan2::detail::setAtomicWriteFailHook(nullptr);
    ASSERT_TRUE(Tovan2::writeFileAtomic(path, replacement.data(), replacement.size()));
    EXPECT_EQ(readBytes(path), replacement);
}

TEST_F(AtomicWrite, Refusals)
{
    // Missing parent folders are not created; the write fails instead.
    EXPECT_FALSE(Tovan2::writeFileAtomic(m_temp / "missing/folder/x.dat", "a", 1));
    std::filesystem::create_directory(m_temp / "folder");
    EXPECT_FALSE(Tovan2::writeFileAtomic(m_temp / "folder", "a", 1));
    EXPECT_TRUE(std::filesystem::is_directory(m_temp / "folder"));
    EXPECT_FALSE(Tovan2::writeFileAtomic("", "a", 1));
    EXPECT_FALSE(Tovan2::writeFileAtomic(m_temp / "x.dat", nullptr, 1));
    // The folder made by the test is all there is, so none of the refused writes left a file
    // behind.
    EXPECT_EQ(entries(), std::vector<std::string>{"folder"});
}

} // namespace
