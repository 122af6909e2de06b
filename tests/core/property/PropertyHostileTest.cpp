// Property files are read from saves and score files that anyone can edit: whatever they hold, a
// load ends with the file read or a clear error, without crashing, hanging or losing content.
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/XmlParsing.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/core/property/PropertyTestSupport.h"
#include "tests/core/property/SmallStack.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <random>
#include <sys/stat.h>

namespace Tovan2
{
namespace
{

using test::describeTree;

std::string repeat(const std::string& part, size_t times)
{
    std::string text;
    text.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

struct Parsed
{
    bool ok = false;
    detail::XmlParseError error;
};

// Parses on a small stack: a parse deeper than the depth limit crashes here.
Parsed parseSmall(const std::string& xml, bool condense = true)
{
    Parsed parsed;
    test::runOnSmallStack(
        [&]
        {
            TiXmlDocument document;
            parsed.ok = detail::parseXmlDocument(document, xml.data(), xml.size(), condense, parsed.error);
        });
    return parsed;
}

// Each of these nests 50,000 elements deep as TinyXML reads it, though every element is closed:
// a lone lead byte before "<" swallows the end tag into a UTF-8 character, a character reference
// reads on to the next ";" over the end tag.
TEST(PropertyHostileTest, NestingHiddenFromASimpleCountIsStillBounded)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>";
    struct Case
    {
        const char* what;
        std::string xml;
        bool loads;
    };
    const Case cases[] = {
        {"lone lead bytes", head + repeat("<a>x\xC3</a>", 50000) + "</root>", true},
        {"lead byte in a quoted value", head + repeat("<a b=\"\xE2\"></a>", 50000) + "</root>", true},
        {"reference over the end tag", head + repeat("<a>&#</a>#1;", 50000) + "</root>", false},
        {"hex reference over the end tag", head + repeat("<a>&#x</a>x1;", 50000) + "</root>", false},
    };
    for (const Case& c : cases)
    {
        const Parsed parsed = parseSmall(c.xml);
        EXPECT_EQ(parsed.ok, c.loads) << c.what << ": " << parsed.error.description;
        if (!c.loads)
        {
            EXPECT_EQ(parsed.error.description, "Elements nested too deeply.") << c.what;
            EXPECT_EQ(parsed.error.row, 2) << c.what;
        }
    }
}

// The deepest document allowed is parsed on the small stack, and read, written and read again on a
// stack that a tree so deep needs; one level more is refused.
TEST(PropertyHostileTest, TheDeepestAllowedDocumentFitsASmallStack)
{
    auto nested = [](int levels)
    {
        std::string xml;
        for (int i = 0; i < levels; ++i)
            xml += "<Node id=\"n\">";
        xml += "<Integer id=\"leaf\">1</Integer>";
        for (int i = 0; i < levels; ++i)
            xml += "</Node>";
        return xml;
    };
    EXPECT_TRUE(parseSmall(nested(detail::MAX_XML_DEPTH - 1)).ok);
    EXPECT_FALSE(parseSmall(nested(detail::MAX_XML_DEPTH)).ok);
    bool deepest = false;
    bool again = false;
    bool tooDeep = true;
    test::runOnTreeStack(
        [&]
        {
            PropertyStore store;
            deepest = store.parseText(nested(detail::MAX_XML_DEPTH - 1));
            PropertyStore back;
            again = back.parseText(store.toXmlText());
            tooDeep = store.parseText(nested(detail::MAX_XML_DEPTH));
        });
    EXPECT_TRUE(deepest);
    EXPECT_TRUE(again);
    EXPECT_FALSE(tooDeep);
}

// Read byte by byte, a broken sequence keeps the markup after it.
TEST(PropertyHostileTest, BrokenUtf8KeepsTheMarkupAfterIt)
{
    PropertyStore store;
    ASSERT_TRUE(store.parseText(
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>"
        "<root><String id=\"a\">caf\xE9</String><String id=\"b\">\xC3\xA9&#xE9;</String></root>"));
    EXPECT_EQ(describeTree(store), "4:root:{2:String:a=caf\xE9;2:String:b=\xC3\xA9\xE9;}");
    // A byte order mark is no content, however the rest reads.
    ASSERT_TRUE(store.parseText("\xEF\xBB\xBF<root><String id=\"d\">\xE9</String></root>"));
    EXPECT_EQ(store.getString("d"), "\xE9");
    // Valid UTF-8 reads as UTF-8, declared or not.
    ASSERT_TRUE(store.parseText("<root><String id=\"c\">&#xE9;&#x4E2D;</String></root>"));
    EXPECT_EQ(store.getString("c"), "\xC3\xA9\xE4\xB8\xAD");
}

TEST(PropertyHostileTest, HiddenNestingThroughTheArchiveIsBounded)
{
    testsupport::TempFolder folder;
    testsupport::CurrentFolder in(folder.path());
    const std::string xml = "<root>" + repeat("<a>&#</a>#1;", 50000) + "</root>";
    ASSERT_TRUE(filestest::writeZip("data.dat", {{"deep.xml", xml}}));
    ASSERT_LT(filestest::readBytes("data.dat").size(), 20000u);
    FileArchive archive("data.dat", FILEMODE_ARCHIVE);
    setRegisteredArchive(&archive);
    bool loaded = true;
    testing::internal::CaptureStderr();
    test::runOnSmallStack(
        [&]
        {
            PropertyStore store;
            loaded = store.loadFile("deep.xml", FILEMODE_ARCHIVE);
        });
    const std::string log = testing::internal::GetCapturedStderr();
    setRegisteredArchive(nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_NE(log.find("Elements nested too deeply."), std::string::npos) << log;
}

TEST(PropertyHostileTest, AttributesPerElementAreBounded)
{
    auto element = [](int attributes)
    {
        std::string xml = "<root><Sprite";
        for (int i = 0; i < attributes; ++i)
            xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return xml + "/></root>";
    };
    PropertyStore store;
    EXPECT_TRUE(store.parseText(element(detail::MAX_XML_ATTRIBUTES)));
    EXPECT_EQ(store.getNode("")->size(), detail::MAX_XML_ATTRIBUTES);
    for (int attributes : {detail::MAX_XML_ATTRIBUTES + 1, 80000})
    {
        const Parsed parsed = parseSmall(element(attributes));
        EXPECT_FALSE(parsed.ok) << attributes;
        EXPECT_EQ(parsed.error.description, "Too many attributes in one element.");
        EXPECT_EQ(parsed.error.row, 1);
        // "<root><Sprite", then " a0=\"0\"" and so on, then the space before the one too many.
        EXPECT_EQ(parsed.error.column, 14 + 7 * 10 + 9 * 90 + 11 * (detail::MAX_XML_ATTRIBUTES - 100) + 1);
    }
}

// Dense markup costs TinyXML and the tree about 400 bytes a node: a document may hold one node per
// 8 bytes of its size (after the first 65,536).
TEST(PropertyHostileTest, NodesPerByteAreBounded)
{
    const size_t count = 200000;
    const Parsed dense = parseSmall("<root>" + repeat("<a/>", count) + "</root>");
    EXPECT_FALSE(dense.ok);
    EXPECT_EQ(dense.error.description, "Too much markup for the size of the file.");
    EXPECT_EQ(detail::maxXmlNodes(0), detail::MIN_XML_NODES);
    EXPECT_EQ(detail::maxXmlNodes(size_t(1) << 40), detail::MAX_XML_NODES);

    PropertyStore store;
    EXPECT_TRUE(store.parseText("<root><Vector id=\"v\">" + repeat("<a/>    ", count) + "</Vector></root>"));
    EXPECT_EQ(store.getVector("v")->size(), static_cast<int32_t>(count));
}

// A list that may hold only so many entries is read only that far: what follows its last kept entry
// up to the list's end never becomes a node (nor counts against the nodes a file may hold), and
// everything around the list reads as ever.
TEST(PropertyHostileTest, AListLimitedToItsFirstEntriesLeavesTheRestUnread)
{
    struct Case
    {
        const char* what;
        std::string entry;
        size_t count;
        size_t kept;
    };
    const Case cases[] = {
        {"many entries", "<Player name=\"p\"/>", 100000, 1000},
        {"entries with children, texts and comments between them",
         "<Player name=\"p\"><Integer id=\"hearts\">3</Integer></Player> text <!-- note -->", 5000, 1000},
        {"more entries than the file's size allows nodes", "<P/>", 400000, 1000},
        {"no more entries than kept", "<Player name=\"p\"/>", 1000, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string xml =
            R"(<root><Players id="players" version="1"><Vector id="playernames">)" +
            repeat(c.entry, c.count) +
            R"(</Vector><String id="after">kept</String><Vector id="other"><a/><a/></Vector>)"
            R"(</Players><Vector id="elsewhere">)" +
            repeat("<a/>", 1500) + "</Vector></root>";
        PropertyStore store;
        store.limitChildren({"Players", "Vector"}, 1000);
        ASSERT_TRUE(store.parseText(xml));
        PropertyNodePtr players = store.getNode("players");
        ASSERT_TRUE(players);
        ASSERT_TRUE(players->getVector("playernames"));
        EXPECT_EQ(players->getVector("playernames")->size(), static_cast<int32_t>(c.kept));
        EXPECT_EQ(store.getChildrenLeftUnread(), c.count - c.kept);
        EXPECT_EQ(players->getString("after"), "kept");
        EXPECT_EQ(players->getVector("other")->size(), 2) << "another list on the path, under the limit";
        EXPECT_EQ(store.getVector("elsewhere")->size(), 1500) << "a list elsewhere is read whole";
    }
    // The rest is still checked: a file broken past the cut is refused as ever.
    PropertyStore broken;
    broken.limitChildren({"Players", "Vector"}, 10);
    EXPECT_FALSE(broken.parseText(R"(<root><Players id="players"><Vector id="playernames">)" +
                                  repeat("<Player/>", 20) + "<Player></Vector></Players></root>"));
}

// With every list limited, each element keeps its first entries, whatever it is and however deep;
// what follows is read only for where the list ends, whatever markup it holds, and the tree is the
// one the same file gives with only the kept entries in it. A dropped part that does not nest is
// refused as ever.
TEST(PropertyHostileTest, EveryListLimitedKeepsTheFirstEntriesOfEach)
{
    struct Case
    {
        const char* what;
        std::string dropped; // after the third entry of the list "a"
    };
    const Case cases[] = {
        {"entries", repeat("<String>x</String>", 50)},
        {"an end tag in CDATA, a comment, an attribute and a declaration",
         "<String><![CDATA[</Vector>]]></String><!-- </Vector> --><Node a=\"</Vector>\" b='>'/>"
         "<?pi </Vector> ?><String>&lt;/Vector&gt;</String>"},
        {"nested lists of their own", repeat("<Vector><Vector><Integer>1</Integer></Vector></Vector>", 20)},
        {"text between entries", repeat("words > more <String/>", 20)},
    };
    const std::string kept = "<String>1</String><String>2</String><String>3</String>";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string tail = R"(<Node id="n" x="1">)" + repeat("<Integer>5</Integer>", 5) +
                                 "</Node><String id=\"after\">kept</String>";
        PropertyStore limited;
        limited.limitChildren({}, 3);
        ASSERT_TRUE(limited.parseText("<?xml version=\"1.0\"?>\r\n<root><Vector id=\"a\">" + kept +
                                      c.dropped + "</Vector>" + tail + "</root>"));
        PropertyStore whole;
        ASSERT_TRUE(whole.parseText("<root><Vector id=\"a\">" + kept + "</Vector>" + tail + "</root>"));
        EXPECT_EQ(test::describeTree(limited), test::describeTree(whole));
        ASSERT_TRUE(limited.getVector("a"));
        EXPECT_GT(limited.getVector("a")->getEntriesLeftUnread(), 0u);
        ASSERT_TRUE(limited.getNode("n"));
        EXPECT_EQ(limited.getNode("n")->getEntriesLeftUnread(), 2u) << "a node's children count as a list";
        EXPECT_EQ(limited.getNode("n")->getChildren().size(), 2) << "the attribute and one kept child";
    }
    for (const char* broken : {"<String>", "</String>", "<Vector></Node>", "<String></Vector"})
    {
        SCOPED_TRACE(broken);
        PropertyStore store;
        store.limitChildren({}, 3);
        EXPECT_FALSE(store.parseText("<root><Vector id=\"a\">" + kept + broken + "</Vector></root>"));
        EXPECT_EQ(store.size(), 0);
    }
}

// Whatever the ids repeat, the tree is the one that adding every entry in turn gives.
TEST(PropertyHostileTest, RepeatedIdsKeepTheOrderRules)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        const int names = 1 + static_cast<int>(random() % 50);
        std::vector<PropertyPtr> entries;
        std::string xml = "<root><Sprite id=\"n\"";
        for (int i = 0; i < names / 2; ++i)
            xml += " k" + std::to_string(i) + "=\"a\"";
        xml += ">text";
        PropertyNode expected("n", "Sprite");
        for (int i = 0; i < names / 2; ++i)
            expected.add(std::make_shared<PropertyValue>("k" + std::to_string(i), std::string(), "a"));
        expected.add(std::make_shared<PropertyValue>("value", "String", "text"));
        for (int i = 0; i < 200; ++i)
        {
            const std::string name = (random() % 3 ? "k" : "value") + std::to_string(random() % names);
            const std::string text = std::to_string(i);
            xml += "<Integer id=\"" + name + "\">" + text + "</Integer>";
            entries.push_back(std::make_shared<PropertyValue>(name, "Integer", text));
            expected.add(entries.back());
        }
        xml += "</Sprite></root>";

        PropertyStore read;
        ASSERT_TRUE(read.parseText(xml));
        EXPECT_EQ(describeTree(*read.getNode("n")), describeTree(expected)) << round;

        PropertyNode all("n", "Sprite");
        for (int i = 0; i < names / 2; ++i)
            all.add(std::make_shared<PropertyValue>("k" + std::to_string(i), std::string(), "a"));
        all.add(std::make_shared<PropertyValue>("value", "String", "text"));
        all.addAll(entries);
        EXPECT_EQ(describeTree(all), describeTree(expected)) << round;
        for (const PropertyPtr& child : expected.getChildren())
        {
            if (child->getType() == "Integer")
            {
                EXPECT_EQ(all.getProperty(child->getName()), child);
            }
        }
    }
}

TEST(PropertyHostileTest, ManyRepeatedIdsLoadOnceEach)
{
    std::string xml = "<root>";
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 40000; ++i)
            xml += "<Integer id=\"i" + std::to_string(i) + "\">" + std::to_string(round) + "</Integer>";
    xml += "</root>";
    PropertyStore store;
    ASSERT_TRUE(store.parseText(xml));
    ASSERT_EQ(store.size(), 40000);
    EXPECT_EQ(store.getChildren()[0]->getName(), "i0");
    EXPECT_EQ(store.getString("i39999"), "1");
    // A second file over the first replaces every entry, in the second file's order.
    ASSERT_TRUE(store.parseText("<root><Integer id=\"i5\">2</Integer><Integer id=\"i0\">2</Integer></root>"));
    EXPECT_EQ(store.size(), 40000);
    EXPECT_EQ(store.getChildren()[39998]->getName(), "i5");
    EXPECT_EQ(store.getChildren()[39999]->getName(), "i0");
    EXPECT_EQ(store.getChildren()[0]->getName(), "i1");
}

