// bench-links: headless_game
// Reading saved files that hold overlong lists, as the player manager and the score tables read
// them: the peak of the process's resident memory above what it held before the read (MiB), and
// the time. Each read runs in a child process of its own whose peak is reset first, so that one
// case's peak (or the making of its file) never hides another's. The files: a profile whose
// tutorial records are a million entries, a player list of a million short profiles, and score
// files at the largest size a saved file may have: one table of entries, tables alone, and 256
// tables of entries.
//
// Then the player list as the game holds it: the game started headless as the program starts it,
// once with no saved data (the baseline) and once with a list of 1,000 short profiles, the most it
// keeps; the peak and the memory held after the start above the baseline's, and what is held once
// every profile was chosen in turn, as the selection screen chooses them.
#include "bench/support/CoreScript.h"
#include "engine/app/highscores/HighScoreManager.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/property/XmlParsing.h"
#include "game/progress/player/CarePlayer.h"
#include "tools/luadoc/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

enum Case
{
    ProfileWithAMillionRecords,
    AMillionProfiles,
    ScoresOneTable,
    ScoresTablesOnly,
    Scores256FullTables,
    // As many kept entries as the node allowance of a kept text lets through: the most a read keeps.
    ScoresAtTheKeptAllowance,
};

// The largest a saved file may be, less room for its closing tags.
const size_t LARGEST = Tovan2::detail::MAX_XML_BYTES - 4096;

std::string makeFile(Case which)
{
    std::string xml;
    xml.reserve(LARGEST + 8192);
    const auto fill = [&xml](size_t bytes, auto entry)
    {
        for (size_t i = 0; xml.size() < bytes; ++i)
            xml += entry(i);
    };
    switch (which)
    {
    case ProfileWithAMillionRecords:
        xml = R"(<root><Players id="players" version="1.0" currentplayer="p"><Vector id="playernames">)"
              R"(<Player name="p"><Vector id="mgTutStat">)";
        for (int i = 0; i < 1000000; ++i)
            xml += "<String>minigame" + std::to_string(i % 11) + "</String>";
        xml += "</Vector></Player></Vector></Players></root>";
        break;
    case AMillionProfiles:
        xml = R"(<root><Players id="players" version="1.0" currentplayer="p5"><Vector id="playernames">)";
        for (int i = 0; i < 1000000; ++i)
            xml += "<Player name=\"player" + std::to_string(i) + "\" hearts=\"3\"/>";
        xml += "</Vector></Players></root>";
        break;
    case ScoresOneTable:
        xml = R"(<root><HighScoreTables id="highscoretables" version="1.0" uid="7"><Vector id="scoretables">)"
              R"(<ScoreTable id="t" maxentries="10" lastscore="0" uid="0"><Vector id="entries">)";
        fill(LARGEST, [](size_t i) { return "<Node score=\"" + std::to_string(i) + "\"/>"; });
        xml += "</Vector></ScoreTable></Vector></HighScoreTables></root>";
        break;
    case ScoresTablesOnly:
        xml =
            R"(<root><HighScoreTables id="highscoretables" version="1.0" uid="7"><Vector id="scoretables">)";
        fill(LARGEST, [](size_t i)
             { return "<ScoreTable id=\"t" + std::to_string(i) + "\" maxentries=\"10\" uid=\"0\"/>"; });
        xml += "</Vector></HighScoreTables></root>";
        break;
    case ScoresAtTheKeptAllowance:
    {
        // Each entry is two nodes (the element and its attribute); each table's own take some more.
        const size_t perTable = (Tovan2::detail::MAX_KEPT_XML_NODES - 256 * 8) / (256 * 2);
        xml =
            R"(<root><HighScoreTables id="highscoretables" version="1.0" uid="7"><Vector id="scoretables">)";
        for (int t = 0; t < 256; ++t)
        {
            xml += "<ScoreTable id=\"t" + std::to_string(t) + "\" maxentries=\"10\"><Vector id=\"entries\">";
            for (size_t i = 0; i < perTable; ++i)
                xml += "<Node score=\"" + std::to_string(i) + "\"/>";
            xml += "</Vector></ScoreTable>";
        }
        xml += "</Vector></HighScoreTables></root>";
        break;
    }
    case Scores256FullTables:
    {
        xml =
            R"(<root><HighScoreTables id="highscoretables" version="1.0" uid="7"><Vector id="scoretables">)";
        const size_t perTable = LARGEST / 256 - 200;
        for (int t = 0; t < 256; ++t)
        {
            xml += "<ScoreTable id=\"t" + std::to_string(t) + "\" maxentries=\"10\"><Vector id=\"entries\">";
            const size_t end = xml.size() + perTable;
            for (size_t i = 0; xml.size() < end; ++i)
                xml += "<Node score=\"" + std::to_string(i) + "\"/>";
            xml += "</Vector></ScoreTable>";
        }
        xml += "</Vector></HighScoreTables></root>";
        break;
    }
    }
    return xml;
}

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length + 1);
    return -1;
}

