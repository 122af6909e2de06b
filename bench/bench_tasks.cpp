// bench-links: engine_core
// The cost of one task-manager pass, and of a pass whose tasks churn the list.
#include "engine/core/tasks/TaskManagerTimed.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

// Keeps a running sum of the milliseconds it is handed. The body is this small so that the
// measured time goes mostly to the manager's own walk over its tasks.
class CountingTask : public Tovan2::iTask
{
public:
    void update(int32_t ms) override { total += ms; }
    int64_t total = 0;
};

// Removes its partner and adds it again each pass, so every pass queues and applies two changes.
class ChurningTask : public Tovan2::iTask
{
public:
    ChurningTask(Tovan2::TaskManager& manager, Tovan2::iTask& partner)
        : m_manager(manager), m_partner(partner)
    {
    }
    void update(int32_t) override
    {
        // Removal is asked for first, so the last request of the update leaves the partner listed;
        // in the other order the pass would end on its removal.
        m_manager.removeTask(&m_partner);
        m_manager.addTask(&m_partner);
    }

private:
    Tovan2::TaskManager& m_manager;
    Tovan2::iTask& m_partner;
};

void BM_PassOverTasks(benchmark::State& state)
{
    // Declared before the manager, which is given plain pointers, so the tasks are destroyed after
    // it.
    std::vector<std::unique_ptr<CountingTask>> tasks;
    for (int64_t i = 0; i < state.range(0); ++i)
        tasks.push_back(std::make_unique<CountingTask>());
    Tovan2::TaskManagerTimed manager;
    for (auto& task : tasks)
        manager.addTask(task.get());
    for (auto _ : state)
        manager.run(16);
    benchmark::DoNotOptimize(tasks.front()->total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PassOverTasks)->Arg(8)->Arg(64)->Arg(1024);

void BM_PassWithChurn(benchmark::State& state)
{
    std::vector<std::unique_ptr<CountingTask>> partners;
    std::vector<std::unique_ptr<ChurningTask>> churners;
    Tovan2::TaskManagerTimed manager;
    // Adds tasks in pairs, each churner ahead of its partner: an argument of 8 puts 16 tasks in
    // the manager.
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        partners.push_back(std::make_unique<CountingTask>());
        churners.push_back(std::make_unique<ChurningTask>(manager, *partners.back()));
        manager.addTask(churners.back().get());
        manager.addTask(partners.back().get());
    }
    for (auto _ : state)
        manager.run(16);
    // Doubled because a pair counts as two items.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_PassWithChurn)->Arg(8)->Arg(64);

} // namespace
