// bench-links: headless_game
// The busiest shift (bench/support/BusiestShift.h) with what a script may make up to the scripts'
// bounds: N bare sprites made by a script under the game layer as the shift begins (0, 2,000 and
// 20,000 asked for; at the top the objects' bound of 20,000 is filled but for room for the
// shift's own patients), or 2,000 waiting tasks asked for (the task systems' bound, less room for
// the shift's own) given to a script's own actor, busy with the first one for the whole shift.
// Beside it, for the same device, ticking and drawing 20,000 bare sprites in a plain tree of their
// own: what the sprites themselves cost, whoever holds them. The ward's own questions (its
// patients, stations, the hovered object and tooltip, its tasks) should add nothing that grows
// with nodes that are not theirs: a crowded shift's frame should cost no more than the bare
// shift's frame plus the plain tree's.
//
// Per frame, from the begin card to the shift's end: update and draw apart, wall and the main
// thread's CPU time in the update (median and mean), as bench_busiest_shift reports them. Two
// device threads.
#include "bench/support/BusiestShift.h"
#include "engine/app/tasks/TaskRender.h"
#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scene/sprite/Sprite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace
{

using benchsupport::FrameTimes;
using benchsupport::ShiftRecord;
using benchsupport::SoftwareDeviceGame;

constexpr int kDeviceThreads = 2;
constexpr int kPlainSprites = 20000;
constexpr int kPlainFrames = 500;

double mean(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

void reportMeans(benchmark::State& state, const FrameTimes& times)
{
    state.counters["update_mean_ms"] = mean(times.update);
    state.counters["update_cpu_mean_ms"] = mean(times.updateCpu);
    state.counters["draw_mean_ms"] = mean(times.draw);
    state.counters["wall_mean_ms"] = mean(times.wall);
}

// The objects the shift goes on making (patients, their hearts and overheads, floaters) keep this
// much room below the objects' bound: the game's own scripts never hold more than 284 at once.
constexpr size_t kShiftsOwnRoom = 1000;

// Makes sprites under the game layer until the count, or the objects' bound less the shift's own
// room, is reached; how many were made.
int makeSprites(SoftwareDeviceGame& game, int asked)
{
    Tovan2::LuaMadeBounds& made = game.getLuaState()->made();
    const size_t room = Tovan2::LuaMadeBounds::kMaxObjects - kShiftsOwnRoom;
    const size_t live = made.live(Tovan2::LuaMade::Object);
    const int count = live < room ? std::min(asked, int(room - live)) : 0;
    const std::string script = "local made = 0\n"
                               "for i = 1, " +
                               std::to_string(count) +
                               " do\n"
                               "  if not level.gameLayer:newChild{ class = 'Sprite' } then break end\n"
                               "  made = made + 1\n"
                               "end\n"
                               "return made";
    return game.getLuaState()->doString(script.c_str()).toInt();
}

// The tasks the shift goes on giving (to the nurse, the patients) keep this much room below the
// task system's bound: the game's own scripts never hold more than 15 at once.
constexpr size_t kShiftsOwnTasks = 100;

// A character of the script's own in the ward, busy for the whole shift with the first of the
// tasks given to it while the rest wait: up to the task system's bound less the shift's own room.
// How many the task system held at most.
int giveTasks(SoftwareDeviceGame& game, int asked)
{
    const size_t room = Tovan2::LuaMadeBounds::kMaxTasks - kShiftsOwnTasks;
    const int count = std::min(asked, int(room));
    const std::string given =
        "benchActor = level.gameLayer:newChild{ class = 'Character', name = 'BENCH_ACTOR' }\n"
        "for i = 1, " +
        std::to_string(count) +
        " do\n"
        "  taskSystem:addTask{ class = 'LuaTask', actor = benchActor, duration = 86400000 }\n"
        "end";
    game.getLuaState()->doString(given.c_str());
    return int(game.getLuaState()->made().peak(Tovan2::LuaMade::Task));
}

// Args: sprites asked for, tasks given.
void BM_CrowdedShift(benchmark::State& state)
{
    if (!benchsupport::prepareRun(state))
        return;
    setenv("LARKSPUR_D3D9_THREADS", std::to_string(kDeviceThreads).c_str(), 1);
    ShiftRecord record;
    int sprites = 0;
    int tasks = 0;
    const auto crowd = [&](SoftwareDeviceGame& game)
    {
        sprites = makeSprites(game, int(state.range(0)));
        tasks = state.range(1) > 0 ? giveTasks(game, int(state.range(1))) : 0;
    };
    if (!benchsupport::playBusiestShiftRounds(state, record, crowd))
        return;
    benchsupport::reportFrames(state, record.times);
    reportMeans(state, record.times);
    state.counters["sprites_made"] = sprites;
    state.counters["tasks_held"] = tasks;
    state.counters["admitted"] = double(record.admitted);
    state.counters["treated"] = double(record.treated);
}

// 20,000 bare sprites in a plain tree, ticked as the game ticks its tree and drawn by the game's
// renderer as it draws its own, in the same headless game.
void BM_PlainTree(benchmark::State& state)
{
    if (!benchsupport::prepareRun(state))
        return;
    setenv("LARKSPUR_D3D9_THREADS", std::to_string(kDeviceThreads).c_str(), 1);
    FrameTimes times;
    for (auto _ : state)
    {
        times = FrameTimes();
        SoftwareDeviceGame game;
        std::string error;
        if (!game.start(benchsupport::dataFolder(), error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        Tovan2::Renderer* renderer = game.getRenderTask() ? game.getRenderTask()->getRenderer() : nullptr;
        const std::shared_ptr<Tovan2::Graphics> graphics = renderer ? renderer->getMainContext() : nullptr;
        if (!graphics)
        {
            state.SkipWithError("the game has no drawing context");
            break;
        }
        Tovan2::SmartPtr<Tovan2::GameNode> root(new Tovan2::GameNode("PLAIN"));
        for (int i = 0; i < int(state.range(0)); ++i)
            root->addChild(new Tovan2::Sprite());
        for (int n = 0; n < kPlainFrames; ++n)
        {
            const double wall0 = benchsupport::wallSeconds();
            const double thread0 = benchsupport::threadCpuSeconds();
            Tovan2::TaskTickUpdate::tickTree(root.get(), benchsupport::kFrameMs);
            const double wall1 = benchsupport::wallSeconds();
            const double thread1 = benchsupport::threadCpuSeconds();
            if (graphics->beginFrame())
                Tovan2::TaskRender::drawNode(root.get(), *graphics);
            if (graphics->endFrame())
                renderer->present();
            const double wall2 = benchsupport::wallSeconds();
            times.update.push_back((wall1 - wall0) * 1e3);
            times.updateCpu.push_back((thread1 - thread0) * 1e3);
            times.draw.push_back((wall2 - wall1) * 1e3);
            times.wall.push_back((wall2 - wall0) * 1e3);
        }
        state.SetIterationTime(std::accumulate(times.wall.begin(), times.wall.end(), 0.0) / 1e3);
    }
    unsetenv("LARKSPUR_D3D9_THREADS");
    reportMeans(state, times);
    state.counters["update_med_ms"] = benchsupport::percentile(times.update, 0.5);
    state.counters["draw_med_ms"] = benchsupport::percentile(times.draw, 0.5);
    state.counters["wall_med_ms"] = benchsupport::percentile(times.wall, 0.5);
}

} // namespace

BENCHMARK(BM_CrowdedShift)
    ->ArgNames({"sprites", "tasks"})
    ->Args({0, 0})
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({0, 2000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTree)
    ->Arg(0)
    ->Arg(kPlainSprites)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
