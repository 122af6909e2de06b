// Where a care character goes next: the icon of the station of its due treatment over its head
// with the counter of the treatments that follow, the check-out icon once all are done, and the
// queue of the room of its next treatment.
#include "engine/scene/sprite/ImageByName.h"
#include "game/care/disease/Disease.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueueSpot.h"
#include "game/world/tasks/QueueTask.h"
#include "tests/game/care/characters/CareCharactersTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// A station that offers the treatments it lists.
class OfferingStation : public Station
{
public:
    // Inside the initializer the parameter hides the member of the same name, so the list is moved
    // from the argument into the field.
    explicit OfferingStation(std::vector<std::string> offers) : offers(std::move(offers)) {}
    bool offersTreatment(const std::string& treatment) override
    {
        return std::find(offers.begin(), offers.end(), treatment) != offers.end();
    }
    std::vector<std::string> offers;
};

// Builds small wards from Lua descriptions: stations offering treatments, and a room with its two
// desks. Tests then read the character's balloon, counter or queue spot to see which station, desk
// or queue was chosen.
class CareCharacterStationsTest : public CareCharactersTest
{
protected:
    // A station in the game layer offering the treatments, from a description, published.
    OfferingStation* station(const std::string& name, std::vector<std::string> offers,
                             const std::string& keys = "")
    {
        auto* made = keep(new OfferingStation(std::move(offers)));
        made->setName(name);
        // The keys are pasted in after the name; when they are empty, the comma left at the end is
        // still valid Lua.
        made->set(run("return {name = '" + name + "', " + keys + "}"));
        gameLayer->addChild(made);
        // Publishing makes the station a Lua global, which lets tests define functions such as
        // s1:acceptsMe on it.
        publish(name, made);
        return made;
    }

    // The name of the balloon's icon among those the fixture made; empty without a balloon.
    std::string overheadImage(CareCharacter* character)
    {
        SpriteExt* overhead = character->getOverhead();
        if (!overhead)
            return "";
        // Icons are recognised by comparing images, not names. A balloon with an icon outside this
        // list gives "?", so it is not mistaken for having no balloon.
        for (const char* icon : {"ICON_XRAY", "ICON_BED", "ICON_CHECKOUT", "ICON_TREAT", "ICON_OTHER"})
            if (overhead->getImage() == Tovan2::findImageByName(icon))
                return icon;
        return "?";
    }

    // The ward: one room (id 1) over the whole grid, its desks "inDesk" (one place) and "outDesk".
    void ward()
    {
        // The grid comes first, since the room is the area with id 1 on it; the desks carry the
        // names that the room's keys refer to.
        wardGrid(10, 10, 1);
        ASSERT_NE(room(1, "queueIn = 'inDesk', queueOut = 'outDesk'"), nullptr);
        ASSERT_NE(desk("inDesk", "{40, 40}"), nullptr);
        ASSERT_NE(desk("outDesk", "{60, 40}", "ICON_CHECKOUT"), nullptr);
    }
};

