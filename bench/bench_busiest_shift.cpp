// bench-links: headless_game
// The busiest shift of the game, whole: the real game started headless on the data folder, the
// Direct3D back end over the software device at 1024 x 768, every frame updated and drawn. The
// shift is room 5's fifth ("script/shifts/shift5_5.lua"): of the 25 plans it has the most patients
// (12, as many as room 4's fifth), the shortest gaps between arrivals (6.7 s on average) and the
// least patience (13.5 s a heart), so the most stand in the ward at once. The player's part is a
// script of the rules' own clicks: each frame it picks the first patient in the ward's list whose
// next station can take it and clicks that station.
//
// The game clock steps exactly 16 ms a frame whatever the frame cost, so every run plays the same
// shift. Reported per frame, from the begin card to the shift's end: wall time (median, p95, max),
// the process's CPU time (all threads, the device's workers too), and the wall time split into
// update (every task but drawing) and draw (the tree drawn, rasterised and presented). One entry
// per device thread count (LARKSPUR_D3D9_THREADS); the aim is a whole frame within 8 ms on 2. The
// Time column is the sum of the shift's frames; the CPU column is Google Benchmark's own (the main
// thread only, the game's start-up included), the counters say the rest.
#include "bench/support/CoreScript.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/app/tasks/TaskRender.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/render/renderer/d3d9/RendererD3D.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/scene/managers/SceneManager.h"
#include "game/level/CareLevel.h"
#include "game/level/LevelContext.h"
#include "game/progress/player/CarePlayer.h"
#include "platform/d3d9/Direct3D.h"
#include "tests/support/SteppedClock.h"
#include "tools/luadoc/HeadlessGame.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kRoom = 5;
constexpr int kShift = 5;
// Far beyond the shift's length (about two and a half minutes of game time).
constexpr int kMaxShiftFrames = 400000 / 16;
// The splash and the loader before the shift's scene: none of these frames are measured.
constexpr int kMaxLeadInFrames = 3000;

// The player of the shift, as a script: the same clicks the ward's data tests play with.
const char* kPlayer = R"(
benchPlayer = {}
function benchPlayer.turn()
    if not level or not level.patients or not ward or not ward.canPick then
        return
    end
    for _, patient in ipairs(level.patients) do
        if ward.canPick(patient) then
            local station = level:getObject(patient.curStepValue)
            if station and not station.workOrdered and (patient.station == station or station:canPlace(patient)) then
                if level:onClick(patient) and level:getSelectedObject() == patient then
                    station:onClick()
                end
                return
            end
        end
    end
end
)";

// Absolute: the game makes the data folder current, and the next run starts from there.
std::string dataFolder()
{
    static const std::string folder = []
    {
        const std::string core = benchsupport::corePath();
        return std::filesystem::absolute(core.substr(0, core.rfind("/engine/core.lua"))).string();
    }();
    return folder;
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the game's renderer and task manager point at, made before the game and gone after it: the
// simulated display, the window in memory and the stepped clock.
struct DeviceAndClock
{
    DeviceAndClock()
    {
        platform::d3d9::SystemDesc system;
        platform::d3d9::AdapterDesc adapter;
        adapter.current = platform::d3d9::DisplayMode{kWidth, kHeight, 60, platform::d3d9::Format::X8R8G8B8};
        adapter.modes.push_back(adapter.current);
        system.adapters.push_back(adapter);
        platform::d3d9::setSimulatedSystem(system);
    }
    ~DeviceAndClock() { platform::d3d9::setSimulatedSystem(std::nullopt); }
    DeviceAndClock(const DeviceAndClock&) = delete;
    DeviceAndClock& operator=(const DeviceAndClock&) = delete;

    testsupport::SteppedClock clock;
    Tovan2::RenderWindowFixed window{kWidth, kHeight};
};

// The game's window as a player has it: there and in front (the game scene opens its menu and
// pauses the shift when the window is not active), but never shown.
class FrontWindow : public Tovan2::GameWindow
{
public:
    FrontWindow()
    {
        m_width = kWidth;
        m_height = kHeight;
        m_screenWidth = kWidth;
        m_screenHeight = kHeight;
    }
    void destroyWindow() override {}
    bool create() override { return true; }
};

// The game as the program starts it, but over the software device in memory and on a clock that
// moves 16 ms a frame, so the shift plays the same whatever a frame costs.
class SoftwareDeviceGame : private DeviceAndClock, public luadoc::HeadlessGame
{
public:
    void executeCommand(const Tovan2::PropertyNode& command) override
    {
        Tovan2::PropertyValuePtr name = command.getValue("name");
        const std::string text = name ? name->getText() : std::string();
        if (text == "gamewindow")
        {
            setGameWindow(std::make_unique<FrontWindow>());
            return;
        }
        if (text == "taskmanager")
        {
            // The manifest's 60 frames a second, each exactly 16 ms on the stepped clock.
            setTaskManager(std::make_unique<Tovan2::TaskManagerTimed>(&clock));
            return;
        }
        if (text == "renderer")
        {
            window.setFullScreen(false);
            auto renderer =
                std::make_unique<Tovan2::RendererD3D>(getImageManager(), &window, getMessageSender());
            renderer->setAlwaysPad(true);
            if (renderer->init() != Tovan2::Renderer::ERROR_NONE)
            {
                std::fprintf(stderr, "bench_busiest_shift: the software device did not start\n");
                setRunning(false);
                return;
            }
            setRenderer(std::move(renderer));
            return;
        }
        HeadlessGame::executeCommand(command);
    }

    CareLevel* shift() const { return dynamic_cast<CareLevel*>(getLevelContext().getCurrent()); }
};

struct FrameTimes
{
    std::vector<double> wall, cpu, update, draw;
    size_t peakPatients = 0;
    int admitted = 0;
    int treated = 0;
    bool finished = false;
};

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[index];
}

