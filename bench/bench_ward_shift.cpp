// bench-links: game_shell
// A five-minute shift headless: the hero and 40 patients in a ward built from a Lua description,
// every frame a fixed 16 ms tick of the node tree (the level, its task system, every world object)
// and a pass of the animation tree, with the player's part played by the ward's rules. Patients
// arrive one every 4 s for the first 160 s; each needs one or two treatments. Reported: the time
// per simulated frame, the patients who left treated, and the peak resident memory.
#include "bench/support/CoreScript.h"
#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/core/containers/Random.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierRoot.h"
#include "engine/scene/tree/GameTree.h"
#include "game/level/CareLevel.h"
#include "game/level/LevelContext.h"
#include "game/shell/GameClasses.h"
#include "tests/support/TestSceneContext.h"
#include "tests/support/game/WardScenario.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

constexpr int kFrameMs = 16;
constexpr int kShiftMs = 5 * 60 * 1000;
constexpr int kPatients = 40;
constexpr int kArrivalEveryMs = 4000;

using benchsupport::corePath;

// The current scene's animation groups, under one root of the animation tree.
class BenchScene : public Tovan2::iAnimationGroupHost
{
public:
    std::shared_ptr<Tovan2::ModifierGroup> addAnimationGroup(const std::string& name) override
    {
        return root ? root->addGroup(name) : nullptr;
    }
    std::shared_ptr<Tovan2::ModifierRoot> root;
};

void BM_WardShift(benchmark::State& state)
{
    setenv("LARKSPUR_HEADLESS", "1", 1);
    int64_t frames = 0;
    double frameSeconds = 0.0;
    double treated = 0.0;
    for (auto _ : state)
    {
        Tovan2::LuaState host;
        host.doFile(corePath(), 0);
        Tovan2::ObjectFactory factory(&host);
        testsupport::TestSceneContext context;
        context.luaState = &host;
        context.objectFactory = &factory;
        context.random = std::make_shared<Tovan2::Random>(20261213);
        std::shared_ptr<Tovan2::AnimTree> tree = Tovan2::AnimTree::create();
        context.animTree = tree;
        BenchScene scene;
        scene.root = std::make_shared<Tovan2::ModifierRoot>("Ward shift");
        tree->atEnd(scene.root);
        context.currentScene = &scene;
        context.onNodeDestroyed = [&tree](Tovan2::GameNode* node) { tree->clientDestroyed(node); };
        LevelContext levels;
        Tovan2::ScopedService<iCurrentLevel> asContext(&levels);
        Tovan2::ScopedService<iLevelServices> asLevel(&levels);
        Tovan2::ScopedService<iCareLevelServices> asCare(&levels);
        Tovan2::ScopedService<ShiftReferee> asReferee(&levels.referee());
        factory.addFactory("GameNode", Tovan2::GameNode::createFactory());
        factory.addFactory("Sprite", Tovan2::Sprite::createFactory());
        registerGameClasses(factory);

        Tovan2::SmartPtr<Tovan2::GameNode> root(new Tovan2::GameNode("root"));
        host.doString(gametest::wardDescriptionScript());
        host.doString(gametest::wardRulesScript());
        CareLevel* level = gametest::buildWard(factory, root.get(), host.getGlobal("wardDesc"));
        if (!level)
        {
            state.SkipWithError("the ward description makes no care level");
            return;
        }
        // The player's part, compiled once.
        const Tovan2::LuaVar playFrame =
            host.doString("return function() ward.treatNext() ward.sendTreatedPatients() end");
        const auto shiftStart = std::chrono::steady_clock::now();
        for (int elapsed = 0, admitted = 0; elapsed < kShiftMs; elapsed += kFrameMs, ++frames)
        {
            if (admitted < kPatients && elapsed >= admitted * kArrivalEveryMs)
            {
                host.doString(admitted % 3 == 0 ? "ward.admitPatient({'xray', 'plaster'})"
                                                : "ward.admitPatient({'xray'})");
                ++admitted;
            }
            playFrame.call();
            Tovan2::TaskTickUpdate::tickTree(root.get(), kFrameMs);
            levels.referee().refereeFrame(kFrameMs);
            tree->pass(kFrameMs);
            Tovan2::AnimTree::purge(tree);
            Tovan2::GameTree::purgeObsolete(root.get());
        }
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - shiftStart).count();
        treated += host.doString("return ward.treated").toNumber();
        levels.releaseCurrent();
        root = nullptr;
        Tovan2::AnimTree::purge(tree);
    }
    state.counters["us_per_frame"] = frames ? frameSeconds * 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["treated"] = treated / static_cast<double>(state.iterations());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WardShift)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
