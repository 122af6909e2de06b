// A label's layout without drawing: line breaking by wrap style, the ellipsis, placement by
// alignment and padding, sizing, and when the layout runs again.
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/text/labels/Label.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEngineContext.h"
#include "tests/text/labels/LabelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

using namespace Tovan2;
using labeltest::lineTexts;
using Lines = std::vector<std::string>;

// Position and height are passed as zero. A null font is handed through as it is, which is how a
// label without a font is built further down.
SmartPtr<Label> makeLabel(int wrapStyle, float maxWidth, std::shared_ptr<Font> font = labeltest::monoFont())
{
    SmartPtr<Label> label(new Label(0, 0, maxWidth, 0, wrapStyle, std::move(font)));
    return label;
}

using testsupport::operator<<;

// An empty list of lines means that the label has no lines at all, while a list holding one empty
// string means one line without text; the comparison tells the two apart.
struct BreakCase
{
    const char* name;
    int wrapStyle;
    float maxWidth;
    const char* text;
    Lines lines;
};

class LabelBreaking : public ::testing::TestWithParam<BreakCase>
{
};

TEST_P(LabelBreaking, GivesTheExpectedLines)
{
    const BreakCase& c = GetParam();
    SmartPtr<Label> label = makeLabel(c.wrapStyle, c.maxWidth);
    label->setText(c.text);
    EXPECT_EQ(lineTexts(*label), c.lines);
}

const char* const ELLIPSIS = "\xE2\x80\xA6";

