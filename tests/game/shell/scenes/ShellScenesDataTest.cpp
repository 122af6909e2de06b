// The scenes around the ward as the data folder describes them, on the real game: each scene and
// transition is built with the parts its class needs; the game starts on the splash and a player
// who has come far goes on through the loading scene to the floor plan; the floor plan shows how
// far the player has come, "Play" opens the room the player is in and a shift starts from there;
// the trophy room shows the won trophies and ghosts of the others, and leads back to where it was
// opened from.
#include "engine/app/resources/ResourceManager.h"
#include "engine/render/images/Image.h"
#include "engine/scene/scenes/SceneTransition.h"
#include "engine/scene/scenes/SceneTransitionFadeBlack.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/LevelContext.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/scenes/SceneLoad.h"
#include "game/shell/scenes/SceneSelection.h"
#include "game/shell/scenes/SceneSplash.h"
#include "game/shell/scenes/SceneTrophy.h"
#include "game/world/sprite/SpriteExt.h"
#include "tests/game/shell/scenes/ShellDataGame.h"

#include <string>
#include <vector>

namespace
{

using namespace shellscenes;

// A place in the middle of a component: its screen position and half its size.
struct Spot
{
    float x;
    float y;
};

Spot middleOf(Tovan2::Sprite* sprite)
{
    return {sprite->getScreenX() + sprite->getWidth() * 0.5f,
            sprite->getScreenY() + sprite->getHeight() * 0.5f};
}

class ShellScenesData : public ShellDataTest
{
protected:
    // The scene of that name made and switched to with the default transition, as the game does.
    template <class T> T* enter(const std::string& name)
    {
        scenes().setTransition("defaultTransition");
        Tovan2::Scene* made = scenes().createScene(name, "");
        if (!made)
            return nullptr;
        scenes().setNextScene(made);
        if (!reach(name))
            return nullptr;
        return dynamic_cast<T*>(made);
    }

    template <class T> T* part(Tovan2::GameNode* holder, const std::string& name)
    {
        return holder ? dynamic_cast<T*>(holder->findChild(name, true)) : nullptr;
    }

    void clickOn(Tovan2::Sprite* sprite)
    {
        ASSERT_NE(sprite, nullptr);
        const Spot spot = middleOf(sprite);
        click(spot.x, spot.y);
    }

    // The switch a click has just begun: through a fade to the game scene, which opens directly on
    // its shop and whose way back leads to the room selection or not, as given.
    void expectFadeToTheShop(bool returnsToSelection)
    {
        Tovan2::SceneTransition* fade = scenes().getTransition();
        ASSERT_NE(fade, nullptr) << "a switch without a transition leaves the old scene shown";
        Tovan2::Scene* next = scenes().getNext() ? scenes().getNext() : fade->getTo().get();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getName(), "game");
        EXPECT_TRUE(next->getLuaTable()["directlyToShop"].toBool());
        EXPECT_EQ(next->getLuaTable()["returnToSelection"].toBool(), returnsToSelection);
    }

    // From the room selection, by the mouse: PLAY, then the room details' second shift; the shift
    // once it runs (a minute of frames in), or null with the test failed.
    CareLevel* startSecondShiftByTheMouse()
    {
        auto* selection = enter<SceneSelection>("selection");
        EXPECT_NE(selection, nullptr);
        if (!selection)
            return nullptr;
        clickOn(part<Tovan2::Sprite>(selection, "PLAY"));
        frames(4);
        Tovan2::Dialog* details = selection->findDialog("room_details");
        EXPECT_NE(details, nullptr);
        if (!details)
            return nullptr;
        frames(60);
        clickOn(part<Tovan2::Sprite>(details, "SHIFT_2"));
        EXPECT_TRUE(reach("game"));
        for (int i = 0; i < 600 && !game->getLevelContext().getCurrent(); ++i)
            frames(1);
        auto* shift = dynamic_cast<CareLevel*>(game->getLevelContext().getCurrent());
        EXPECT_NE(shift, nullptr);
        if (shift)
            frames(60);
        return shift;
    }
};

