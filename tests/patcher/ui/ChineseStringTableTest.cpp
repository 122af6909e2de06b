// The patch's Chinese string table keeps up with the game's: every id has a text, words are
// translated, and the font the patch installs can draw every character.
#include "patcher/ui/DialogFontReader.h"

#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{

using StringTable = std::map<std::string, std::string>;

// The table's String entries by id; a failure when the file is missing or broken.
StringTable readStringTable(const std::string& relative)
{
    StringTable table;
    const std::string text = testsupport::readSourceFile(relative);
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    EXPECT_FALSE(text.empty() || document.Error()) << relative << ": " << document.ErrorDesc();
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* entry = root ? root->FirstChildElement("String") : nullptr; entry;
         entry = entry->NextSiblingElement("String"))
    {
        const char* id = entry->Attribute("id");
        EXPECT_TRUE(id && *id) << relative << ": a String without an id";
        if (id)
        {
            EXPECT_EQ(table.count(id), 0u) << relative << ": " << id << " is there twice";
            table[id] = entry->GetText() ? entry->GetText() : "";
        }
    }
    return table;
}

bool hasLatinLetter(const std::string& text)
{
    for (unsigned char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    return false;
}

bool hasChinese(const std::string& text)
{
    for (char32_t c : platform::dialog::decodeUtf8(text))
        if (c >= 0x4E00 && c <= 0x9FFF)
            return true;
    return false;
}

const char* const kEnglish = "data/engine/commontext.xml";
const char* const kChinese = "data-patch/engine/commontext.xml";

TEST(ChineseStringTable, EveryIdOfTheGameHasAChineseText)
{
    const StringTable english = readStringTable(kEnglish);
    const StringTable chinese = readStringTable(kChinese);
    ASSERT_FALSE(english.empty());
    for (const auto& [id, text] : english)
    {
        auto found = chinese.find(id);
        ASSERT_NE(found, chinese.end()) << id << " has no Chinese text in " << kChinese;
        EXPECT_EQ(found->second.empty(), text.empty()) << id;
        // Words are translated; symbols and numbers may stay as they are.
        if (hasLatinLetter(text))
        {
            EXPECT_TRUE(hasChinese(found->second)) << id << " is not translated: \"" << found->second << "\"";
        }
    }
    for (const auto& entry : chinese)
        EXPECT_EQ(english.count(entry.first), 1u) << entry.first << " is not an id of the game's table";
}

// Labels show the table's texts in the body font and headings in the title font: the patch's
// Chinese forms of both must draw every character.
TEST(ChineseStringTable, ThePatchFontsDrawEveryCharacter)
{
    for (const char* name : {"data/fonts/body_zh", "data/fonts/title_zh"})
    {
        platform::dialog::GlyphFont font;
        std::string error;
        const std::string xml = testsupport::readSourceFile(std::string(name) + ".xml");
        const std::string png = testsupport::readSourceFile(std::string(name) + ".png");
        ASSERT_TRUE(patcher::ui::readDialogFont(
            reinterpret_cast<const unsigned char*>(xml.data()), xml.size(),
            reinterpret_cast<const unsigned char*>(png.data()), png.size(), font, error))
            << name << ": " << error;
        for (const auto& [id, text] : readStringTable(kChinese))
            EXPECT_EQ(platform::dialog::encodeUtf8(font.missingCharacters(text)), "")
                << name << ", " << id
                << ": add the characters to data/fonts/body_zh.txt and bake the fonts again";
    }
}

// The minigames' headings (titles, level line, end words) are drawn in their own big fonts, whose
// Chinese forms hold only the headings' characters (data/fonts/heading_zh.txt).
bool isMiniGameHeading(const std::string& id)
{
    static const std::regex heading("MINIGAME_(LEVEL|GOOD|BAD|LEVEL_UP|[A-Z]+(_X)?)");
    static const std::set<std::string> notHeadings = {"MINIGAME_ITEMS", "MINIGAME_OK", "MINIGAME_YES",
                                                      "MINIGAME_NO"};
    return std::regex_match(id, heading) && notHeadings.count(id) == 0;
}

TEST(ChineseStringTable, TheMiniGameHeadingFontsDrawEveryHeading)
{
    int headings = 0;
    for (const char* name : {"data/fonts/minigame_heading_zh", "data/fonts/minigame_heading2_zh"})
    {
        platform::dialog::GlyphFont font;
        std::string error;
        const std::string xml = testsupport::readSourceFile(std::string(name) + ".xml");
        const std::string png = testsupport::readSourceFile(std::string(name) + ".png");
        ASSERT_TRUE(patcher::ui::readDialogFont(
            reinterpret_cast<const unsigned char*>(xml.data()), xml.size(),
            reinterpret_cast<const unsigned char*>(png.data()), png.size(), font, error))
            << name << ": " << error;
        for (const auto& [id, text] : readStringTable(kChinese))
        {
            if (!isMiniGameHeading(id))
                continue;
            ++headings;
            EXPECT_EQ(platform::dialog::encodeUtf8(font.missingCharacters(text)), "")
                << name << ", " << id
                << ": add the characters to data/fonts/heading_zh.txt and bake the fonts again";
        }
    }
    EXPECT_GT(headings, 0);
}

// The patch puts the table in place of the game's, and the Chinese font in place of the body font
// that the game's labels use; both files must be listed for the payloads.
TEST(ChineseStringTable, ThePatchCarriesTheTableAndTheFont)
{
    std::map<std::string, std::string> listed;
    std::istringstream manifest(testsupport::readSourceFile("tools/patchpack/manifest.txt"));
    std::string line;
    while (std::getline(manifest, line))
    {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string target, source;
        if (fields >> target >> source)
            listed[target] = source;
    }
    EXPECT_EQ(listed["engine/commontext.xml"], kChinese);
    EXPECT_EQ(listed["fonts/body.xml"], "data/fonts/body_zh.xml");
    EXPECT_EQ(listed["fonts/title.xml"], "data/fonts/title_zh.xml");
    EXPECT_EQ(listed["fonts/minigame_heading.xml"], "data/fonts/minigame_heading_zh.xml");
    EXPECT_EQ(listed["fonts/minigame_heading2.xml"], "data/fonts/minigame_heading2_zh.xml");
}

} // namespace
