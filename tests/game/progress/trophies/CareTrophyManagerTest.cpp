// The trophy list: building it from "trophyDesc", awarding, goals, saving and loading, the pacing
// task, and the Lua face.
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/LogCapture.h"
#include "tests/game/progress/trophies/TrophyTest.h"

namespace
{

using trophytest::Popup;
using trophytest::TestTrophyServices;
using trophytest::TrophyTest;

// Keeps the manager's list order, so a comparison with the result checks order as well as
// membership.
std::vector<std::string> idsOf(const CareTrophyManager& manager)
{
    std::vector<std::string> ids;
    for (const auto& trophy : manager.trophies)
        ids.push_back(trophy->getId());
    return ids;
}

TEST_F(TrophyTest, DescriptionValuesThatAreNoTablesAreSkipped)
{
    // Good entries are mixed with a bare string and a bare number. Only the three tables become
    // trophies, in the order they stand. TROPHY4 has an empty goal table and TROPHY9 has none, and
    // neither keeps its trophy from being built.
    run(R"(trophyDesc = { trophies = { { "TROPHY4", {} }, "TROPHY5", { "TROPHY2", { 7, 9 } }, 12, { "TROPHY9" } } })");
    manager = makeManager();
    EXPECT_EQ(idsOf(*manager), (std::vector<std::string>{"TROPHY4", "TROPHY2", "TROPHY9"}));
    EXPECT_EQ(manager->getGoal("TROPHY2", 0), 7);
    EXPECT_EQ(manager->getGoal("TROPHY2", 1), 9);
    EXPECT_EQ(manager->getGoal("TROPHY9", 0), 0) << "a missing goal reads as 0";
}

TEST_F(TrophyTest, DescriptionWithoutTrophiesBuildsNoneAndChecksNothing)
{
    // Three ways to have no list: the key is absent, the key holds a string, and the description
    // itself is a number. Each pass makes a new manager, because the trophies are built from the
    // description when the manager is made.
    for (const char* description : {"trophyDesc = { class = 'CareTrophyManager' }",
                                    "trophyDesc = { trophies = 'x' }", "trophyDesc = 7"})
    {
        run(description);
        manager = makeManager();
        EXPECT_TRUE(manager->trophies.empty()) << description;
        // A count of 100 is far past the goal of 6, and number 1 names no trophy here. Both calls
        // must cope with finding nothing in the empty list.
        manager->checkComboCheckoutTrophy(100);
        manager->awardTrophy(1, 1);
        EXPECT_FALSE(manager->isAwarded(1));
        EXPECT_TRUE(manager->popups.empty());
    }
}

TEST_F(TrophyTest, FactoryBuildsTheManagerFromTheDescription)
{
    std::shared_ptr<Tovan2::BaseObject> made = factory->createObjectFromLua(run("return trophyDesc"));
    // The cast proves that the factory picked the class from the description. It gives only a
    // view: `made` owns the object.
    auto* created = dynamic_cast<CareTrophyManager*>(made.get());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->trophies.size(), 30u);
    // Goal indices start at 0, so index 1 is the second goal.
    EXPECT_EQ(created->getGoal("TROPHY11", 1), 10);
    EXPECT_EQ(created->releaseInterval, 10000);
}

TEST_F(TrophyTest, AwardingTwiceShowsOnePopup)
{
    manager->awardTrophy(12, 1);
    manager->awardTrophy(12, 1);
    // The recording manager notes each popup as an id with its variant. One entry after two awards
    // shows that the second award stopped at the flag already set.
    EXPECT_EQ(manager->popups, (std::vector<Popup>{{"TROPHY12", 1}}));
    EXPECT_TRUE(manager->isAwarded(12));
    EXPECT_FALSE(manager->isAwarded(13));
    EXPECT_FALSE(manager->isAwarded(31)) << "no such trophy";
}

