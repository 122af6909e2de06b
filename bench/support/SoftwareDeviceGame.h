#pragma once
// The real game started headless on the data folder for the whole-game benchmarks: the Direct3D
// back end over the software device at 1024 x 768, a clock that steps exactly 16 ms a frame
// whatever the frame cost (so every run plays the same), mouse input sent the way the window sends
// it, every frame's wall and CPU time split into update and draw, and the way into a shift.
#include "bench/support/CoreScript.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/app/tasks/TaskRender.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/render/renderer/d3d9/RendererD3D.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/ModifierRoot.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/scenes/SceneTransition.h"
#include "game/level/CareLevel.h"
#include "game/level/LevelContext.h"
#include "game/progress/player/CarePlayer.h"
#include "platform/d3d9/Direct3D.h"
#include "tests/support/SteppedClock.h"
#include "tests/support/game/WardPlayerScript.h"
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

namespace benchsupport
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFrameMs = 16;
// The splash and the loader before the shift's scene: none of these frames are measured.
constexpr int kMaxLeadInFrames = 3000;

// Absolute: the game makes the data folder current, and the next run starts from there.
inline std::string dataFolder()
{
    static const std::string folder = []
    {
        const std::string core = corePath();
        return std::filesystem::absolute(core.substr(0, core.rfind("/engine/core.lua"))).string();
    }();
    return folder;
}

inline double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The calling thread's CPU time and minor page faults: they tell a frame's own work from the
// time a busy machine took from it.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline long threadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

inline double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[index];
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

// Every frame's times, in milliseconds.
struct FrameTimes
{
    std::vector<double> wall, cpu, update, draw;
    // The main thread's CPU time in the update, and its minor page faults in the whole frame.
    std::vector<double> updateCpu, faults;

    void append(const FrameTimes& frame, size_t n)
    {
        wall.push_back(frame.wall[n]);
        cpu.push_back(frame.cpu[n]);
        update.push_back(frame.update[n]);
        draw.push_back(frame.draw[n]);
        updateCpu.push_back(frame.updateCpu[n]);
        faults.push_back(frame.faults[n]);
    }

    size_t frames() const { return wall.size(); }
    double total() const
    {
        double sum = 0.0;
        for (double ms : wall)
            sum += ms;
        return sum;
    }
};