// TinyXML stops without an error where it meets text it cannot take as a node; what follows would
// be lost while the load reported success.
TEST(PropertyHostileTest, ContentTinyXmlWouldSkipIsAnError)
{
    struct Case
    {
        const char* xml;
        int column;
    };
    const Case cases[] = {
        {"<!DOCTYPE r [ <!ELEMENT r ANY> ]><r><Integer id=\"a\">1</Integer></r>", 32},
        {"<r><Integer id=\"a\">1</Integer></r>trailing text", 35},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\xEF\xBF\xBD<r/>", 39},
    };
    for (const Case& c : cases)
    {
        PropertyStore store;
        EXPECT_FALSE(store.parseText(c.xml)) << c.xml;
        EXPECT_EQ(store.size(), 0) << c.xml;
        const Parsed parsed = parseSmall(c.xml);
        EXPECT_EQ(parsed.error.description, "Content that cannot be read.") << c.xml;
        EXPECT_EQ(parsed.error.row, 1) << c.xml;
        EXPECT_EQ(parsed.error.column, c.column) << c.xml;
    }
    PropertyStore store;
    EXPECT_TRUE(store.parseText("<!DOCTYPE r><r><Integer id=\"a\">1</Integer></r>\n  \n"));
    EXPECT_EQ(store.getString("a"), "1");
}

