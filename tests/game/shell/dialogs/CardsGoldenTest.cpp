// The game's own cards on a 1024 × 768 screen, built from the data folder (script, pictures, fonts
// and English texts), drawn through the Direct3D back end over the software device and held
// against tests/game/shell/dialogs/golden/cards_*.png (LARKSPUR_UPDATE_GOLDEN=1 writes them instead;
// look at them before committing them): the start card at rest with the shift's goal, the results card of a
// passed shift with a new best score after its tally, a hint balloon pointing at a spot, and the unlock
// notice, of no introduction and of each one the ward's shifts make.
#include "engine/render/graphics/Graphics.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/Label.h"
#include "tests/game/shell/dialogs/CardsDataTest.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/SourceFiles.h"

#include <string>

namespace
{

using namespace cardsdata;

class CardsGolden : public CardsDataTest
{
protected:
    void SetUp() override
    {
        CardsDataTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        pictureRenderer = setup.renderer.get();
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = setup.renderer.get();
        context->viewWidth = 1024;
        context->viewHeight = 768;
        loadGameData(setup.renderer.get());
    }

    void TearDown() override
    {
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = nullptr;
        CardsDataTest::TearDown();
    }

    // The scene over a mint floor, held against the golden picture of that name.
    void expectFrame(const std::string& name)
    {
        Tovan2::Graphics& g = *setup.renderer->getMainContext();
        ASSERT_TRUE(g.beginFrame());
        renderscenes::clearTo(g, Tovan2::Color(0.62f, 0.80f, 0.70f));
        renderscenes::drawNodeTree(*scene, g);
        ASSERT_TRUE(g.endFrame());
        setup.renderer->present();
        EXPECT_EQ(
            renderscenes::checkGoldenFile("tests/game/shell/dialogs/golden", name, setup.readBackBuffer()),
            "");
    }

    d3dtest::D3DSetup setup{1024, 768};
};

// The unlock notices need the pictures the ward's introductions name, in the display's, the
// ward's and the characters' sections.
class CardsGoldenWithWard : public CardsGolden
{
protected:
    void SetUp() override
    {
        CardsDataTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        pictureRenderer = setup.renderer.get();
        static_cast<shelltest::ShellContext&>(*context).sceneRenderer = setup.renderer.get();
        context->viewWidth = 1024;
        context->viewHeight = 768;
        loadGameData(
            setup.renderer.get(),
            {"properties/sections_hud.xml", "properties/sections_ward.xml", "properties/characters.xml"},
            {"icons", "objects", "characters"});
    }
};

TEST_F(CardsGolden, TheStartCardAtRest)
{
    // The shift's goal is the current level's target.
    run("level = { targetScore = 24 }");
    auto* card = showDialog<DialogShiftBegin>(DialogShiftBegin::DIALOG_NAME);
    ASSERT_NE(card, nullptr);
    // Map and heading have arrived (650 ms) and do not leave before 2150 ms.
    advance(1200);
    expectFrame("cards_shift_begin");
    // The goal stands on the ward's wall, between the display's top bar (82 pixels) and the ribbon:
    // under the map it stood on the head of the nurse, who starts every shift on the floor below.
    auto* goal = dynamic_cast<Tovan2::Label*>(card->findChild("GOAL", true));
    auto* ribbon = dynamic_cast<Tovan2::Sprite*>(card->findChild("HEAD", true));
    ASSERT_TRUE(goal && ribbon);
    EXPECT_EQ(goal->getText().str(), "Goal: 24 hearts");
    const float goalTop = goal->getScreenY() - goal->getAnchor().y;
    EXPECT_GE(goalTop, 82.0f);
    EXPECT_LE(goalTop + goal->getHeight(), ribbon->getScreenY() - ribbon->getAnchor().y);
}

TEST_F(CardsGolden, TheResultsCardOfAPassedShiftWithANewBestScore)
{
    ShiftResult shift = results(1350, 1200, 1800, true);
    shift.residentKind = "doctor";
    shift.minigameGrade = 1;
    DialogShiftEnd* card = openCard(shift);
    ASSERT_NE(card, nullptr);
    advance(9000);
    ASSERT_EQ(card->getAnimationGroup(), nullptr);
    expectFrame("cards_shift_end_passed");
}

// Room 2's third shift hides a treat: its line, with its icon, closes the tally.
TEST_F(CardsGolden, TheResultsCardOfAShiftWithAHiddenTreat)
{
    run("levelDesc = { brindleObjects = { [4] = { room = 2, shift = 3 } } }");
    ShiftResult shift = results(1350, 1200, 1800, true);
    shift.residentKind = "doctor";
    shift.minigameGrade = 1;
    DialogShiftEnd* card = openCard(shift);
    ASSERT_NE(card, nullptr);
    advance(9000);
    ASSERT_EQ(card->getAnimationGroup(), nullptr);
    Tovan2::GameNode* icon =
        card->getChild(DialogShiftEnd::LABEL_SPECIAL)->findChild(DialogShiftEnd::LINE_ICON, false);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    expectFrame("cards_shift_end_hidden_treat");
}

// A shift without a treat leaves its line empty, and no icon stands beside it.
TEST_F(CardsGolden, TheResultsCardOfAShiftWithoutATreatShowsNoTreatIcon)
{
    run("levelDesc = { brindleObjects = { [4] = { room = 1, shift = 2 } } }");
    DialogShiftEnd* card = openCard(results(1350, 1200, 1800, true));
    ASSERT_NE(card, nullptr);
    Tovan2::GameNode* icon =
        card->getChild(DialogShiftEnd::LABEL_SPECIAL)->findChild(DialogShiftEnd::LINE_ICON, false);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isVisible());
}