// Stations that refuse the character or have no icon drop out. Among the rest, being able to take
// the character counts more than an upgrade, an upgrade breaks the tie, and the first station wins
// if both are still equal. So a second station that can take it beats an upgraded first one that
// cannot.
TEST_F(CareCharacterStationsTest, StationThatCanTakeTheCharacterFirstThenAnUpgradedOne)
{
    struct Case
    {
        const char* name;
        bool firstCan;
        bool firstUp;
        bool secondCan;
        bool secondUp;
        const char* firstIcon;
        const char* firstExtra;
        const char* shown;
    } cases[] = {
        {"both can, second upgraded", true, false, true, true, "ICON_XRAY", "", "ICON_BED"},
        {"only the second can", false, true, true, false, "ICON_XRAY", "", "ICON_BED"},
        {"only the first can", true, false, false, true, "ICON_XRAY", "", "ICON_XRAY"},
        {"neither can", false, false, false, false, "ICON_XRAY", "", "ICON_XRAY"},
        {"neither can, second upgraded", false, false, false, true, "ICON_XRAY", "", "ICON_BED"},
        {"both can and upgraded", true, true, true, true, "ICON_XRAY", "", "ICON_XRAY"},
        {"first refuses", true, true, true, false, "ICON_XRAY", "function s1:acceptsMe() return false end",
         "ICON_BED"},
        {"first refuses by error", true, true, true, false, "ICON_XRAY",
         "function s1:acceptsMe() error('x') end", "ICON_BED"},
        {"first without icon", true, true, true, false, "", "", "ICON_BED"},
    };
    addTimedStep("XRAY");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OfferingStation* first = station("s1", {"XRAY"}, std::string("stationIcon = '") + c.firstIcon + "'");
        OfferingStation* second = station("s2", {"XRAY"}, "stationIcon = 'ICON_BED'");
        // Purchases outlive the stations, so those of the previous case are cleared. Level 1 is
        // the plain station, and level 2 counts as upgraded.
        player.bought.clear();
        player.buy("s1", c.firstUp ? 2 : 1);
        player.buy("s2", c.secondUp ? 2 : 1);
        // The extra script is appended last, so it runs once both stations have their canPlace.
        run(std::string("function s1:canPlace() return ") + (c.firstCan ? "true" : "false") + " end\n" +
            "function s2:canPlace() return " + (c.secondCan ? "true" : "false") + " end\n" + c.firstExtra);
        CareCharacter* ann = patientWith("ann", "'XRAY'");
        ASSERT_NE(ann, nullptr);
        ann->createStationOverhead(false);
        EXPECT_EQ(overheadImage(ann), c.shown);
        // The casts give the list one element type. All three nodes must go, as the next case uses
        // their names again.
        for (Tovan2::GameNode* node :
             {static_cast<Tovan2::GameNode*>(first), static_cast<Tovan2::GameNode*>(second),
              static_cast<Tovan2::GameNode*>(ann)})
            node->setObsolete(true);
        step(0);
    }
}

TEST_F(CareCharacterStationsTest, UpgradesCountOnlyWithAPlayerAndALevel)
{
    addTimedStep("XRAY");
    station("s1", {"XRAY"}, "stationIcon = 'ICON_XRAY'");
    station("s2", {"XRAY"}, "stationIcon = 'ICON_BED'");
    player.buy("s2", 3);
    CareCharacter* ann = patientWith("ann", "'XRAY'");
    ASSERT_NE(ann, nullptr);
    // Without a current player the bought level 3 is ignored, the stations are equal and the first
    // wins. With the player back, the same call replaces the balloon by the upgraded station's
    // icon.
    player.current = false;
    ann->createStationOverhead(false);
    EXPECT_EQ(overheadImage(ann), "ICON_XRAY");
    player.current = true;
    ann->createStationOverhead(false);
    EXPECT_EQ(overheadImage(ann), "ICON_BED");
}

// s1 has no icon and s2 answers nil, which refuses just as false does, so no station is left for
// XRAY or GARDEN. UNKNOWN has no step and no station offering it. The counter must not appear
// without a balloon either.
TEST_F(CareCharacterStationsTest, NoCandidateShowsNothing)
{
    addTimedStep("XRAY");
    addStep("{class = 'Step', value = 'GARDEN', type = 'walk'}");
    station("s1", {"XRAY", "GARDEN"}, "");
    station("s2", {"XRAY", "GARDEN"}, "stationIcon = 'ICON_BED'");
    run("function s2:acceptsMe() return nil end");
    for (const char* steps : {"'XRAY'", "'GARDEN'", "'UNKNOWN'"})
    {
        CareCharacter* ann = patientWith("ann", steps);
        ASSERT_NE(ann, nullptr);
        ann->createStationOverhead(true);
        EXPECT_EQ(ann->getOverhead(), nullptr) << steps;
        EXPECT_EQ(ann->getCounterSprite(), nullptr) << steps;
        ann->setObsolete(true);
        step(0);
    }
}

