#pragma once
// Fixture of the shift's tests: the level fixture with the care and progress classes, a scene
// manager whose current scene records the commands it is sent, stand-ins for the screens that
// follow a shift (results card, unlock notice, shop), a current player profile answered by the
// real player progress, a player manager that counts its saves, a play-session recorder when a
// test installs one, and a ward description whose clock runs at the normal speed.
#include "engine/app/metrics/BetaMetrics.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/care/CareClasses.h"
#include "game/care/characters/Patient.h"
#include "game/level/CareLevel.h"
#include "game/level/shift/ShiftScreens.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/ProgressClasses.h"
#include "game/progress/player/CarePlayer.h"
#include "tests/game/progress/player/ProfileTest.h"
#include "tests/support/game/InstalledProfiles.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/TestCareProgress.h"

#include <memory>
#include <string>
#include <vector>

namespace gametest
{

// The results card: it keeps what it is handed.
class TestShiftEndCard : public Tovan2::Dialog, public iShiftEndDialog
{
public:
    TestShiftEndCard() : Tovan2::Dialog(nullptr) {}
    void setResults(const ShiftResult& result) override { results.push_back(result); }

    std::vector<ShiftResult> results;
};

// The unlock notice: it keeps the introduction it announces.
class TestUnlockNotice : public Tovan2::Dialog, public iUnlockNotice
{
public:
    TestUnlockNotice() : Tovan2::Dialog(nullptr) {}
    void setUnlock(const Tovan2::LuaVar& entry) override { introduction = entry; }

    Tovan2::LuaVar introduction;
};

class TestShop : public Tovan2::GameNode, public iShopScreen
{
public:
    void setDoneCommand(const std::string& command) override { doneCommand = command; }

    std::string doneCommand;
};

// The shop's layer: it builds a stand-in shop and counts the builds.
class TestShopBuilder : public iShopBuilder
{
public:
    TestShopBuilder() : m_installed(this) {}
    Tovan2::SmartPtr<Tovan2::GameNode> buildShop(const Tovan2::LuaVar& /*levelDescription*/) override
    {
        ++builds;
        return Tovan2::SmartPtr<Tovan2::GameNode>(new TestShop());
    }

    int builds = 0;

private:
    Tovan2::ScopedService<iShopBuilder> m_installed;
};

// The game scene as far as the shift sees it: it records the commands the level sends it.
class CommandScene : public Tovan2::Scene
{
public:
    explicit CommandScene(Tovan2::SceneManager* manager) : Tovan2::Scene(manager) {}
    void onCommand(const std::string& command, Tovan2::GameNode* sender) override
    {
        commands.push_back(command);
        senders.push_back(sender);
    }

