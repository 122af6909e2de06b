// The game's own ward hides a guinea pig in every shift and ten treasures over ten shifts: each
// stands inside the screen, off the heads-up display and off the spots where patients wait or the
// nurse works; a click on it by the mouse makes it hop and sets the player's record once, without
// touching the player's pick of a patient or the nurse's work, and the results card then says it
// was found. Finding every treasure and every guinea pig brings their trophies.
#include "engine/text/labels/Label.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/shell/dialogs/DialogShiftEnd.h"
#include "game/world/objects/Object.h"
#include "tests/game/level/shift/WardDataTest.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/game/HeldResource.h"
#include "tests/text/labels/LabelTestSupport.h"

#include <tinyxml.h>

#include <map>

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
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WardDataTest::registerClasses(objectFactory);
        objectFactory.addFactory("Label", Tovan2::Label::createFactory());
        objectFactory.addFactory(DialogShiftEnd::LUA_CLASS, DialogShiftEnd::createFactory());
    }

    // The game's results card in place of the fixture's stand-in, with the tally's last two lines
    // only, in the data folder's English texts.
    void useTheResultsCard()
    {
        const std::string xml = testsupport::readSourceFile("data/engine/commontext.xml");
        TiXmlDocument document;
        document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
        const TiXmlElement* root = document.RootElement();
        for (const TiXmlElement* entry = root ? root->FirstChildElement("String") : nullptr; entry;
             entry = entry->NextSiblingElement("String"))
            if (entry->Attribute("id"))
                texts[entry->Attribute("id")] = entry->GetText() ? entry->GetText() : "";
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            out = found != texts.end() ? found->second : std::string();
            return true;
        };
        HeldResource::store(resources, "default", "MONO", labeltest::monoFont(20.0f));
        run(R"(
            local function label(name, text)
                return { name = name, class = 'Label', font = 'MONO', section = 'default', text = text }
            end
            dialogs.DIALOG_SHIFTEND = { class = 'DialogShiftEnd', width = 400, height = 300,
                playShowHideSound = false, components = { label('LABEL_GUINEAPIGVALUE', ''),
                label('LABEL_SPECIAL', 'Hidden'), label('LABEL_SPECIALVALUE', '-') } }
        )");
    }

    std::string cardLine(const char* name)
    {
        auto* card = openDialog<DialogShiftEnd>("DIALOG_SHIFTEND");
        auto* label = card ? dynamic_cast<Tovan2::Label*>(card->findChild(name, true)) : nullptr;
        return label ? label->getText().str() : std::string("(no card)");
    }

    std::map<std::string, std::string> texts;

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
        Object* object = shift->objects().findObject(name);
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
                    EXPECT_TRUE(truth("level:getObject('treasure" + std::to_string(other) + "') == nil"))
                        << other;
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
                const float x =
                    static_cast<float>(number("level:getObject('" + object + "').worldX")) + kClickDx;
                const float y =
                    static_cast<float>(number("level:getObject('" + object + "').worldY")) + kClickDy;
                moveTo(shift, x, y);
                EXPECT_EQ(shift->selection().getHoveredObject(), shift->objects().findObject(object))
                    << what << " cannot be clicked";
                // Peeking from behind a station is fine; standing in front it would take its clicks.
                for (const Box& station : stations)
                    EXPECT_FALSE(box.overlaps(station) && box.bottom >= station.bottom)
                        << what << " before a station";
                EXPECT_TRUE(box.left >= kScreen.left && box.right <= kScreen.right &&
                            box.top >= kScreen.top && box.bottom <= kScreen.bottom)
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
            collectUnshown(shift->layers().getGameLayer(), unshown);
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
    ASSERT_TRUE(stepUntil(
        [&] { return truth("#level.patients == 1 and level.patients[1]:getState() == 'waiting in queue'"); },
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

TEST_F(WardDataHiddenTest, TheResultsCardSaysWhetherTheShiftsGuineaPigAndTreasureWereFound)
{
    useTheResultsCard();
    struct Case
    {
        int room, shift;
        bool click;
        const char* guineaPig;
        const char* treasure;
    } cases[] = {
        {1, 1, false, "SEL_ROOM_NOT_FOUND", "-"},
        {1, 1, true, "SEL_ROOM_FOUND", "-"},
        {2, 1, false, "SEL_ROOM_NOT_FOUND", "0 of 1 found"},
        {2, 1, true, "SEL_ROOM_FOUND", "1 of 1 found"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.room) + "_" + std::to_string(c.shift) +
                     (c.click ? " found" : " missed"));
        CareLevel* shift = startShift(c.room, c.shift);
        ASSERT_NE(shift, nullptr) << takeLog();
        if (c.click)
        {
            clickOn(shift, "level:getObject('guineapig')");
            const int index = CarePlayer::getBrindleObjectIndex(c.room, c.shift);
            if (index > 0)
                clickOn(shift, "level:getObject('treasure" + std::to_string(index) + "')");
        }
        shift->flow().shiftFinish();
        ASSERT_NE(openDialog<DialogShiftEnd>("DIALOG_SHIFTEND"), nullptr);
        EXPECT_EQ(cardLine("LABEL_GUINEAPIGVALUE"), texts[c.guineaPig]);
        EXPECT_EQ(cardLine("LABEL_SPECIALVALUE"), c.treasure);
        endShift();
    }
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
    EXPECT_EQ(imageOf(shift, "treasure" + std::to_string(index)),
              "TREASURE_" + std::to_string(index) + "_FOUND");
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