TEST_F(TrophyTest, GoalsByIdAndIndex)
{
    // The goals of TROPHY11 are 3 and 10. An id outside the list reads as 0, just like a missing
    // goal.
    EXPECT_EQ(manager->getGoal("TROPHY11", 0), 3);
    EXPECT_EQ(manager->getGoal("TROPHY11", 1), 10);
    EXPECT_EQ(manager->getGoal("TROPHY99", 0), 0);
    // Goals are read when asked, so a changed description counts at once.
    run("trophyDesc.trophies[11][2][2] = 25");
    // Lua counts from 1 and getGoal from 0, so the script's trophies[11][2][2] is the same goal as
    // index 1 here. The manager is not made again, which shows that it keeps no copy of the goals.
    EXPECT_EQ(manager->getGoal("TROPHY11", 1), 25);
}

TEST_F(TrophyTest, ResetClearsEveryFlag)
{
    manager->awardTrophy(3, 1);
    // Set by hand, because awarding alone leaves a trophy unseen. With both flags set, the reset
    // has to clear each of them.
    manager->getTrophy("TROPHY3")->shown = true;
    manager->resetTrophies();
    EXPECT_FALSE(manager->isAwarded(3));
    EXPECT_FALSE(manager->getTrophy("TROPHY3")->shown);
    EXPECT_FALSE(manager->hasUnshownTrophy());
}

TEST_F(TrophyTest, SavedTrophiesAreNamedNodesOfTwoFlagsInListOrder)
{
    manager->awardTrophy(3, 1);
    auto node = std::make_shared<Tovan2::PropertyNode>("trophy_manager", "TrophyManager");
    manager->writeTrophies(node);
    Tovan2::PropertyVectorPtr list = node->getVector("trophies");
    ASSERT_TRUE(list);
    // One trophy is won, yet all 30 are written: the list holds the unwon ones with false flags
    // too.
    ASSERT_EQ(list->size(), 30);
    for (int32_t i = 0; i < list->size(); ++i)
    {
        Tovan2::PropertyNodePtr element = list->getNode(i);
        ASSERT_TRUE(element);
        // Element 0 is TROPHY1, so the trophy with number n sits at index n - 1. That is why
        // TROPHY3 is looked up at index 2 below.
        EXPECT_EQ(element->getName(), "TROPHY" + std::to_string(i + 1));
        EXPECT_EQ(element->getType(), "Trophy");
        ASSERT_EQ(element->size(), 2);
        // The flags are read by position here, which makes their order, awarded before shown, part
        // of the saved form that a change must keep.
        const auto& flags = element->getChildren();
        EXPECT_EQ(flags[0]->getName(), "awarded");
        EXPECT_EQ(flags[1]->getName(), "shown");
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(flags[k]->getType(), "") << "untyped";
    }
    EXPECT_EQ(list->getNode(2)->getString("awarded"), "true");
    EXPECT_EQ(list->getNode(2)->getString("shown"), "false");
    EXPECT_EQ(list->getNode(3)->getString("awarded"), "false");
}

TEST_F(TrophyTest, SavedTrophiesLoadBackWithTheirFlags)
{
    manager->awardTrophy(3, 1);
    manager->awardTrophy(8, 1);
    // TROPHY8 is saved as won and seen, TROPHY3 as won and unseen, so a loader that mixed up the
    // two flags would fail below.
    manager->getTrophy("TROPHY8")->shown = true;
    auto node = std::make_shared<Tovan2::PropertyNode>("trophy_manager", "TrophyManager");
    manager->writeTrophies(node);

    // A second manager from the same description starts with clear flags. Whatever it reports
    // after readTrophies therefore came from the node.
    auto loaded = makeManager();
    EXPECT_FALSE(loaded->hasUnshownTrophy());
    loaded->readTrophies(node);
    EXPECT_TRUE(loaded->isAwarded(3));
    EXPECT_FALSE(loaded->getTrophy("TROPHY3")->shown);
    EXPECT_TRUE(loaded->isAwarded(8));
    EXPECT_TRUE(loaded->getTrophy("TROPHY8")->shown);
    EXPECT_FALSE(loaded->isAwarded(4));
    EXPECT_TRUE(loaded->hasUnshownTrophy()) << "TROPHY3 is won and unseen";
    EXPECT_TRUE(loaded->popups.empty()) << "loading shows nothing";
}