// Errors TinyXML gives no place get the place where its parse gave up.
TEST(PropertyHostileTest, ErrorsSayWhere)
{
    struct Case
    {
        std::string xml;
        const char* description;
        int row;
        int column;
    };
    const Case cases[] = {
        {"", "Error document empty.", 1, 1},
        {"  \n ", "Error document empty.", 2, 2},
        {std::string("<root>\n<Integer id=\"a\">1\0</Integer></root>", 42), "Error reading Element value.", 2,
         18},
        {"<root>\n\t<String>x&#xZZ;</String></root>", "Error reading Element value.", 2, 14},
        {"<root>\n<String>&#0;</String></root>", "Character reference to NUL.", 2, 9},
        {"<root><String id=\"&#x0;\"/></root>", "Character reference to NUL.", 1, 19},
        {"<root>&#;</root>", "Character reference to NUL.", 1, 7},
        {"<root>\n<a><b></a></root>", "Error reading end tag.", 2, 7},
    };
    for (const Case& c : cases)
    {
        const Parsed parsed = parseSmall(c.xml);
        EXPECT_FALSE(parsed.ok) << c.xml;
        EXPECT_EQ(parsed.error.description, c.description) << c.xml;
        EXPECT_EQ(parsed.error.row, c.row) << c.xml;
        EXPECT_EQ(parsed.error.column, c.column) << c.xml;
    }
    // A reference to NUL in a comment is not read as one.
    EXPECT_TRUE(parseSmall("<root><!-- &#0; --></root>").ok);
}

