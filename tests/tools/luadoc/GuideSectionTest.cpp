// The generated section written between the guide's marker lines, and the Markdown it is made of.
#include "tools/luadoc/GuideSection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using luadoc::kBeginMarker;
using luadoc::kEndMarker;
using luadoc::replaceSection;

const std::string kBegin = kBeginMarker;
const std::string kEnd = kEndMarker;

TEST(GuideSection, ReplacesOnlyWhatLiesBetweenTheMarkers)
{
    const std::string guide =
        "# Guide\r\nBefore.\n" + kBegin + "\nold line\nold line 2\n" + kEnd + "\nAfter.\n";
    const luadoc::Replacement first = replaceSection(guide, "new\n");
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.text, "# Guide\r\nBefore.\n" + kBegin + "\nnew\n" + kEnd + "\nAfter.\n");
    // Made again from the same bindings, the guide stays as it is: the check passes.
    const luadoc::Replacement second = replaceSection(first.text, "new\n");
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.text, first.text);
}

TEST(GuideSection, RefusesAGuideWhoseMarkersAreNotInPlace)
{
    const struct
    {
        const char* what;
        std::string guide;
    } cases[] = {
        {"no markers", "# Guide\n"},
        {"no end marker", kBegin + "\nbody\n"},
        {"no begin marker", "body\n" + kEnd + "\n"},
        {"end before begin", kEnd + "\nbody\n" + kBegin + "\n"},
        {"begin twice", kBegin + "\n" + kBegin + "\n" + kEnd + "\n"},
        {"end twice", kBegin + "\n" + kEnd + "\n" + kEnd + "\n"},
        // A marker quoted in the prose is not a marker line.
        {"markers inside lines", "see " + kBegin + " and\n`" + kEnd + "`\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const luadoc::Replacement result = replaceSection(c.guide, "new\n");
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_TRUE(result.text.empty());
    }
}

TEST(GuideSection, WritesTheClassTreeTheClassesAndTheFunctions)
{
    luadoc::Catalogue catalogue;
    catalogue.classes = {
        {"Box", "Shape", {"open"}, {{"lid", true, false}, {"size", true, true}, {"tag", false, true}}},
        {"Shape", "", {}, {}},
        {"Widget", "ScriptBase", {"click"}, {}},
    };
    catalogue.commonMethods = {"copySetupTable"};
    catalogue.functions = {{"gotoPlace", ""}, {"helper", "script/Main.lua"}};
    catalogue.objects = {{"theBox", "Box"}};
    const std::string text =
        luadoc::renderSection(catalogue, {{"Box", "A box with a lid."}}, {{"gotoPlace", "Goes there."}});

    auto contains = [&](const std::string& part) { return text.find(part) != std::string::npos; };
    // Derived classes indented under their base; a class whose base only scripts declare starts
    // a tree of its own.
    EXPECT_TRUE(contains("- [`Shape`](#shape)\n  - [`Box`](#box)\n")) << text;
    EXPECT_TRUE(contains("- [`Widget`](#widget)\n")) << text;
    EXPECT_TRUE(contains("### `Box`\n\nDerives from [`Shape`](#shape). A box with a lid.\n")) << text;
    EXPECT_TRUE(contains("### `Shape`\n\nNo base class.\n")) << text;
    EXPECT_TRUE(contains("Derives from `ScriptBase`, a class of the scripts.")) << text;
    EXPECT_TRUE(contains("| `lid` | read only |\n| `size` | read/write |\n| `tag` | write only |\n")) << text;
    EXPECT_TRUE(contains("Methods: `open`.\n")) << text;
    EXPECT_TRUE(contains("Every object also has `copySetupTable`.")) << text;
    EXPECT_TRUE(contains("| `gotoPlace` | engine | Goes there. |\n")) << text;
    EXPECT_TRUE(contains("| `helper` | `script/Main.lua` |  |\n")) << text;
    EXPECT_TRUE(contains("| `theBox` | [`Box`](#box) |\n")) << text;
    // The last table ends before the end marker that follows the section.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), "|\n\n") << text;
}

} // namespace

namespace
{

TEST(GuideSection, NotesOnNamesTheScriptsNoLongerHaveAreFound)
{
    luadoc::Catalogue catalogue;
    catalogue.classes = {{"Box", "", {}, {}}};
    catalogue.functions = {{"gotoPlace", ""}};
    // A class note on a function's name is as stale as one on a removed class.
    const std::vector<std::string> unknown = luadoc::unknownNotes(
        catalogue, {{"Box", "a"}, {"Crate", "b"}, {"gotoPlace", "c"}}, {{"gotoPlace", "d"}, {"Box", "e"}});
    EXPECT_EQ(unknown, (std::vector<std::string>{"Box", "Crate", "gotoPlace"}));
}

} // namespace
