// What a level builds from its description and finds again: world objects as far as the player
// bought them, look-ups by name and by type, and areas by id.
#include "game/world/stations/Station.h"
#include "tests/support/game/LevelTest.h"

#include <vector>

namespace gametest
{
namespace
{

// Descriptions written in Lua go through the level's add, addObjects or createAreas, and the tests
// then ask the level for what came of them. SetUp makes a standard level with upgrades, so objects
// have a game layer to join and the number of bought levels can decide what is built. Look-ups are
// made from C++ and from scripts, which reach the level through the global level. One test makes a
// bare level instead, to show that without a game layer nothing is built or found.
class LevelObjectsTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // The bed's levels begin at 0 and the chair's at 1; the upgrade cases rest on this
        // difference.
        run("upgrades = {ups = {{ojectId = 'bed', levels = {{level = 0}, {level = 1}, {level = 2}}},"
            "                   {ojectId = 'chair', levels = {{level = 1}, {level = 2}}}}}");
        // Two classes that differ only in name, so that a case can tell which entry of a list was
        // built.
        run("One = class('One', 'SpriteExt'); Two = class('Two', 'SpriteExt')");
        // The levelId 12 is what the levelId in the descriptions is compared with.
        made = makeStandardLevel("{class = 'Level', layoutId = 1, levelId = 12, upgrades = upgrades}");
        ASSERT_NE(made, nullptr);
    }

    // The name and script class of what add built from the description, or "none".
    std::string added(const std::string& description)
    {
        // The class is read from the sprite's Lua table, since One and Two exist only in scripts
        // and share one C++ type.
        SpriteExt* sprite = made->add(run("return " + description));
        return sprite ? sprite->getName() + ":" + sprite->getLuaTable()["classname"].toString() : "none";
    }

    Level* made = nullptr;
};

TEST_F(LevelObjectsTest, ObjectsJoinTheGameLayerInOrder)
{
    // Two objects come from single script calls and two from a list in C++; all four must stand in
    // one layer in the order they were added.
    run("level:add({class = 'Object', name = 'desk'}); level:add({class = 'SpriteExt', name = 'rug'})");
    made->addObjects(run("return {{class = 'Object', name = 'sink'}, {class = 'Object', name = 'tub'}}"));
    std::vector<std::string> names;
    for (Tovan2::GameNode* child = made->layers().getGameLayer()->firstChild(); child;
         child = child->getSibling())
        names.push_back(child->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"desk", "rug", "sink", "tub"}));
}

TEST_F(LevelObjectsTest, UpgradesDecideWhichObjectsExist)
{
    struct Case
    {
        bool hasPlayer;
        int bedBought;
        const char* description;
        const char* expected;
    };
    // The bought level picks the entry of a list, counted from 1: with 2 bought the bed is built
    // as Two, and with 3 there is no third entry, so none is built. An entry is also dropped by
    // createItem = false or by the levelId of another level, while levelId 0 fits here too.
    const Case cases[] = {
        // An object whose upgrade has a level 0 waits until level 1 is bought in the level's room.
        {true, 0, "{class = 'Object', name = 'bed'}", "none"},
        {true, 1, "{class = 'Object', name = 'bed'}", "bed:Object"},
        {false, 1, "{class = 'Object', name = 'bed'}", "none"},
        // Upgrades starting at level 1 never hide their object, with or without a player.
        {false, 0, "{class = 'Object', name = 'chair'}", "chair:Object"},
        // A list of descriptions, one per bought level; without a player the first.
        {true, 2, "{name = 'bed', {class = 'One'}, {class = 'Two'}}", "bed:Two"},
        {true, 3, "{name = 'bed', {class = 'One'}, {class = 'Two'}}", "none"},
        {false, 0, "{name = 'chair', {class = 'One'}, {class = 'Two'}}", "chair:One"},
        {true, 0, "{name = 'chair', {class = 'One'}, {class = 'Two'}}", "chair:One"},
        {true, 1, "{name = 'bed', {class = 'One', createItem = false}}", "none"},
        {true, 1, "{name = 'bed', {class = 'One', levelId = 11}}", "none"},
        {true, 1, "{name = 'bed', {class = 'One', levelId = 12}}", "bed:One"},
        {true, 1, "{name = 'bed', {class = 'One', levelId = 0}}", "bed:One"},
        // Nothing that is no world sprite is added.
        {true, 1, "{class = 'GameNode', name = 'ghost'}", "none"},
        {true, 1, "{class = 'NoSuchClass', name = 'ghost'}", "none"},
        {true, 1, "{name = 'lamp', {class = 'GameNode'}}", "none"},
    };
    for (const Case& c : cases)
    {
        player->current = c.hasPlayer;
        // Set anew for each case, so no case depends on what an earlier one bought. Beds built
        // before stay in the level, which does no harm, as added reads only the sprite that add
        // returns.
        player->buy("bed", c.bedBought, 1);
        EXPECT_EQ(added(c.description), c.expected)
            << c.description << (c.hasPlayer ? "" : " without a player");
    }
}

