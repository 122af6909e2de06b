// The shift's level: its treatment steps from the description, the features it has introduced,
// the patients and stations it walks over, and whether every station of its room is taken.
#include "game/level/CareLevel.h"
#include "game/care/CareClasses.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Step.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/TestCareProgress.h"
#include "tests/support/game/WardScenario.h"

#include <memory>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Builds care levels from Lua descriptions and checks their answers in C++, and in several tests
// through the level context or the Lua global level as well. Most tests go through makeCareLevel,
// which hangs the new level under the root; making it is enough for it to become the current
// level. The last test builds a whole ward from the scenario scripts instead, because it needs
// stations, a reception and patients. The current level is shared state, so it is released after
// each test, before the base fixture is taken down.
class CareLevelTest : public LevelTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        LevelTest::registerClasses(objectFactory);
        registerCareClasses(objectFactory);
    }

    void TearDown() override
    {
        levels->context.releaseCurrent();
        step(0);
        LevelTest::TearDown();
    }

    // Gives null when the description yields no CareLevel, so callers assert the result before
    // they use it. A level that was made is attached to the root before it is returned.
    CareLevel* makeCareLevel(const std::string& description)
    {
        auto* made = create<CareLevel>(description);
        if (made)
            root->addChild(made);
        return made;
    }
};

TEST_F(CareLevelTest, TreatmentsAreFoundByTheirNamedKeyThenByTheirValue)
{
    // Three entries have string keys and one has none; Lua files the unnamed one under the number
    // 1. The Object entry stands for a description of the wrong class.
    CareLevel* made = makeCareLevel("{class = 'CareLevel', treatments = {"
                                    "  xray = {class = 'Step', duration = 500},"
                                    "  {class = 'Step', value = 'bed'},"
                                    "  cast = {class = 'Step', value = 'plaster'},"
                                    "  broken = {class = 'Object'}}}");
    ASSERT_NE(made, nullptr);
    // Four entries are described but three are kept: xray, the unnamed bed and cast. The entry
    // that is no Step is left out without failing the level.
    EXPECT_EQ(made->getTreatments().size(), 3u);
    ASSERT_NE(made->findTreatment("xray"), nullptr);
    EXPECT_EQ(made->findTreatment("xray")->getDuration(), 500);
    EXPECT_NE(made->findTreatment("bed"), nullptr);
    // No key is called plaster, so this one is found through the value of the cast entry.
    EXPECT_NE(made->findTreatment("plaster"), nullptr);
    // A named entry is found by its key even where its value names another station; the list's
    // own numbering is no name.
    EXPECT_EQ(made->findTreatment("cast"), made->findTreatment("plaster"));
    EXPECT_EQ(made->findTreatment("1"), nullptr);
    EXPECT_EQ(made->findTreatment("broken"), nullptr);
    // The care reaches them through the level context.
    EXPECT_EQ(levels->context.findTreatment("plaster"), made->findTreatment("plaster"));
}

TEST_F(CareLevelTest, AMinigameStepAndThePlainStepOfOneStationAreTold)
{
    // Both steps carry the value bandage, so the key has to decide. Lua gives no fixed order for
    // string keys, and a search by value alone could return the minigame step where the plain one
    // is wanted.
    CareLevel* made = makeCareLevel("{class = 'CareLevel', treatments = {"
                                    "  bandaid = {class = 'Step', value = 'bandage', miniGame = 'Bandaid'},"
                                    "  bandage = {class = 'Step', value = 'bandage'}}}");
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->findTreatment("bandage"), nullptr);
    ASSERT_NE(made->findTreatment("bandaid"), nullptr);
    EXPECT_EQ(made->findTreatment("bandage")->getMiniGame(), "");
    EXPECT_EQ(made->findTreatment("bandaid")->getMiniGame(), "Bandaid");
    EXPECT_EQ(made->findTreatment("bandaid")->getValue(), "bandage");
}

