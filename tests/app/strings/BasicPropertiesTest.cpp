/*
 * Feeds typed values to a string and number table and checks what its reads return and what they
 * leave behind. Values arrive as property objects with a type keyword, an id and a text, either
 * directly through put or from XML by way of the object factory. Reads are not neutral: a missing
 * entry is added to the table on its first read, so the order of calls within a test matters,
 * while hasString only asks. A text that is missing under its plain id is looked up once more with
 * "_WIN" added.
 */
#include "engine/app/strings/BasicProperties.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
namespace
{

// Hands one typed value to the table as the object factory would.
void put(BasicProperties& table, const std::string& type, const std::string& id, const std::string& text)
{
    // The table takes the value in and makes no object from it, so null is the normal result, even
    // for a type keyword it does not know.
    EXPECT_EQ(table.createFromProperties(std::make_shared<PropertyValue>(id, type, text)), nullptr);
}

TEST(BasicProperties, MissingTextFallsBackToThePlatformSuffix)
{
    BasicProperties table;
    put(table, "String", "A", "x");
    put(table, "String", "A_WIN", "y");
    put(table, "String", "B_WIN", "z");
    EXPECT_EQ(table.getString("A"), "x");
    EXPECT_EQ(table.getString("B"), "z");
    // hasString looks for the exact id only, so it denies "B" although getString has just found a
    // text for it under "B_WIN".
    EXPECT_FALSE(table.hasString("B"));
    EXPECT_TRUE(table.hasString("A_WIN"));
}

TEST(BasicProperties, ReadingAMissingTextEntersTheSuffixedId)
{
    BasicProperties table;
    EXPECT_EQ(table.getString("D"), "");
    // The read tried "D", then "D_WIN", and entered the empty text under the second. Filling in
    // "D" later would still work, since the plain id is tried first.
    EXPECT_TRUE(table.hasString("D_WIN"));
    EXPECT_FALSE(table.hasString("D"));
    // The entered text stays empty and answers later reads.
    EXPECT_EQ(table.getString("D"), "");
}

// The id is put into the line as given, so a case with special characters has to pass it already
// escaped.
std::string missingLine(const std::string& shownId)
{
    return "Error: the text id \"" + shownId + "\" is not in the string table";
}

// A text id the table lacks under both names is a fault of the data: one line names it at its
// first read, later reads of it add none, and what is read stays as it was. Asking whether an id
// is there reads nothing. Entries: A has a text, B a platform text; "?" before an id asks.
TEST(BasicProperties, AMissingTextIdIsLoggedOnceByName)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> reads;
        std::vector<std::string> lines;
    };
    // After "D" is missed, "D_WIN" exists and reads without a line. The other way round, missing
    // "D_WIN" supplies nothing for "D", so both are logged. The empty id is never reported.
    const Case cases[] = {
        {"present ids", {"A", "A", "B", "B"}, {}},
        {"one missing id read three times", {"D", "D", "D"}, {missingLine("D")}},
        {"two missing ids read in turn", {"D", "E", "D", "A", "E"}, {missingLine("D"), missingLine("E")}},
        {"the platform id a miss entered", {"D", "D_WIN"}, {missingLine("D")}},
        {"a missing platform id read first", {"D_WIN", "D"}, {missingLine("D_WIN"), missingLine("D")}},
        {"an id shown escaped", {"Q\"\n", "Q\"\n"}, {missingLine("Q\\\"\\n")}},
        {"only asked for", {"?D", "?D_WIN"}, {}},
        {"asked for, then read", {"?D", "D", "?D"}, {missingLine("D")}},
        {"the empty id", {"", ""}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new table for each case, because ids entered by one case's misses would silence the
        // lines the next one expects.
        BasicProperties table;
        put(table, "String", "A", "x");
        put(table, "String", "B_WIN", "z");
        LogCapture capture;
        for (const std::string& read : c.reads)
        {
            if (!read.empty() && read[0] == '?')
                table.hasString(read.substr(1));
            else
                EXPECT_EQ(table.getString(read), read == "A" ? "x" : read == "B" ? "z" : "") << read;
        }
        EXPECT_EQ(capture.takeLines(), c.lines);
    }
}

