/*
 * Exercises the text form of the settings, without touching the disk. A SettingsTree of nested
 * keys is written by formatSettingsFile as a signature line, key lines in brackets and quoted name
 * and value lines, and parseSettingsFile reads such a text back into a tree. The parser fills a
 * SettingsReadReport beside the tree: a refusal when the whole text is turned down, or the skipped
 * lines when only parts are damaged. Names are found without regard to case but keep the spelling
 * they were first given, which several tests check through spelledPath.
 */
#include "platform/registry/SettingsFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using platform::registry::formatSettingsFile;
using platform::registry::parseSettingsFile;
using platform::registry::SettingsReadReport;
using platform::registry::SettingsTree;

// The tree of a text that must read without a skipped line.
void parseOrFail(const std::string& text, SettingsTree& tree)
{
    // The tree may hold keys from an earlier text, as several tests reuse one; parsing has to
    // replace them, not add to them. The checks are not fatal, so the caller goes on after a
    // failure, with the refusal or the first skipped line in the message.
    SettingsReadReport report;
    EXPECT_TRUE(parseSettingsFile(text, tree, report)) << report.refusal;
    EXPECT_TRUE(report.isClean()) << (report.skipped.empty() ? report.refusal : report.skipped.front());
}

// The key's path as spelled, found through another spelling.
std::string spelledPath(const SettingsTree& tree, const std::string& path)
{
    // Walks down from the root one segment at a time and collects the names as the keys store
    // them. For "soft\key" the segments are characters 0 to 3 and 5 to 7; start then becomes 9,
    // past the length of 8, and the walk ends with "Soft\Key".
    std::string spelled;
    const platform::registry::SettingsKey* key = &tree.getRoot();
    size_t start = 0;
    // With <= a path that ends in a backslash still has its last, empty segment looked up, instead
    // of passing for the path without it.
    while (key && start <= path.size())
    {
        // The last segment has no backslash after it: find gives npos, and min turns that into the
        // end of the path.
        const size_t end = std::min(path.find('\\', start), path.size());
        // Subkeys are filed under their folded names, so the segment must be folded before the
        // lookup.
        const auto found =
            key->getSubkeys().find(platform::registry::foldName(path.substr(start, end - start)));
        key = found == key->getSubkeys().end() ? nullptr : found->second.get();
        if (key)
            spelled += (spelled.empty() ? "" : "\\") + key->getName();
        start = end + 1;
    }
    return key ? spelled : std::string("<missing>");
}

TEST(SettingsFile, EveryByteOfNamesAndTextsSurvivesARoundTrip)
{
    std::string everyByte;
    // An int counter, since an unsigned char could not reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    SettingsTree tree;
    auto* key = tree.addKey("Software\\Brindle\\Games\\larkspur");
    ASSERT_NE(key, nullptr);
    // These need escaping or look as if they did: quotes, backslashes, line ends, the zero byte,
    // and an empty name with an empty text. The UTF-8 literal is split because the "e" after \x9f
    // would otherwise be read as one more hex digit.
    const std::vector<platform::registry::SettingsValue> values = {
        {"plain", "string:hello"},
        {"quote\"and\\slash", "a \"quoted\" C:\\path\\"},
        {"lines", "one\ntwo\r\n\tthree"},
        {"bytes", everyByte},
        {"", ""},
        {"utf8", "Gr\xc3\xbc\xc3\x9f"
                 "e \xe4\xb8\xad"},
    };
    for (const auto& value : values)
        key->setValue(value.name, value.text);

    SettingsTree again;
    parseOrFail(formatSettingsFile(tree), again);

    ASSERT_EQ(again.getKeyCount(), tree.getKeyCount());
    // Looked up in lower case on purpose; the last check then shows that the original capitals
    // came through the file.
    const auto* read = again.findKey("software\\brindle\\games\\larkspur");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getValues().size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(read->getValues()[i].name, values[i].name) << i;
        EXPECT_EQ(read->getValues()[i].text, values[i].text) << i;
    }
    EXPECT_EQ(spelledPath(again, "software\\brindle\\games\\larkspur"), "Software\\Brindle\\Games\\larkspur");
}

