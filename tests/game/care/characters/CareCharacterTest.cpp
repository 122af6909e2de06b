// The care character's description, copies, Lua face, shadow and queue spot on walks.
#include "game/care/disease/Disease.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueueSpot.h"
#include "tests/game/care/characters/CareCharactersTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Builds characters from Lua descriptions and checks them from two sides: C++ getters on the
// returned pointer, and Lua expressions on the global published under the name ann. Changes go in
// on one side and are often read back on the other, so a property that works in C++ alone fails
// here. The step tests need addTimedStep before the disease is read, because a step's text counts
// as a due step only once it is registered. The shadow cases run through a parameterised fixture
// derived from this one, one run per animation name.
class CareCharacterTest : public CareCharactersTest
{
};

TEST_F(CareCharacterTest, EveryCharacterOfAShiftIsACareCharacter)
{
    // The plain class name Character must yield the care version; insertStep being a Lua function
    // shows that its script face is there too.
    CareCharacter* made = careCharacter("ann", "", "Character");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(truth("type(ann.insertStep) == 'function'"));
    EXPECT_FLOAT_EQ(made->getFloaterPositionY(), -130.0f);
    EXPECT_EQ(made->getShadowResource(), "CHARACTER_SHADOW");
}

TEST_F(CareCharacterTest, DescriptionGivesDiseaseAndProfile)
{
    // Only XRAY is registered. BED still stays in the disease's list, since the list holds the
    // texts as given, while curStepValue below needs a registered step.
    addTimedStep("XRAY");
    // The age 41.8 is cut to 41, where rounding would give 42. The key characterKind is read back
    // in Lua as profileKind.
    CareCharacter* made =
        careCharacter("ann", "diseaseDesc = {class = 'Disease', steps = {'XRAY', 'BED'}},"
                             " profileName = 'Ann', profileAge = 41.8, characterKind = 'nurse'");
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->getDisease(), nullptr);
    EXPECT_EQ(made->getDisease()->getSteps(), (std::vector<std::string>{"XRAY", "BED"}));
    EXPECT_EQ(made->peekProfile().name, "Ann");
    EXPECT_EQ(made->peekProfile().age, 41);
    EXPECT_EQ(made->peekProfile().kind, "nurse");
    EXPECT_EQ(text("ann.profileName .. '/' .. ann.profileKind .. '/' .. ann.curStepValue"), "Ann/nurse/XRAY");
    EXPECT_TRUE(truth("ann.hasDiseaseStepsLeft"));
    EXPECT_TRUE(truth("ann.disease.currentStep.value == 'XRAY'"));
}

TEST_F(CareCharacterTest, DiseaseDescOfAnotherClassLeavesTheDisease)
{
    CareCharacter* made = careCharacter("ann", "diseaseDesc = {class = 'Disease', steps = {'A'}}");
    ASSERT_NE(made, nullptr);
    std::shared_ptr<Disease> before = made->getDisease();
    // The four values are a class that is no Disease, a class name nobody registered, a table
    // without a class and a plain string.
    for (const char* desc : {"{class = 'Timer'}", "{class = 'NoSuchClass'}", "{steps = {'B'}}", "'Disease'"})
    {
        made->set(run(std::string("return {diseaseDesc = ") + desc + "}"));
        // Compares the pointers, so a disease rebuilt with equal steps would fail as well.
        EXPECT_EQ(made->getDisease(), before) << desc;
    }
}

TEST_F(CareCharacterTest, WithoutADiseaseStepsAreLeftAlone)
{
    CareCharacter* made = careCharacter("ann");
    ASSERT_NE(made, nullptr);
    // All three calls work on the disease or its steps, so they must do nothing when there is none
    // instead of reaching through a null pointer.
    run("ann:insertStep('XRAY'); ann:removeCurrentStep(); ann:createStationOverhead(true)");
    EXPECT_EQ(made->getDisease(), nullptr);
    EXPECT_EQ(made->getOverhead(), nullptr);
    EXPECT_FALSE(truth("ann.hasDiseaseStepsLeft"));
    EXPECT_TRUE(truth("ann.disease == nil"));
    EXPECT_EQ(text("ann.curStepValue"), "");
}