TEST_F(ShellScenesData, EverySceneAndTransitionIsBuiltWithItsParts)
{
    struct Case
    {
        std::string name;
        std::function<bool(Tovan2::Scene*)> isOfClass;
        std::vector<std::string> buttons;
        std::vector<std::string> sprites;
    };
    const std::vector<Case> cases = {
        {"splash",
         [](Tovan2::Scene* s) { return dynamic_cast<SceneSplash*>(s) != nullptr; },
         {},
         {"MAKER_LARK"}},
        {"load",
         [](Tovan2::Scene* s) { return dynamic_cast<SceneLoad*>(s) != nullptr; },
         {},
         {"LOADING_TEXT"}},
        {"game", [](Tovan2::Scene* s) { return dynamic_cast<SceneGame*>(s) != nullptr; }, {}, {}},
        {"selection",
         [](Tovan2::Scene* s) { return dynamic_cast<SceneSelection*>(s) != nullptr; },
         {"PLAY", "ROOM_1", "ROOM_2", "ROOM_3", "ROOM_4", "ROOM_5", "BUTTON_TROPHIES", "BUTTON_PLAYERS",
          "BUTTON_QUIT"},
         {"ROOM_LOCK_5", "ROOM_DONE_1"}},
        {"trophy",
         [](Tovan2::Scene* s) { return dynamic_cast<SceneTrophy*>(s) != nullptr; },
         {"BUTTON_TROPHY_BACK"},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tovan2::Scene* scene = scenes().createScene(c.name, "");
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(c.isOfClass(scene));
        for (const std::string& button : c.buttons)
            EXPECT_NE(part<Tovan2::Button>(scene, button), nullptr) << button;
        for (const std::string& sprite : c.sprites)
            EXPECT_NE(part<Tovan2::Sprite>(scene, sprite), nullptr) << sprite;
        // Every picture the scene names is there: no sprite of it is left without one.
        for (const std::string& sprite : c.sprites)
        {
            auto* found = part<Tovan2::Sprite>(scene, sprite);
            EXPECT_TRUE(found && found->getImage() != nullptr) << sprite;
        }
        scenes().removeScene(scene);
    }
    for (const char* transition : {"defaultTransition", "splashTransition"})
        EXPECT_NE(dynamic_cast<Tovan2::SceneTransitionFadeBlack*>(scenes().setTransition(transition)),
                  nullptr)
            << transition;
    EXPECT_TRUE(lua("trophyDesc.class == 'CareTrophyManager' and #trophyDesc.trophies == 30").toBool());
}

TEST_F(ShellScenesData, EveryParticleEffectOfTheGameLoadsThroughTheProgramsOwnParticleManager)
{
    ASSERT_NE(game->getParticleManager(), nullptr) << "the manifest makes no particle manager";
    for (const char* effect :
         {"GOT_HEART", "GOT_GOLD", "DOUBLE_HEART", "HEART_SCORE", "GOLD_SCORE", "MINIGAME_GOOD"})
        EXPECT_NE(game->getResourceManager()->findResource(effect, "particles"), nullptr) << effect;
}

TEST_F(ShellScenesData, TheRoomDetailsHaveAButtonAndAStarForEachShift)
{
    playerWhoWon("Ann", 1, 1);
    auto* selection = enter<SceneSelection>("selection");
    ASSERT_NE(selection, nullptr);
    Tovan2::Dialog* details = selection->getDialog("room_details");
    ASSERT_NE(dynamic_cast<DialogCare*>(details), nullptr);
    for (int shift = 1; shift <= 5; ++shift)
    {
        EXPECT_NE(part<Tovan2::Button>(details, "SHIFT_" + std::to_string(shift)), nullptr);
        auto* star = part<Tovan2::Sprite>(details, "SHIFT_STAR_" + std::to_string(shift));
        ASSERT_NE(star, nullptr);
        // Open, passed and passed at expert.
        EXPECT_EQ(star->getImage() ? star->getImage()->getFrameCount() : 0, 3);
    }
    for (const char* button : {"BUTTON_CLOSE", "BUTTON_SHOP"})
        EXPECT_NE(part<Tovan2::Button>(details, button), nullptr) << button;
}

TEST_F(ShellScenesData, APlayerWhoHasComeFarGoesFromTheSplashThroughTheLoadingSceneToTheFloorPlan)
{
    playerWhoWon("Ann", 2, 1);
    EXPECT_TRUE(reach("splash", 1000));
    EXPECT_TRUE(reach("load", 30000)) << "now " << currentName();
    EXPECT_TRUE(reach("selection", 30000)) << "now " << currentName();
    // Each scene went when it was left: a later visit builds a fresh one.
    EXPECT_EQ(scenes().getScene("splash"), nullptr);
    EXPECT_EQ(scenes().getScene("load"), nullptr);
}

TEST_F(ShellScenesData, ANewPlayerIsAskedForANameOverTheHospitalAndThenStartsTheFirstShift)
{
    // The name dialog is the menus' own; a plain stand-in under its name serves here.
    luaRun("dialogs.new_player = dialogs.new_player or { class = 'DialogCare' }");
    ASSERT_TRUE(reach("splash", 1000));
    Tovan2::Scene* splash = current();
    ASSERT_TRUE(framesUntil([&] { return splash->findDialog("new_player") != nullptr; }, 20000));
    // The hospital comes up over the black the cards leave, behind the dialog.
    auto* hospital = part<Tovan2::Sprite>(splash, "HOSPITAL");
    ASSERT_NE(hospital, nullptr);
    frames(40);
    EXPECT_FLOAT_EQ(hospital->getAlpha(), 1.0f);
    EXPECT_EQ(hospital->getSibling(), nullptr) << "the hospital is drawn last of the scene's components";

    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 1, 0);
    // What the name dialog tells the scene once it has made the player.
    static_cast<Tovan2::GameNode*>(splash)->onCommand("NEW_PLAYER", nullptr);
    EXPECT_TRUE(reach("game")) << "now " << currentName();
}