TEST_F(TrophyTest, LoadingSkipsWhatItDoesNotKnowAndKeepsWhatIsMissing)
{
    manager->awardTrophy(5, 1);
    auto node = std::make_shared<Tovan2::PropertyNode>("trophy_manager", "TrophyManager");
    // The list is built by hand with one oddity per element: an unknown id, a plain value where a
    // node belongs, a node lacking "awarded", and a node whose flag text is neither "true" nor
    // "false".
    Tovan2::PropertyVectorPtr list = node->addVector("trophies");
    Tovan2::PropertyNodePtr unknown = list->addNode("TROPHY77", "Trophy");
    unknown->addBool("awarded", true, true);
    unknown->addBool("shown", true, true);
    list->add(new Tovan2::PropertyValue("TROPHY6", std::string("true")));
    Tovan2::PropertyNodePtr partial = list->addNode("TROPHY7", "Trophy");
    partial->addBool("shown", true, true);
    Tovan2::PropertyNodePtr odd = list->addNode("TROPHY9", "Trophy");
    odd->add(new Tovan2::PropertyValue("awarded", std::string("yes")));
    odd->add(new Tovan2::PropertyValue("shown", std::string("false")));

    // The result counts damaged places. TROPHY6 as a value is one and TROPHY7 without "awarded" is
    // the other. The unknown TROPHY77 and the text "yes" add nothing to it.
    EXPECT_EQ(manager->readTrophies(node), 2) << "the value and the missing flag are damage";
    EXPECT_TRUE(manager->isAwarded(5)) << "a trophy without an element keeps its state";
    EXPECT_FALSE(manager->isAwarded(6)) << "a value is no trophy node";
    EXPECT_FALSE(manager->isAwarded(7)) << "a missing flag keeps its state";
    EXPECT_TRUE(manager->getTrophy("TROPHY7")->shown);
    EXPECT_TRUE(manager->isAwarded(9)) << "any text but empty and \"false\" is true";
    EXPECT_FALSE(manager->getTrophy("TROPHY9")->shown);

    auto empty = std::make_shared<Tovan2::PropertyNode>("trophy_manager", "TrophyManager");
    // No list at all and no node at all both count as zero damage and leave the flags as they
    // were, so TROPHY5 is still won afterwards.
    EXPECT_EQ(manager->readTrophies(empty), 0);
    EXPECT_EQ(manager->readTrophies(nullptr), 0);
    EXPECT_TRUE(manager->isAwarded(5));
    // Here a child of the right name exists but is a plain node and no vector. That counts as one
    // damage, unlike an absent list, and still changes no flag.
    auto listOfAnotherKind = std::make_shared<Tovan2::PropertyNode>("trophy_manager", "TrophyManager");
    listOfAnotherKind->addNode("trophies", "Node");
    EXPECT_EQ(manager->readTrophies(listOfAnotherKind), 1);
    EXPECT_TRUE(manager->isAwarded(5));
}