TEST_F(CareCharacterTest, CurStepValueIsEmptyWithoutAKnownDueStep)
{
    addTimedStep("XRAY");
    CareCharacter* made = patientWith("ann", "'XRAY', 'UNKNOWN'");
    ASSERT_NE(made, nullptr);
    struct Case
    {
        // The list has the indices 0 and 1. Index 1 is in range but names an unregistered step, 2
        // is one past the end and -1 lies before the start; these three read as an empty text.
        int step;
        const char* value;
    } cases[] = {{0, "XRAY"}, {1, ""}, {2, ""}, {-1, ""}};
    for (const Case& c : cases)
    {
        made->getDisease()->setStep(c.step);
        EXPECT_EQ(text("ann.curStepValue"), c.value) << c.step;
    }
}

TEST_F(CareCharacterTest, SpecialIsAScriptFlag)
{
    CareCharacter* made = careCharacter("ann");
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(truth("ann.special"));
    run("ann.special = true");
    EXPECT_TRUE(made->isSpecial());
    EXPECT_TRUE(truth("ann.special"));
}

TEST_F(CareCharacterTest, CopyKeepsProfileAndACopyOfTheDiseaseOnly)
{
    // Due from index 1, not the default 0, so the step found in the copy proves that it was
    // carried over.
    CareCharacter* made = patientWith("ann", "'XRAY', 'BED'", 1);
    ASSERT_NE(made, nullptr);
    made->editProfile().name = "Ann";
    made->editProfile().age = 33;
    made->editProfile().hairColor = "red";
    made->setSpecial(true);
    made->startDoubleHeartGauge("ICON_TREAT", 5000);
    made->getIdleTimer().setDuration(777);
    made->updateTreatmentCounter();
    // Makes sure the original has an icon; otherwise the null icon of the copy would prove
    // nothing.
    ASSERT_NE(made->getDoubleHeartIcon(), nullptr);

    // The copy is put in no layer and gets no Lua name, so this smart pointer is what holds it.
    Tovan2::SmartPtr<CareCharacter> copy(new CareCharacter(*made));
    EXPECT_EQ(copy->peekProfile().name, "Ann");
    EXPECT_EQ(copy->peekProfile().age, 33);
    EXPECT_EQ(copy->peekProfile().hairColor, "red");
    ASSERT_NE(copy->getDisease(), nullptr);
    // Another object with the same step and list: a deep copy, not a second reference to one
    // disease.
    EXPECT_NE(copy->getDisease(), made->getDisease());
    EXPECT_EQ(copy->getDisease()->getStep(), 1);
    EXPECT_EQ(copy->getDisease()->getSteps(), made->getDisease()->getSteps());
    EXPECT_FALSE(copy->isSpecial());
    EXPECT_EQ(copy->getDoubleHeartIcon(), nullptr);
    EXPECT_EQ(copy->getDoubleHeartFill(), nullptr);
    EXPECT_EQ(copy->getCounterSprite(), nullptr);
    EXPECT_EQ(copy->getDoubleHeartTimer().getDuration(), 0);
    EXPECT_EQ(copy->getIdleTimer().getDuration(), 0);
    // The copy's disease is its own.
    copy->removeCurrentStep();
    // With a shared disease the removal above would have shortened this list too.
    EXPECT_EQ(made->getDisease()->getSteps().size(), 2u);
    // The copy has no global of its own, so its table is published by hand and the global cleared
    // at the end, before it can keep the table in use.
    copy->getLuaTable().push();
    lua_setglobal(L, "copied");
    EXPECT_EQ(text("copied.profileName"), "Ann");
    run("copied = nil");
}