// A plain dialog a script opens over the room selection leaves the screen when it is closed, as
// the game's own dialogs do, however the script closes it: its OK clicked by the mouse calls its
// close(), or the scene's closeDialog with the dialog or its name. Its "onClose" is called once,
// and the floor plan takes the clicks again.
TEST_F(ShellScenesData, APlainDialogClosedByItsOkLeavesTheScreen)
{
    struct Closing
    {
        const char* what;
        const char* onOk;
    };
    const Closing rows[] = {
        {"its close()", "self:close()"},
        {"the scene's closeDialog with the dialog", "scene:closeDialog(self)"},
        {"the scene's closeDialog with its name", "scene:closeDialog('note')"},
    };
    playerWhoWon("Ann", 2, 1);
    auto* selection = enter<SceneSelection>("selection");
    ASSERT_NE(selection, nullptr);
    for (const Closing& row : rows)
    {
        SCOPED_TRACE(row.what);
        luaRun(
            std::string("closes = 0\n"
                        "note = scene:createDialog({ class = 'Dialog', name = 'note', x = 400, y = 300,\n"
                        "  width = 200, height = 100, modal = true, components = {\n"
                        "  { class = 'Button', name = 'BUTTON_OK', image = 'BUTTON_SHELL:sceneselection',\n"
                        "    x = 20, y = 20 } },\n"
                        "  onClose = function(self) closes = closes + 1 end,\n"
                        "  handleCommand = function(self, command) if command == 'BUTTON_OK' then ") +
            row.onOk + " end end })\nscene:openDialog(note)");
        Tovan2::Dialog* note = selection->findDialog("note");
        ASSERT_NE(note, nullptr);
        const Tovan2::SmartPtr<Tovan2::Dialog> held(note);
        frames(4);
        clickOn(part<Tovan2::Sprite>(note, "BUTTON_OK"));
        frames(4);
        EXPECT_EQ(luaText("closes"), "1");
        EXPECT_EQ(selection->findDialog("note"), nullptr);
        EXPECT_TRUE(note->isObsolete() || !note->getParent()) << "the closed dialog is still on the screen";
        frames(4);
        EXPECT_EQ(note->getParent(), nullptr) << "the closed dialog is still in the scene";
        luaRun("note = nil");
    }
}