// The game as the program starts it, but over the software device in memory and on a clock that
// moves 16 ms a frame, so a shift plays the same whatever a frame costs.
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
                std::fprintf(stderr, "benchmark: the software device did not start\n");
                setRunning(false);
                return;
            }
            setRenderer(std::move(renderer));
            return;
        }
        HeadlessGame::executeCommand(command);
    }

    CareLevel* shift() const { return dynamic_cast<CareLevel*>(getLevelContext().getCurrent()); }

    // What a run that stopped short leaves behind: the shift's state, the scene it belongs to and
    // every registered scene, so that a stall can be told apart from a slow machine.
    std::string describeStall() const
    {
        const auto describe = [](const Tovan2::GameNode* node)
        {
            const auto* scene = dynamic_cast<const Tovan2::Scene*>(node);
            if (!scene)
                return std::string(node ? "a node that is no scene" : "none");
            return "\"" + scene->getName() + "\" state " + std::to_string(int(scene->getState())) + " with " +
                   std::to_string(scene->getDialogs().size()) + " dialogs and " +
                   std::to_string(scene->getRoot() ? scene->getRoot()->getChildren().size() : 0) +
                   " animations" + (scene->isObsolete() ? ", obsolete" : "");
        };
        std::string text;
        CareLevel* level = shift();
        text += "shift state: " +
                (level ? std::to_string(level->flow().getShiftState()) : std::string("no level"));
        const Tovan2::GameNode* owner = level;
        while (owner && !dynamic_cast<const Tovan2::Scene*>(owner))
            owner = owner->getParent();
        text += "\nthe level's scene: " + describe(owner);
        if (Tovan2::SceneManager* scenes = getSceneManager())
        {
            text += "\ncurrent: " + describe(scenes->getCurrent());
            text += "\nanswered as current: " + describe(scenes->currentScene());
            text += "\nnext: " + describe(scenes->getNext());
            text += "\ntransition: " + describe(scenes->getTransition());
            for (const auto& scene : scenes->getScenes())
                text += "\nregistered: " + describe(scene.get());
        }
        return text;
    }

    // A mouse message as the window sends it (MessageId::MouseMove, MouseLeftDown, MouseLeftUp),
    // at a point of the 1024 x 768 view; the input task delivers it in the next frame.
    void mouse(int32_t id, float x, float y)
    {
        const int32_t buttons = id == Tovan2::MessageId::MouseMove ? 0 : Tovan2::MouseMessageData::ButtonLeft;
        getMessageSender()->send(Tovan2::Message(
            id, std::make_shared<Tovan2::MouseMessageData>(Tovan2::PointF(x, y), buttons, false)));
    }

    // The drawing task is run by frame() after the other tasks, so that a frame's update and draw
    // are timed apart; false when the game has no task manager or drawing task.
    bool drawByHand()
    {
        if (!getTaskManager() || !getRenderTask())
            return false;
        getRenderTask()->setEnabled(false);
        return true;
    }

    // One frame of the game; its times go to the record when there is one.
    void frame(FrameTimes* record)
    {
        const double wall0 = wallSeconds();
        const double cpu0 = cpuSeconds();
        const double thread0 = threadCpuSeconds();
        const long faults0 = threadMinorFaults();
        getTaskManager()->runFrame();
        const double wall1 = wallSeconds();
        const double thread1 = threadCpuSeconds();
        getRenderTask()->update(kFrameMs);
        const double wall2 = wallSeconds();
        const double cpu1 = cpuSeconds();
        const long faults1 = threadMinorFaults();
        if (!record)
            return;
        record->update.push_back((wall1 - wall0) * 1e3);
        record->draw.push_back((wall2 - wall1) * 1e3);
        record->wall.push_back((wall2 - wall0) * 1e3);
        record->cpu.push_back((cpu1 - cpu0) * 1e3);
        record->updateCpu.push_back((thread1 - thread0) * 1e3);
        record->faults.push_back(double(faults1 - faults0));
    }

    // No fade runs, and the current scene is neither the splash nor the loading screen.
    bool settledAfterSplash() const
    {
        Tovan2::SceneManager* scenes = getSceneManager();
        Tovan2::Scene* current = scenes->getCurrent();
        return current && !scenes->getTransition() && current->getName() != "splash" &&
               current->getName() != "load";
    }

    // Makes a new player in the room's shift, goes to the game scene and runs the frames until the
    // shift has begun, with the ward's player script loaded (benchPlayer.turn()). None of these
    // frames are recorded. False, with the reason, when the game or the shift did not start.
    bool enterShift(int room, int shiftNumber, std::string& error)
    {
        Tovan2::LuaState* lua = getLuaState();
        Tovan2::PlayerManager* players = getPlayerManager();
        if (!lua || !players || !drawByHand())
        {
            error = "the game has no task manager, drawing task, Lua state or player manager";
            return false;
        }
        // A profile of its own per run: the saved data folder is shared by the runs of the process.
        static int runs = 0;
        auto player = std::make_shared<CarePlayer>(Tovan2::UTF8String("Bench " + std::to_string(++runs)));
        if (!players->addPlayer(player))
        {
            error = "no player could be made";
            return false;
        }
        player->setShiftIdAndFile(room, shiftNumber);
        // A player who knows the game: a tip would pause the ward the benchmark measures.
        player->setShowHints(false);
        players->publishCurrentPlayer();
        int leadIn = 0;
        for (; leadIn < kMaxLeadInFrames && !getSceneManager()->currentScene(); ++leadIn)
            frame(nullptr);
        // The program's background loading ends while the splash plays and a name is typed.
        for (; leadIn < kMaxLeadInFrames && !getResourceManager()->isLoadingDone(); ++leadIn)
            frame(nullptr);
        // The splash goes on by itself: to the game for a new player, through the loading screen
        // to the room selection for one with progress. The game is asked for only after that, so
        // that no second game scene is asked for while the splash's fade runs.
        for (; leadIn < kMaxLeadInFrames && !settledAfterSplash(); ++leadIn)
            frame(nullptr);
        if (Tovan2::Scene* scene = getSceneManager()->currentScene(); !scene || scene->getName() != "game")
            lua->doString("shellGoTo('game')");
        lua->doString(gametest::kWardPlayerScript);
        lua->doString("benchPlayer = { turn = sendWaitingPatient }");
        for (; leadIn < kMaxLeadInFrames; ++leadIn)
        {
            CareLevel* current = shift();
            if (current && current->flow().getShiftState() >= CareLevel::STARTING)
                return true;
            frame(nullptr);
        }
        error = "the shift did not begin";
        std::fprintf(stderr, "The shift did not begin.\n%s\n", describeStall().c_str());
        return false;
    }
};