TEST_F(TrophyTest, PacingTaskReleasesOnlyWhileActive)
{
    // The trophies go straight into the queue, so the test depends on the task alone and not on
    // how trophies come to wait there.
    manager->pendingTrophies.push_back(manager->getTrophy("TROPHY1"));
    manager->pendingTrophies.push_back(manager->getTrophy("TROPHY2"));
    // 50000 ms would cover five release intervals, yet an inactive task must not touch the queue.
    manager->task->update(50000);
    EXPECT_EQ(manager->pendingTrophies.size(), 2u) << "not in a task manager";

    manager->task->setActive(true);
    // The first active step releases one trophy at once and sets the countdown to the full
    // interval. From there 9999 ms leave 1 ms to go, so the queue stays at one until the last
    // update of 1 ms.
    manager->task->update(16);
    EXPECT_EQ(manager->pendingTrophies.size(), 1u);
    EXPECT_EQ(manager->releaseCountdown, 10000);
    manager->task->update(9999);
    EXPECT_EQ(manager->pendingTrophies.size(), 1u);
    manager->task->update(1);
    EXPECT_TRUE(manager->pendingTrophies.empty());

    // A task kept past its manager's end does nothing.
    std::shared_ptr<Tovan2::iTask> kept = manager->task;
    // `kept` still holds the task here, so the task outlives its manager. The update that follows
    // must notice this and not reach into the destroyed object.
    manager.reset();
    kept->update(20000);
}

// Publishes the manager's own Lua table as the global "trophies", so the tests go through the
// bound methods with their argument checks and not through the C++ calls.
class TrophyLuaTest : public TrophyTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the manager and the Lua state used below are the
        // fixture's.
        TrophyTest::SetUp();
        manager->getLuaTable().push();
        lua_setglobal(L, "trophies");
    }
    void TearDown() override
    {
        // Drops the script's reference to the manager's table while the fixture can still run
        // scripts, so none is left over when the base class tears down.
        run("trophies = nil");
        TrophyTest::TearDown();
    }
};

TEST_F(TrophyLuaTest, ScriptsAwardAndAskByNumber)
{
    EXPECT_FALSE(truth("trophies:isAwarded(12)"));
    // 12.9 must be refused and not cut down to 12. If it were cut down, the popup list would look
    // the same, but the later test of refused numbers, which tries 20.5, would catch it.
    run("trophies:awardTrophy(12.9, 1) trophies:awardTrophy(12, 1)");
    EXPECT_TRUE(truth("trophies:isAwarded(12)"));
    EXPECT_EQ(manager->popups, (std::vector<Popup>{{"TROPHY12", 1}})) << "12.9 refused, 12 shown once";
    EXPECT_EQ(number("trophies:getGoal('TROPHY11', 1)"), 10);
    EXPECT_EQ(number("trophies:getGoal('NOPE', 0)"), 0);
}

// The check-out's checks read the shift's own tallies: a script's count grants nothing on its own
// word, the shift's tally at its goal grants whether the script names it or not.
TEST_F(TrophyLuaTest, ScriptChecksReadTheShiftsOwnCounts)
{
    struct ScriptCheck
    {
        const char* method;
        // A pointer to member, so that each row can name the tally its check depends on and one
        // loop can set it in the shared services object.
        int TestTrophyServices::*tally;
        int goal;
        int trophy;
    };
    const ScriptCheck checks[] = {
        {"checkGoldenPatientTrophy", &TestTrophyServices::goldenPatients, 4, 10},
        {"checkComboCheckoutTrophy", &TestTrophyServices::checkoutRun, 6, 20},
    };
    for (const ScriptCheck& check : checks)
    {
        SCOPED_TRACE(check.method);
        const std::string call = std::string("trophies:") + check.method;
        // One short of the goal: for golden patients the tally is 3. The script then calls with no
        // count, with 3, with the goal 4 and with 1e9, and none of these may win the trophy.
        services.*check.tally = check.goal - 1;
        run(call + "() " + call + "(" + std::to_string(check.goal - 1) + ")");
        run(call + "(" + std::to_string(check.goal) + ") " + call + "(1e9)");
        EXPECT_FALSE(manager->isAwarded(check.trophy)) << "a count of the script's, or one short of the goal";
        services.*check.tally = check.goal;
        // Called without a count on purpose: the tally alone is enough once it stands at the goal.
        run(call + "()");
        EXPECT_TRUE(manager->isAwarded(check.trophy)) << "the shift's tally at its goal";
    }
    // The healed count comes from the profile's statistics, not from the services, and 7 is its
    // goal.
    profile.gameStats.patientsHealed = 7;
    run("trophies:checkPatientHealedTrophy()");
    EXPECT_TRUE(manager->isAwarded(19));
}