TEST_F(ShellScenesData, TheFloorPlanShowsHowFarThePlayerHasCome)
{
    playerWhoWon("Ann", 2, 2);
    auto* selection = enter<SceneSelection>("selection");
    ASSERT_NE(selection, nullptr);
    struct Door
    {
        int room;
        bool open;
        bool locked;
        bool done;
    };
    for (const Door& door :
         {Door{1, true, false, true}, Door{2, true, false, false}, Door{3, false, true, false},
          Door{4, false, true, false}, Door{5, false, true, false}})
    {
        SCOPED_TRACE(door.room);
        const std::string n = std::to_string(door.room);
        auto* button = part<Tovan2::Button>(selection, "ROOM_" + n);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), door.open);
        EXPECT_EQ(part<Tovan2::Sprite>(selection, "ROOM_LOCK_" + n)->isVisible(), door.locked);
        EXPECT_EQ(part<Tovan2::Sprite>(selection, "ROOM_DONE_" + n)->isVisible(), door.done);
    }
    EXPECT_NE(luaText("scene:getChild('SELECTION_WELCOME').text").find("Ann"), std::string::npos);
}

TEST_F(ShellScenesData, PlayOpensTheRoomThePlayerIsInAndAShiftStartsFromThere)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 2, 2);
    ann->getShiftStats(2, 1).highestHeartScore = 85;
    auto* selection = enter<SceneSelection>("selection");
    ASSERT_NE(selection, nullptr);
    clickOn(part<Tovan2::Sprite>(selection, "PLAY"));
    frames(2);
    Tovan2::Dialog* details = selection->findDialog("room_details");
    ASSERT_NE(details, nullptr);
    // One dialog, even though the button both chooses the room and asks for the details.
    frames(2);
    EXPECT_EQ(luaText("scene:findDialog('room_details'):getChild('DETAILS_TITLE').text"),
              luaText("tovan.getString('ROOM_NAME_2')"));
    for (int shift = 1; shift <= 5; ++shift)
    {
        SCOPED_TRACE(shift);
        const std::string n = std::to_string(shift);
        EXPECT_EQ(part<Tovan2::Button>(details, "SHIFT_" + n)->isEnabled(), shift <= 3);
        EXPECT_EQ(part<Tovan2::Sprite>(details, "SHIFT_STAR_" + n)->getFrame(), shift <= 2 ? 1 : 0);
    }
    EXPECT_EQ(luaText("scene:findDialog('room_details'):getChild('SHIFT_BEST_1').text"),
              luaText("string.format(tovan.getString('SHELL_BEST_HEARTS'), 85)"));

    clickOn(part<Tovan2::Sprite>(details, "SHIFT_3"));
    EXPECT_EQ(ann->getRoomId(), 2);
    EXPECT_EQ(ann->getShiftId(), 3);
    EXPECT_EQ(ann->getLevelFile(), "script/shifts/shift2_3.lua");
    EXPECT_TRUE(reach("game")) << "now " << currentName();
}

TEST_F(ShellScenesData, ALockedRoomCannotBeOpenedAndAnOpenOneShowsItsOwnShifts)
{
    playerWhoWon("Ann", 2, 2);
    auto* selection = enter<SceneSelection>("selection");
    ASSERT_NE(selection, nullptr);
    clickOn(part<Tovan2::Sprite>(selection, "ROOM_4"));
    frames(2);
    EXPECT_EQ(selection->findDialog("room_details"), nullptr);
    clickOn(part<Tovan2::Sprite>(selection, "ROOM_1"));
    Tovan2::Dialog* details = selection->findDialog("room_details");
    ASSERT_NE(details, nullptr);
    // A finished room: every shift may be played again and has its star.
    for (int shift = 1; shift <= 5; ++shift)
    {
        EXPECT_TRUE(part<Tovan2::Button>(details, "SHIFT_" + std::to_string(shift))->isEnabled());
        EXPECT_EQ(part<Tovan2::Sprite>(details, "SHIFT_STAR_" + std::to_string(shift))->getFrame(), 1);
    }
    EXPECT_TRUE(part<Tovan2::Button>(details, "BUTTON_SHOP")->isEnabled());
}

