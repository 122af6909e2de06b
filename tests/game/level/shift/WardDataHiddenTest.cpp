// The game's own ward hides a guinea pig in every shift and ten treasures over ten shifts: each
// stands inside the screen, off the heads-up display and off the spots where patients wait or the
// nurse works; a click on it by the mouse makes it hop and sets the player's record (which the
// results card reads) once, without touching the player's pick of a patient or the nurse's work.
// Finding every treasure and every guinea pig brings their trophies.
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/world/objects/Object.h"
#include "tests/game/level/shift/WardDataTest.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

struct Box
{
    float left, top, right, bottom;

    bool overlaps(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The heads-up display's bar along the top and its event bar in the bottom right corner.
const Box kHudBar{0.0f, 0.0f, 1024.0f, 82.0f};
const Box kEventBar{764.0f, 704.0f, 1024.0f, 768.0f};
const Box kScreen{0.0f, 0.0f, 1024.0f, 768.0f};
// A point on the body of a hidden thing, from its floor point.
constexpr float kClickDx = -6.0f;
constexpr float kClickDy = -16.0f;

// The floor points of the shift's level description where patients wait, sit and stand up, and
// where the nurse works, as "x y" pairs in one list.
const char* kBusyPoints = R"(
function busyPoints(desc)
    local points = {}
    local function add(p) if type(p) == 'table' then points[#points + 1] = p[1]; points[#points + 1] = p[2] end end
    for _, stages in ipairs(desc.objects) do
        local object = stages[1]
        if object.queueDesc then
            for _, p in ipairs(object.queueDesc.positions[1]) do add(p) end
        end
        add(object.workPos); add(object.characterPos); add(object.exitPos)
    end
    add(desc.door)
    return points
end
)";

class WardDataHiddenTest : public WardDataTest
{
protected:
    // The object's picture on the screen (the ward's objects stand on their bottom centre).
    Box boxOf(const std::string& object)
    {
        const float x = static_cast<float>(number(object + ".worldX"));
        const float y = static_cast<float>(number(object + ".worldY"));
        const float width = static_cast<float>(number(object + ":getWidth()"));
        const float height = static_cast<float>(number(object + ":getHeight()"));
        return {x - width / 2, y - height, x + width / 2, y};
    }

    // The shift of the room, built with its begin card over, its player's current shift set.
    CareLevel* startShift(int room, int shift)
    {
        profile->setShiftIdAndFile(room, shift);
        CareLevel* level =
            buildShift("script/shifts/shift" + std::to_string(room) + "_" + std::to_string(shift) + ".lua");
        if (level)
            endBeginCard(level);
        return level;
    }

    void endShift()
    {
        levels->context.releaseCurrent();
        step(0);
        scene->removeAllDialogs();
    }

    // A click by the mouse a little above the thing's floor point, on its body.
    void clickOn(CareLevel* shift, const std::string& object)
    {
        const float x = static_cast<float>(number(object + ".worldX")) + kClickDx;
        const float y = static_cast<float>(number(object + ".worldY")) + kClickDy;
        moveTo(shift, x, y);
        press(shift, x, y);
        release(shift, x, y);
    }

    // The picture the named object of the shift shows now.
    static std::string imageOf(CareLevel* shift, const std::string& name)
    {
        Object* object = shift->findObject(name);
        return object ? object->getCurrentImageName() : std::string("(none)");
    }

    bool hasTrophy(int number) const
    {
        const CareTrophyManager* trophies = profile ? profile->getTrophyManager() : nullptr;
        return trophies && trophies->isAwarded(number);
    }
};

TEST_F(WardDataHiddenTest, EveryShiftHidesItsThingsOnTheScreenOffTheHudAndOffBusySpots)
{
    run(kBusyPoints);
    int treasures = 0;
    for (int room = 1; room <= 5; ++room)
        for (int n = 1; n <= 5; ++n)
        {
            SCOPED_TRACE("shift " + std::to_string(room) + "_" + std::to_string(n));
            CareLevel* shift = startShift(room, n);
            ASSERT_NE(shift, nullptr) << takeLog();
            run("pig = level:getObject('guineapig'); busy = busyPoints(levelDesc)");
            ASSERT_TRUE(truth("pig ~= nil"));
            EXPECT_EQ(imageOf(shift, "guineapig"), "GUINEAPIG");
            EXPECT_TRUE(truth("pig.clickable"));
            struct Hidden
            {
                std::string what;
                std::string object;
                Box box;
            };
            std::vector<Hidden> hidden = {{"guinea pig", "guineapig", boxOf("pig")}};
            const int index = CarePlayer::getBrindleObjectIndex(room, n);
            const std::string treasure = "level:getObject('treasure" + std::to_string(index) + "')";
            if (index > 0)
            {
                ++treasures;
                ASSERT_TRUE(truth(treasure + " ~= nil"));
                hidden.push_back({"treasure", "treasure" + std::to_string(index), boxOf(treasure)});
                EXPECT_FALSE(hidden[0].box.overlaps(hidden[1].box)) << "the treasure lies on the guinea pig";
            }
            for (int other = 1; other <= 10; ++other)
            {
                if (other != index)
                {
                    EXPECT_TRUE(truth("level:getObject('treasure" + std::to_string(other) + "') == nil")) << other;
                }
            }
            const int busy = static_cast<int>(number("#busy"));
            ASSERT_GT(busy, 20);
            std::vector<Box> stations;
            for (int i = 1; i <= number("#ward.stationNames"); ++i)
                stations.push_back(boxOf("level:getObject(ward.stationNames[" + std::to_string(i) + "])"));
            for (const auto& [what, object, box] : hidden)
            {
                // Where the player clicks it, it answers.
                const float x = static_cast<float>(number("level:getObject('" + object + "').worldX")) + kClickDx;
                const float y = static_cast<float>(number("level:getObject('" + object + "').worldY")) + kClickDy;
                moveTo(shift, x, y);
                EXPECT_EQ(shift->getHoveredObject(), shift->findObject(object)) << what << " cannot be clicked";
                // Peeking from behind a station is fine; standing in front it would take its clicks.
                for (const Box& station : stations)
                    EXPECT_FALSE(box.overlaps(station) && box.bottom >= station.bottom) << what << " before a station";
                EXPECT_TRUE(box.left >= kScreen.left && box.right <= kScreen.right && box.top >= kScreen.top &&
                            box.bottom <= kScreen.bottom)
                    << what << " leaves the screen";
                EXPECT_FALSE(box.overlaps(kHudBar)) << what << " under the top bar";
                EXPECT_FALSE(box.overlaps(kEventBar)) << what << " under the event bar";
                for (int i = 1; i < busy; i += 2)
                {
                    const float x = static_cast<float>(number("busy[" + std::to_string(i) + "]"));
                    const float y = static_cast<float>(number("busy[" + std::to_string(i + 1) + "]"));
                    EXPECT_FALSE(box.contains(x, y)) << what << " on a busy spot at " << x << "," << y;
                }
            }
            std::vector<std::string> unshown;
            collectUnshown(shift->getGameLayer(), unshown);
            EXPECT_TRUE(unshown.empty()) << ::testing::PrintToString(unshown);
            endShift();
        }
    EXPECT_EQ(treasures, 10);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataHiddenTest, AClickFindsTheGuineaPigOnceAndLeavesThePickedPatientAndTheNurseAlone)
{
    CareLevel* shift = startShift(1, 1);
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil([&] { return truth("#level.patients == 1 and level.patients[1]:getState() == 'waiting in queue'"); },
                          20000));
    run("first = level.patients[1]; level:onClick(first); pig = level:getObject('guineapig')");
    ASSERT_TRUE(truth("level:getSelectedObject() == first"));
    const double heroX = number("hero.worldX");
    const double heroY = number("hero.worldY");
    EXPECT_FALSE(profile->getShiftStats(1, 1).foundGuineaPig);

    clickOn(shift, "pig");
    // Found: the record of this shift says so (the results card reads it), the guinea pig hops.
    EXPECT_TRUE(profile->getShiftStats(1, 1).foundGuineaPig);
    EXPECT_EQ(profile->getNumGuineaPigsFound(), 1);
    EXPECT_EQ(imageOf(shift, "guineapig"), "GUINEAPIG_HAPPY");
    EXPECT_FALSE(truth("pig.clickable"));
    // The pick and the nurse are as they were.
    EXPECT_TRUE(truth("level:getSelectedObject() == first"));
    EXPECT_TRUE(truth("first:getState() == 'waiting in queue'"));
    EXPECT_FALSE(truth("taskSystem:hasAnyTaskFor(hero)"));
    for (int frame = 0; frame < 40; ++frame)
        step(kFrame);
    EXPECT_EQ(number("hero.worldX"), heroX);
    EXPECT_EQ(number("hero.worldY"), heroY);
    // The hop ends on its last frame and stays there; a second click gives nothing.
    EXPECT_EQ(number("pig:getFrame()"), number("pig:getFrameCount() - 1"));
    clickOn(shift, "pig");
    EXPECT_EQ(profile->getNumGuineaPigsFound(), 1);
    EXPECT_TRUE(truth("level:getSelectedObject() == first"));

    // The shift played again: the guinea pig is back, and finding it again adds nothing.
    endShift();
    shift = startShift(1, 1);
    ASSERT_NE(shift, nullptr);
    run("pig = level:getObject('guineapig')");
    EXPECT_EQ(imageOf(shift, "guineapig"), "GUINEAPIG");
    clickOn(shift, "pig");
    EXPECT_EQ(imageOf(shift, "guineapig"), "GUINEAPIG_HAPPY");
    EXPECT_EQ(profile->getNumGuineaPigsFound(), 1);
    EXPECT_FALSE(profile->getShiftStats(1, 2).foundGuineaPig);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataHiddenTest, ATreasureIsFoundByAClickAndItsShiftCountsItForTheResultsCard)
{
    // The walk-in clinic's first shift hides no treasure: the card shows no collectible line.
    CareLevel* shift = startShift(1, 1);
    ASSERT_NE(shift, nullptr) << takeLog();
    EXPECT_EQ(profile->getSpecialItemCount(1, 1), 0);
    endShift();

    const int index = CarePlayer::getBrindleObjectIndex(2, 1);
    ASSERT_GE(index, 1);
    shift = startShift(2, 1);
    ASSERT_NE(shift, nullptr) << takeLog();
    const std::string treasure = "level:getObject('treasure" + std::to_string(index) + "')";
    run("found = " + treasure);
    EXPECT_EQ(profile->getSpecialItemCount(2, 1), 1);
    EXPECT_EQ(profile->getSpecialItemPoints(2, 1), 0);
    clickOn(shift, "found");
    EXPECT_TRUE(profile->hasFoundBrindleObject(index));
    EXPECT_EQ(profile->getNumBrindleObjectsFound(), 1);
    // The card's line: 1 of 1 found in this shift.
    EXPECT_EQ(profile->getSpecialItemPoints(2, 1), 1);
    EXPECT_EQ(imageOf(shift, "treasure" + std::to_string(index)), "TREASURE_" + std::to_string(index) + "_FOUND");
    // The guinea pig of the same shift is still to be found.
    EXPECT_FALSE(profile->getShiftStats(2, 1).foundGuineaPig);
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

TEST_F(WardDataHiddenTest, FindingEveryTreasureAndEveryGuineaPigBringsTheirTrophies)
{
    for (int room = 1; room <= 5; ++room)
        for (int n = 1; n <= 5; ++n)
        {
            SCOPED_TRACE("shift " + std::to_string(room) + "_" + std::to_string(n));
            EXPECT_FALSE(hasTrophy(14));
            EXPECT_FALSE(hasTrophy(15));
            CareLevel* shift = startShift(room, n);
            ASSERT_NE(shift, nullptr) << takeLog();
            clickOn(shift, "level:getObject('guineapig')");
            const int index = CarePlayer::getBrindleObjectIndex(room, n);
            if (index > 0)
                clickOn(shift, "level:getObject('treasure" + std::to_string(index) + "')");
            endShift();
        }
    EXPECT_EQ(profile->getNumGuineaPigsFound(), 25);
    EXPECT_EQ(profile->getNumBrindleObjectsFound(), 10);
    EXPECT_TRUE(hasTrophy(14));
    EXPECT_TRUE(hasTrophy(15));
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