TEST_F(CareCharacterStationsTest, DoneCharacterShowsTheCheckOutDeskOfItsRoom)
{
    ward();
    // The step index counts from 0, so index 1 in a list of one step means that all treatments are
    // done.
    CareCharacter* ann = patientWith("ann", "'XRAY'", 1);
    ASSERT_NE(ann, nullptr);
    ann->setWorldPosition(100.0f, 100.0f, 0.0f);
    // These two checks confirm the setup, so that a missing icon below points to the character and
    // not to the ward.
    ASSERT_NE(Target::atPoint(100.0f, 100.0f).getArea(), nullptr);
    ASSERT_NE(level.findLevelNode("outDesk"), nullptr);
    ann->createStationOverhead(false);
    EXPECT_EQ(overheadImage(ann), "ICON_CHECKOUT");
    EXPECT_EQ(ann->getCounterSprite(), nullptr);
}

TEST_F(CareCharacterStationsTest, DoneCharacterOutsideARoomShowsNothing)
{
    ward();
    CareCharacter* ann = patientWith("ann", "'XRAY'", 1);
    ASSERT_NE(ann, nullptr);
    // Off the grid, on a cell of no area, in a room whose check-out desk is missing.
    ann->setWorldPosition(1000.0f, 100.0f, 0.0f);
    ann->createStationOverhead(false);
    EXPECT_EQ(ann->getOverhead(), nullptr);
    ann->setWorldPosition(100.0f, 100.0f, 0.0f);
    // Cell (3, 3) is the one under the point (100, 100). Its area is restored before the last
    // part, which is to fail only for want of the desk.
    level.grid->getNode(3, 3)->setAreaId(-1);
    ann->createStationOverhead(false);
    EXPECT_EQ(ann->getOverhead(), nullptr);
    level.grid->getNode(3, 3)->setAreaId(1);
    // The desk is taken out of the level's map and also renamed in the game layer, so that neither
    // way of finding it by name succeeds.
    level.sprites.erase("outDesk");
    gameLayer->findChild("outDesk", false)->setName("elsewhere");
    ann->createStationOverhead(false);
    EXPECT_EQ(ann->getOverhead(), nullptr);
}

TEST_F(CareCharacterStationsTest, CounterShowsTheTreatmentsThatFollow)
{
    addTimedStep("XRAY");
    station("s1", {"XRAY"}, "stationIcon = 'ICON_XRAY'");
    CareCharacter* ann = patientWith("ann", "'XRAY', 'XRAY'");
    ASSERT_NE(ann, nullptr);
    ann->createStationOverhead(false);
    Tovan2::Sprite* counter = ann->getCounterSprite();
    ASSERT_NE(counter, nullptr);
    SpriteExt* overhead = ann->getOverhead();
    ASSERT_NE(overhead, nullptr);
    EXPECT_EQ(counter->getParent(), overhead);
    // Positions inside the balloon are measured from its anchor, so the anchor is subtracted to
    // place the counter 1 left of the right edge and 5 below the top. A balloon 40 wide with its
    // anchor at 20 would give x = 19.
    EXPECT_FLOAT_EQ(counter->getX(), overhead->getWidth() - overhead->getAnchor().x - 1.0f);
    EXPECT_FLOAT_EQ(counter->getY(), 5.0f - overhead->getAnchor().y);
    EXPECT_EQ(counter->getAnchor().type, Tovan2::AnchorPoint::Center);

    // The frame is the number of steps after the current one: two steps show 1, three show 2, a
    // single one 0. Past frame 3 it starts again, so four followers show 0 and five show 1. The
    // cases build on one another and must keep their order.
    struct Case
    {
        const char* script;
        bool visible;
        int frame;
    } cases[] = {
        {"", true, 1},
        {"ann:insertStep('BED')", true, 2},
        {"ann:removeCurrentStep()", true, 1},
        {"ann:removeCurrentStep()", true, 0},
        {"ann:insertStep('A'); ann:insertStep('B'); ann:insertStep('C'); ann:insertStep('D')", true, 0},
        {"ann:insertStep('E')", true, 1},
    };
    for (const Case& c : cases)
    {
        run(c.script);
        ann->updateTreatmentCounter();
        EXPECT_EQ(counter->isVisible(), c.visible) << c.script;
        EXPECT_EQ(counter->getFrame(), c.frame) << c.script;
    }
    // Removing every step hides the counter.
    while (ann->hasDiseaseStepsLeft())
        run("ann:removeCurrentStep()");
    EXPECT_FALSE(counter->isVisible());
}