// The star is the expert's mark, as on the results card; a shift passed below expert has a tick.
TEST_F(ShellScenesData, TheRoomDetailsMarkAShiftPassedApartFromOnePassedAtExpert)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 2, 3);
    ann->getShiftStats(2, 1).completedLevel = 2;
    ann->getShiftStats(2, 2).completedLevel = 1;
    ann->getShiftStats(2, 3).completedLevel = 2;
    auto* selection = enter<SceneSelection>("selection");
    ASSERT_NE(selection, nullptr);
    clickOn(part<Tovan2::Sprite>(selection, "ROOM_2"));
    Tovan2::Dialog* details = selection->findDialog("room_details");
    ASSERT_NE(details, nullptr);
    constexpr int OPEN = 0, PASSED = 1, EXPERT = 2;
    const int expected[] = {EXPERT, PASSED, EXPERT, OPEN, OPEN};
    for (int shift = 1; shift <= 5; ++shift)
    {
        SCOPED_TRACE(shift);
        EXPECT_EQ(part<Tovan2::Sprite>(details, "SHIFT_STAR_" + std::to_string(shift))->getFrame(),
                  expected[shift - 1]);
    }
    // The count of expert shifts carries the same star.
    EXPECT_EQ(part<Tovan2::Sprite>(details, "DETAILS_EXPERT_STAR")->getFrame(), EXPERT);
    EXPECT_EQ(luaText("scene:findDialog('room_details'):getChild('DETAILS_EXPERT').text"),
              luaText("string.format(tovan.getString('SHELL_EXPERT_COUNT'), 2, 5)"));
}

TEST_F(ShellScenesData, TheShopOfARoomOpensThroughAFadeAndComesBackToTheRoomDetails)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 2, 2);
    auto* selection = enter<SceneSelection>("selection");
    ASSERT_NE(selection, nullptr);
    clickOn(part<Tovan2::Sprite>(selection, "ROOM_2"));
    Tovan2::Dialog* details = selection->findDialog("room_details");
    ASSERT_NE(details, nullptr);
    frames(60);
    clickOn(part<Tovan2::Sprite>(details, "BUTTON_SHOP"));
    ASSERT_NO_FATAL_FAILURE(expectFadeToTheShop(true));
    // The shop of the room the player is in, after the shift the player is at.
    EXPECT_EQ(ann->getRoomId(), 2);
    EXPECT_EQ(ann->getShiftId(), 3);
    // Once there, the shop's cover slides up off the room.
    ASSERT_TRUE(reach("game"));
    frames(120);
    Tovan2::GameNode* cover = scenes().currentScene()->findChild("TOP", true);
    ASSERT_NE(cover, nullptr);
    EXPECT_LT(cover->getY(), -700.0f);
}