// A count or a number that is no finite whole number in range grants nothing and says so in one
// line; the same call with a fair value still grants.
TEST_F(TrophyLuaTest, CountsAndNumbersThatAreNoWholeNumbersInRangeAreRefusedWithALine)
{
    struct Refused
    {
        // A trophy of 0 marks a call whose number names no trophy. There is no flag to ask for in
        // those rows, so they are covered by the check after the loop that no popup was shown.
        const char* call;
        int trophy;
    };
    // 0/0 is not a number, 2^40 does not fit in 32 bits, and '4' is text that must not be
    // converted. The last two rows pass fair counts and are refused only because the shift's
    // tallies do not bear them out.
    const Refused rows[] = {
        {"trophies:checkGoldenPatientTrophy(math.huge)", 10},
        {"trophies:checkComboCheckoutTrophy(math.huge)", 20},
        {"trophies:checkGoldenPatientTrophy(0/0)", 10},
        {"trophies:checkComboCheckoutTrophy(-(0/0))", 20},
        {"trophies:checkGoldenPatientTrophy(-4)", 10},
        {"trophies:checkComboCheckoutTrophy(-6)", 20},
        {"trophies:checkComboCheckoutTrophy(2^40)", 20},
        {"trophies:checkGoldenPatientTrophy('4')", 10},
        {"trophies:awardTrophy(1, 0/0)", 1},
        {"trophies:awardTrophy(1, 2)", 1},
        {"trophies:awardTrophy(1, math.huge)", 1},

        {"trophies:awardTrophy(0/0, 1)", 0},
        {"trophies:awardTrophy(-5, 1)", 0},
        {"trophies:awardTrophy(1e9, 1)", 0},
        {"trophies:awardTrophy(31, 1)", 0},
        {"trophies:awardTrophy(0, 1)", 0},
        {"trophies:awardTrophy(math.huge, 1)", 0},
        {"trophies:awardTrophy(20.5, 1)", 20},
        {"trophies:checkGoldenPatientTrophy(4)", 10},
        {"trophies:checkComboCheckoutTrophy(6)", 20},
    };
    for (const Refused& row : rows)
    {
        // Made anew for each row, so the lines taken belong to this one call, and a second line
        // for the same refusal would fail the size check.
        Tovan2::LogCapture lines;
        run(row.call);
        const std::vector<std::string> said = lines.takeLines();
        ASSERT_EQ(said.size(), 1u) << row.call;
        EXPECT_NE(said[0].find("nothing is granted"), std::string::npos) << said[0];
        EXPECT_TRUE(row.trophy == 0 || !manager->isAwarded(row.trophy)) << row.call;
    }
    EXPECT_TRUE(manager->popups.empty());
    // The tallies are raised only now. The same two calls that ended the table as refusals then
    // grant, which shows that the earlier refusals left nothing behind.
    services.goldenPatients = 4;
    services.checkoutRun = 6;
    run("trophies:checkGoldenPatientTrophy(4) trophies:checkComboCheckoutTrophy(6) trophies:awardTrophy(1, "
        "1)");
    EXPECT_TRUE(manager->isAwarded(10) && manager->isAwarded(20) && manager->isAwarded(1));
}

TEST_F(TrophyLuaTest, ClassHasNoBaseAndTheTableNamesTheManager)
{
    // Goes from the Lua table back to the native object and compares addresses, so a table bound
    // to a copy or to another manager would fail.
    EXPECT_EQ(dynamic_cast<CareTrophyManager*>(run("return trophies").toInterface()), manager.get());
    EXPECT_TRUE(truth("getmetatable(trophies) ~= nil"));
    // Bad arguments end in a reported error, never in native code.
    run("trophies.awardTrophy(nil, 3, 1)");
    EXPECT_TRUE(manager->popups.empty());
}

} // namespace