class PropertyHostileFileTest : public test::TempDataFolder
{
protected:
    void TearDown() override
    {
        setRegisteredArchive(nullptr);
        TempDataFolder::TearDown();
    }
};

// A FIFO where a property file should be would block the load until something wrote to it.
TEST_F(PropertyHostileFileTest, AFifoIsRefusedWithoutWaiting)
{
    ASSERT_EQ(mkfifo("pipe.xml", 0600), 0);
    ASSERT_EQ(mkfifo("pipe.plr.!", 0600), 0);
    auto attempt = std::async(std::launch::async,
                              []
                              {
                                  testing::internal::CaptureStderr();
                                  PropertyStore store;
                                  const bool plain = store.loadFile("pipe.xml", 0);
                                  const bool scrambled = store.loadFile("pipe.plr", FILEMODE_SCRAMBLED);
                                  const bool loadable = store.isLoadable("pipe.xml");
                                  MemoryBuffer_t<unsigned char> buffer;
                                  const bool read = readFileToBuffer("pipe.xml", buffer, 0);
                                  const std::string log = testing::internal::GetCapturedStderr();
                                  return !plain && !scrambled && !loadable && !read &&
                                         log.find("Not a regular file.") != std::string::npos;
                              });
    if (attempt.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        // Release the blocked reader so that the test can end.
        for (const char* name : {"pipe.xml", "pipe.plr.!"})
            close(open(name, O_RDWR | O_NONBLOCK));
        ADD_FAILURE() << "the load waited on the FIFO";
    }
    EXPECT_TRUE(attempt.get());
}