TEST(BasicProperties, ValuesAreParsedByTheirTypeKeyword)
{
    struct Case
    {
        const char* type;
        const char* text;
        double expected;
    };
    // Integers accept "#" and "0x" as hexadecimal, so "#FF" is 255, and text that is no number
    // gives 0. For booleans only "false" and the empty text are false; the empty one differs from
    // the game settings, where it reads as true.
    const Case cases[] = {
        {"Integer", "#FF", 255},  {"Integer", "0x10", 16}, {"Integer", "", 0},     {"Integer", "-42", -42},
        {"Integer", "junk", 0},   {"Float", "1.5", 1.5},   {"Float", "", 0},       {"Float", "x1", 0},
        {"Double", "2.25", 2.25}, {"Double", "", 0},       {"Double", "3e2", 300}, {"Boolean", "False", 1},
        {"Boolean", "false", 0},  {"Boolean", "", 0},      {"Boolean", "0", 1},
    };
    for (const Case& c : cases)
    {
        BasicProperties table;
        put(table, c.type, "V", c.text);
        const std::string type = c.type;
        // No case expects -1, so a value that was never fetched cannot pass. The at() calls below
        // throw if the table has no entry.
        double got = -1;
        if (type == "Integer")
            got = table.getInteger("V");
        else if (type == "Float")
            got = table.getFloat("V");
        else if (type == "Double")
            got = table.getDoubles().at("V");
        else
            got = table.getBooleans().at("V") ? 1 : 0;
        EXPECT_DOUBLE_EQ(got, c.expected) << c.type << " \"" << c.text << "\"";
    }
}

TEST(BasicProperties, KindsLiveSideBySideAndLaterEntriesReplace)
{
    // Each kind has its own space of ids, so "K" can be a text, an integer and a float at once.
    // Within a kind the later value wins: 2 replaces 1.
    BasicProperties table;
    put(table, "String", "K", "text");
    put(table, "Integer", "K", "1");
    put(table, "Integer", "K", "2");
    put(table, "Float", "K", "0.5");
    put(table, "Unknown", "K", "ignored");
    EXPECT_EQ(table.getString("K"), "text");
    EXPECT_EQ(table.getInteger("K"), 2);
    EXPECT_FLOAT_EQ(table.getFloat("K"), 0.5f);
    // An integer is no text.
    EXPECT_EQ(table.getInteger("ONLY_INT"), 0);
    // The read above entered an integer at most; it must not make the id known as a text.
    EXPECT_FALSE(table.hasString("ONLY_INT"));
}

TEST(BasicProperties, AbsentNumbersAreEnteredAsZero)
{
    BasicProperties table;
    EXPECT_EQ(table.getInteger("N"), 0);
    EXPECT_FLOAT_EQ(table.getFloat("F"), 0.0f);
    // The zero that the earlier read left behind does not block the real value when it arrives
    // later.
    put(table, "Integer", "N", "7");
    EXPECT_EQ(table.getInteger("N"), 7);
}

TEST(BasicProperties, NodesAndVectorsAreKeptShared)
{
    BasicProperties table;
    auto node = std::make_shared<PropertyNode>("N", "Node");
    auto vector = std::make_shared<PropertyVector>("V");
    table.createFromProperties(node);
    table.createFromProperties(vector);
    // Compares pointers: the table holds the very object it was given, so a change made through
    // either side is seen by both.
    EXPECT_EQ(table.getNodes().at("N"), node);
    EXPECT_EQ(table.getVectors().at("V"), vector);
    // A node under a value keyword is not a value, and the wrong shape for a node keyword is skipped.
    table.createFromProperties(std::make_shared<PropertyNode>("S", "String"));
    table.createFromProperties(std::make_shared<PropertyValue>("W", "Node", "text"));
    EXPECT_FALSE(table.hasString("S"));
    EXPECT_EQ(table.getNodes().count("W"), 0u);
    EXPECT_EQ(table.createFromProperties(nullptr), nullptr);
}

TEST(BasicProperties, FillsThroughTheObjectFactoryOnceRegistered)
{
    PropertyStore store;
    ASSERT_TRUE(store.parseText(R"(<root><String id="GAME_TITLE">Ward</String><Integer id="I">#10</Integer>
        <Boolean id="B">yes</Boolean><Vector id="L"><String>a</String></Vector></root>)"));
    ObjectFactory factory(nullptr);
    auto table = std::make_shared<BasicProperties>();
    // Has to come before createNode, as it ties the type keywords, which are the element names in
    // the XML, to this table.
    registerBasicProperties(factory, table);
    // Each call returns false because the table hands back no object; the values are taken in all
    // the same, as the checks below show.
    for (int32_t i = 0; i < store.getChildren().size(); ++i)
        EXPECT_FALSE(factory.createNode(store.getChildren()[i]));
    EXPECT_EQ(table->getString("GAME_TITLE"), "Ward");
    EXPECT_EQ(table->getInteger("I"), 16);
    EXPECT_TRUE(table->getBooleans().at("B"));
    ASSERT_EQ(table->getVectors().count("L"), 1u);
    EXPECT_EQ(table->getVectors().at("L")->size(), 1);
}

TEST(BasicProperties, MakesNothingFromLua)
{
    BasicProperties table;
    EXPECT_EQ(table.createFromLua(LuaVar()), nullptr);
}

} // namespace
} // namespace Tovan2