TEST(SettingsFile, ParentsComeWithTheirSubkeysAndEmptyKeysAreKept)
{
    // The first line alone makes three keys, as A and A\B come with A\B\C. "A b" is a fourth key
    // beside A, not a child of it.
    SettingsTree tree;
    parseOrFail("larkspur-settings 1\n[A\\B\\C]\n[A b]\n", tree);
    EXPECT_EQ(tree.getKeyCount(), 4u); // a, a\b, a\b\c, a b
    EXPECT_NE(tree.findKey("a\\b"), nullptr);

    SettingsTree again;
    // The count must hold even if the writer leaves out the lines of parents, because the reader
    // makes them again.
    parseOrFail(formatSettingsFile(tree), again);
    EXPECT_EQ(again.getKeyCount(), 4u);
    EXPECT_NE(again.findKey("a b"), nullptr);

    // A subkey takes its parent's spelling, which survives when the empty parent is left out.
    parseOrFail("larkspur-settings 1\n[Soft]\n[SOFT\\Key]\n\"v\"=\"1\"\n", tree);
    EXPECT_EQ(spelledPath(tree, "soft\\key"), "Soft\\Key");
    parseOrFail(formatSettingsFile(tree), again);
    EXPECT_EQ(spelledPath(again, "soft"), "Soft");
}

TEST(SettingsFile, AcceptsCommentsBlankLinesIndentationAndCrLf)
{
    SettingsTree tree;
    parseOrFail("larkspur-settings 1\r\n; a comment\r\n\r\n  [Key]  \r\n"
                "\t\"name\"=\"value\"  \r\n",
                tree);
    ASSERT_NE(tree.findKey("key"), nullptr);
    ASSERT_EQ(tree.findKey("key")->getValues().size(), 1u);
    EXPECT_EQ(tree.findKey("key")->getValues()[0].text, "value");
    // An empty text is a valid empty tree, unlike a text whose first line is something else, which
    // is refused. The signature alone, without a line end, is enough as well.
    parseOrFail("", tree);
    EXPECT_TRUE(tree.empty());
    parseOrFail("larkspur-settings 1", tree);
    EXPECT_TRUE(tree.empty());
}

// One bad line costs that line only; after a bad key line, the values up to the next key line have
// no key and go too.
TEST(SettingsFile, EachDamagedLineIsSkippedWithItsNumberAndTheRestIsRead)
{
    // One kind of damage. A damaged key line costs two lines in the report, itself and the value
    // after it; a damaged value line costs one.
    struct Case
    {
        const char* bad;     // the line put between two values of the first section
        const char* problem; // what the report says of it
        bool keyLine;
    };
    // The \x escape fails because it has a single digit. The repeated name is skipped and leaves
    // the first value in place, where setValue would have replaced it. The last row holds a real
    // control byte, not an escape.
    const Case cases[] = {
        {"\"name\"=\"value", "unterminated quoted text", false},
        {"\"name\"=\"va\\qlue\"", "unknown escape", false},
        {"\"name\"=\"\\x4\"", "unknown escape", false},
        {"\"name\" = \"value\"", "'=' must follow", false},
        {"\"name\"=\"value\" x", "text after the value", false},
        {"\"name\"", "'=' must follow", false},
        {"name=value", "neither a key nor a value", false},
        {"\"first\"=\"again\"", "appears twice", false},
        {"[Mid", "must end with ']'", true},
        {"[]", "is not a key path", true},
        {"[A\\\\B]", "is not a key path", true},
        {"[\\A]", "is not a key path", true},
        {"[A\\]", "is not a key path", true},
        {"[Soft\x01ware]", "is not a key path", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bad);
        const std::string text = std::string("larkspur-settings 1\n[Top]\n\"first\"=\"1\"\n") + c.bad +
                                 "\n\"second\"=\"2\"\n[Next]\n\"third\"=\"3\"\n";
        SettingsTree tree;
        SettingsReadReport report;
        ASSERT_TRUE(parseSettingsFile(text, tree, report));
        EXPECT_EQ(report.skippedLines, c.keyLine ? 2u : 1u);
        ASSERT_FALSE(report.skipped.empty());
        // A search from the back limited to position 0 tests that the text starts with the mark.
        EXPECT_EQ(report.skipped[0].rfind("line 4: ", 0), 0u) << report.skipped[0];
        EXPECT_NE(report.skipped[0].find(c.problem), std::string::npos) << report.skipped[0];
        const auto* top = tree.findKey("Top");
        ASSERT_NE(top, nullptr);
        ASSERT_NE(top->findValue("first"), nullptr);
        EXPECT_EQ(top->findValue("first")->text, "1");
        // The value after the bad line goes only when that line was a key line. It must not fall
        // to [Top], whose section the bad line has ended.
        EXPECT_EQ(top->findValue("second") != nullptr, !c.keyLine);
        ASSERT_NE(tree.findKey("Next"), nullptr);
        EXPECT_NE(tree.findKey("Next")->findValue("third"), nullptr);
    }
}