TEST_F(CareLevelTest, MasteredMinigamesAreCountedByAskingTheLevelAsAMethod)
{
    // The function answers 5 only if it receives the level first and the name second. Called
    // without the level, the name would land in self, its type would be string and the answer
    // would drop to 1.
    CareLevel* made = makeCareLevel("{class = 'CareLevel', treatments = {"
                                    "  bandaid = {class = 'Step', value = 'bandage', miniGame = 'Bandaid'},"
                                    "  chart = {class = 'Step', value = 'desk', miniGame = 'Chart'},"
                                    "  bandage = {class = 'Step', value = 'bandage'}},"
                                    "  getMiniGameLevel = function(self, name)"
                                    "    return type(self) ~= 'string' and name == 'Bandaid' and 5 or 1"
                                    "  end}");
    ASSERT_NE(made, nullptr);
    // Bandaid at 5 is counted and Chart at 1 is not; the plain bandage step has no minigame to ask
    // about.
    EXPECT_EQ(made->countMasteredMiniGames(), 1);
}

TEST_F(CareLevelTest, AFeatureIsIntroducedFromItsLevelOnAndAMissingEntryAlwaysIs)
{
    struct Case
    {
        int levelId;
        const char* feature;
        bool introduced;
    };
    // With the entry at level 12, level 11 is still too early and 12 is the first that has the
    // feature. An entry that is no table, like broken, counts as introduced even at level 0, just
    // as a missing one does.
    const Case cases[] = {
        {11, "doubleHearts", false}, {12, "doubleHearts", true}, {13, "doubleHearts", true},
        {0, "neverListed", true},    {0, "broken", true},
    };
    for (const Case& c : cases)
    {
        // Each row makes a new level that takes over as the current one, so the context and the
        // Lua global below answer for this row and not for the one before.
        CareLevel* made = makeCareLevel("{class = 'CareLevel', levelId = " + std::to_string(c.levelId) +
                                        ", introductions = {doubleHearts = {levelId = 12}, broken = 'x'}}");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isIntroduced(c.feature), c.introduced) << c.levelId << " " << c.feature;
        EXPECT_EQ(levels->context.isIntroduced(c.feature), c.introduced);
        EXPECT_EQ(truth(std::string("level:isIntroduced('") + c.feature + "')"), c.introduced);
    }
}

// A level made while a shift is being built would become current in its place and free it
// half-built: a level class is no object, hero or resident of a shift.
TEST_F(CareLevelTest, ALevelClassIsRefusedAsAnObjectHeroOrResidentOfAShift)
{
    // A Lua class derived from CareLevel: the refusal has to follow the inheritance, since a list
    // of the built-in class names would let this one through.
    run("WardLevel = class('WardLevel', 'CareLevel')");
    // The capture starts before the level is made because the refusals are logged during creation.
    // It is ended before the first assertion, so a failing one cannot leave stderr captured.
    testing::internal::CaptureStderr();
    CareLevel* made = makeCareLevel("{class = 'CareLevel', objects = {"
                                    "  {class = 'Level', name = 'inner'},"
                                    "  {class = 'CareLevel', name = 'inner2'},"
                                    "  {class = 'WardLevel', name = 'inner3'},"
                                    "  {class = 'Object', name = 'chair'}},"
                                    " heroDesc = {class = 'CareLevel', name = 'hero'},"
                                    " residentDesc = {class = 'WardLevel', name = 'resident'},"
                                    " createCharacter = function(level, desc) return level:add(desc) end}");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Level::getCurrent(), made);
    EXPECT_TRUE(truth("level.classname == 'CareLevel'"));
    // The closing quote is part of the text searched for, so the message about inner2 cannot pass
    // for the one about inner.
    for (const char* name : {"inner", "inner2", "inner3"})
        EXPECT_NE(log.find(std::string("\"") + name + "\" of class"), std::string::npos) << name << "\n"
                                                                                         << log;
    EXPECT_NE(log.find("\"heroDesc\" names a level class"), std::string::npos) << log;
    EXPECT_NE(log.find("\"residentDesc\" names a level class"), std::string::npos) << log;
    EXPECT_EQ(made->tasks().getHero(), nullptr);
    EXPECT_EQ(made->getResident(), nullptr);
    std::vector<std::string> names;
    // Walks the game layer's children in order. The chair is listed after the three refused
    // entries, so finding it alone shows that a refusal skips one entry and not the rest of the
    // list.
    for (Tovan2::GameNode* child = made->layers().getGameLayer()->firstChild(); child;
         child = child->getSibling())
        names.push_back(child->getName());
    EXPECT_EQ(names, std::vector<std::string>{"chair"});
}

