// The string table as the application publishes it: the Lua functions in "tovan" and the text
// formatting that reads the table through the engine context.
#include "tests/app/ApplicationTestSupport.h"

#include "engine/app/application/ApplicationLuaFunctions.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/text/TextFormat.h"

#include <lua.hpp>

#include <gtest/gtest.h>

namespace Tovan2::test
{
namespace
{

// What a "_" given as grouping symbol turns into when it is read as localized text. A plain space
// in the expected results would not match.
const std::string kEnSpace = "\xE2\x80\x82";

// A second value under the same type and id replaces the first, which
// TextFormattingReadsTheInstalledTable uses to switch the grouping symbol halfway through.
void put(BasicProperties& table, const std::string& type, const std::string& id, const std::string& text)
{
    table.createFromProperties(std::make_shared<PropertyValue>(id, type, text));
}

// An application with a Lua state and a string table, installed as the engine context.
class StringTableLuaTest : public ApplicationFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationFolderTest::SetUp();
        enter(".");
        m_app = std::make_unique<Application>("properties/application.xml");
        // Hands over a plain pointer, so the context does not own the application. TearDown
        // withdraws it before m_app is destroyed; the other way round it would dangle.
        setApplication(m_app.get());
        m_app->setLuaState(std::make_unique<LuaState>());
    }

    void TearDown() override
    {
        setApplication(nullptr);
        m_app.reset();
        ApplicationFolderTest::TearDown();
    }

    // The value of the expression, as text; the stack is checked to be where it was.
    std::string eval(const std::string& expression)
    {
        // The result is held by the LuaVar and not on the Lua stack, so the height must be the
        // same before and after. Booleans and nil are spelled out here; other values use their own
        // text form.
        lua_State* interpreter = m_app->getLuaState()->getInterpreter();
        const int top = lua_gettop(interpreter);
        LuaVar result = m_app->getLuaState()->doString("return " + expression);
        EXPECT_EQ(lua_gettop(interpreter), top) << expression;
        if (result.isBoolean())
            return result.toBool() ? "true" : "false";
        if (result.isNil())
            return "nil";
        return result.toString();
    }

    std::unique_ptr<Application> m_app;
};

TEST_F(StringTableLuaTest, ConnectManagersPublishesTheReadsBoundToTheTable)
{
    // The table has to exist before connectManagers, which publishes the Lua functions only if
    // there is one. Values put in between are seen as well, since the functions read the table at
    // each call.
    m_app->createBasicProperties();
    BasicProperties& table = *m_app->getBasicProperties();
    put(table, "String", "A", "x");
    put(table, "String", "B_WIN", "z");
    put(table, "Integer", "N", "#FF");
    put(table, "Float", "F", "1.5");
    put(table, "String", "CTEXT_FRACTION_SYMBOL", ",");
    put(table, "String", "CTEXT_DIGIT_GROUPING_SYMBOL", "_");
    m_app->connectManagers();

    // The cases run in order and share the table: reading 'D' is what makes 'D_WIN' present in the
    // line after it. For numbers, positional arguments win over named ones, the precision defaults
    // to 6 and a huge one is capped. Surplus digits are cut off, not rounded, so 1234.7 with
    // precision 0 ends in 234, and 1e300 comes out as zero.
    const std::pair<std::string, std::string> cases[] = {
        {"tovan.getString('A')", "x"},
        {"tovan.getString{id = 'A'}", "x"},
        {"tovan.getString('B')", "z"},
        {"tovan.getString('D')", ""},
        {"tovan.hasString('D_WIN')", "true"},
        {"tovan.hasString('D')", "false"},
        {"tovan.hasString('A')", "true"},
        {"tovan.getInteger('N')", "255"},
        {"tovan.getInteger('MISSING')", "0"},
        {"tovan.hasString('MISSING')", "false"},
        {"tovan.getFloat('F')", "1.5"},
        {"tovan.getFloat('NOFLOAT')", "0"},
        {"tovan.toNumberString(2.5)", "2,500000"},
        {"tovan.toNumberString{2.5, 1}", "2,5"},
        {"tovan.toNumberString{v = 2.5, precision = 1}", "2,5"},
        {"tovan.toNumberString{2.5, 1, v = 7, precision = 3}", "2,5"},
        {"tovan.toNumberString{v = 1000000}", "1" + kEnSpace + "000" + kEnSpace + "000,000000"},
        {"tovan.toNumberString('text')", "0,000000"},
        {"tovan.toNumberString{}", "0,000000"},
        {"tovan.toNumberString(1e300)", "0,000000"},
        {"tovan.toNumberString{-1.25, 2}", "-1,25"},
        {"tovan.toNumberString{1, 1e9}",
         "1,0000000000000000000000000000000000000000000000000000000000000000"},
        {"tovan.toNumberString{1234.7, 0}", "1" + kEnSpace + "234"},
        {"type(tovan.getString(5))", "string"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.first), c.second) << c.first;
    // Lua's reads enter what they did not find, like native ones.
    EXPECT_TRUE(table.hasString("D_WIN"));
}

