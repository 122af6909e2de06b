// bench-links: engine_app
// Reading saved files that hold overlong lists, as the player manager and the score tables read
// them: the peak of the process's resident memory above what it held before the read (MiB), and
// the time. Each read runs in a child process of its own whose peak is reset first, so that one
// case's peak (or the making of its file) never hides another's. The files: a profile whose
// tutorial records are a million entries, a player list of a million short profiles, and score
// files at the largest size a saved file may have: one table of entries, tables alone, and 256
// tables of entries.
#include "engine/app/highscores/HighScoreManager.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/property/XmlParsing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

} // namespace