TEST_F(LevelObjectsTest, AnObjectIsCreatedThenLinkedInTheGameLayer)
{
    // Each callback notes whether the level can already find the object by name. In onCreate it
    // can not, so only onLink may count on look-ups that include the object itself.
    run("calls = {}\n"
        "Cot = class('Cot', 'Object')\n"
        "function Cot:onCreate() table.insert(calls, 'create:' .. tostring(level:getObject(self.name) ~= "
        "nil)) end\n"
        "function Cot:onLink() table.insert(calls, 'link:' .. tostring(level:getObject(self.name) ~= nil)) "
        "end");
    ASSERT_TRUE(truth("level:add({class = 'Cot', name = 'cot'}) ~= nil"));
    EXPECT_EQ(text("table.concat(calls, ',')"), "create:false,link:true");
}

TEST_F(LevelObjectsTest, LookupsByNameAndClass)
{
    run("level:add({class = 'Object', name = 'desk'}); level:add({class = 'SpriteExt', name = 'rug'});"
        "level:add({class = 'Object', name = 'shy', visible = false})");
    Object* desk = made->objects().findObject("desk");
    ASSERT_NE(desk, nullptr);
    // A world sprite inside an object is found too.
    auto* tray = new SpriteExt("tray");
    // The tray hangs below the desk and not directly in the layer, so finding it takes a search
    // through the children.
    desk->addChild(tray);
    struct Case
    {
        const char* lookup;
        const char* expected;
    };
    // getObject passes over the rug, which is a plain SpriteExt, while getSpriteExt finds objects
    // as well. Hidden objects are found, and names must match in case.
    const Case cases[] = {
        {"level:getObject('desk')", "desk"},    {"level:getObject('rug')", "nil"},
        {"level:getSpriteExt('rug')", "rug"},   {"level:getSpriteExt('desk')", "desk"},
        {"level:getSpriteExt('tray')", "tray"}, {"level:getObject('shy')", "shy"},
        {"level:getObject('nobody')", "nil"},   {"level:getObject('Desk')", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(std::string("(") + c.lookup + " or {name = 'nil'}).name"), c.expected) << c.lookup;
    // Only the desk is marked, yet the tray below it can no longer be found either.
    desk->setObsolete(true);
    EXPECT_TRUE(truth("level:getObject('desk') == nil and level:getSpriteExt('tray') == nil"));
}

TEST_F(LevelObjectsTest, LookupsWithoutAGameLayerFindNothing)
{
    // Unlike the level of SetUp, this one is made without the standard layers.
    Level* bare = makeLevel();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->objects().findObject("desk"), nullptr);
    EXPECT_EQ(bare->objects().findDesk("desk"), nullptr);
    EXPECT_EQ(bare->objects().findCharacter("hero"), nullptr);
    EXPECT_EQ(bare->objects().findStationForTreatment("xray"), nullptr);
    // Two empty places, so that the returned 2 can only be the array's length and not a number of
    // stations found.
    std::vector<Station*> stations(2, nullptr);
    EXPECT_EQ(bare->objects().collectStationsForTreatment("xray", stations), 2)
        << "the array's length, unchanged";
    EXPECT_EQ(number("#level:getCharacters()"), 0);
    EXPECT_TRUE(truth("level:getDesk('desk') == nil and level:getCharacter('hero') == nil and "
                      "level:getStation('desk') == nil"));
    // The flag would be set by onCreate, so it tells an object never made from one made and then
    // thrown away.
    run("created = false\n"
        "Cot = class('Cot', 'Object')\n"
        "function Cot:onCreate() created = true end");
    EXPECT_EQ(bare->add(run("return {class = 'Object', name = 'desk'}")), nullptr);
    EXPECT_EQ(bare->add(run("return {class = 'Cot', name = 'cot'}")), nullptr);
    EXPECT_FALSE(truth("created")) << "an object with nowhere to go is not made";
    EXPECT_EQ(number("#level:getCurrentObjectNamesByType('Object')"), 0);
}