    std::vector<std::string> commands;
    std::vector<Tovan2::GameNode*> senders;
};

class ShiftTest : public LevelTest
{
protected:
    static constexpr int kFrame = 50;

    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        LevelTest::registerClasses(objectFactory);
        registerCareClasses(objectFactory);
        registerProgressClasses(objectFactory);
        objectFactory.addFactory("Dialog", Tovan2::Dialog::createFactory(nullptr));
        objectFactory.addFactory("TestShiftEndCard",
                                 std::make_shared<Tovan2::NodeFactory<TestShiftEndCard>>());
        objectFactory.addFactory("TestUnlockNotice",
                                 std::make_shared<Tovan2::NodeFactory<TestUnlockNotice>>());
    }

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        LevelTest::registerLuaClasses(luaState);
        Patient::registerLuaClass(luaState);
        Tovan2::Scene::registerLuaClass(luaState);
    }

    void SetUp() override
    {
        LevelTest::SetUp();
        // The level asks the real player progress, over the player manager's current profile.
        player.reset();
        playerQueries = std::make_unique<Tovan2::ScopedService<iPlayerQueries>>(&progressAnswers);
        players = std::make_unique<progresstest::CountingPlayerManager>();
        installedPlayers = std::make_unique<gametest::InstalledProfiles>(players.get());
        care = std::make_unique<TestCareProgress>();
        hints = std::make_unique<TestHintServices>();
        scenes = std::make_unique<Tovan2::SceneManager>();
        context->sceneManager = scenes.get();
        scene = Tovan2::SmartPtr<CommandScene>(new CommandScene(scenes.get()));
        scenes->registerScene(scene.get(), "game");
        scenes->gotoScene("game");
        scenes->update(0);
        run(R"(
            trophyDesc = { class = "CareTrophyManager", trophies = {} }
            for n = 1, 30 do trophyDesc.trophies[n] = { "TROPHY" .. n, {} } end
            dialogs = {
                DIALOG_SHIFTBEGIN = { class = "Dialog" },
                DIALOG_SHIFTEND = { class = "TestShiftEndCard" },
                DIALOG_UNLOCKED = { class = "TestUnlockNotice" },
            }
        )");
        profile = addProfile("ann", 2, 3);
    }

    void TearDown() override
    {
        levels->context.releaseCurrent();
        step(0);
        run("player = nil; level = nil");
        scene->removeAllDialogs();
        context->sceneManager = nullptr;
        scene = nullptr;
        scenes.reset();
        hints.reset();
        care.reset();
        profile.reset();
        installedPlayers.reset();
        players.reset();
        playerQueries.reset();
        LevelTest::TearDown();
    }

    // A profile made current, playing the room and shift; its saves so far forgotten.
    std::shared_ptr<CarePlayer> addProfile(const std::string& name, int room, int shift)
    {
        auto made = std::make_shared<CarePlayer>(Tovan2::UTF8String(name));
        players->addPlayer(made);
        players->selectPlayer(name);
        made->setShiftIdAndFile(room, shift);
        players->saves = 0;
        return made;
    }

    // The ward's description with the fields given (Lua table fields, comma separated): a clock at
    // the normal speed that ends the shift after the close delay, and targets of 10 and 20.
    static std::string wardDescription(const std::string& fields = "", int closeDelayMs = 2000)
    {
        return "{class = 'CareLevel', name = 'ward', levelId = 23, targetScore = 10, expertScore = 20, "
               "values = {closeDelay = " +
               std::to_string(closeDelayMs) +
               "}, difficultySettings = {{timeSpeedMultiplier = 1}, {timeSpeedMultiplier = 1}, "
               "{timeSpeedMultiplier = 1}}, " +
               fields + "}";
    }

    // A shift's level made from the description, current, below the root.
    CareLevel* makeShift(const std::string& description)
    {
        auto* made = create<CareLevel>(description);
        if (made)
            root->addChild(made);
        return made;
    }

    // The level's shift running: started, its begin card over.
    CareLevel* runningShift(const std::string& description)
    {
        CareLevel* made = makeShift(description);
        if (!made)
            return nullptr;
        made->flow().startGame(run("return {}"));
        made->flow().shiftStartEnd();
        return made;
    }

    // A patient in the level's game layer.
    Patient* addPatient(CareLevel* level, const std::string& name, bool special = false)
    {
        auto* patient = dynamic_cast<Patient*>(
            level->add(run("return {class = 'Patient', name = '" + name + "', x = 100, y = 100}")));
        if (patient)
            patient->setSpecial(special);
        return patient;
    }

    // Frames of kFrame ms until the condition holds; false when it does not within the limit.
    template <class Condition> bool stepUntil(const Condition& condition, int limitMs)
    {
        for (int elapsed = 0; elapsed <= limitMs; elapsed += kFrame)
        {
            if (condition())
                return true;
            playerMoves();
            step(kFrame);
        }
        return condition();
    }

    // What the tests' player does in a frame besides the test's own condition (playing an open
    // minigame, say); nothing here.
    virtual void playerMoves() {}

    template <class T> T* openDialog(const std::string& name) const
    {
        return dynamic_cast<T*>(scene->findDialog(name));
    }

    PlayerProgress progressAnswers;
    std::unique_ptr<Tovan2::ScopedService<iPlayerQueries>> playerQueries;
    std::unique_ptr<progresstest::CountingPlayerManager> players;
    std::unique_ptr<gametest::InstalledProfiles> installedPlayers;
    std::unique_ptr<TestCareProgress> care;
    std::unique_ptr<TestHintServices> hints;
    std::unique_ptr<Tovan2::SceneManager> scenes;
    Tovan2::SmartPtr<CommandScene> scene;
    std::shared_ptr<CarePlayer> profile;
};

// A play-session recorder for the length of a test.
struct InstalledRecorder
{
    Tovan2::BetaMetrics recorder;
    Tovan2::ScopedService<Tovan2::iPlayRecorder> installed{&recorder};
};

} // namespace gametest