// The size is known before the entry is read: what no property file may be is refused unread.
TEST_F(PropertyHostileFileTest, TooLargeIsKnownBeforeReading)
{
    const std::string big(detail::MAX_XML_BYTES + 1, ' ');
    ASSERT_TRUE(filestest::writeZip("data.dat", {{"big.xml", big}, {"small.xml", "<root/>"}}));
    FileArchive archive("data.dat", FILEMODE_ARCHIVE);
    setRegisteredArchive(&archive);

    MemoryBuffer_t<unsigned char> buffer;
    EXPECT_EQ(readDataFile("big.xml", buffer, FILEMODE_ARCHIVE, detail::MAX_XML_BYTES),
              DataFileResult::TooLarge);
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_FALSE(archive.isEntryOpen());
    EXPECT_EQ(readDataFile("small.xml", buffer, FILEMODE_ARCHIVE, 7), DataFileResult::Read);
    EXPECT_EQ(readDataFile("small.xml", buffer, FILEMODE_ARCHIVE, 6), DataFileResult::TooLarge);
    EXPECT_EQ(readDataFile("absent.xml", buffer, FILEMODE_ARCHIVE, 6), DataFileResult::Missing);

    PropertyStore store;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.loadFile("big.xml", FILEMODE_ARCHIVE));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("big.xml(0) : column 0: \"File too large.\""), std::string::npos) << log;

    writeFile("plain.xml", "<root/>" + std::string(100, ' '));
    EXPECT_EQ(readDataFile("plain.xml", buffer, 0, 100), DataFileResult::TooLarge);
    EXPECT_EQ(readDataFile("plain.xml", buffer, 0, 107), DataFileResult::Read);
}

} // namespace
} // namespace Tovan2
