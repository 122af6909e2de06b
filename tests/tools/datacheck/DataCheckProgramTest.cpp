// The data check program run as its user runs it: the built datacheck on a data folder, in a process
// of its own, with its own handling of the termination signals.
#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace
{

// Long enough for the sanitizer build on a busy machine; a check that ignores the signal plays on
// for longer than this, and one that has none is gone at once.
constexpr std::chrono::seconds kStartBound{120};
constexpr std::chrono::seconds kEndBound{60};

class DataCheckProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.made()) << m_folder.error();
        m_root = m_folder.path();
        m_data = m_root / "data";
        std::filesystem::copy(testsupport::sourcePath("data"), m_data,
                              std::filesystem::copy_options::recursive);
    }

    void TearDown() override
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            close(m_output);
    }

    // Starts the program on the copy, its standard output and error into one pipe.
    void start()
    {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        std::string program = LARKSPUR_DATACHECK_PROGRAM;
        std::string folder = m_data.string();
        char* argv[] = {program.data(), folder.data(), nullptr};
        const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        m_output = pipeEnds[0];
        fcntl(m_output, F_SETFL, fcntl(m_output, F_GETFL) | O_NONBLOCK);
        ASSERT_EQ(spawned, 0) << program;
    }

    // What the program wrote since the last read.
    void readOutput()
    {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(m_output, buffer, sizeof buffer)) > 0)
            m_text.append(buffer, static_cast<size_t>(got));
    }

    // Waits for the program to end within the bound: its wait status, or -1 when it goes on.
    int waitForEnd(std::chrono::seconds bound)
    {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < until)
        {
            readOutput();
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = -1;
                readOutput();
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    testsupport::TempFolder m_folder{"datacheck-program"};
    std::filesystem::path m_root;
    std::filesystem::path m_data;
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_text;
};

// Sent SIGTERM while it checks (a shift script tells in the log when it runs; the shifts after it
// take the check far longer than the signal takes to come), the program ends soon after with a
// failing status and a line saying it was ended, never that the data is complete.
TEST_F(DataCheckProgramTest, ATerminationSignalEndsItWithAFailure)
{
    const std::string checking = "the script of shift 1-1 runs";
    {
        std::ofstream script(m_data / "script/shifts/shift1_1.lua", std::ios::binary);
        script << "io.stderr:write('" << checking << "\\n')\n"
               << "levelDesc = { class = 'Level' }\n";
    }
    start();
    ASSERT_GT(m_pid, 0);
    const auto until = std::chrono::steady_clock::now() + kStartBound;
    while (m_text.find(checking) == std::string::npos && std::chrono::steady_clock::now() < until)
    {
        readOutput();
        int status = 0;
        ASSERT_NE(waitpid(m_pid, &status, WNOHANG), m_pid) << "it ended before it checked the shifts:\n"
                                                           << m_text;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(m_text.find(checking), std::string::npos) << "it never ran the shift script:\n" << m_text;

    ASSERT_EQ(kill(m_pid, SIGTERM), 0);
    const int status = waitForEnd(kEndBound);
    ASSERT_NE(status, -1) << "it went on after the signal:\n" << m_text;
    ASSERT_TRUE(WIFEXITED(status)) << "it died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << ":\n"
                                   << m_text;
    EXPECT_NE(WEXITSTATUS(status), 0) << m_text;
    EXPECT_NE(m_text.find("datacheck: signal 15: the check was ended before every part was checked"),
              std::string::npos)
        << m_text;
    EXPECT_EQ(m_text.find("is complete"), std::string::npos) << m_text;
}

} // namespace