TEST(SettingsFile, OnlyTheFirstSkippedLinesAreDescribed)
{
    std::string text = "larkspur-settings 1\n";
    for (int i = 0; i < 100; ++i)
        text += "junk\n";
    text += "[Key]\n\"kept\"=\"1\"\n";
    SettingsTree tree;
    SettingsReadReport report;
    ASSERT_TRUE(parseSettingsFile(text, tree, report));
    // The count covers every skipped line, while the descriptions stop at their cap; reading goes
    // on to the good key after the junk.
    EXPECT_EQ(report.skippedLines, 100u);
    EXPECT_EQ(report.skipped.size(), SettingsReadReport::MAX_REPORTED_LINES);
    EXPECT_NE(tree.findKey("key")->findValue("kept"), nullptr);
}

TEST(SettingsFile, AKeyGivenTwiceGathersTheValuesOfBothSections)
{
    SettingsTree tree;
    // [Other] stands between the two sections, so they need not be neighbours. The second one adds
    // its value after the first one's and does not change the spelling of the key.
    parseOrFail("larkspur-settings 1\n[Key]\n\"a\"=\"1\"\n[Other]\n[KEY]\n\"b\"=\"2\"\n", tree);
    const auto* key = tree.findKey("key");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->getValues().size(), 2u);
    EXPECT_EQ(key->getValues()[1].name, "b");
    EXPECT_EQ(spelledPath(tree, "KEY"), "Key");
}

TEST(SettingsFile, ATextWithoutTheSignatureOrBeyondTheCapIsRefusedWhole)
{
    std::string big = "larkspur-settings 1\n[Key]\n\"big\"=\"";
    // The value alone is as long as the cap, so the signature and quotes around it push the text
    // over.
    big.append(platform::registry::MAX_SETTINGS_FILE_SIZE, 'x');
    big += "\"\n";
    // The signature must be the very first line: even one blank line before it refuses the text.
    const std::pair<std::string, const char*> cases[] = {
        {"settings\n[Key]\n\"a\"=\"1\"\n", "line 1:"},
        {"\nlarkspur-settings 1\n[Key]\n", "line 1:"},
        {big, "larger than"},
    };
    for (const auto& [text, mark] : cases)
    {
        SettingsTree tree;
        // Something for the refusal to clear: a refused text must leave an empty tree, not the
        // keys from before.
        tree.addKey("left");
        SettingsReadReport report;
        // Cuts the message short, since one of the texts is larger than the cap.
        EXPECT_FALSE(parseSettingsFile(text, tree, report)) << text.substr(0, 40);
        EXPECT_TRUE(tree.empty());
        EXPECT_NE(report.refusal.find(mark), std::string::npos) << report.refusal;
    }
}

