// Styled labels without drawing: runs per word, spaces between runs, line breaks, wrapping and
// truncation of runs, alignment, colour tags, tab stops, and markup that never closes.
#include "engine/text/labels/LabelStyle.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelTextLimit.h"
#include "tests/support/CaseName.h"
#include "tests/text/labels/LabelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace Tovan2;

// Each line's runs as "text@x".
std::vector<std::vector<std::string>> runsOf(const LabelStyle& label)
{
    std::vector<std::vector<std::string>> out;
    for (const auto& line : label.getLines())
    {
        std::vector<std::string> runs;
        for (const auto& run : line)
            runs.push_back(label.getRunText(run).str() + "@" + std::to_string(int(run.x)));
        out.push_back(runs);
    }
    return out;
}

using Runs = std::vector<std::vector<std::string>>;

SmartPtr<LabelStyle> styled(float width, int wrapStyle, int fontLayers = 0)
{
    return SmartPtr<LabelStyle>(
        new LabelStyle(labeltest::monoFont(20.0f, "\xE2\x80\xA6", fontLayers), 0, 0, width, 0, wrapStyle));
}

using testsupport::operator<<;

struct StyleCase
{
    const char* name;
    float width;
    int wrapStyle;
    const char* text;
    Runs runs;
};

class LabelStyleRuns : public ::testing::TestWithParam<StyleCase>
{
};

