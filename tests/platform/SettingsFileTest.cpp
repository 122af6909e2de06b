#include "platform/registry/SettingsFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using platform::registry::formatSettingsFile;
using platform::registry::parseSettingsFile;
using platform::registry::SettingsKeys;

SettingsKeys parseOrFail(const std::string& text)
{
    SettingsKeys keys;
    std::string error;
    EXPECT_TRUE(parseSettingsFile(text, keys, error)) << error;
    return keys;
}

TEST(SettingsFile, EveryByteOfNamesAndTextsSurvivesARoundTrip)
{
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    SettingsKeys keys;
    auto& key = platform::registry::addKeyPath(keys, "Software\\Brindle\\Games\\larkspur");
    key.values.push_back({"plain", "string:hello"});
    key.values.push_back({"quote\"and\\slash", "a \"quoted\" C:\\path\\"});
    key.values.push_back({"lines", "one\ntwo\r\n\tthree"});
    key.values.push_back({"bytes", everyByte});
    key.values.push_back({"", ""});
    key.values.push_back({"utf8", "Gr\xc3\xbc\xc3\x9f"
                                  "e \xe4\xb8\xad"});

    SettingsKeys again = parseOrFail(formatSettingsFile(keys));

    ASSERT_EQ(again.size(), keys.size());
    const auto& values = again.at("software\\brindle\\games\\larkspur").values;
    ASSERT_EQ(values.size(), key.values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(values[i].name, key.values[i].name) << i;
        EXPECT_EQ(values[i].text, key.values[i].text) << i;
    }
    EXPECT_EQ(again.at("software\\brindle\\games\\larkspur").path, "Software\\Brindle\\Games\\larkspur");
}

TEST(SettingsFile, ParentsComeWithTheirSubkeysAndEmptyKeysAreKept)
{
    SettingsKeys keys = parseOrFail("larkspur-settings 1\n[A\\B\\C]\n[A b]\n");
    EXPECT_EQ(keys.size(), 4u); // a, a\b, a\b\c, a b
    EXPECT_EQ(keys.count("a\\b"), 1u);

    SettingsKeys again = parseOrFail(formatSettingsFile(keys));
    EXPECT_EQ(again.size(), 4u);
    EXPECT_EQ(again.count("a b"), 1u);

    // A subkey takes its parent's spelling, which survives when the empty parent is left out.
    keys = parseOrFail("larkspur-settings 1\n[Soft]\n[SOFT\\Key]\n\"v\"=\"1\"\n");
    EXPECT_EQ(keys.at("soft\\key").path, "Soft\\Key");
    again = parseOrFail(formatSettingsFile(keys));
    EXPECT_EQ(again.at("soft").path, "Soft");
}

TEST(SettingsFile, AcceptsCommentsBlankLinesIndentationAndCrLf)
{
    SettingsKeys keys = parseOrFail("larkspur-settings 1\r\n; a comment\r\n\r\n  [Key]  \r\n"
                                    "\t\"name\"=\"value\"  \r\n");
    ASSERT_EQ(keys.at("key").values.size(), 1u);
    EXPECT_EQ(keys.at("key").values[0].text, "value");
    EXPECT_TRUE(parseOrFail("").empty());
    EXPECT_TRUE(parseOrFail("larkspur-settings 1").empty());
}

TEST(SettingsFile, DamagedTextIsRefusedWholeWithItsLine)
{
    struct Case
    {
        const char* text;
        const char* lineMark;
    };
    const Case cases[] = {
        {"settings\n[Key]\n", "line 1:"},
        {"\nlarkspur-settings 1\n", "line 1:"},
        {"larkspur-settings 1\n\"name\"=\"value\"\n", "line 2:"},
        {"larkspur-settings 1\n[Key]\n\"name\"=\"value\n", "line 3:"},
        {"larkspur-settings 1\n[Key]\n\"name\"=\"va\\qlue\"\n", "line 3:"},
        {"larkspur-settings 1\n[Key]\n\"name\"=\"\\x4\"\n", "line 3:"},
        {"larkspur-settings 1\n[Key]\n\"name\" = \"value\"\n", "line 3:"},
        {"larkspur-settings 1\n[Key]\n\"name\"=\"value\" x\n", "line 3:"},
        {"larkspur-settings 1\n[Key]\n\"name\"\n", "line 3:"},
        {"larkspur-settings 1\n[Key]\nname=value\n", "line 3:"},
        {"larkspur-settings 1\n[Key]\n\"a\"=\"1\"\n\"A\"=\"2\"\n", "line 4:"},
        {"larkspur-settings 1\n[Key]\n[KEY]\n", "line 3:"},
        {"larkspur-settings 1\n[Key\n", "line 2:"},
        {"larkspur-settings 1\n[]\n", "line 2:"},
        {"larkspur-settings 1\n[A\\\\B]\n", "line 2:"},
        {"larkspur-settings 1\n[\\A]\n", "line 2:"},
        {"larkspur-settings 1\n[A\\]\n", "line 2:"},
    };
    for (const Case& c : cases)
    {
        SettingsKeys keys;
        keys["left"].path = "left";
        std::string error;
        EXPECT_FALSE(parseSettingsFile(c.text, keys, error)) << c.text;
        EXPECT_TRUE(keys.empty()) << c.text;
        EXPECT_EQ(error.rfind(c.lineMark, 0), 0u) << c.text << " gave " << error;
    }
}

TEST(SettingsFile, RefusesTextBeyondTheSizeCap)
{
    std::string text = "larkspur-settings 1\n[Key]\n\"big\"=\"";
    text.append(platform::registry::MAX_SETTINGS_FILE_SIZE, 'x');
    text += "\"\n";
    SettingsKeys keys;
    std::string error;
    EXPECT_FALSE(parseSettingsFile(text, keys, error));
    EXPECT_NE(error.find("larger than"), std::string::npos);
}

} // namespace