// A path is as long as the registry allows and no longer; each key stores only its own segment.
TEST(SettingsFile, KeyPathsKeepToTheRegistrysLimits)
{
    // Builds a path of equal segments: path(3, 2) gives "kk\kk\kk". The first segment is there
    // before the loop, which therefore starts at 1.
    auto path = [](size_t depth, size_t segment)
    {
        std::string text(segment, 'k');
        for (size_t i = 1; i < depth; ++i)
            text += "\\" + std::string(segment, 'k');
        return text;
    };
    using platform::registry::MAX_KEY_DEPTH;
    using platform::registry::MAX_KEY_NAME_BYTES;
    EXPECT_TRUE(platform::registry::isValidKeyPath(path(MAX_KEY_DEPTH, 1)));
    EXPECT_FALSE(platform::registry::isValidKeyPath(path(MAX_KEY_DEPTH + 1, 1)));
    // The length limit counts per segment, not for the path: two segments of full length pass, and
    // one more byte in each fails.
    EXPECT_TRUE(platform::registry::isValidKeyPath(path(2, MAX_KEY_NAME_BYTES)));
    EXPECT_FALSE(platform::registry::isValidKeyPath(path(2, MAX_KEY_NAME_BYTES + 1)));

    // The deepest path a file may give: its keys hold a segment each, not their whole paths.
    SettingsTree tree;
    ASSERT_NE(tree.addKey(path(MAX_KEY_DEPTH, 1)), nullptr);
    // The root is not counted, so the number of keys equals the number of segments.
    EXPECT_EQ(tree.getKeyCount(), MAX_KEY_DEPTH);
    const platform::registry::SettingsKey* key = &tree.getRoot();
    size_t stored = 0;
    while (!key->getSubkeys().empty())
    {
        key = key->getSubkeys().begin()->second.get();
        stored += key->getName().size();
    }
    // Each segment is one byte long, so the names add up to the depth. With whole paths stored,
    // the sum would grow with its square: three levels would take 1 + 3 + 5 = 9 bytes instead of
    // 3.
    EXPECT_EQ(stored, MAX_KEY_DEPTH);

    // Too many keys: the key that would pass the cap is refused whole, parents included.
    SettingsTree full;
    for (size_t i = 0; i < platform::registry::MAX_SETTINGS_KEYS; ++i)
        ASSERT_NE(full.addKey(std::to_string(i)), nullptr);
    EXPECT_EQ(full.addKey("new\\child"), nullptr);
    // The parent "new" must not be left behind by the refused path.
    EXPECT_EQ(full.findKey("new"), nullptr);
    EXPECT_NE(full.addKey("7"), nullptr) << "a key that is there is found, not added";
}

TEST(SettingsFile, ValuesReplaceByNameAndDeletingKeepsTheOthersInOrder)
{
    // The steps build on one another. Setting "a" puts "4" into the place of "A" and keeps that
    // spelling; addValue, unlike setValue, refuses a name that is there. Once "b" is deleted, "c"
    // moves from place 2 to place 1, and finding it and adding "d" show that lookups still hit the
    // right values.
    platform::registry::SettingsKey key("k");
    key.setValue("A", "1");
    key.setValue("b", "2");
    key.setValue("c", "3");
    key.setValue("a", "4");
    EXPECT_FALSE(key.addValue({"B", "5"}));
    ASSERT_EQ(key.getValues().size(), 3u);
    EXPECT_EQ(key.getValues()[0].name, "A");
    EXPECT_EQ(key.getValues()[0].text, "4");
    EXPECT_TRUE(key.deleteValue("B"));
    EXPECT_FALSE(key.deleteValue("b"));
    ASSERT_EQ(key.getValues().size(), 2u);
    EXPECT_EQ(key.getValues()[1].name, "c");
    ASSERT_NE(key.findValue("C"), nullptr);
    EXPECT_EQ(key.findValue("C")->text, "3");
    key.setValue("d", "5");
    EXPECT_EQ(key.findValue("d")->text, "5");
}

} // namespace
