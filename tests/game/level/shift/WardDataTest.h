#pragma once
// Fixture of the tests that play the game's own ward: the shift fixture with the data folder's
// pictures (the characters' and the ward's sections, and the icons when the data folder has them)
// loaded for the level, the data folder's scripts run as the game runs them (script/Main.lua, then
// script/Scenes.lua, which includes the ward's rules), and a shift script's "levelDesc" built into
// a level the way the game scene builds it. Everything the scripts log is kept, so that a test can
// hold the ward's own scripts free of errors.
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/WidgetClasses.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/MiniGameClasses.h"
#include "game/minigames/bandaid/Bandaid.h"
#include "game/minigames/bloodpressure/BloodPressure.h"
#include "game/minigames/chart/Chart.h"
#include "game/minigames/germmatch/GermMatch.h"
#include "game/minigames/laser/Laser.h"
#include "game/minigames/placehair/PlaceHair.h"
#include "game/minigames/removal/Removal.h"
#include "game/minigames/sorespot/SoreSpot.h"
#include "game/minigames/ultrasound/UltraSound.h"
#include "game/minigames/xray/XRay.h"
#include "game/minigames/yoga/Yoga.h"
#include "game/progress/context/ProgressLevelServices.h"
#include "game/shell/dialogs/BalloonDialog.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/world/effects/NodeEffects.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/tasks/TaskSystem.h"
#include "tests/game/level/shift/ShiftTest.h"
#include "tests/game/level/shift/WardPictures.h"
#include "tests/game/minigames/bandaid/BandaidPlayer.h"
#include "tests/game/minigames/bloodpressure/BloodPressurePlayer.h"
#include "tests/game/minigames/chart/ChartPlayer.h"
#include "tests/game/minigames/germmatch/GermMatchPlayer.h"
#include "tests/game/minigames/laser/LaserPlayer.h"
#include "tests/game/minigames/placehair/PlaceHairPlayer.h"
#include "tests/game/minigames/removal/RemovalPlayer.h"
#include "tests/game/minigames/sorespot/SoreSpotPlayer.h"
#include "tests/game/minigames/ultrasound/UltraSoundPlayer.h"
#include "tests/game/minigames/xray/XRayPlayer.h"
#include "tests/game/minigames/yoga/YogaPlayer.h"
#include "tests/support/game/DataSections.h"
#include "tests/support/game/TestShellServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gametest
{

// The shell stand-in with the game's dialog animations, so that a minigame opens as in the game
// (its play starts when its show animation ends), and with its pops, so that a popped-out mark
// (the double heart's bonus icon in the top layer) goes as in the game.
class AnimatingShell : public TestShellServices
{
public:
    void animateDialogShow(Tovan2::Dialog* dialog) override
    {
        if (auto* gameDialog = dynamic_cast<DialogCare*>(dialog))
            DialogCare::animateShow(gameDialog);
    }

    void popNode(Tovan2::GameNode* node, int delayMs, bool popOut, bool popIn) override
    {
        TestShellServices::popNode(node, delayMs, popOut, popIn);
        ::popNode(node, delayMs, popOut, popIn, false);
    }
};

class WardDataTest : public ShiftTest
{
protected:
    // The story moments' speech balloons, with their message labels, the engine's widgets (buttons,
    // sliders ...) and the minigames the treatments open, registered as the game registers them.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        ShiftTest::registerClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
        Tovan2::registerWidgetClasses(objectFactory);
        objectFactory.addFactory(BalloonDialog::LUA_CLASS, BalloonDialog::createFactory());
        registerGameClasses(objectFactory, miniGameClassEntries());
    }

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        ShiftTest::registerLuaClasses(luaState);
        // As in the game: scripts reach the animations through "tovan" and "anim".
        Tovan2::AnimTree::registerLuaClass(luaState);
        BalloonDialog::registerLuaClass(luaState);
        Bandaid::registerLuaClass(luaState);
        BloodPressure::registerLuaClass(luaState);
        Chart::registerLuaClass(luaState);
        GermMatch::registerLuaClass(luaState);
        Laser::registerLuaClass(luaState);
        PlaceHair::registerLuaClass(luaState);
        UltraSound::registerLuaClass(luaState);
        Yoga::registerLuaClass(luaState);
        Removal::registerLuaClass(luaState);
        XRay::registerLuaClass(luaState);
        SoreSpot::registerLuaClass(luaState);
    }

    // The player plays a minigame the ward opens, a move a frame, as long as the test wants.
    void playerMoves() override
    {
        if (!playsMiniGames || ++miniGameFrame % miniGameFramesPerMove != 0)
            return;
        for (Tovan2::GameNode* child = root->firstChild(); child; child = child->getSibling())
            if (auto* shift = dynamic_cast<CareLevel*>(child); shift && !shift->isObsolete())
                playOpenMiniGames(shift->layers().getLayer(Level::MINI_GAME_LAYER));
    }

    // One move of each quick player whose minigame is open in the layer.
    static void playOpenMiniGames(Tovan2::GameNode* layer)
    {
        if (Bandaid* game = bandaidtest::openBandaid(layer))
            bandaidtest::playMove(*game);
        if (BloodPressure* game = bloodpressuretest::openBloodPressure(layer))
            bloodpressuretest::playMove(*game);
        if (Chart* game = charttest::openChart(layer))
            charttest::playMove(*game);
        if (GermMatch* game = germmatchtest::openGermMatch(layer))
            germmatchtest::playMove(*game);
        if (Laser* game = lasertest::openLaser(layer))
            lasertest::playMove(*game);
        if (PlaceHair* game = placehairtest::openPlaceHair(layer))
            placehairtest::playMove(*game);
        if (UltraSound* game = ultrasoundtest::openUltraSound(layer))
            ultrasoundtest::playMove(*game);
        if (Yoga* game = yogatest::openYoga(layer))
            yogatest::playMove(*game);
        if (Removal* game = removaltest::openRemoval(layer))
            removaltest::playMove(*game);
        if (XRay* game = xraytest::openXRay(layer))
            xraytest::playMove(*game);
        if (SoreSpot* game = sorespottest::openSoreSpot(layer))
            sorespottest::playMove(*game);
    }

    void SetUp() override
    {
        ShiftTest::SetUp();
        if (HasFatalFailure())
            return;
        // As in the game, the profile asks the current level whether an upgrade starts unbought:
        // furniture the player has not bought is neither built nor counted.
        progressLevel = std::make_unique<Tovan2::ScopedService<iProgressLevelServices>>(&levels->context);
        testing::internal::CaptureStderr();
        capturing = true;
        // The data folder's scripts and pictures, reached from the test's own folder as the game
        // reaches them from its data folder.
        linkDataFolder(folder.path(), {"images", "properties", "script", "engine"});
        loadPictures(pictureRenderer());
        runGameScripts();
        // The player of these tests starts the walk-in clinic.
        profile = addProfile("nina", 1, 1);
    }

    void TearDown() override
    {
        stopCapture();
        art.reset();
        progressLevel.reset();
        ShiftTest::TearDown();
    }

    // The renderer that makes the pictures' textures; golden frames give their own.
    virtual Tovan2::Renderer* pictureRenderer() { return &drawing.renderer; }

    // Every section of the ward's pictures, loaded and listed in the fixture's resources (the
    // level indexes what they hold when it is made). On the fixture's own null renderer they are
    // the program's shared pictures, loaded once; a renderer of a test's own gets its own.
    void loadPictures(Tovan2::Renderer* renderer)
    {
        // Masks too: the laser game traces its marks along their order maps, the hair planting game
        // reads its head masks, the yoga game's limbs take their clicks by them, the removal maze
        // reads its maze's mask.
        addDataResourceKinds(*factory, renderer, DataKinds{false, true});
        art = std::make_unique<DataSections>(host.get(), factory.get());
        art->read({"properties/characters.xml", "properties/sections_ward.xml", "properties/sections_hud.xml",
                   "properties/sections_minigames.xml"});
        if (renderer == &drawing.renderer)
        {
            std::string error;
            const WardPictures* shared = WardPictures::shared(error);
            ASSERT_NE(shared, nullptr) << error;
            for (const char* name : WardPictures::SECTIONS)
                DataSections::handOn(shared->section(name), resources, level);
            return;
        }
        for (const char* name : WardPictures::SECTIONS)
        {
            Tovan2::ResourceSectionPtr section = art->section(name);
            if (!section)
                continue;
            ASSERT_TRUE(art->load(name, 2000)) << name;
            DataSections::handOn(section, resources, level);
        }
    }

    // Main.lua and Scenes.lua as the game's start runs them; what the scripts log is kept.
    void runGameScripts()
    {
        host->doFile("script/Main.lua", 1);
        run("scriptLog = {}\n"
            "function logLine(text) scriptLog[#scriptLog + 1] = text; io.stderr:write(text .. '\\n') end");
        host->doFile("script/Scenes.lua", 1);
        // The cards of the shift are the fixture's stand-ins, whatever the data folder describes.
        run(R"(
            dialogs.DIALOG_SHIFTBEGIN = { class = "Dialog" }
            dialogs.DIALOG_SHIFTEND = { class = "TestShiftEndCard" }
            dialogs.DIALOG_UNLOCKED = { class = "TestUnlockNotice" }
        )");
    }

    // The shift script's level, built as the game scene builds it: the script leaves "levelDesc",
    // the level is made from it and becomes the first child under the root, with no heads-up display
    // (buildShiftWithDisplay builds the shipped one).
    // The edit, when given, is Lua run on "levelDesc" before the level is made.
    CareLevel* buildShift(const std::string& script, const std::string& edit = std::string())
    {
        run("levelDesc = nil; hudDesc = nil");
        host->doFile(script, 0);
        if (!edit.empty())
            run(edit);
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(run("return levelDesc"));
        auto* shift = dynamic_cast<CareLevel*>(made.get());
        if (!shift)
            return nullptr;
        root->addChild(shift);
        return shift;
    }

    // The shipped script of the room's shift, which the current profile is set to play.
    std::string roomShiftScript(int room, int shift)
    {
        profile->setShiftIdAndFile(room, shift);
        return "script/shifts/shift" + std::to_string(room) + "_" + std::to_string(shift) + ".lua";
    }

    // As buildShift, with the shipped heads-up display and story bar built and shown, as the game's
    // ward has them.
    CareLevel* buildShiftWithDisplay(const std::string& script, const std::string& edit = std::string())
    {
        run("include('script/ward/hud.lua')");
        scene->getLuaTable()["gui"] = run("return hudDesc");
        return buildShift(script, edit + "\nlevelDesc.hideGUI = false");
    }

    // A click where nothing of the ward is, as a running story moment hears it: the next line.
    void clickStory(CareLevel* shift)
    {
        if (TaskSystem* tasks = shift->tasks().getTaskSystem())
            tasks->offerClick();
    }

    // A story that opens the shift is clicked through, line by line, until the shift starts.
    void clickThroughOpeningStory(CareLevel* shift)
    {
        if (shift->flow().getShiftState() != CareLevel::NOT_STARTED || !truth("level.storyLines ~= nil"))
            return;
        int frames = 0;
        stepUntil(
            [&]
            {
                if (shift->story().isInStoryMode() && ++frames % 10 == 0)
                    clickStory(shift);
                return shift->flow().getShiftState() != CareLevel::NOT_STARTED;
            },
            30000);
    }

    // Defines the Lua function "turn": the first waiting patient whose station can take it now is
    // picked and sent there, by the rules' own click handlers.
    void defineQuickPlayer()
    {
        run(R"(
            function turn()
                for _, patient in ipairs(level.patients) do
                    if ward.canPick(patient) then
                        local station = level:getObject(patient.curStepValue)
                        if station and not station.workOrdered and station:canPlace(patient) then
                            level:onClick(patient)
                            station:onClick()
                            return
                        end
                    end
                end
            end
        )");
    }

    // The shift's begin card is over (after the story that may open it): the shift runs.
    void endBeginCard(CareLevel* shift)
    {
        clickThroughOpeningStory(shift);
        scene->removeAllDialogs();
        shift->flow().shiftStartEnd();
    }

    // The log so far (the engine's lines and the scripts'), kept for later checks.
    std::string takeLog()
    {
        if (capturing)
        {
            log += testing::internal::GetCapturedStderr();
            testing::internal::CaptureStderr();
        }
        return log;
    }

    void stopCapture()
    {
        if (!capturing)
            return;
        log += testing::internal::GetCapturedStderr();
        capturing = false;
    }

    // The lines of the log that report a failure inside the ward's own scripts.
    std::vector<std::string> wardScriptErrors()
    {
        std::vector<std::string> found;
        const std::string text = takeLog();
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            // A count of reports from a place follows a first report of its own, written whole: the
            // count says nothing more (the fixture's missing fonts are met inside the scripts' calls).
            const bool counted = line.find("of a script from here, not written") != std::string::npos;
            const bool ours = !counted && (line.find("script/ward/") != std::string::npos ||
                                           line.find("script/shifts/") != std::string::npos);
            if (ours)
                found.push_back(line);
            start = end + 1;
        }
        return found;
    }

    // The world sprites under the node whose base animation found no picture in the section they
    // play from: their names. Sprites of sections the data folder does not describe (yet) are
    // not looked at.
    void collectUnshown(Tovan2::GameNode* node, std::vector<std::string>& unshown)
    {
        for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
        {
            if (child->isObsolete())
                continue;
            auto* sprite = dynamic_cast<SpriteExt*>(child);
            if (sprite && !sprite->getBaseAnimation().empty() &&
                resources.getSection(sprite->getDefaultSection()) &&
                (sprite->getCurrentImageName().empty() || !sprite->getImage()))
                unshown.push_back(child->getName() + " (" + sprite->getBaseAnimation() + ")");
            collectUnshown(child, unshown);
        }
    }

    std::unique_ptr<DataSections> art;
    std::unique_ptr<Tovan2::ScopedService<iProgressLevelServices>> progressLevel;
    bool playsMiniGames = true;
    // A slower player makes a minigame move only every so many frames.
    int miniGameFramesPerMove = 1;
    int miniGameFrame = 0;
    AnimatingShell dialogShell;
    std::string log;
    bool capturing = false;
};

} // namespace gametest