// Starts the game for a benchmark entry: the saved data in a temporary folder, and the software
// device's thread count from the entry's first argument. False, with the entry skipped, when there
// is no temporary folder.
inline bool prepareRun(benchmark::State& state)
{
    static const bool prepared = luadoc::prepareHeadlessRun();
    if (!prepared)
    {
        state.SkipWithError("no temporary folder for the saved data");
        return false;
    }
    setenv("LARKSPUR_D3D9_THREADS", std::to_string(state.range(0)).c_str(), 1);
    return true;
}

// The frames' counters: wall time (median, p95, max) and how many went over the 8 ms aim, the
// process's CPU time, update and draw apart, and the peak resident memory.
inline void reportFrames(benchmark::State& state, const FrameTimes& times)
{
    state.counters["frames"] = double(times.frames());
    state.counters["wall_med_ms"] = percentile(times.wall, 0.5);
    state.counters["wall_p95_ms"] = percentile(times.wall, 0.95);
    state.counters["wall_max_ms"] = percentile(times.wall, 1.0);
    state.counters["cpu_med_ms"] = percentile(times.cpu, 0.5);
    state.counters["cpu_p95_ms"] = percentile(times.cpu, 0.95);
    state.counters["update_med_ms"] = percentile(times.update, 0.5);
    state.counters["update_p95_ms"] = percentile(times.update, 0.95);
    state.counters["draw_med_ms"] = percentile(times.draw, 0.5);
    state.counters["draw_p95_ms"] = percentile(times.draw, 0.95);
    state.counters["update_cpu_max_ms"] = percentile(times.updateCpu, 1.0);
    state.counters["update_cpu_over_4ms"] = double(
        std::count_if(times.updateCpu.begin(), times.updateCpu.end(), [](double ms) { return ms > 4.0; }));
    state.counters["main_faults_max"] = percentile(times.faults, 1.0);
    double faults = 0.0;
    for (double count : times.faults)
        faults += count;
    state.counters["main_faults"] = faults;
    state.counters["frames_over_8ms"] =
        double(std::count_if(times.wall.begin(), times.wall.end(), [](double ms) { return ms > 8.0; }));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}

// Which frames went over the aim, for whoever looks for their cause (LARKSPUR_BENCH_SLOW_FRAMES).
inline void listSlowFrames(const FrameTimes& times)
{
    if (!std::getenv("LARKSPUR_BENCH_SLOW_FRAMES"))
        return;
    for (size_t n = 0; n < times.wall.size(); ++n)
        if (times.wall[n] > 8.0 || times.faults[n] > 100)
            std::fprintf(stderr,
                         "slow frame %zu of %zu: %.1f ms (update %.1f, its CPU %.1f, draw %.1f; %.0f page "
                         "faults)\n",
                         n, times.wall.size(), times.wall[n], times.update[n], times.updateCpu[n],
                         times.draw[n], times.faults[n]);
}

} // namespace benchsupport