// Starts the game, makes a player in room 5's fifth shift, goes to the game scene and plays the
// shift to its end. False, with the reason, when the game or the shift did not start.
bool playShift(FrameTimes& times, std::string& error)
{
    SoftwareDeviceGame game;
    if (!game.start(dataFolder(), error))
        return false;
    Tovan2::TaskManagerTimed* tasks = game.getTaskManager();
    Tovan2::TaskRender* render = game.getRenderTask();
    Tovan2::LuaState* lua = game.getLuaState();
    Tovan2::PlayerManager* players = game.getPlayerManager();
    if (!tasks || !render || !lua || !players)
    {
        error = "the game has no task manager, drawing task, Lua state or player manager";
        return false;
    }
    // Drawn by hand after the other tasks, so a frame's update and draw are timed apart.
    render->setEnabled(false);
    auto frame = [&](bool measured)
    {
        const double wall0 = wallSeconds();
        const double cpu0 = cpuSeconds();
        tasks->runFrame();
        const double wall1 = wallSeconds();
        render->update(16);
        const double wall2 = wallSeconds();
        const double cpu1 = cpuSeconds();
        if (!measured)
            return;
        times.update.push_back((wall1 - wall0) * 1e3);
        times.draw.push_back((wall2 - wall1) * 1e3);
        times.wall.push_back((wall2 - wall0) * 1e3);
        times.cpu.push_back((cpu1 - cpu0) * 1e3);
    };

    // A profile of its own per run: the saved data folder is shared by the runs of the process.
    static int runs = 0;
    auto player = std::make_shared<CarePlayer>(Tovan2::UTF8String("Bench " + std::to_string(++runs)));
    if (!players->addPlayer(player))
    {
        error = "no player could be made";
        return false;
    }
    player->setShiftIdAndFile(kRoom, kShift);
    players->publishCurrentPlayer();
    int leadIn = 0;
    for (; leadIn < kMaxLeadInFrames && !game.getSceneManager()->currentScene(); ++leadIn)
        frame(false);
    // The program's background loading ends while the splash plays and a name is typed.
    for (; leadIn < kMaxLeadInFrames && !game.getResourceManager()->isLoadingDone(); ++leadIn)
        frame(false);
    lua->doString("shellGoTo('game')");
    lua->doString(kPlayer);
    for (; leadIn < kMaxLeadInFrames; ++leadIn)
    {
        CareLevel* shift = game.shift();
        if (shift && shift->getShiftState() >= CareLevel::STARTING)
            break;
        frame(false);
    }
    if (!game.shift() || game.shift()->getShiftState() < CareLevel::STARTING)
    {
        error = "the shift did not begin";
        return false;
    }
    for (int n = 0; n < kMaxShiftFrames && game.isRunning(); ++n)
    {
        CareLevel* shift = game.shift();
        if (!shift || shift->hasShiftFinished())
        {
            times.finished = shift != nullptr;
            break;
        }
        times.peakPatients = std::max(times.peakPatients, shift->collectPatients(true).size());
        lua->doString("benchPlayer.turn()");
        frame(true);
    }
    // Which frames went over the aim, for whoever looks for their cause.
    if (std::getenv("LARKSPUR_BENCH_SLOW_FRAMES"))
        for (size_t n = 0; n < times.wall.size(); ++n)
            if (times.wall[n] > 8.0)
                std::fprintf(stderr, "slow frame %zu of %zu: %.1f ms (update %.1f, draw %.1f)\n", n,
                             times.wall.size(), times.wall[n], times.update[n], times.draw[n]);
    times.admitted = lua->doString("return ward and ward.admitted or 0").toInt();
    times.treated = lua->doString("return ward and ward.treated or 0").toInt();
    if (!times.finished)
        error = "the shift did not end";
    return times.finished;
}

void BM_BusiestShift(benchmark::State& state)
{
    static const bool prepared = luadoc::prepareHeadlessRun();
    if (!prepared)
    {
        state.SkipWithError("no temporary folder for the saved data");
        return;
    }
    setenv("LARKSPUR_D3D9_THREADS", std::to_string(state.range(0)).c_str(), 1);
    FrameTimes times;
    for (auto _ : state)
    {
        times = FrameTimes();
        std::string error;
        if (!playShift(times, error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        double total = 0.0;
        for (double ms : times.wall)
            total += ms;
        state.SetIterationTime(total / 1e3);
    }
    unsetenv("LARKSPUR_D3D9_THREADS");
    if (times.wall.empty())
        return;
    state.counters["frames"] = double(times.wall.size());
    state.counters["wall_med_ms"] = percentile(times.wall, 0.5);
    state.counters["wall_p95_ms"] = percentile(times.wall, 0.95);
    state.counters["wall_max_ms"] = percentile(times.wall, 1.0);
    state.counters["cpu_med_ms"] = percentile(times.cpu, 0.5);
    state.counters["cpu_p95_ms"] = percentile(times.cpu, 0.95);
    state.counters["update_med_ms"] = percentile(times.update, 0.5);
    state.counters["update_p95_ms"] = percentile(times.update, 0.95);
    state.counters["draw_med_ms"] = percentile(times.draw, 0.5);
    state.counters["draw_p95_ms"] = percentile(times.draw, 0.95);
    state.counters["frames_over_8ms"] =
        double(std::count_if(times.wall.begin(), times.wall.end(), [](double ms) { return ms > 8.0; }));
    state.counters["peak_patients"] = double(times.peakPatients);
    state.counters["admitted"] = double(times.admitted);
    state.counters["treated"] = double(times.treated);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}

} // namespace

BENCHMARK(BM_BusiestShift)->Arg(2)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