// The shop opened from the room details or from the trophy room: the ward is built only to be
// left for its shop, so nothing of a shift's start runs and the log says what happens.
TEST_F(ShellScenesData, OpeningTheShopAloneBeginsNoShift)
{
    struct Case
    {
        const char* way;
        bool fromTrophies;
    };
    for (const Case c : {Case{"room details", false}, Case{"trophy room", true}})
    {
        SCOPED_TRACE(c.way);
        std::shared_ptr<CarePlayer> ann =
            playerWhoWon(std::string("Ann") + (c.fromTrophies ? "T" : "D"), 2, 2);
        testing::internal::CaptureStderr();
        if (c.fromTrophies)
        {
            // The shop it was opened from had chosen the room's shift.
            ann->setShiftIdAndFile(2, 3);
            scenes().setTransition("defaultTransition");
            Tovan2::Scene* trophies = scenes().createScene("trophy", "");
            ASSERT_NE(trophies, nullptr);
            trophies->getLuaTable()["comingFromAndReturnToShop"] = true;
            scenes().setNextScene(trophies);
            ASSERT_TRUE(reach("trophy"));
            clickOn(part<Tovan2::Sprite>(trophies, "BUTTON_TROPHY_BACK"));
        }
        else
        {
            auto* selection = enter<SceneSelection>("selection");
            ASSERT_NE(selection, nullptr);
            clickOn(part<Tovan2::Sprite>(selection, "ROOM_2"));
            Tovan2::Dialog* details = selection->findDialog("room_details");
            ASSERT_NE(details, nullptr);
            frames(60);
            clickOn(part<Tovan2::Sprite>(details, "BUTTON_SHOP"));
        }
        const bool arrived = reach("game");
        frames(120);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(arrived) << log;
        EXPECT_NE(log.find("Shell: the room's shop opens"), std::string::npos) << log;
        for (const char* shiftStartLine : {"Shell: a shift begins", "Ward: station ", "patients are due"})
            EXPECT_EQ(log.find(shiftStartLine), std::string::npos) << shiftStartLine << "\n" << log;
        auto* shown = dynamic_cast<SceneGame*>(scenes().currentScene());
        ASSERT_NE(shown, nullptr);
        CareLevel* ward = shown->getLevel();
        ASSERT_NE(ward, nullptr);
        EXPECT_LT(ward->flow().getShiftState(), CareLevel::STARTING);
        EXPECT_EQ(ward->sounds().getAmbientSound(), nullptr) << "the ward's sounds play under the shop";
        EXPECT_EQ(scenes().currentScene()->findDialog("DIALOG_SHIFTBEGIN"), nullptr);
    }
}

TEST_F(ShellScenesData, TheShopAfterAShiftSlidesItsCoverOffTheRoom)
{
    playerWhoWon("Ann", 1, 2);
    CareLevel* shift = startSecondShiftByTheMouse();
    ASSERT_NE(shift, nullptr);
    Tovan2::GameNode* indicator = scenes().currentScene()->findChild("SHIFT_INDICATOR", true);
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    shift->flow().exitLevel();
    frames(120);
    Tovan2::GameNode* cover = scenes().currentScene()->findChild("TOP", true);
    ASSERT_NE(cover, nullptr);
    EXPECT_LT(cover->getY(), -700.0f);
    // Nothing of the ward's display stays over the shop.
    EXPECT_FALSE(indicator->isVisible());
}

TEST_F(ShellScenesData, TheTrophyRoomShowsWonTrophiesAndGhostsOfTheOthers)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 1, 2);
    ann->getTrophyManager()->awardTrophy(7, 1);
    auto* trophies = enter<SceneTrophy>("trophy");
    ASSERT_NE(trophies, nullptr);
    CareLevel* room = trophies->getLevel();
    ASSERT_NE(room, nullptr);
    for (int n = 1; n <= 30; ++n)
    {
        SCOPED_TRACE(n);
        auto* trophy = part<SpriteExt>(room, "TROPHY" + std::to_string(n));
        ASSERT_NE(trophy, nullptr);
        EXPECT_TRUE(trophy->getImage() != nullptr);
        // Pointing at a trophy tells what wins it, in words.
        const std::string hint = luaText("tovan.getString('TROPHY" + std::to_string(n) + "_HINT')");
        EXPECT_NE(hint.find(':'), std::string::npos) << hint;
        EXPECT_EQ(trophy->getTooltip().str(), hint);
        if (n == 7)
        {
            EXPECT_FLOAT_EQ(trophy->getAlpha(), 1.0f);
            EXPECT_EQ(trophy->getBaseAnimation(), "TROPHY7");
        }
        else
        {
            EXPECT_FLOAT_EQ(trophy->getAlpha(), 0.4f);
            EXPECT_EQ(trophy->getBaseAnimation(), "TROPHY" + std::to_string(n) + "_GHOST");
        }
    }
    EXPECT_EQ(luaText("scene:getChild('TROPHY_COUNT').text"),
              luaText("string.format(tovan.getString('SHELL_TROPHY_COUNT'), 1, 30)"));
    // The way back leads to the floor plan.
    clickOn(part<Tovan2::Sprite>(trophies, "BUTTON_TROPHY_BACK"));
    EXPECT_TRUE(reach("selection")) << "now " << currentName();
}

