#pragma once
// A copy of the real data folder, changed by each test, then checked as the data check program
// checks it: the game started headless on it and every check run.
#include "engine/core/system/LogCapture.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/luadoc/HeadlessGame.h"

#include "tests/support/SourceFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace datachecktest
{

class DataFolderCheckTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(luadoc::prepareHeadlessRun()); }

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.made()) << m_folder.error();
        m_data = std::filesystem::path(m_folder.path()) / "data";
        std::filesystem::copy(testsupport::sourcePath("data"), m_data,
                              std::filesystem::copy_options::recursive);
        m_previous = std::filesystem::current_path();
    }

    void TearDown() override { std::filesystem::current_path(m_previous); }

    void append(const std::string& file, const std::string& text) const
    {
        std::ofstream out(m_data / file, std::ios::binary | std::ios::app);
        out << "\n" << text << "\n";
    }

    void write(const std::string& file, const std::string& text) const
    {
        std::filesystem::create_directories((m_data / file).parent_path());
        std::ofstream out(m_data / file, std::ios::binary);
        out << text;
    }

    std::string read(const std::string& file) const
    {
        std::ifstream in(m_data / file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // The check run on the data folder as the program runs it: its faults; what was logged and the
    // minigames it showed are kept.
    std::vector<std::string> check()
    {
        std::vector<std::string> faults;
        {
            luadoc::HeadlessGame game;
            std::string error;
            testing::internal::CaptureStderr();
            std::vector<std::string> startLog;
            bool started = false;
            {
                Tovan2::LogCapture capture;
                started = game.start(m_data.string(), error);
                startLog = capture.takeLines();
            }
            if (started && m_onStart)
                m_onStart(game);
            if (started)
            {
                datacheck::DataCheck check(game, startLog);
                check.setPlays(m_plays);
                faults = check.run();
                m_played = check.played();
                m_playedShifts = check.playedShifts();
                m_pressed = check.pressed();
            }
            m_log = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(started) << error;
        }
        std::filesystem::current_path(m_previous);
        return faults;
    }

    // The minigame shows and the game's plays the check plays: by default none, as each play to its
    // end takes a while; a test names its own, or plays all minigames.
    datacheck::DataCheck::Plays m_plays{0,
                                        1,
                                        std::set<std::string>(),
                                        std::set<std::string>(),
                                        std::set<std::string>(),
                                        std::set<std::string>()};
    void playAll() { m_plays.names.reset(); }
    // The minigames of the given places ("minigame \"NAME\"…"); other places are left out.
    void playOwners(const std::vector<std::string>& places)
    {
        const std::string mark = "minigame \"";
        for (const std::string& place : places)
            if (place.rfind(mark, 0) == 0)
                m_plays.names->insert(place.substr(mark.size(), place.find('"', mark.size()) - mark.size()));
    }

    // Run on the game once it has started, before the check runs.
    std::function<void(luadoc::HeadlessGame&)> m_onStart;
    // What the game and the check logged.
    std::string m_log;
    // The minigames the check showed, the shifts it played and the controls it used.
    std::vector<datacheck::DataCheck::PlayedMiniGame> m_played;
    std::vector<datacheck::DataCheck::PlayedShift> m_playedShifts;
    std::vector<std::string> m_pressed;
    testsupport::TempFolder m_folder{"datacheck-test"};
    std::filesystem::path m_data;
    std::filesystem::path m_previous;
};

} // namespace datachecktest