TEST_F(LevelObjectsTest, NamesByScriptClass)
{
    run("Cot = class('Cot', 'Object'); Lamp = class('Lamp', 'SpriteExt');"
        "level:add({class = 'Cot', name = 'a'}); level:add({class = 'Lamp', name = 'b'});"
        "level:add({class = 'Cot', name = 'c'})");
    // The names come in the order of adding, with the Lamp between the two Cots left out.
    EXPECT_EQ(text("table.concat(level:getCurrentObjectNamesByType('Cot'), ',')"), "a,c");
    EXPECT_EQ(text("table.concat(level:getCurrentObjectNamesByType('Lamp'), ',')"), "b");
    EXPECT_DOUBLE_EQ(number("#level:getCurrentObjectNamesByType('Sofa')"), 0);
    // Read as a property the closure has no type to look for.
    EXPECT_DOUBLE_EQ(number("#level.currentObjectNamesByType"), 0);
}

TEST_F(LevelObjectsTest, AreasByIdIndexAndName)
{
    made->areas().createAreas(run(
        "return {{class = 'Area', name = 'ward', id = 3}, {class = 'Area', name = 'hall', id = 1},"
        "        {class = 'Sprite', name = 'no area', id = 4}, {class = 'Area', name = 'lobby', id = 3}}"));
    // Four descriptions leave two areas: the Sprite is no Area, and ward and lobby share id 3.
    EXPECT_EQ(made->areas().getAreaCount(), 2);
    ASSERT_NE(made->areas().getAreaById(3), nullptr);
    // The later area of an id replaces the earlier one.
    EXPECT_EQ(made->areas().getAreaById(3)->getName(), "lobby");
    EXPECT_EQ(made->areas().getAreaById(4), nullptr);
    // The index follows the ids, not the list: hall has id 1 and comes first although it was
    // described second.
    EXPECT_EQ(made->areas().getAreaByIndex(0)->getName(), "hall");
    EXPECT_EQ(made->areas().getAreaByIndex(1)->getName(), "lobby");
    EXPECT_EQ(made->areas().getAreaByIndex(2), nullptr);
    EXPECT_EQ(made->areas().getAreaByIndex(-1), nullptr);
    EXPECT_EQ(made->areas().findAreaByName("hall"), made->areas().getAreaById(1));
    EXPECT_EQ(made->areas().findAreaByName("ward"), nullptr);
    // Holds the area beyond clearAreas, so that its obsolete mark can still be read afterwards.
    Tovan2::SmartPtr<Area> hall(made->areas().getAreaById(1));
    made->areas().clearAreas();
    EXPECT_EQ(made->areas().getAreaCount(), 0);
    EXPECT_TRUE(hall->isObsolete());
}

} // namespace
} // namespace gametest