struct Figures
{
    double peakMiB = -1;
    double seconds = 0;
    double fileMB = 0;
};

// Makes the file, then reads it in a child: the peak above the child's resident memory before
// the read.
Figures measure(Case which, const std::string& home)
{
    Figures figures;
    const bool scores = which >= ScoresOneTable;
    std::system(("rm -rf '" + home + "'").c_str());
    const std::string folder = Tovan2::getSavedDataFolder() + "/players";
    Tovan2::makeDirectories(folder);
    {
        std::string xml = makeFile(which);
        figures.fileMB = double(xml.size()) / 1e6;
        Tovan2::scrambleData(reinterpret_cast<unsigned char*>(xml.data()), int64_t(xml.size()));
        std::ofstream(folder + (scores ? "/scores.xml.!" : "/players.plrs.!"), std::ios::binary) << xml;
    }
    malloc_trim(0);
    int channel[2];
    if (pipe(channel) != 0)
        return figures;
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
        if (clear)
        {
            std::fputs("5", clear);
            std::fclose(clear);
        }
        const long before = statusKiB("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        if (scores)
        {
            Tovan2::HighScoreManager manager("bench", "1.0");
            manager.loadScores();
        }
        else
        {
            Tovan2::PlayerManager manager("1.0");
            manager.loadPlayerList();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const Figures out{double(statusKiB("VmHWM:") - before) / 1024.0, seconds, 0};
        if (write(channel[1], &out, sizeof(out)) != ssize_t(sizeof(out)))
            _exit(1);
        _exit(0);
    }
    close(channel[1]);
    Figures got;
    if (read(channel[0], &got, sizeof(got)) == ssize_t(sizeof(got)))
    {
        figures.peakMiB = got.peakMiB;
        figures.seconds = got.seconds;
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return figures;
}

void SavedFileRead(benchmark::State& state)
{
    const std::string home = "/tmp/bench-saved-file-" + std::to_string(getpid());
    setenv("LARKSPUR_DATA_HOME", home.c_str(), 1);
    Figures figures;
    for (auto _ : state)
    {
        figures = measure(static_cast<Case>(state.range(0)), home);
        state.SetIterationTime(figures.seconds);
    }
    std::system(("rm -rf '" + home + "'").c_str());
    state.counters["file_MB"] = figures.fileMB;
    state.counters["peak_MiB_above_baseline"] = figures.peakMiB;
    if (figures.peakMiB < 0)
        state.SkipWithError("the read did not report");
}

BENCHMARK(SavedFileRead)
    ->ArgName("case")
    ->DenseRange(ProfileWithAMillionRecords, ScoresAtTheKeptAllowance)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The most profiles the game keeps.
constexpr int kProfiles = Tovan2::MAX_SAVED_PLAYERS;

std::string dataFolder()
{
    const std::string core = benchsupport::corePath();
    return std::filesystem::absolute(core.substr(0, core.rfind("/engine/core.lua"))).string();
}

// Runs the work in a child process and hands back what it wrote; false when it did not report.
template <class T, class Work> bool inChild(T& result, Work work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        const T out = work();
        _exit(write(channel[1], &out, sizeof(out)) == ssize_t(sizeof(out)) ? 0 : 1);
    }
    close(channel[1]);
    const bool got = read(channel[0], &result, sizeof(result)) == ssize_t(sizeof(result));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The player list of kProfiles short profiles (a name each, as a list names a new player), where
// the game started without saved data keeps its list; p0 is the current one.
bool makeFullList(const std::string& home)
{
    std::system(("rm -rf '" + home + "'").c_str());
    bool made = false;
    inChild(made,
            []
            {
                luadoc::HeadlessGame game;
                std::string error;
                Tovan2::PlayerManager* players =
                    game.start(dataFolder(), error) ? game.getPlayerManager() : nullptr;
                if (!players)
                {
                    std::fprintf(stderr, "The game did not start to make the list: %s\n", error.c_str());
                    return false;
                }
                std::string xml = "<root><Players id=\"players\" version=\"" + players->getVersion() +
                                  "\" currentplayer=\"p0\"><Vector id=\"playernames\">";
                for (int i = 0; i < kProfiles; ++i)
                    xml += "<CarePlayer name=\"p" + std::to_string(i) + "\"/>";
                xml += "</Vector></Players></root>";
                Tovan2::scrambleData(reinterpret_cast<unsigned char*>(xml.data()), int64_t(xml.size()));
                const std::string file =
                    Tovan2::scrambledFileName(players->listFilePath(), players->getFileMode());
                std::ofstream(file, std::ios::binary | std::ios::trunc) << xml;
                return true;
            });
    return made;
}

// The resident memory the process holds once free heap pages went back to the system.
long heldKiB()
{
    malloc_trim(0);
    return statusKiB("VmRSS:");
}

struct GameFigures
{
    double peakMiB = -1;
    double heldMiB = -1;
    double heldAfterChoosingMiB = -1;
    double startSeconds = 0;
    int profiles = -1;
};

// The game started headless on the saved data there is, in a child whose peak is reset first:
// figures above the child's memory before the start. With choose set, every profile is then chosen
// in turn.
GameFigures measureGameStart(bool choose)
{
    GameFigures figures;
    inChild(figures,
            [choose]
            {
                GameFigures out;
                if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w"))
                {
                    std::fputs("5", clear);
                    std::fclose(clear);
                }
                const long before = heldKiB();
                const auto start = std::chrono::steady_clock::now();
                luadoc::HeadlessGame game;
                std::string error;
                if (!game.start(dataFolder(), error) || !game.getPlayerManager())
                {
                    std::fprintf(stderr, "The game did not start: %s\n", error.c_str());
                    return out;
                }
                out.startSeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                Tovan2::PlayerManager& players = *game.getPlayerManager();
                out.profiles = int(players.getPlayerCount());
                out.heldMiB = double(heldKiB() - before) / 1024.0;
                out.peakMiB = double(statusKiB("VmHWM:") - before) / 1024.0;
                if (choose)
                {
                    for (int i = 0; i < out.profiles; ++i)
                        players.selectPlayer("p" + std::to_string(i));
                    players.waitForSaves();
                    out.heldAfterChoosingMiB = double(heldKiB() - before) / 1024.0;
                }
                return out;
            });
    return figures;
}

void GameStartHoldsTheList(benchmark::State& state)
{
    if (!luadoc::prepareHeadlessRun())
    {
        state.SkipWithError("no temporary folder for the game's settings");
        return;
    }
    const std::string home = "/tmp/bench-saved-list-" + std::to_string(getpid());
    setenv("LARKSPUR_DATA_HOME", home.c_str(), 1);
    GameFigures baseline;
    GameFigures full;
    for (auto _ : state)
    {
        std::system(("rm -rf '" + home + "'").c_str());
        baseline = measureGameStart(false);
        if (!makeFullList(home))
            break;
        full = measureGameStart(true);
        state.SetIterationTime(full.startSeconds);
    }
    std::system(("rm -rf '" + home + "'").c_str());
    if (baseline.peakMiB < 0 || full.peakMiB < 0 || full.profiles != kProfiles)
    {
        state.SkipWithError("a start did not report, or the list was not read whole");
        return;
    }
    state.counters["profiles"] = full.profiles;
    state.counters["baseline_peak_MiB"] = baseline.peakMiB;
    state.counters["baseline_held_MiB"] = baseline.heldMiB;
    state.counters["list_peak_MiB_above_baseline"] = full.peakMiB - baseline.peakMiB;
    state.counters["list_held_MiB_above_baseline"] = full.heldMiB - baseline.heldMiB;
    state.counters["list_held_after_choosing_each_MiB_above_baseline"] =
        full.heldAfterChoosingMiB - baseline.heldMiB;
}

BENCHMARK(GameStartHoldsTheList)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