// Nothing calls updateTreatmentCounter here; inserting and removing steps from Lua must refresh
// the counter by themselves.
TEST_F(CareCharacterStationsTest, CounterFollowsTheStepListThroughLua)
{
    addTimedStep("XRAY");
    station("s1", {"XRAY"}, "stationIcon = 'ICON_XRAY'");
    CareCharacter* ann = patientWith("ann", "'XRAY'");
    ASSERT_NE(ann, nullptr);
    ann->createStationOverhead(false);
    Tovan2::Sprite* counter = ann->getCounterSprite();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getFrame(), 0);
    run("ann:insertStep('BED')");
    EXPECT_EQ(counter->getFrame(), 1);
    // The new step goes in front and becomes the current one. No step named BED was added, so its
    // value reads empty until its removal brings XRAY back.
    EXPECT_EQ(text("ann.curStepValue"), "");
    run("ann:removeCurrentStep()");
    EXPECT_EQ(counter->getFrame(), 0);
    EXPECT_EQ(text("ann.curStepValue"), "XRAY");
    run("ann:removeCurrentStep()");
    EXPECT_FALSE(counter->isVisible());
    EXPECT_FALSE(truth("ann.hasDiseaseStepsLeft"));
}

TEST_F(CareCharacterStationsTest, CounterWaitsForItsIntroduction)
{
    // With nothing introduced, the counter is still made but stays hidden, although one treatment
    // follows.
    care.introduced.clear();
    addTimedStep("XRAY");
    station("s1", {"XRAY"}, "stationIcon = 'ICON_XRAY'");
    CareCharacter* ann = patientWith("ann", "'XRAY', 'XRAY'");
    ASSERT_NE(ann, nullptr);
    ann->createStationOverhead(false);
    ASSERT_NE(ann->getCounterSprite(), nullptr);
    EXPECT_FALSE(ann->getCounterSprite()->isVisible());
}

TEST_F(CareCharacterStationsTest, CounterMovesToANewBalloon)
{
    addTimedStep("XRAY");
    station("s1", {"XRAY"}, "stationIcon = 'ICON_XRAY'");
    CareCharacter* ann = patientWith("ann", "'XRAY', 'XRAY'");
    ASSERT_NE(ann, nullptr);
    ann->createStationOverhead(false);
    // Holds the counter while its first balloon is removed, so the pointer stays valid for the
    // checks below.
    Tovan2::SmartPtr<Tovan2::Sprite> counter(ann->getCounterSprite());
    ann->removeOverhead(false);
    step(0);
    ann->createOverhead("ICON_BED", nullptr, false, false);
    ASSERT_NE(ann->getOverhead(), nullptr);
    EXPECT_EQ(counter->getParent(), ann->getOverhead());
    EXPECT_FALSE(counter->isObsolete());
    // One more step shows that the move lasts and that the old balloon's removal does not take the
    // counter with it later.
    step(0);
    EXPECT_EQ(counter->getParent(), ann->getOverhead());
}

