// bench-links: game_world
// One frame of the level's task system: every actor steps its current task and idle actors take
// the next waiting task addressed to them, with 50 actors and 500 waiting tasks, and with 500
// actors and 5,000. Each task lasts one frame, so every actor finishes one task and starts the
// next every other frame; the waiting list is topped up to its size after each frame. The items
// counted are actors plus tasks: the time per item should stay flat between the two sizes.
#include "bench/support/CoreScript.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/ObjectFactory.h"
#include "game/world/objects/Object.h"
#include "game/world/tasks/Task.h"
#include "game/world/tasks/TaskSystem.h"
#include "tests/support/TestSceneContext.h"
#include "tests/support/game/TestLevelServices.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using benchsupport::corePath;

void BM_TaskSystemFrame(benchmark::State& state)
{
    const int actorCount = static_cast<int>(state.range(0));
    const size_t taskCount = static_cast<size_t>(state.range(1));
    Tovan2::LuaState host;
    host.doFile(corePath(), 0);
    Tovan2::ObjectFactory factory(&host);
    testsupport::TestSceneContext context;
    context.luaState = &host;
    context.objectFactory = &factory;
    factory.addFactory("Object", Object::createFactory());
    factory.addSharedFactory("Task", Task::createFactory());
    gametest::TestLevelServices level;
    Tovan2::SmartPtr<TaskSystem> system(new TaskSystem());
    level.taskSystem = system.get();

    std::vector<Tovan2::SmartPtr<Object>> actors;
    for (int i = 0; i < actorCount; ++i)
    {
        Tovan2::SmartPtr<Object> actor(new Object());
        actor->setWorldPosition(static_cast<float>(i), 0.0f, 0.0f);
        actors.push_back(actor);
    }
    size_t next = 0;
    auto topUp = [&]()
    {
        while (system->getPendingCount() < taskCount)
        {
            auto task = std::make_shared<Task>(actors[next++ % actors.size()].get());
            system->addTask(task);
        }
    };
    topUp();
    for (auto _ : state)
    {
        system->tick(16);
        for (const Tovan2::SmartPtr<Object>& actor : actors)
            actor->updateTasks(16);
        topUp();
    }
    state.SetItemsProcessed(state.iterations() * (actorCount + static_cast<int64_t>(taskCount)));
    state.counters["running"] = static_cast<double>(system->getRunningCount());
}
BENCHMARK(BM_TaskSystemFrame)->Args({50, 500})->Args({500, 5000});

} // namespace