TEST_P(LabelStyleRuns, AreLaidOutAsExpected)
{
    const StyleCase& c = GetParam();
    SmartPtr<LabelStyle> label = styled(c.width, c.wrapStyle);
    label->setText(c.text);
    EXPECT_EQ(runsOf(*label), c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelStyleRuns,
    ::testing::Values(
        StyleCase{"OneRunPerWord", 200, 0, "ab cd", {{"ab@0", "cd@30"}}},
        StyleCase{"TwoSpacesGiveTwoAdvances", 200, 0, "ab  cd", {{"ab@0", "cd@40"}}},
        StyleCase{"SpacesAtTheLineStartGiveNone", 200, 0, "  ab", {{"ab@0"}}},
        StyleCase{"CarriageReturnAndLineFeedGiveTwoBreaks", 200, 0, "ab\r\ncd", {{"ab@0"}, {}, {"cd@0"}}},
        StyleCase{"BrTagBreaks", 200, 0, "ab[br]cd", {{"ab@0"}, {"cd@0"}}},
        StyleCase{"ConsecutiveTagsMakeNoEmptyRuns", 200, 0, "[color=ff0000][/color]ab", {{"ab@0"}}},
        StyleCase{"UnknownTagsVanish", 200, 0, "a[COLOR=1]b", {{"a@0", "b@10"}}},
        StyleCase{"EscapedBracketIsText", 200, 0, "a\\[b]", {{"a[b]@0"}}},
        StyleCase{"WordWrapMovesAWordDown", 50, 1, "abc def", {{"abc@0"}, {"def@0"}}},
        StyleCase{"WordWrapMovesAWordDownAfterATab", 50, 1, "abc\tdef", {{"abc@0"}, {"def@0"}}},
        StyleCase{"WordWrapMovesAWordDownAfterAnIdeographicSpace",
                  50,
                  1,
                  "abc\xE3\x80\x80"
                  "def",
                  {{"abc@0"}, {"def@0"}}},
        StyleCase{"WordWrapDropsAWordWiderThanTheLabel", 50, 1, "abcdefgh ab", {{"ab@0"}}},
        StyleCase{"TruncateShortensTheSecondWord", 75, 2, "ab cdefgh", {{"ab@0", "c...@30"}}},
        StyleCase{"TruncateShortensThePreviousWordAndDropsTheRest", 65, 2, "abcdef gh ij kl", {{"abc...@0"}}},
        StyleCase{"CenterAlignment", 100, 0, "[alignh=center]ab", {{"ab@40"}}},
        StyleCase{"RightAlignment", 100, 0, "[alignh=right]ab", {{"ab@80"}}},
        StyleCase{"CenterOfAWideLineMovesLeft", 20, 0, "[alignh=center]abcd", {{"abcd@-10"}}},
        StyleCase{"TabStops", 300, 0, "[tabs=100,200][tab]ab[tab]cd", {{"ab@100", "cd@200"}}},
        StyleCase{"ATabCharacterIsASpace", 300, 0, "ab\tcd", {{"ab@0", "cd@30"}}},
        StyleCase{"AnUnclosedTagTakesTheRest", 300, 0, "ab[color=ff0000 cd", {{"ab@0"}}}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

TEST(LabelStyle, ColourTagsColourTheirLayer)
{
    SmartPtr<LabelStyle> label = styled(300, 0, 3);
    label->setText("[color=#00ff00]ab[/color] [color=00ff00,2]cd[/color] ef");
    const auto& runs = label->getLines()[0];
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_EQ(label->getRunLayerColors(runs[0]).size(), 1);
    EXPECT_EQ(label->getRunLayerColors(runs[0])[0].packed, 0xFF00FF00u);
    ASSERT_EQ(label->getRunLayerColors(runs[1]).size(), 3);
    EXPECT_EQ(label->getRunLayerColors(runs[1])[2].packed, 0xFF00FF00u);
    EXPECT_EQ(label->getRunLayerColors(runs[2]).size(), 0);
}

// A long text keeps a small record per word and one drawing label per style, however the styles
// alternate; each run keeps its own text and colour.
TEST(LabelStyle, RunsOfOneStyleShareOneDrawingLabel)
{
    SmartPtr<LabelStyle> label = styled(200, 1);
    std::string text;
    for (int w = 0; w < 300; ++w)
        text += w % 2 ? "b " : "[color=ff0000]a[/color] ";
    label->setText(text);
    EXPECT_EQ(label->getStyleCount(), 2);
    size_t runs = 0;
    for (const auto& line : label->getLines())
        for (const auto& run : line)
        {
            const bool red = label->getRunText(run) == "a";
            EXPECT_EQ(label->getRunLayerColors(run).size(), red ? 1 : 0) << runs;
            ++runs;
        }
    EXPECT_EQ(runs, 300u);
}

TEST(LabelStyle, AColourForALayerTheFontLacksColoursNothingAndStillCloses)
{
    for (const char* layer : {"3", "100000000", "2147483647", "99999999999"})
    {
        SCOPED_TRACE(layer);
        SmartPtr<LabelStyle> label = styled(300, 0, 3);
        label->setText(std::string("[color=00ff00]ab [color=ff0000,") + layer + "]cd[/color] ef");
        const auto& runs = label->getLines()[0];
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(label->getRunLayerColors(runs[1]).size(), 0);
        ASSERT_EQ(label->getRunLayerColors(runs[2]).size(), 1) << "the closing tag pops the ignored colour";
        EXPECT_EQ(label->getRunLayerColors(runs[2])[0].packed, 0xFF00FF00u);
    }
}

// Each text starts from the label's own settings with empty tag stacks: what one text leaves open
// neither colours, places nor wraps the next, and a label given such texts over and over holds no
// more than it did after the first.
TEST(LabelStyle, ATagLeftOpenEndsWithItsText)
{
    struct Case
    {
        const char* open;
        const char* next;
        Runs runs;
    };
    const Case cases[] = {
        {"[color=ff0000]ab", "cd", {{"cd@0"}}},
        {"[alignh=right]ab", "cd", {{"cd@0"}}},
        {"[wrapstyle=autowidth]ab", "abcd efgh", {{"abcd@0"}, {"efgh@0"}}},
        {"[color=ff0000][alignh=center][wrapstyle=truncate][alignv=bottom]ab",
         "abcd efgh",
         {{"abcd@0"}, {"efgh@0"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.open);
        SmartPtr<LabelStyle> label = styled(80, StyleState::WrapWordWrap);
        label->setText(c.open);
        label->setText(c.next);
        EXPECT_EQ(runsOf(*label), c.runs);
        for (const auto& run : label->getLines()[0])
            EXPECT_EQ(label->getRunLayerColors(run).size(), 0) << "drawn in the font's own colours";
        StyleState& state = label->getStyleState();
        EXPECT_EQ(state.colorStack.size(), 0);
        EXPECT_EQ(state.wrapStack.size(), 0);
        EXPECT_EQ(state.alignHStack.size(), 0);
        EXPECT_EQ(state.alignVStack.size(), 0);
        EXPECT_EQ(state.wrapStyle, StyleState::WrapWordWrap);
        EXPECT_EQ(state.alignH, StyleState::AlignLeft);
        EXPECT_EQ(state.alignV, StyleState::AlignTop);
    }
}

TEST(LabelStyle, TextsWithOpenTagsDoNotPileUpTheStacks)
{
    SmartPtr<LabelStyle> label = styled(300, 0);
    for (int i = 0; i < 400; ++i)
    {
        label->setText("[color=ff0000][alignh=center][wrapstyle=wordwrap][alignv=top][font=none,none]ab " +
                       std::to_string(i));
        StyleState& state = label->getStyleState();
        ASSERT_EQ(state.colorStack.size() + state.fontStack.size() + state.wrapStack.size() +
                      state.alignHStack.size() + state.alignVStack.size(),
                  0)
            << "after text " << i;
    }
}

TEST(LabelStyle, AFontTagLeftOpenEndsWithItsText)
{
    auto own = labeltest::monoFont(20.0f);
    auto other = labeltest::monoFont(30.0f);
    class WithFonts : public LabelStyle
    {
    public:
        WithFonts(std::shared_ptr<Font> own, std::shared_ptr<Font> other)
            : LabelStyle(std::move(own), 0, 0, 300, 0, 0), m_other(std::move(other))
        {
        }
        std::shared_ptr<Font> findFont(const std::string& name, const std::string&) override
        {
            return name == "big" ? m_other : nullptr;
        }

    private:
        std::shared_ptr<Font> m_other;
    };
    SmartPtr<WithFonts> label(new WithFonts(own, other));
    label->setText("[font=big,fonts]ab");
    EXPECT_FLOAT_EQ(label->getLines()[0][0].height, 30.0f);
    EXPECT_EQ(label->getFont(), own);
    label->setText("cd");
    EXPECT_FLOAT_EQ(label->getLines()[0][0].height, 20.0f);
    EXPECT_EQ(label->getStyleState().fontStack.size(), 0);
}

// A text that names a missing font in every word says so once each time it is laid out, not once
// a tag.
TEST(LabelStyle, AMissingFontIsLoggedOncePerText)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "[font=gone,fonts]w ";
    SmartPtr<LabelStyle> label = styled(300, 0);
    testing::internal::CaptureStderr();
    for (int layout = 0; layout < 5; ++layout)
        label->setText(text + std::to_string(layout));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log.substr(0, 2000);
    size_t named = 0;
    for (size_t at = log.find("no font 'gone'"); at != std::string::npos;
         at = log.find("no font 'gone'", at + 1))
        ++named;
    EXPECT_EQ(named, 5u);
}

// Escaped brackets cost the scan no more than other characters: a 64 KiB text of them is scanned
// as it is, without an edit (removing each escape from the text being scanned moved the rest of it
// every time), and every bracket stays as text without its backslash.
TEST(LabelStyle, EscapedBracketsAreScannedWithoutEditingTheText)
{
    const size_t characters = 64 << 10;
    std::string escaped;
    std::string plain;
    // Nine characters a word either way.
    while (escaped.size() + 9 <= characters)
    {
        escaped += "a\\[b\\[c] ";
        plain += "abbbbbbb ";
    }
    SmartPtr<LabelStyle> label = styled(600, StyleState::WrapWordWrap);
    label->setText(plain);
    EXPECT_EQ(label->getScannedLength(), plain.size());
    label->setText(escaped);
    EXPECT_EQ(label->getScannedLength(), escaped.size()) << "the text scanned as it is, never edited";
    size_t runs = 0;
    for (const auto& line : label->getLines())
        for (const auto& run : line)
        {
            ASSERT_EQ(label->getRunText(run).str(), "a[b[c]") << "run " << runs;
            ++runs;
        }
    EXPECT_EQ(runs, escaped.size() / 9);
    EXPECT_EQ(label->getText().str(), escaped) << "the text keeps its escapes for the next layout";
}

// A script's huge string is cut to what a label lays out, with a log line naming the label; both
// kinds of label cut alike, never inside a character.
TEST(LabelStyle, AHugeTextIsCutToTheLabelLimitWithALogLine)
{
    std::string text = "a";
    for (int i = 0; i < kMaxLabelTextBytes; ++i)
        text += "\xC3\xA9";
    SmartPtr<LabelStyle> style = styled(400, Label::WrapWordWrap);
    style->setName("notes");
    SmartPtr<Label> plain(new Label(0, 0, 400, 0, Label::WrapWordWrap, labeltest::monoFont()));
    plain->setName("notes");
    testing::internal::CaptureStderr();
    style->setText(text);
    plain->setText(text);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "Label \"notes\": its text of " + std::to_string(text.size()) +
                             " bytes is cut to its first " + std::to_string(kMaxLabelTextBytes - 1) + "\n";
    EXPECT_EQ(log, line + line);
    EXPECT_EQ(style->getText().str(), text.substr(0, kMaxLabelTextBytes - 1));
    EXPECT_EQ(plain->getText().str(), text.substr(0, kMaxLabelTextBytes - 1));
    // A script setting the same huge text every frame: the label has it already, and says so once.
    testing::internal::CaptureStderr();
    style->setText(text);
    plain->setText(text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A text within the limit is laid out whole and says nothing.
    testing::internal::CaptureStderr();
    plain->setText(std::string(kMaxLabelTextBytes, 'b'));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(plain->getText().byteSize(), kMaxLabelTextBytes);
}

TEST(LabelStyle, TheSameTextIsNotLaidOutAgain)
{
    SmartPtr<LabelStyle> label = styled(300, 0);
    label->setText("a\nb");
    const uint32_t count = label->getLayoutCount();
    label->setText("a\\nb");
    label->setText("a\nb");
    EXPECT_EQ(label->getLayoutCount(), count);
}

TEST(LabelStyle, GrowsToItsTextAndKeepsALineBelow)
{
    SmartPtr<LabelStyle> label(new LabelStyle(labeltest::monoFont(), 0, 0, 0, 0, 0));
    label->setAutoFitHeight(true);
    label->setText("abc[br]de");
    EXPECT_FLOAT_EQ(label->getWidth(), 30.0f);
    // Two lines of 20, and room for one more below.
    EXPECT_FLOAT_EQ(label->getHeight(), 60.0f);
}

TEST(LabelStyle, WithoutAFontNothingIsMeasuredAndNothingBreaks)
{
    SmartPtr<LabelStyle> label(new LabelStyle(nullptr, 0, 0, 50, 0, 1));
    label->setText("ab cd [br] ef");
    EXPECT_GE(label->getWidth(), 1.0f);
    EXPECT_GE(label->getHeight(), 1.0f);
}

} // namespace

namespace
{

using namespace Tovan2;

// Every image tag finds a 30 × 30 picture.
class StyledWithImages : public LabelStyle
{
public:
    StyledWithImages(float width, int wrapStyle)
        : LabelStyle(labeltest::monoFont(), 0, 0, width, 0, wrapStyle)
    {
    }

protected:
    std::shared_ptr<Image> findImage(const std::string&, const std::string&) override
    {
        return std::make_shared<Image>(std::vector<std::shared_ptr<ImageFrame>>{
            std::make_shared<ImageFrame>(Point_t<float>(), Rectangle_t<int>(0, 0, 30, 30), nullptr)});
    }
};

TEST(LabelStyleImages, AnImageOnLinesOfItsOwnPushesTheTextBelow)
{
    SmartPtr<StyledWithImages> label(new StyledWithImages(200, 1));
    label->setText("ab[image=pic,sec,left,none]cd");
    ASSERT_EQ(label->getImageCount(), 1);
    EXPECT_FLOAT_EQ(label->getImageSprite(0)->getY(), 20.0f);
    const auto& lines = label->getLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[1].size(), 1u);
    EXPECT_FLOAT_EQ(lines[1][0].y, 50.0f);
}

TEST(LabelStyleImages, TextFlowsBesideAnImage)
{
    SmartPtr<StyledWithImages> label(new StyledWithImages(200, 1));
    label->setText("[image=pic,sec,left,multi]ab cd");
    const auto& lines = label->getLines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_FLOAT_EQ(lines[0][0].x, 31.0f);
    EXPECT_FLOAT_EQ(lines[0][1].x, 61.0f);
}

TEST(LabelStyleImages, ARunThatCanNeverClearTheImagesEnds)
{
    // An image as wide as the label: every line is blocked, and the layout still ends.
    SmartPtr<StyledWithImages> label(new StyledWithImages(30, 1));
    label->setText("[image=pic,sec,left,multi]ab");
    EXPECT_EQ(label->getImageCount(), 1);
}

} // namespace