TEST_F(ShellScenesData, ARoomTrophyWonAtExpertStandsInItsFinerLook)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 2, 1);
    for (int shift = 1; shift <= 5; ++shift)
        ann->getShiftStats(1, shift).completedLevel = 2;
    ann->getTrophyManager()->awardTrophy(2, 1);
    auto* trophies = enter<SceneTrophy>("trophy");
    ASSERT_NE(trophies, nullptr);
    auto* trophy = part<SpriteExt>(trophies->getLevel(), "TROPHY2");
    ASSERT_NE(trophy, nullptr);
    EXPECT_EQ(trophy->getBaseAnimation(), "TROPHY2_2");
    EXPECT_FLOAT_EQ(trophy->getAlpha(), 1.0f);
}

// The trophy room's way back leads to the shop it was opened from: the room's own shop (its done
// leads to the room details) or the shop after a shift (its done leads on to the next shift).
TEST_F(ShellScenesData, TheTrophyRoomOpenedFromTheShopLeadsBackToTheShop)
{
    for (const bool roomsOwnShop : {true, false})
    {
        SCOPED_TRACE(roomsOwnShop ? "the room's own shop" : "the shop after a shift");
        std::shared_ptr<CarePlayer> ann = playerWhoWon(roomsOwnShop ? "Ann" : "Bea", 1, 3);
        ann->setShiftIdAndFile(1, 2);
        scenes().setTransition("defaultTransition");
        Tovan2::Scene* made = scenes().createScene("trophy", "");
        ASSERT_NE(made, nullptr);
        made->getLuaTable()["comingFromAndReturnToShop"] = true;
        made->getLuaTable()["shopReturnsToSelection"] = roomsOwnShop;
        scenes().setNextScene(made);
        ASSERT_TRUE(reach("trophy"));
        clickOn(part<Tovan2::Sprite>(made, "BUTTON_TROPHY_BACK"));
        ASSERT_NO_FATAL_FAILURE(expectFadeToTheShop(roomsOwnShop));
        ASSERT_TRUE(reach("game"));
        frames(60);
    }
}

// A player after a shift: the shop, its trophies button, the trophy room's back, the shop again
// and its done: the next shift begins, as the shop's done would have led before the trophy room.
TEST_F(ShellScenesData, FromTheShopAfterAShiftTheTrophyRoomLeadsOnToTheNextShift)
{
    std::shared_ptr<CarePlayer> ann = playerWhoWon("Ann", 1, 2);
    CareLevel* shift = startSecondShiftByTheMouse();
    ASSERT_NE(shift, nullptr);
    shift->flow().exitLevel();
    frames(120);
    // The shop's hint for a first visit, closed by its OK as a player does.
    for (int i = 0; i < 3; ++i)
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& open : scenes().currentScene()->getDialogs())
            if (auto* hint = dynamic_cast<DialogHint*>(open.get()))
            {
                clickOn(hint->getOkButton());
                frames(60);
                break;
            }
    clickOn(part<Tovan2::Sprite>(scenes().currentScene(), "BUTTON_TROPHIES"));
    ASSERT_TRUE(reach("trophy"));
    frames(30);
    clickOn(part<Tovan2::Sprite>(scenes().currentScene(), "BUTTON_TROPHY_BACK"));
    ASSERT_TRUE(reach("game"));
    frames(120);
    EXPECT_EQ(ann->getShiftId(), 2) << "the shop stands after the shift just played";
    testing::internal::CaptureStderr();
    clickOn(part<Tovan2::Sprite>(scenes().currentScene(), "BUTTON_DONE"));
    frames(120);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(scenes().currentScene()->getName(), "game") << "the done left for " << log;
    EXPECT_EQ(ann->getShiftId(), 3) << log;
    auto* shown = dynamic_cast<SceneGame*>(scenes().currentScene());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->getLevel(), nullptr);
    EXPECT_EQ(shown->getLevel()->flow().getShopLevel(), nullptr) << "the shop stands still";
    EXPECT_NE(log.find("patients are due"), std::string::npos) << "no shift began\n" << log;
}

} // namespace
