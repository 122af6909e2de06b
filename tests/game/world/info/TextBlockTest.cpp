// The information text block: pieces cut into lines at line breaks, tabs shown as two spaces in
// finished lines, and each line coloured by the colour current when it ended.
#include "game/world/info/TextBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Feeds pieces of text to a TextBlock through addText, then compares the finished lines, the rest
// held in pending and the colour kept for each line. Text gathers in pending until a line break
// moves it to lines, so one line may come from several calls. Each finished line also adds one
// entry to lineColors, which has to stay as long as lines.
TEST(TextBlockTest, PiecesAreCutIntoLinesAtLineBreaks)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
        std::string pending;
    } cases[] = {
        {"nothing", {}, {}, ""},
        {"empty pieces", {"", ""}, {}, ""},
        {"a letter, a break, a letter", {"a\nb"}, {"a"}, "b"},
        {"ending in a break", {"wash 12s\n"}, {"wash 12s"}, ""},
        {"a lone break", {"\n"}, {""}, ""},
        {"several breaks", {"one\ntwo\n\nfour"}, {"one", "two", ""}, "four"},
        {"a line from pieces", {"task ", "wash", "\n", "next"}, {"task wash"}, "next"},
        {"tabs in finished lines only", {"a\tb\n", "c\td"}, {"a  b"}, "c\td"},
        {"two tabs", {"\t\tx\n"}, {"    x"}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TextBlock block;
        for (const std::string& piece : c.pieces)
            block.addText(piece);
        EXPECT_EQ(block.lines, c.lines);
        EXPECT_EQ(block.pending, c.pending);
        // Colours belong to finished lines only: "a\nb" leaves one line and one colour, and the
        // pending "b" has none yet.
        EXPECT_EQ(block.lineColors.size(), block.lines.size());
    }
}

TEST(TextBlockTest, ALineTakesTheColourCurrentAtItsEnd)
{
    const Tovan2::Color red(1.0f, 0.0f, 0.0f);
    const Tovan2::Color green(0.0f, 1.0f, 0.0f);
    const Tovan2::Color blue(0.0f, 0.0f, 1.0f);
    TextBlock block;
    block.color = red;
    block.addText("first ");
    block.color = green;
    // Green is current when the break arrives, so the whole line is green although "first " was
    // added under red. "second" stays pending and turns blue at the next break.
    block.addText("still first\n").addText("second");
    block.color = blue;
    block.addText(" ends\nthird");
    ASSERT_EQ(block.lines.size(), 2u);
    EXPECT_EQ(block.lines[0], "first still first");
    EXPECT_EQ(block.lines[1], "second ends");
    ASSERT_EQ(block.lineColors.size(), 2u);
    EXPECT_EQ(block.lineColors[0].packed, green.packed);
    EXPECT_EQ(block.lineColors[1].packed, blue.packed);
    EXPECT_EQ(block.pending, "third");
    // The colour is copied: changing it later leaves finished lines as they were.
    block.color = red;
    EXPECT_EQ(block.lineColors[1].packed, blue.packed);
}

TEST(TextBlockTest, ManyLineBreaksInOnePieceAreFine)
{
    TextBlock block;
    // Each break ends an empty line. Handling that recursed once per break could exhaust the stack
    // at this count.
    block.addText(std::string(100000, '\n'));
    EXPECT_EQ(block.lines.size(), 100000u);
    EXPECT_TRUE(block.pending.empty());
}

} // namespace
