/*
 * Checks how a disease turns a list of treatment names and an index into the step that is due. The
 * due name is looked up among the steps a test has registered, and for a step done at a station
 * the level's node of that name is found as well. A test therefore registers the steps it wants
 * found before it asks for them. Edits of the list, the hearts its treatments are worth, copies
 * and the scripts' view are checked on top of that lookup.
 */
#include "game/care/disease/Disease.h"
#include "game/care/disease/Step.h"
#include "tests/support/game/CareTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

class DiseaseTest : public CareTest
{
protected:
    // A node of the level named after a treatment, standing for its station.
    void stationNode(const std::string& name) { gameLayer->addChild(keep(new Tovan2::GameNode(name))); }
};

TEST_F(DiseaseTest, StepsKeepOnlyTheStringsInOrder)
{
    // Only B is registered. The index counts the filtered list: entry 1 of the description,
    // counted from 0, is the number 7, but once the values that are not strings are dropped index
    // 1 is B.
    addTimedStep("B");
    std::shared_ptr<Disease> made = disease("{class = 'Disease', steps = {'A', 7, 'B', {}, true}, step = 1}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getSteps(), (std::vector<std::string>{"A", "B"}));
    ASSERT_NE(made->currentStep(), nullptr);
    EXPECT_EQ(made->currentStep()->getValue(), "B");
}

TEST_F(DiseaseTest, SetAppendsToTheList)
{
    std::shared_ptr<Disease> made = disease("{class = 'Disease', steps = {'A'}}");
    ASSERT_NE(made, nullptr);
    // A second set puts its names behind those already there. The string '2' is not taken as a
    // number, so the index stays 0.
    made->set(run("return {steps = {'B', 'C'}, step = '2'}"));
    EXPECT_EQ(made->getSteps(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(made->getStep(), 0);
    // A steps value that is not a table adds nothing, and a fractional index is cut to a whole
    // one: 2.7 becomes 2.
    made->set(run("return {steps = 'D', step = 2.7}"));
    EXPECT_EQ(made->getSteps().size(), 3u);
    EXPECT_EQ(made->getStep(), 2);
}

TEST_F(DiseaseTest, NoCurrentStepOutsideTheListOrForAnUnknownId)
{
    addTimedStep("A");
    std::shared_ptr<Disease> made = disease("{class = 'Disease', steps = {'A', 'UNKNOWN'}}");
    ASSERT_NE(made, nullptr);
    stationNode("A");
    stationNode("UNKNOWN");
    // The list has two entries, so −1, 2 and 5 lie outside it. Index 1 lies inside, but UNKNOWN
    // was never registered as a step, and its node in the level does not make up for that.
    for (int index : {-1, 1, 2, 5})
    {
        made->setStep(index);
        EXPECT_EQ(made->currentStep(), nullptr) << index;
        EXPECT_EQ(made->getCurrentStepNode(), nullptr) << index;
        EXPECT_TRUE(made->getCurrentStepStations().empty()) << index;
    }
    made->setStep(0);
    EXPECT_NE(made->currentStep(), nullptr);
    EXPECT_EQ(made->getCurrentStepNode(), gameLayer->findChild("A", false));
}

TEST_F(DiseaseTest, StepNodeOnlyForStationSteps)
{
    // The step is found by its name, yet its type sends the patient elsewhere, so the node called
    // GARDEN must not be returned although the name matches.
    addStep("{class = 'Step', type = 'walk', value = 'GARDEN'}");
    stationNode("GARDEN");
    std::shared_ptr<Disease> made = disease("{class = 'Disease', steps = {'GARDEN'}}");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->currentStep(), nullptr);
    EXPECT_EQ(made->getCurrentStepNode(), nullptr);
}

struct HeartsCase
{
    const char* name;
    std::vector<std::string> steps;
    int hearts;
};

class DiseaseHeartsTest : public DiseaseTest, public ::testing::WithParamInterface<HeartsCase>
{
};

TEST_P(DiseaseHeartsTest, TreatmentHeartsCountStationsThatExist)
{
    // Timed steps T1 … T5, the minigame step GAME, a step elsewhere WALK, a step without its
    // station NOWHERE; every station but NOWHERE's stands in the level.
    for (const char* value : {"T1", "T2", "T3", "T4", "T5", "NOWHERE"})
        addTimedStep(value);
    addStep("{class = 'Step', value = 'GAME', miniGame = 'Pills'}");
    addStep("{class = 'Step', value = 'WALK', type = 'walk'}");
    for (const char* value : {"T1", "T2", "T3", "T4", "T5", "GAME", "WALK"})
        stationNode(value);
    auto made = std::make_shared<Disease>();
    // An insert goes in at the index, so moving the index on each time keeps the ids in the case's
    // order. The index ends behind the last entry, and the hearts must still count the whole list.
    for (const std::string& id : GetParam().steps)
        made->insertStep(id), made->setStep(made->getStep() + 1);
    EXPECT_EQ(made->getTreatmentHearts(), GetParam().hearts);
}

// A timed step is worth one heart and a minigame step two, with four as the limit: T1, T2 and GAME
// give 1 + 1 + 2 = 4, five timed steps give 4 instead of 5, three games 4 instead of 6. Steps
// elsewhere, without a station node or without a registered step give nothing.
INSTANTIATE_TEST_SUITE_P(Cases, DiseaseHeartsTest,
                         ::testing::Values(HeartsCase{"none", {}, 0},
                                           HeartsCase{"timed_timed_game", {"T1", "T2", "GAME"}, 4},
                                           HeartsCase{"five_timed", {"T1", "T2", "T3", "T4", "T5"}, 4},
                                           HeartsCase{"two_games", {"GAME", "GAME", "GAME"}, 4},
                                           HeartsCase{"elsewhere", {"WALK", "T1"}, 1},
                                           HeartsCase{"no_station", {"NOWHERE", "GAME"}, 2},
                                           HeartsCase{"unknown_id", {"MISSING", "T1", "T2"}, 2}),
                         [](const ::testing::TestParamInfo<HeartsCase>& info) { return info.param.name; });

TEST_F(DiseaseTest, InsertAndRemoveWorkAtTheDueIndex)
{
    std::shared_ptr<Disease> made = disease("{class = 'Disease', steps = {'A', 'B', 'C'}, step = 1}");
    ASSERT_NE(made, nullptr);
    // With index 1, X goes in before B. The two removals then take X and B, as the next entry
    // moves up into the index each time.
    made->insertStep("X");
    EXPECT_EQ(made->getSteps(), (std::vector<std::string>{"A", "X", "B", "C"}));
    made->removeCurrentStep();
    made->removeCurrentStep();
    EXPECT_EQ(made->getSteps(), (std::vector<std::string>{"A", "C"}));
    // Index 2 is now one past the end: a removal there changes nothing, and an insert there
    // appends.
    made->setStep(2);
    made->removeCurrentStep();
    EXPECT_EQ(made->getSteps().size(), 2u);
    made->insertStep("END");
    EXPECT_EQ(made->getSteps(), (std::vector<std::string>{"A", "C", "END"}));
}

TEST_F(DiseaseTest, InsertOutsideTheListGoesToTheNearerEnd)
{
    std::shared_ptr<Disease> made = disease("{class = 'Disease', steps = {'A', 'B'}, step = 9}");
    ASSERT_NE(made, nullptr);
    made->insertStep("LAST");
    made->setStep(-3);
    made->insertStep("FIRST");
    EXPECT_EQ(made->getSteps(), (std::vector<std::string>{"FIRST", "A", "B", "LAST"}));
}

TEST_F(DiseaseTest, CopyTakesIndexAndListWithAFaceOfItsOwn)
{
    addTimedStep("B");
    std::shared_ptr<Disease> made = disease("{class = 'Disease', steps = {'A', 'B'}, step = 1}");
    ASSERT_NE(made, nullptr);
    Disease copy(*made);
    EXPECT_EQ(copy.getStep(), 1);
    EXPECT_EQ(copy.getSteps(), made->getSteps());
    EXPECT_NE(copy.getLuaTable(), made->getLuaTable());
    // The copy's list becomes A, C, B with C due, and C is not registered. A script must therefore
    // read 'none' from the copy's table; 'due' would mean that the table still answers for the
    // original, where B is due.
    copy.insertStep("C");
    EXPECT_EQ(made->getSteps().size(), 2u);
    copy.getLuaTable().push();
    lua_setglobal(L, "copied");
    EXPECT_EQ(text("copied.currentStep and 'due' or 'none'"), "none");
    run("copied = nil");
}

TEST_F(DiseaseTest, ScriptsReadTheCurrentStep)
{
    addTimedStep("XRAY");
    std::shared_ptr<Disease> made = disease("{class = 'Disease', steps = {'XRAY'}}");
    ASSERT_NE(made, nullptr);
    made->getLuaTable().push();
    lua_setglobal(L, "illness");
    EXPECT_EQ(text("illness.currentStep.value"), "XRAY");
    // Moves the index behind the only entry, which a script sees as nil.
    made->advance();
    EXPECT_TRUE(truth("illness.currentStep == nil"));
    run("illness = nil");
}

TEST_F(DiseaseTest, ScriptsSeeADeadDiseaseAsGone)
{
    std::shared_ptr<Disease> made = disease("{class = 'Disease', steps = {'XRAY'}}");
    ASSERT_NE(made, nullptr);
    made->getLuaTable().push();
    lua_setglobal(L, "illness");
    made.reset();
    EXPECT_TRUE(truth("illness.currentStep == nil"));
    run("illness = nil");
}

} // namespace
} // namespace gametest
