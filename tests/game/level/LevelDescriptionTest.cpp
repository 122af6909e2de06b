// The level's own keys of its description: the table copied for the scripts, the callbacks, the
// images, the ids and the upgrades recommended for the player's shift.
#include "tests/support/game/LevelTest.h"

namespace gametest
{
namespace
{

using LevelDescriptionTest = LevelTest;

TEST_F(LevelDescriptionTest, ScriptsReadTheDescriptionThroughTheLevel)
{
    Level* made = makeLevel("{class = 'Level', title = 'Ward', rooms = {1, 2}, x = 4}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(text("level.title"), "Ward");
    EXPECT_DOUBLE_EQ(number("level.rooms[2]"), 2);
    // A key the node itself knows, such as x, is applied to the node as well as being readable by
    // scripts.
    EXPECT_FLOAT_EQ(made->getX(), 4);
}

TEST_F(LevelDescriptionTest, CallbacksMayBeFunctionsOrExpressionTexts)
{
    Level* made = makeLevel("{class = 'Level', onClick = function(self, o) return 'function' end,"
                            " onMouseUp = 'function(self, o) return \"text\" end', handleTrigger = 'nil', "
                            "onObjectDrop = 'this is no Lua'}");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(text("level:onClick(nil)"), "function");
    // The text was compiled into a function, and script calls reach it just like one written
    // directly in the table.
    EXPECT_EQ(text("level:onMouseUp(nil)"), "text");
    // Without its own, the level answers through the class's native hook.
    EXPECT_TRUE(truth("level:onMouseDown(nil) == false"));
    // The text 'nil' evaluates to no function, and 'this is no Lua' does not compile. Both count
    // as having no callback, so the native hook answers false.
    EXPECT_TRUE(truth("level:handleTrigger('start', 1) == false"));
    EXPECT_TRUE(truth("level:onObjectDrop(nil, nil) == false"));
    EXPECT_TRUE(truth("level:onMessageClick('m', 'b', nil) == false"));
}

TEST_F(LevelDescriptionTest, IdsAreReadOnlyAsNumbers)
{
    struct Case
    {
        const char* keys;
        int levelId;
        int layoutId;
    };
    // The defaults differ: 0 for the level id, -1 for the layout id. A text such as '7' is refused
    // although it looks like a number; 7.9 is cut to 7, and a negative layout id is kept.
    const Case cases[] = {
        {"", 0, -1},
        {"levelId = 7, layoutId = 3", 7, 3},
        {"levelId = '7', layoutId = true", 0, -1},
        {"levelId = 7.9, layoutId = -2", 7, -2},
    };
    for (const Case& c : cases)
    {
        // With empty keys the text ends in a comma before the brace, which Lua allows in a table.
        Level* made = makeLevel(std::string("{class = 'Level', ") + c.keys + "}");
        ASSERT_NE(made, nullptr) << c.keys;
        EXPECT_EQ(made->getLevelId(), c.levelId) << c.keys;
        EXPECT_EQ(made->getLayoutId(), c.layoutId) << c.keys;
    }
}

TEST_F(LevelDescriptionTest, ImagesAreFoundByNameAndAMissingOneIsNone)
{
    // The image has to be stored before the level is made, since the description names it.
    addImage("objects", "STOCK", 8, 8);
    Level* made = makeLevel("{class = 'Level', stockImage = 'STOCK', checkImage = 'NO_SUCH_IMAGE'}");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->presentation().getStockImage(), nullptr);
    EXPECT_EQ(made->presentation().getCheckImage(), nullptr);
    // A number is not taken as an image name and gives no image.
    Level* plain = makeLevel("{class = 'Level', stockImage = 42}");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->presentation().getStockImage(), nullptr);
}

TEST_F(LevelDescriptionTest, RecommendationsOfThePlayersShift)
{
    struct Case
    {
        bool hasPlayer;
        int shiftId;
        std::vector<std::string> expected;
    };
    // Shift ids count from 1, like the Lua list. Shift 1 gets the first entry, whose number 3
    // comes back as the text "3". The third entry is a bare text and not a list, so it yields
    // nothing, just as shift 4 past the end and a missing player do.
    const Case cases[] = {
        {true, 1, {"bed", "3"}}, {true, 2, {"lamp"}}, {true, 3, {}}, {true, 4, {}}, {false, 1, {}},
    };
    for (const Case& c : cases)
    {
        // The player is set up before the level is made, so each row gets a fresh level for its
        // own shift.
        player->current = c.hasPlayer;
        player->shiftId = c.shiftId;
        Level* made = makeLevel("{class = 'Level', recommendedUpgrades = {{'bed', 3}, {'lamp'}, 'chair'}}");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->upgrades().getRecommendedUpgrades(), c.expected) << c.shiftId;
    }
}

TEST_F(LevelDescriptionTest, ScriptsReadAndWriteTheLevelsProperties)
{
    Level* made = makeLevel("{class = 'Level', isGamePlayLevel = false}");
    ASSERT_NE(made, nullptr);
    // The description's key went through the property's setter.
    EXPECT_FALSE(made->isGamePlayLevel());
    // The same property is now written from a script and read back both ways, in C++ and in Lua.
    run("level.isGamePlayLevel = true");
    EXPECT_TRUE(made->isGamePlayLevel());
    EXPECT_TRUE(truth("level.isGamePlayLevel == true"));
    EXPECT_DOUBLE_EQ(number("level.elapsedTime"), 0);
    // A level outside any story reports full alpha, 1.
    EXPECT_DOUBLE_EQ(number("level.storyFadeAlpha"), 1);
    // Parts that do not exist yet read as nil in Lua instead of raising an error.
    EXPECT_TRUE(truth("level.event == nil and level.selectedObject == nil"));
    made->presentation().createEvent(run("return {class = 'Event', name = 'intro'}"));
    ASSERT_NE(made->presentation().getEvent(), nullptr);
    EXPECT_TRUE(truth("level.event ~= nil and level.event.name == 'intro'"));
}

} // namespace
} // namespace gametest