TEST_F(StringTableLuaTest, TheShippedStringTableWritesNumbersWithAPointAndCommas)
{
    const char* source = std::getenv("LARKSPUR_SOURCE_DIR");
    // Stops the test here if the variable is not set, since building a std::string from a null
    // pointer below would be undefined.
    ASSERT_NE(source, nullptr) << "LARKSPUR_SOURCE_DIR is not set";
    // Comes before createBasicProperties, which registers the table's keywords with the factory.
    // Only then do the definitions read by reload end up in the table.
    m_app->createObjectFactory();
    m_app->createBasicProperties();
    DataManager definitions(m_app->getObjectFactory());
    definitions.addFile(std::string(source) + "/data/engine/commontext.xml");
    definitions.reload();
    m_app->connectManagers();
    EXPECT_EQ(eval("tovan.toNumberString(1.5)"), "1.500000");
    EXPECT_EQ(eval("tovan.toNumberString{1234567.25, 2}"), "1,234,567.25");
}

TEST_F(StringTableLuaTest, WithoutStringTableNothingIsPublished)
{
    // Without createBasicProperties the five names stay nil, so a script can test for them before
    // calling.
    m_app->connectManagers();
    for (const char* name : {"getString", "hasString", "getInteger", "getFloat", "toNumberString"})
        EXPECT_EQ(eval(std::string("tovan.") + name), "nil") << name;
}

TEST_F(StringTableLuaTest, PublishedReadsOutliveTheTableHarmlessly)
{
    auto table = std::make_shared<BasicProperties>();
    put(*table, "String", "A", "x");
    publishStringTableFunctions(*m_app->getLuaState(), table);
    EXPECT_EQ(eval("tovan.getString('A')"), "x");
    // Drops the table while Lua still holds the functions. They do not keep it alive, and from
    // then on they answer with an empty text, false or 0 instead of reaching into freed memory.
    table.reset();
    EXPECT_EQ(eval("tovan.getString('A')"), "");
    EXPECT_EQ(eval("tovan.hasString('A')"), "false");
    EXPECT_EQ(eval("tovan.getInteger('A')"), "0");
}

TEST_F(StringTableLuaTest, TextFormattingReadsTheInstalledTable)
{
    // No table yet: no grouping, and the point before the fraction.
    EXPECT_EQ(toNumberString(1234.5f, 1), "1234.5");
    m_app->createBasicProperties();
    BasicProperties& table = *m_app->getBasicProperties();
    // Entered only under the suffixed id, so the plain id used by the formatting finds it through
    // the fallback.
    put(table, "String", "CTEXT_FRACTION_SYMBOL_WIN", ",");
    put(table, "String", "CTEXT_DIGIT_GROUPING_SYMBOL", "_");
    EXPECT_EQ(getTableText("CTEXT_FRACTION_SYMBOL"), ",");
    // Localized text replaces "_" with the wider space, while getTableText above returns the entry
    // as it stands.
    EXPECT_EQ(getLocalizedText("CTEXT_DIGIT_GROUPING_SYMBOL"), kEnSpace);
    EXPECT_EQ(toNumberString(1234.5f, 1), "1" + kEnSpace + "234,5");
    put(table, "String", "CTEXT_DIGIT_GROUPING_SYMBOL", ".");
    // The separator is passed in by the caller here, so the "." put in just before shows at once:
    // 1234567 is split in threes from the right.
    EXPECT_EQ(formatGroupedNumber(1234567u, getLocalizedText("CTEXT_DIGIT_GROUPING_SYMBOL")), "1.234.567");
    // Withdrawn with the application.
    setApplication(nullptr);
    EXPECT_EQ(getTableText("CTEXT_DIGIT_GROUPING_SYMBOL"), "");
}

TEST_F(StringTableLuaTest, BasicPropertiesCommandRegistersTheSevenKeywords)
{
    // The factory must be there before createBasicProperties, or there is nothing to register the
    // keywords with.
    m_app->setObjectFactory(std::make_unique<ObjectFactory>(nullptr));
    m_app->createBasicProperties();
    ASSERT_TRUE(m_app->getBasicProperties());
    PropertyStore store;
    ASSERT_TRUE(store.parseText(R"(<root><Integer id="I">3</Integer><Double id="D">0.25</Double>
        <Float id="F">2</Float><Boolean id="B">true</Boolean><String id="S">s</String>
        <Node id="N"><String id="inner">i</String></Node><Vector id="V"/></root>)"));
    for (int32_t i = 0; i < store.getChildren().size(); ++i)
        m_app->getObjectFactory()->createNode(store.getChildren()[i]);
    // One element for each keyword, each read back from its own kind. The vector has no content
    // and must still get an entry.
    BasicProperties& table = *m_app->getBasicProperties();
    EXPECT_EQ(table.getInteger("I"), 3);
    EXPECT_DOUBLE_EQ(table.getDoubles().at("D"), 0.25);
    EXPECT_FLOAT_EQ(table.getFloat("F"), 2.0f);
    EXPECT_TRUE(table.getBooleans().at("B"));
    EXPECT_EQ(table.getString("S"), "s");
    EXPECT_EQ(table.getNodes().count("N"), 1u);
    EXPECT_EQ(table.getVectors().count("V"), 1u);
}

} // namespace
} // namespace Tovan2::test
