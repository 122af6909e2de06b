// datacheck DATA_FOLDER [--share K/N]: starts the game headless on the data folder and lists every
// fault of its scenes, dialogs, shift scripts and minigames (see DataCheck.h). Exit status 1 when
// there is one.
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/LogCapture.h"
#include "platform/os/Termination.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/ScriptLimitsLine.h"
#include "tools/luadoc/HeadlessGame.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    // "--share K/N": of the minigame shows and of the game's plays (the shifts, the scenes, the
    // dialogs), only the K-th of every N is played, so that N runs share the play; everything else
    // is checked in each.
    datacheck::DataCheck::Plays plays;
    int share = 0;
    int shares = 0;
    char end = 0;
    if (argc == 4 && std::string(argv[2]) == "--share" &&
        std::sscanf(argv[3], "%d/%d%c", &share, &shares, &end) == 2 && shares >= 1 && share >= 1 &&
        share <= shares)
    {
        plays.share = share - 1;
        plays.shares = shares;
    }
    else if (argc != 2)
    {
        std::fprintf(stderr, "usage: datacheck DATA_FOLDER [--share K/N]\n");
        return 2;
    }
    // Installed before the game starts its sound, whose library would otherwise take the signals
    // for a quit request nobody reads: a check asked to end stops after its current step.
    platform::os::installTerminationHandler();
    if (!luadoc::prepareHeadlessRun())
    {
        std::fprintf(stderr, "datacheck: cannot make a temporary folder for the game's saved data\n");
        return 2;
    }
    const std::string dataFolder = std::filesystem::absolute(argv[1]).string();
    std::vector<std::string> faults;
    {
        luadoc::HeadlessGame game;
        std::string error;
        std::vector<std::string> startLog;
        bool started = false;
        {
            Tovan2::LogCapture capture;
            started = game.start(dataFolder, error);
            startLog = capture.takeLines();
        }
        if (!started)
        {
            std::fprintf(stderr, "datacheck: %s\n", error.c_str());
            return 1;
        }
        // The longest call into the scripts and their memory's peak are measured on the way, and
        // told beside the limits the game sets them.
        Tovan2::LuaState* lua = game.getLuaState();
        if (lua)
            lua->callBudget().setMeasuring(true);
        datacheck::DataCheck check(game, std::move(startLog));
        check.setPlays(plays);
        faults = check.run();
        std::fprintf(stderr, "datacheck: %zu controls used\n", check.pressed().size());
        if (lua)
            std::fprintf(stderr, "datacheck: %s\n", datacheck::scriptLimitsLine(*lua).c_str());
    }
    for (const std::string& line : faults)
        std::fprintf(stderr, "datacheck: %s\n", line.c_str());
    if (!faults.empty())
    {
        std::fprintf(stderr, "datacheck: %zu fault(s) in %s\n", faults.size(), dataFolder.c_str());
        return 1;
    }
    std::fprintf(stderr, "datacheck: %s is complete\n", dataFolder.c_str());
    return 0;
}