// Entering is tried from Lua for ann and directly for bo. The desk has one place, so bo is refused
// and gets neither a spot nor a task; a null queue is refused in the same way.
TEST_F(CareCharacterStationsTest, EnterQueueTakesTheBestFreePlaceWithAQueueTask)
{
    ward();
    Queue* queue = getDeskQueue("inDesk");
    ASSERT_NE(queue, nullptr);
    CareCharacter* ann = careCharacter("ann");
    CareCharacter* bo = careCharacter("bo");
    ASSERT_TRUE(ann && bo);
    EXPECT_TRUE(truth("ann:enterQueue(inDesk.queue)"));
    ASSERT_NE(ann->getQueueSpot(), nullptr);
    EXPECT_TRUE(system->hasTaskFor(ann));
    // The cast gives null for any other kind of task, so this checks the type and not just that a
    // task exists.
    EXPECT_NE(std::dynamic_pointer_cast<QueueTask>(system->findTaskFor(ann)), nullptr);
    // Full: nothing changes.
    EXPECT_FALSE(bo->enterQueue(queue));
    EXPECT_EQ(bo->getQueueSpot(), nullptr);
    EXPECT_FALSE(system->hasTaskFor(bo));
    EXPECT_FALSE(bo->enterQueue(nullptr));
}

TEST_F(CareCharacterStationsTest, CurrentStepQueueIsTheRoomsQueueIn)
{
    ward();
    addTimedStep("XRAY");
    addTimedStep("NOWHERE");
    // The station's node bears the treatment's name, and its workPos lies in the room. The path
    // runs from the current step to that node, from there to the room, and on to the queue of the
    // room's queueIn desk.
    station("XRAY", {"XRAY"}, "workPos = {50, 50}");
    CareCharacter* ann = patientWith("ann", "'XRAY'");
    CareCharacter* bo = patientWith("bo", "'XRAY'");
    ASSERT_TRUE(ann && bo);
    // Asking does not reserve the place: entering right afterwards still succeeds, and only then
    // is bo turned away.
    EXPECT_TRUE(ann->canEnterCurrentStepQueue());
    EXPECT_TRUE(ann->enterCurrentStepQueue());
    ASSERT_NE(ann->getQueueSpot(), nullptr);
    EXPECT_EQ(ann->getQueueSpot()->getPosition(), getDeskQueue("inDesk")->getLines()[0][0]);
    // The one place is taken now.
    EXPECT_FALSE(bo->canEnterCurrentStepQueue());
    EXPECT_FALSE(bo->enterCurrentStepQueue());
}

// Each case breaks the path from step to queue at one link, and both the question and the attempt
// must then return false and leave the character without a spot. NOWHERE is a known step without a
// station, MISSING is not even a step, and OUTSIDE has its workPos far off the grid.
TEST_F(CareCharacterStationsTest, NoCurrentStepQueueWhenALinkIsMissing)
{
    ward();
    addTimedStep("XRAY");
    addTimedStep("NOWHERE");
    addStep("{class = 'Step', value = 'OUTSIDE'}");
    station("XRAY", {"XRAY"}, "workPos = {50, 50}");
    station("OUTSIDE", {"OUTSIDE"}, "workPos = {5000, 50}");
    struct Case
    {
        const char* name;
        const char* keys;
    } cases[] = {
        {"no disease", ""},
        {"no steps left", "diseaseDesc = {class = 'Disease', steps = {'XRAY'}, step = 1}"},
        {"no station node", "diseaseDesc = {class = 'Disease', steps = {'NOWHERE'}}"},
        {"unknown treatment", "diseaseDesc = {class = 'Disease', steps = {'MISSING'}}"},
        {"station in no room", "diseaseDesc = {class = 'Disease', steps = {'OUTSIDE'}}"},
    };
    for (const Case& c : cases)
    {
        CareCharacter* ann = careCharacter("ann", c.keys);
        ASSERT_NE(ann, nullptr) << c.name;
        EXPECT_FALSE(ann->canEnterCurrentStepQueue()) << c.name;
        EXPECT_FALSE(ann->enterCurrentStepQueue()) << c.name;
        EXPECT_EQ(ann->getQueueSpot(), nullptr) << c.name;
        ann->setObsolete(true);
        step(0);
    }
    // A room without its "queueIn" desk.
    level.sprites.erase("inDesk");
    CareCharacter* bo = patientWith("bo", "'XRAY'");
    ASSERT_NE(bo, nullptr);
    EXPECT_FALSE(bo->canEnterCurrentStepQueue());
    EXPECT_FALSE(bo->enterCurrentStepQueue());
}

} // namespace
} // namespace gametest