TEST_F(CardsGolden, AHintBalloonPointingAtASpot)
{
    auto* hint = dynamic_cast<DialogHint*>(scene->getDialog(DialogHint::DIALOG_NAME));
    ASSERT_NE(hint, nullptr);
    if (Tovan2::Label* header = hint->getTipHeader())
        header->setText(texts["HINT_HEAD"]);
    hint->setText(texts["HINT_2"]);
    hint->placeArrow(300.0f, 200.0f, DialogHint::CORNER_BY_QUARTER);
    scene->addChild(hint);
    hint->show();
    advance(100);
    expectFrame("cards_hint");
}

TEST_F(CardsGolden, TheUnlockNotice)
{
    run("entry = { levelId = 2, imageId = 'CARD_UNLOCK_GIFT', headerId = 'CARD_UNLOCK_HEAD', textId = "
        "'HINT_17' }");
    auto* notice = dynamic_cast<DialogUnlocked*>(scene->getDialog("DIALOG_UNLOCKED"));
    ASSERT_NE(notice, nullptr);
    notice->setUnlock(host->getGlobal("entry"));
    scene->addChild(notice);
    notice->show();
    advance(1000);
    expectFrame("cards_unlocked");
    run("entry = nil");
}

TEST_F(CardsGoldenWithWard, EachIntroductionOfTheShiftsShowsWhatItBrings)
{
    host->doFile(testsupport::sourcePath("data/script/ward/shifts.lua"), 0);
    run("pictured = {}\n"
        "for key, entry in pairs(ward.introductions()) do\n"
        "  if entry.imageId then pictured[#pictured + 1] = key end\n"
        "end\n"
        "table.sort(pictured)\n"
        "picturedKeys = table.concat(pictured, ' ')");
    // Every introduction that comes with a notice has its picture here.
    ASSERT_EQ(host->getGlobal("picturedKeys").asStdString(),
              "doubleHearts goldenHearts guest1 guest2 guest3 guest4 guest5 treatmentCounter");
    // The guests of the later rooms are the first two again: their notices are not drawn twice.
    for (const char* key : {"doubleHearts", "goldenHearts", "treatmentCounter", "guest1", "guest2"})
    {
        SCOPED_TRACE(key);
        run(std::string("entry = ward.introductions().") + key);
        auto* notice = dynamic_cast<DialogUnlocked*>(scene->getDialog("DIALOG_UNLOCKED"));
        ASSERT_NE(notice, nullptr);
        notice->setUnlock(host->getGlobal("entry"));
        auto* picture = dynamic_cast<Tovan2::Sprite*>(notice->findChild("UNLOCK", true));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->getImage(), nullptr);
        EXPECT_EQ(picture->getImage(),
                  Tovan2::findImageByName(host->getGlobal("entry")["imageId"].value().asStdString()));
        scene->addChild(notice);
        notice->show();
        advance(1000);
        expectFrame(std::string("cards_unlocked_") + key);
        scene->removeAllDialogs();
        run("entry = nil");
    }
}

} // namespace