// Letters and spaces advance by 10 here, so "one two" needs 70 and a width of 69 is just too
// small. In "x -5" at 30, "x -" would fit, yet the break goes to the space. Truncation counts the
// ellipsis: "Hello w" with it takes 80, while at 75 only six characters fit before it, and the
// sixth, a space, is dropped. A width of 4 still puts one character on each line, since otherwise
// the layout would never advance.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelBreaking,
    ::testing::Values(
        BreakCase{"BackslashNIsALineFeed", Label::WrapAutoWidth, 0, "a\\nb", {"a", "b"}},
        BreakCase{"AutowidthIgnoresTheWidth", Label::WrapAutoWidth, 5, "one two", {"one two"}},
        BreakCase{"EmptyParagraphMakesAnEmptyLine", Label::WrapAutoWidth, 0, "a\n\nb", {"a", "", "b"}},
        BreakCase{"TrailingLineFeedAddsNoLine", Label::WrapWordWrap, 100, "a\n", {"a"}},
        BreakCase{"WrapDropsTheSpaceAtTheBreak", Label::WrapWordWrap, 69, "one two", {"one", "two"}},
        BreakCase{"WrapBreaksAtATabAndTrimsIt", Label::WrapWordWrap, 69, "one\ttwo", {"one", "two"}},
        BreakCase{"WrapBreaksAtAnIdeographicSpaceAndKeepsIt",
                  Label::WrapWordWrap,
                  69,
                  "one\xE3\x80\x80two",
                  {"one", "\xE3\x80\x80two"}},
        BreakCase{"WrapTrimsAnEnSpace", Label::WrapWordWrap, 50, "one\xE2\x80\x82two", {"one", "two"}},
        BreakCase{"WrapTrimsANoBreakSpaceAfterTheBreak",
                  Label::WrapWordWrap,
                  69,
                  "one \xC2\xA0two",
                  {"one", "two"}},
        BreakCase{"WrapCutsEveryLineAtWholeCharactersOfSeveralBytes",
                  Label::WrapWordWrap,
                  35,
                  "g\xE2\x80\xA6h i\xE2\x80\xA6j \xC3\xA9",
                  {"g\xE2\x80\xA6h", "i\xE2\x80\xA6j", "\xC3\xA9"}},
        BreakCase{"WrapKeepsTheDashOnTheLine", Label::WrapWordWrap, 50, "well-known", {"well-", "known"}},
        BreakCase{"ADashBeforeADigitIsNoBreak", Label::WrapWordWrap, 30, "x -5", {"x", "-5"}},
        BreakCase{"ALongWordIsCutAtTheLongestFit", Label::WrapWordWrap, 30, "abcdefgh", {"abc", "def", "gh"}},
        BreakCase{"AWordTooWideByItsLastLetter", Label::WrapWordWrap, 35, "abcd", {"abc", "d"}},
        BreakCase{"WrapEachParagraph", Label::WrapWordWrap, 55, "aa bb cc\ndd", {"aa bb", "cc", "dd"}},
        BreakCase{"NarrowerThanOneCharacterStillAdvances", Label::WrapWordWrap, 4, "abc", {"a", "b", "c"}},
        BreakCase{"TruncateAtTheLongestFit",
                  Label::WrapTruncate,
                  80,
                  "Hello world",
                  {std::string("Hello w") + ELLIPSIS}},
        BreakCase{"TruncationNeverEndsInASpace",
                  Label::WrapTruncate,
                  75,
                  "Hello world",
                  {std::string("Hello") + ELLIPSIS}},
        BreakCase{"TruncateToNothing", Label::WrapTruncate, 15, "Hello", {""}},
        BreakCase{"TruncateLeavesFittingTextAlone", Label::WrapTruncate, 50, "Hello", {"Hello"}},
        BreakCase{"WrapWithoutWidthGivesNoLines", Label::WrapWordWrap, 0, "one two", {}},
        BreakCase{"NegativeWidthGivesNoLines", Label::WrapWordWrap, -10, "one two", {}},
        BreakCase{"NegativeTruncationWidthGivesNoLines", Label::WrapTruncate, -1, "one two", {}},
        BreakCase{"AnUnknownStyleGivesNoLines", 7, 100, "one two", {}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(LabelLayout, AFontWithoutTheEllipsisGetsThreeFullStops)
{
    // The empty second argument leaves the ellipsis out of the font. Three full stops take 30 of
    // the 80, so five letters remain; with the one-character ellipsis the same width holds "Hello
    // w".
    SmartPtr<Label> label = makeLabel(Label::WrapTruncate, 80, labeltest::monoFont(20, ""));
    label->setText("Hello world");
    EXPECT_EQ(lineTexts(*label), Lines{"Hello..."});
}

// Kerning for a character the font lacks makes no glyph of it: the label does not end in an
// ellipsis that draws nothing.
TEST(LabelLayout, KerningOfAMissingEllipsisLeavesTheThreeFullStops)
{
    std::string glyphs;
    for (char c : std::string("Helowrd."))
        glyphs += fonttest::glyph(std::string(1, c), 10, 10, 20);
    // The kerning entry is the one place where this font mentions the ellipsis, so a check that
    // takes every known character for a drawable one would choose it.
    auto font = fonttest::parseFont(fonttest::fontFile(
        "spacewidth=\"10\"", glyphs,
        fonttest::vector("newkerning", std::string("<Kerning chars=\"") + ELLIPSIS + ".\" width=\"-2\"/>")));
    ASSERT_NE(font, nullptr);
    SmartPtr<Label> label = makeLabel(Label::WrapTruncate, 80, font);
    label->setText("Hello world");
    EXPECT_EQ(lineTexts(*label), Lines{"Hello..."});
}

// Chinese typesetting: a line never begins with closing punctuation nor ends with an opening
// bracket; the cut inside the run moves back by as many characters as that takes.
TEST(LabelLayout, ALineNeverBeginsWithClosingPunctuationNorEndsWithAnOpeningOne)
{
    struct Mark
    {
        const char* mark;
        // True for a mark that may not begin a line, false for one that may not end a line.
        bool closing;
    };
    const Mark marks[] = {
        {"\xE3\x80\x81", true},
        {"\xE3\x80\x82", true},
        {"\xEF\xBC\x8C", true},
        {"\xEF\xBC\x81", true},
        {"\xEF\xBC\x9F", true},
        {"\xEF\xBC\x89", true},
        {"\xE3\x80\x8D", true},
        {"\xE3\x80\x8F", true},
        {"\xE3\x80\x8B", true},
        {"\xE3\x80\x91", true},
        {"\xEF\xBC\x9A", true},
        {"\xEF\xBC\x9B", true},
        {"\xE2\x80\x9D", true},
        {"\xE2\x80\xA6", true},
        {".", true},
        {",", true},
        {"!", true},
        {"?", true},
        {")", true},
        {"\xEF\xBC\x88", false},
        {"\xE3\x80\x8C", false},
        {"\xE3\x80\x8A", false},
        {"\xE3\x80\x90", false},
        {"\xE2\x80\x9C", false},
        {"(", false},
    };
    std::string glyphs;
    for (char c : std::string("abcdefg"))
        glyphs += fonttest::glyph(std::string(1, c), 10, 10, 20);
    // The marks are as wide as the letters, so three characters fill the width of 30 and the cut
    // depends on the rule alone.
    for (const Mark& m : marks)
        glyphs += fonttest::glyph(m.mark, 10, 10, 20);
    auto font = fonttest::parseFont(fonttest::fontFile("spacewidth=\"10\"", glyphs));
    ASSERT_NE(font, nullptr);
    for (const Mark& m : marks)
    {
        // Three characters fit a line: cut after "abc", the mark would begin or end a line.
        SmartPtr<Label> label = makeLabel(Label::WrapWordWrap, 30, font);
        const std::string mark = m.mark;
        // With a closing mark, a cut after "abc" would leave the mark at the head of the next
        // line, so "c" moves down with it and the first line is "ab". With an opening mark, the
        // first three characters end in the mark, so the mark itself moves down.
        label->setText(m.closing ? "abc" + mark + "de" : "ab" + mark + "cde");
        const Lines expected = m.closing ? Lines{"ab", "c" + mark + "d", "e"} : Lines{"ab", mark + "cd", "e"};
        EXPECT_EQ(lineTexts(*label), expected) << mark;
    }
    // Two marks in a row move the cut back past both; a line of nothing but marks is still cut.
    const std::string stop = "\xE3\x80\x82";
    SmartPtr<Label> label = makeLabel(Label::WrapWordWrap, 30, font);
    // The first three characters are "ab" and one mark. Cutting there or one character earlier
    // would begin the next line with a mark, so the cut goes back to just after "a".
    label->setText("ab" + stop + stop + "c");
    EXPECT_EQ(lineTexts(*label), (Lines{"a", "b" + stop + stop, "c"}));
    // Each possible cut has a mark after it, so the rule gives way and the line is cut at three
    // characters, which keeps the layout advancing.
    label->setText(stop + stop + stop + stop);
    EXPECT_EQ(lineTexts(*label), (Lines{stop + stop + stop, stop}));
}

TEST(LabelLayout, ANegativeOrZeroWidthShowsNothing)
{
    SmartPtr<Label> label = makeLabel(Label::WrapWordWrap, -5);
    label->setText("some text");
    EXPECT_EQ(label->getTextLines().lines.size(), 0);
    EXPECT_EQ(label->getImage(), nullptr);
    // Autowidth ignores the width of -5, and the stored text is laid out without being set a
    // second time: nine characters give 90.
    label->setWrapStyle(Label::WrapAutoWidth);
    EXPECT_EQ(lineTexts(*label), Lines{"some text"});
    EXPECT_FLOAT_EQ(label->getWidth(), 90.0f);
}

TEST(LabelLayout, LinesAreAlignedAgainstTheWidestLine)
{
    SmartPtr<Label> label = makeLabel(Label::WrapAutoWidth, 0);
    label->setText("aaaaaaaaaa\naaaaaa");
    // A reference into the label, not a copy, so the checks below see the positions that each
    // setAlignH gives.
    const auto& lines = label->getTextLines().lines;
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FLOAT_EQ(lines[1].x, 0.0f);
    label->setAlignH(Label::AlignCenter);
    EXPECT_FLOAT_EQ(lines[0].x, 0.0f);
    // The lines are 100 and 60 wide, so the shorter one moves by half of the 40 left over, and by
    // all of it when aligned right.
    EXPECT_FLOAT_EQ(lines[1].x, 20.0f);
    label->setAlignH(Label::AlignRight);
    EXPECT_FLOAT_EQ(lines[1].x, 40.0f);
    EXPECT_FLOAT_EQ(lines[1].y, 20.0f);
    EXPECT_FLOAT_EQ(label->getTextRect().width, 100.0f);
    EXPECT_FLOAT_EQ(label->getTextRect().height, 40.0f);
    EXPECT_FLOAT_EQ(label->getWidth(), 100.0f);
    EXPECT_FLOAT_EQ(label->getHeight(), 40.0f);
}

TEST(LabelLayout, AnEmptyParagraphMovesTheLinesBelowDown)
{
    SmartPtr<Label> label = makeLabel(Label::WrapAutoWidth, 0);
    label->setText("a\n\nb");
    const auto& lines = label->getTextLines().lines;
    ASSERT_EQ(lines.size(), 3);
    EXPECT_FLOAT_EQ(lines[2].y, 40.0f);
}

TEST(LabelLayout, HeightIsLimitedOnlyWhenNotAutoFitting)
{
    SmartPtr<Label> label(new Label(0, 0, 100, 30, Label::WrapWordWrap, labeltest::monoFont()));
    label->setText("a\nb\nc");
    EXPECT_FLOAT_EQ(label->getHeight(), 60.0f);
    // Three lines of 20 need 60, twice the box height of 30. Turning auto fit off changes the
    // height that is reported, not the lines.
    label->setAutoFitHeight(false);
    EXPECT_FLOAT_EQ(label->getHeight(), 30.0f);
    EXPECT_EQ(label->getTextLines().lines.size(), 3) << "every line is still drawn";
}

TEST(LabelLayout, WrappedWidthIsCappedByTheBox)
{
    SmartPtr<Label> label = makeLabel(Label::WrapWordWrap, 35);
    label->setText("abcd");
    EXPECT_FLOAT_EQ(label->getWidth(), 30.0f);
}

TEST(LabelLayout, PadOffsetFollowsTheAnchor)
{
    auto font = labeltest::monoFont();
    // The 2 given to this layer is where the offsets of 2 below come from.
    font->addLayer(std::make_shared<FontLayer>(nullptr, 2.0f, Color::BLACK));
    SmartPtr<Label> label = makeLabel(Label::WrapAutoWidth, 0, font);
    label->setText("ab");
    EXPECT_FLOAT_EQ(label->getTextRect().x, -2.0f);
    EXPECT_FLOAT_EQ(label->getTextRect().y, -2.0f);
    // The side of the anchor picks the sign on each axis: bottom right turns -2 into 2, and Top
    // leaves x at 0 while y goes back to -2.
    label->setAnchor(AnchorPoint::BottomRight);
    EXPECT_FLOAT_EQ(label->getTextRect().x, 2.0f);
    EXPECT_FLOAT_EQ(label->getTextRect().y, 2.0f);
    label->setAnchor(AnchorPoint::Top);
    EXPECT_FLOAT_EQ(label->getTextRect().x, 0.0f);
    EXPECT_FLOAT_EQ(label->getTextRect().y, -2.0f);
    // An anchor given as coordinates names no side, so neither axis is moved.
    label->setAnchor(5.0f, 5.0f);
    EXPECT_FLOAT_EQ(label->getTextRect().x, 0.0f);
    EXPECT_FLOAT_EQ(label->getTextRect().y, 0.0f);
    // Back to the anchor that gave 2 before, so the 0 checked next can come only from the pad
    // style.
    label->setAnchor(AnchorPoint::BottomRight);
    label->setPadStyle(Label::PadNone);
    EXPECT_FLOAT_EQ(label->getTextRect().x, 0.0f);
}

TEST(LabelLayout, LayoutRunsOnlyOnChange)
{
    SmartPtr<Label> label = makeLabel(Label::WrapWordWrap, 100);
    const uint32_t start = label->getLayoutCount();
    label->setText("hello");
    label->setText("hello");
    EXPECT_EQ(label->getLayoutCount(), start + 1);
    // These three values are the ones the label already has, so each setter has to compare before
    // it lays out again.
    label->setMaxWidth(100);
    label->setWrapStyle(Label::WrapWordWrap);
    label->setAlignH(Label::AlignLeft);
    EXPECT_EQ(label->getLayoutCount(), start + 1);
    // setFont does not compare: handing the label its own font runs the layout each time, so two
    // calls take the count from start + 1 to start + 3.
    label->setFont(label->getFont());
    label->setFont(label->getFont());
    EXPECT_EQ(label->getLayoutCount(), start + 3);
}

TEST(LabelLayout, LayerColoursGrowWithOpaqueBlack)
{
    SmartPtr<Label> label = makeLabel(Label::WrapAutoWidth, 0);
    // Index 2 needs three entries, so 0 and 1 are filled in as well. The red, green and blue given
    // here reach the entry, but the alpha of 0.25 is dropped and the top byte stays FF.
    label->setLayerColor(Color(1, 0, 0, 0.25f), 2);
    const auto& colors = label->getTextLines().layerColors;
    ASSERT_EQ(colors.size(), 3);
    EXPECT_EQ(colors[0].packed, 0xFF000000u);
    EXPECT_EQ(colors[1].packed, 0xFF000000u);
    EXPECT_EQ(colors[2].packed, 0xFFFF0000u) << "the alpha of the entry stays";
    EXPECT_EQ(label->getTextColor().packed, Color::BLACK.packed);
}

TEST(LabelLayout, ALayerPastTheLastALabelColoursIsIgnored)
{
    SmartPtr<Label> label = makeLabel(Label::WrapAutoWidth, 0);
    // Growing the list to layer + 1 entries would take a huge allocation for the second value and
    // overflow an int for the third, so the limit has to be tested before the list grows.
    for (int layer : {Label::MAX_LAYER_COLORS, 100000000, INT_MAX})
        label->setLayerColor(Color(1, 0, 0, 1), layer);
    EXPECT_EQ(label->getTextLines().layerColors.size(), 0);
    label->setLayerColor(Color(1, 0, 0, 1), Label::MAX_LAYER_COLORS - 1);
    EXPECT_EQ(label->getTextLines().layerColors.size(), Label::MAX_LAYER_COLORS);
}

TEST(LabelLayout, NoFontMeansNoLinesAndNoWidth)
{
    SmartPtr<Label> label = makeLabel(Label::WrapWordWrap, 100, nullptr);
    label->setText("hello");
    EXPECT_EQ(label->getTextLines().lines.size(), 0);
    EXPECT_FLOAT_EQ(label->measureText("hello"), 0.0f);
    EXPECT_EQ(label->getTextRect(), Rectangle_t<float>());
}

TEST(LabelLayout, ALongTextWrapsInTime)
{
    // 2,000 characters of words: every line fits, and the layout ends.
    std::string text;
    // Five characters are added at a time, so the loop stops at exactly 2,000. Four words and the
    // spaces between them take 190, and a fifth no longer fits the 200.
    while (text.size() < 2000)
        text += "word ";
    SmartPtr<Label> label = makeLabel(Label::WrapWordWrap, 200);
    label->setText(text);
    const auto& lines = label->getTextLines().lines;
    ASSERT_GT(lines.size(), 0);
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_LE(lines[i].width, 200.0f);
}

} // namespace

namespace
{

using namespace Tovan2;

std::shared_ptr<PropertyValue> value(const std::string& name, const std::string& text)
{
    return std::make_shared<PropertyValue>(name, "String", text);
}

TEST(LabelProperties, ReadTheLabelKeysAfterTheSprites)
{
    testsupport::TestEngineContext context;
    context.textLookup = [](const std::string& id, std::string& out)
    {
        out = id == "GREETING" ? "hello there" : "";
        return true;
    };
    PropertyNode node;
    node.add(value("width", "55"));
    node.add(value("height", "10"));
    node.add(value("color0", "0xFFFF0000"));
    node.add(value("color1", "0xFF00FF00"));
    node.add(value("color3", "0xFF0000FF"));
    node.add(value("wrapstyle", "wordwrap"));
    node.add(value("padstyle", "sideways"));
    node.add(value("alignh", "right"));
    node.add(value("lineheight", "25"));
    // The id wins over the plain text added next: the lines come from the lookup, not from
    // "ignored".
    node.add(value("textid", "GREETING"));
    node.add(value("text", "ignored"));
    SmartPtr<Label> label(new Label());
    // Set before loading because no key here names a font, and without one the label would have no
    // lines.
    label->setFont(labeltest::monoFont());
    label->loadFromProperties(&node);
    EXPECT_FLOAT_EQ(label->getMaxWidth(), 55.0f);
    EXPECT_EQ(label->getWrapStyle(), Label::WrapWordWrap);
    EXPECT_EQ(label->getPadStyle(), -1) << "an unknown name is stored as -1";
    EXPECT_EQ(label->getAlignH(), Label::AlignRight);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 25.0f);
    EXPECT_EQ(label->getTextLines().layerColors.size(), 2) << "the colours stop at the first missing index";
    // "hello there" takes 110 and each word 50, so the width of 55 breaks it at the space.
    EXPECT_EQ(labeltest::lineTexts(*label), (std::vector<std::string>{"hello", "there"}));
    EXPECT_FLOAT_EQ(label->getTextLines().lines[1].y, 25.0f);
    EXPECT_TRUE(label->hasFlag(GraphicsSettings::RoundPos));
}

// The unknown name is stored as -1, which matches no wrap style, so even a label with a font and a
// text shows nothing.
TEST(LabelProperties, AnUnknownWrapStyleShowsNothing)
{
    PropertyNode node;
    node.add(value("wrapstyle", "zigzag"));
    node.add(value("text", "hello"));
    SmartPtr<Label> label(new Label());
    label->setFont(labeltest::monoFont());
    label->loadFromProperties(&node);
    EXPECT_EQ(label->getWrapStyle(), -1);
    EXPECT_EQ(label->getTextLines().lines.size(), 0);
}

} // namespace