TEST_F(CareLevelTest, HeartsPaidInTheWardGoToTheShiftsScore)
{
    CareLevel* made = makeCareLevel("{class = 'CareLevel'}");
    ASSERT_NE(made, nullptr);
    made->createStandardLayers();
    // The 3 counted here equals the 2 + 1 + 0 paid below. The score is expected at 3 and not 6, so
    // the two are not added together.
    made->score().countPlayHearts(3);
    levels->context.addBonusHearts(2, 100.0f, 80.0f, false, true, "test");
    levels->context.addBonusHearts(1, 100.0f, 80.0f, true, false, "test");
    levels->context.addBonusHearts(0, 100.0f, 80.0f, false, true, "test");
    EXPECT_EQ(made->heartScore().getScore().getTarget(), 3);
    // No frame is stepped after the payments, so the shown score has to match the target at once.
    EXPECT_EQ(made->heartScore().getScore().getShown(), 3);
}

TEST_F(CareLevelTest, TheShiftsClockStandsWhileTheLevelIsSuspended)
{
    CareLevel* made = makeCareLevel("{class = 'CareLevel'}");
    ASSERT_NE(made, nullptr);
    made->createStandardLayers();
    made->flow().shiftStartEnd();
    // The time must be seen running first; otherwise the refusals after the suspension would prove
    // nothing.
    EXPECT_TRUE(made->needsToAddLevelTime());
    made->setSuspended(true);
    EXPECT_FALSE(made->needsToAddLevelTime());
    EXPECT_FALSE(levels->context.needsToAddLevelTime());
    EXPECT_TRUE(levels->context.isLevelFrozen());
}

TEST_F(CareLevelTest, EveryStationOfTheRoomTakenAndNoOneWaitingCountsAsFilled)
{
    TestCareProgress progress;
    TestHintServices hints;
    run(wardDescriptionScript());
    run(wardRulesScript());
    // Changes the description after the scripts have set it up and before buildWard is handed it.
    run("wardDesc.areaId = 1");
    CareLevel* ward = buildWard(*factory, root.get(), run("return wardDesc"));
    ASSERT_NE(ward, nullptr);
    ASSERT_NE(ward->getCurrentRoom(), nullptr);
    // Two empty stations.
    EXPECT_FALSE(ward->areAllStationsFilled());
    // Patients on both stations: filled, as long as no one waits at the reception.
    for (const char* station : {"xray", "plaster"})
    {
        // The patient is put straight on its station, without walking or queueing. No frame runs
        // in between, so neither patient can be waiting at the reception when the stations are
        // checked.
        Patient* patient = dynamic_cast<Patient*>(
            run(std::string("return ward.admitPatient({'") + station + "'})").toInterface());
        ASSERT_NE(patient, nullptr);
        ASSERT_TRUE(ward->objects().findStation(station)->onObjectDrop(patient)) << station;
    }
    EXPECT_TRUE(ward->areAllStationsFilled());
    EXPECT_TRUE(truth("level.areAllStationsFilled"));
    run("ward.admitPatient({'xray'})");
    // Gives the third patient up to 200 frames of 16 ms, 3200 ms in all, to reach the queue, and
    // stops as soon as the answer changes. If it never does, the expectation below fails.
    for (int i = 0; i < 200 && ward->areAllStationsFilled(); ++i)
        step(16);
    EXPECT_FALSE(ward->areAllStationsFilled());
    // The patients on the stations and the one queueing.
    EXPECT_EQ(ward->collectPatients().size(), 3u);
}

} // namespace
} // namespace gametest