TEST_F(CareCharacterTest, LeavingDroolingAndGoingToAStationGiveTheQueueSpotUp)
{
    CareCharacter* made = careCharacter("ann");
    ASSERT_NE(made, nullptr);
    struct Case
    {
        // The match is exact and minds the case: Leaving with a capital keeps the spot, as does an
        // empty state.
        const char* state;
        bool releases;
    } cases[] = {{"leavingOnEnter", true},
                 {"leaving", true},
                 {"walking to station", true},
                 {"drool", true},
                 {"walking to queue", false},
                 {"idle", false},
                 {"waiting in queue", false},
                 {"Leaving", false},
                 {"", false}};
    for (const Case& c : cases)
    {
        made->setState(c.state);
        EXPECT_EQ(made->releasesQueueSpotOnWalk(), c.releases) << c.state;
    }
}

TEST_F(CareCharacterTest, SetQueueSpotTakesThePlaceWithoutATask)
{
    Desk* in = desk("inDesk", "{10, 10}, {20, 10}");
    ASSERT_NE(in, nullptr);
    CareCharacter* made = careCharacter("ann");
    ASSERT_NE(made, nullptr);
    // The two points of the desk make one line of two places. These checks guard the indexing
    // below, and both indices count from 0, in Lua as in C++.
    ASSERT_EQ(in->getQueue()->getLines().size(), 1u);
    ASSERT_EQ(in->getQueue()->getLines()[0].size(), 2u);
    run("ann:setQueueSpot(inDesk.queue:getQueuePosition(0, 1))");
    ASSERT_NE(made->getQueueSpot(), nullptr);
    EXPECT_EQ(made->getQueueSpot()->getPosition(), in->getQueue()->getLines()[0][1]);
    EXPECT_EQ(made->getCurrentTask(), nullptr);
    EXPECT_FALSE(system->hasTaskFor(made));
    // Anything that is no queue place is ignored.
    run("ann:setQueueSpot(nil); ann:setQueueSpot({})");
    EXPECT_NE(made->getQueueSpot(), nullptr);
}

struct ShadowCase
{
    // Used twice: after ANN_ as the name of the picture and alone as the animation to play.
    const char* animation;
    bool shown;
};

class CareCharacterShadowTest : public CareCharacterTest, public ::testing::WithParamInterface<ShadowCase>
{
};

TEST_P(CareCharacterShadowTest, ShadowHidesWhileSittingOrLying)
{
    ASSERT_NE(addImage("characters", "CHARACTER_SHADOW", 30, 10), nullptr);
    ASSERT_NE(addImage("characters", "ANN", 20, 40), nullptr);
    ASSERT_NE(addImage("characters", std::string("ANN_") + GetParam().animation, 20, 40), nullptr);
    CareCharacter* made = careCharacter("ann", "baseAnimation = 'ANN'");
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->getShadow(), nullptr);
    EXPECT_EQ(made->getShadow()->getAnchor().type, Tovan2::AnchorPoint::Center);
    EXPECT_EQ(made->getShadow()->getPivot().type, Tovan2::AnchorPoint::Center);
    made->playAnimationByName(GetParam().animation, -1, -1, 100);
    // Without this check a name the character did not take up would leave the shadow visible, and
    // the cases that expect it shown would pass untested.
    ASSERT_EQ(made->getCurrentAnimation(), GetParam().animation);
    EXPECT_EQ(made->getShadow()->isVisible(), GetParam().shown);
}

// The shadow hides for the four exact names and for names starting with SIT_ or LAY_. SITTING
// lacks the underscore, BED_LAY has LAY at the wrong end, and WEIGHING takes no suffix, so these
// keep it.
INSTANTIATE_TEST_SUITE_P(Cases, CareCharacterShadowTest,
                         ::testing::Values(ShadowCase{"SIT", false}, ShadowCase{"LAY", false},
                                           ShadowCase{"WEIGHING", false}, ShadowCase{"MORNING_YOGA", false},
                                           ShadowCase{"LAY_BED", false}, ShadowCase{"SIT_CHAIR", false},
                                           ShadowCase{"SITTING", true}, ShadowCase{"BED_LAY", true},
                                           ShadowCase{"WALK", true}, ShadowCase{"WEIGHING_2", true}));

} // namespace
} // namespace gametest
