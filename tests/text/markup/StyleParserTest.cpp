// The markup tags: how a tag is read from a text, which handler answers to it, and what each does
// to the layout state of the styled text it stands in.
#include "engine/text/markup/StyleParser.h"
#include "engine/core/text/UTF8String.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontCharacters.h"
#include "engine/text/markup/StyleState.h"
#include "engine/text/markup/iStyleHost.h"
#include "tests/text/fonts/FontTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using namespace Tovan2;

// Stores its place and size in plain fields, so that a test reads back where the parser finally
// put the image, whether at creation or by a later move.
class FakeImage : public iStyleImage
{
public:
    FakeImage(float x, float y, float w, float h) : m_x(x), m_y(y), m_w(w), m_h(h) {}
    float getWidth() const override { return m_w; }
    float getHeight() const override { return m_h; }
    float getX() const override { return m_x; }
    float getY() const override { return m_y; }
    void setX(float x) override { m_x = x; }
    void setY(float y) override { m_y = y; }

private:
    float m_x, m_y, m_w, m_h;
};

// A styled text of 200 × 50 whose lines are 20 high; fonts and 30 × 40 images by "name:section".
class FakeHost : public iStyleHost
{
public:
    StyleState& getStyleState() override { return state; }
    // The count lets a test tell a real line break from a pen that was merely moved; the step of
    // 20 is what the expected pen heights are worked out from.
    void newLine() override
    {
        ++lineBreaks;
        state.penX = 0.0f;
        state.penY += 20.0f;
    }
    void setFont(const std::shared_ptr<Font>& font) override { state.font = font; }
    // The key is matched exactly, and an empty section gives "name:". The search through any
    // section is not imitated here, so a test that leaves the section out must enter the font
    // under that key as well.
    std::shared_ptr<Font> findFont(const std::string& name, const std::string& section) override
    {
        const auto found = fonts.find(name + ":" + section);
        return found == fonts.end() ? nullptr : found->second;
    }
    std::shared_ptr<iStyleImage> createImage(const std::string& name, const std::string& section, float x,
                                             float y) override
    {
        // Just this one picture exists; any other name or section gives null, which stands for an
        // image that cannot be found.
        if (name + ":" + section != "pic:art")
            return nullptr;
        return std::make_shared<FakeImage>(x, y, 30.0f, 40.0f);
    }
    void addImage(const std::shared_ptr<iStyleImage>& image) override { images.push_back(image); }
    float getWidth() const override { return width; }
    float getHeight() const override { return height; }
    void setWidth(float w) override { width = w; }
    void setHeight(float h) override { height = h; }

    StyleState state;
    std::map<std::string, std::shared_ptr<Font>> fonts;
    std::vector<std::shared_ptr<iStyleImage>> images;
    int lineBreaks = 0;
    float width = 200.0f;
    float height = 50.0f;
};

std::shared_ptr<Font> anyFont()
{
    // Each call parses a new font, so two results are different objects and the tests can tell
    // them apart by comparing pointers.
    return fonttest::parseFont(fonttest::fontFile("", fonttest::glyph("A", 5, 5, 5)));
}

TEST(StyleMarkup, TagsAreReadUpToTheirBracket)
{
    struct Case
    {
        const char* text;
        // The index of the opening bracket, counted in characters of the decoded text, not in
        // bytes.
        size_t start;
        const char* name;
        const char* value;
        // The index of the closing bracket, or the text's length when there is none. In
        // "ab[color=#ff0000]x" the tag opens at 2, the equals sign is at 8 and the bracket closes
        // at 16; "[width=12" is never closed and ends at 9.
        size_t end;
    };
    // The value begins after the first equals sign, so "a=b" stays whole. In the last row the
    // accented letter is two bytes but one character, which puts the closing bracket at 8 and not
    // at 9.
    const Case cases[] = {
        {"[br]x", 0, "br", "", 3},
        {"ab[color=#ff0000]x", 2, "color", "#ff0000", 16},
        {"[/color]", 0, "/color", "", 7},
        {"[font=title,fonts]", 0, "font", "title,fonts", 17},
        {"[image=a=b]", 0, "image", "a=b", 10},
        {"[never closed", 0, "never closed", "", 13},
        {"[width=12", 0, "width", "12", 9},
        {"[", 0, "", "", 1},
        {"[]", 0, "", "", 1},
        {"[=v]", 0, "", "v", 3},
        {"[color=\xC3\xA9]", 0, "color", "\xC3\xA9", 8},
    };
    for (const Case& c : cases)
    {
        const StyleTag tag = readStyleTag(decodeCharacters(c.text), c.start);
        EXPECT_EQ(tag.name, c.name) << c.text;
        EXPECT_EQ(tag.value, c.value) << c.text;
        EXPECT_EQ(tag.end, c.end) << c.text;
    }
}

TEST(StyleMarkup, OnlyExactNamesAreKnown)
{
    StyleParser parser;
    FakeHost host;
    // Case, a trailing blank and a closing form that does not exist each make a name unknown. The
    // value given is a valid colour, so a name wrongly taken for "color" would show on the colour
    // stack.
    for (const char* name : {"COLOR", "Br", "colour", "", "br ", "/tabs", "tabs2"})
        EXPECT_FALSE(parser.apply(name, "ff0000", host)) << name;
    EXPECT_EQ(host.state.colorStack.size(), 0);
    EXPECT_EQ(host.lineBreaks, 0);
    // The result says only that a handler answers to the name, not that the value made sense: an
    // empty value is accepted by all of these.
    for (const char* name : {"br", "color", "/color", "font", "/font", "image", "wrapstyle", "/wrapstyle",
                             "alignv", "/alignv", "alignh", "/alignh", "tabs", "tab", "width"})
        EXPECT_TRUE(parser.apply(name, "", host)) << name;
    // The break comes from "br" alone; the image tag with its empty value finds no picture and so
    // starts no line.
    EXPECT_EQ(host.lineBreaks, 1);
}

TEST(StyleMarkup, ColoursArePushedForTheirLayerAndPopped)
{
    struct Case
    {
        const char* value;
        uint32_t packed;
        int layer;
    };
    // The prefix may be "#", "0x", "0X" or nothing. Six digits leave the top byte at 0, a number
    // too large for 32 bits becomes the largest one, and text that is no number gives 0. A layer
    // that is absent or no number is layer 0.
    const Case cases[] = {
        {"#00ff00", 0x0000FF00u, 0},
        {"00ff00,2", 0x0000FF00u, 2},
        {"0xFFFF0000", 0xFFFF0000u, 0},
        {"0X80112233,1", 0x80112233u, 1},
        {"", 0u, 0},
        {"zz", 0u, 0},
        {"ff0000,x", 0x00FF0000u, 0},
        {"123456789abc", 0xFFFFFFFFu, 0},
    };
    StyleParser parser;
    FakeHost host;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(parser.apply("color", c.value, host));
        // A bad value is pushed too, so that its closing tag takes away its own entry and not the
        // colour around it.
        const StyleColor& top = host.state.colorStack[host.state.colorStack.size() - 1];
        EXPECT_EQ(top.color.packed, c.packed) << c.value;
        EXPECT_EQ(top.layer, c.layer) << c.value;
    }
    // The host is shared by the rows, so their eight colours have piled up; the ten closing tags
    // below empty the stack and then meet it empty twice.
    EXPECT_EQ(host.state.colorStack.size(), 8);
    for (int i = 0; i < 10; ++i)
        parser.apply("/color", "", host);
    EXPECT_EQ(host.state.colorStack.size(), 0) << "a closing tag with nothing to close does nothing";
}

TEST(StyleMarkup, FontsArePushedAndRestored)
{
    StyleParser parser;
    FakeHost host;
    const auto body = anyFont(), title = anyFont();
    host.state.font = body;
    host.fonts["title:fonts"] = title;
    host.fonts["title:"] = title;
    parser.apply("font", "title,fonts", host);
    EXPECT_EQ(host.state.font, title);
    parser.apply("font", "missing,fonts", host);
    EXPECT_EQ(host.state.font, title) << "a missing font leaves the current one";
    parser.apply("font", "title", host);
    EXPECT_EQ(host.state.font, title) << "without a section, any section";
    // Every opening tag saves the font it found, even when the lookup fails. The stack now holds
    // body, title, title, and the three closing tags give back title, title and then body.
    EXPECT_EQ(host.state.fontStack.size(), 3);
    parser.apply("/font", "", host);
    parser.apply("/font", "", host);
    parser.apply("/font", "", host);
    EXPECT_EQ(host.state.font, body);
    // A fourth closing tag finds the stack empty and must leave the font alone, not clear it.
    parser.apply("/font", "", host);
    EXPECT_EQ(host.state.font, body);
}

TEST(StyleMarkup, SettingWordsArePushedEvenWhenUnknown)
{
    StyleParser parser;
    FakeHost host;
    parser.apply("wrapstyle", "wordwrap", host);
    // The unknown word saves the current style all the same, so the stack holds auto width and
    // then word wrap, and two closing tags are needed to return to the start.
    parser.apply("wrapstyle", "nonsense", host);
    EXPECT_EQ(host.state.wrapStyle, StyleState::WrapWordWrap) << "an unknown word keeps the style";
    parser.apply("/wrapstyle", "", host);
    EXPECT_EQ(host.state.wrapStyle, StyleState::WrapWordWrap) << "the value saved by the unknown word";
    parser.apply("/wrapstyle", "", host);
    EXPECT_EQ(host.state.wrapStyle, StyleState::WrapAutoWidth);
    parser.apply("/wrapstyle", "", host);
    EXPECT_EQ(host.state.wrapStyle, StyleState::WrapAutoWidth);

    parser.apply("alignv", "baseline", host);
    parser.apply("alignh", "right", host);
    EXPECT_EQ(host.state.alignV, StyleState::AlignBaseline);
    EXPECT_EQ(host.state.alignH, StyleState::AlignRight);
    // Opened inside "baseline", so its closing tag must return to baseline and not to the default.
    // The horizontal setting was opened once and does fall back to left, which also shows that the
    // two keep separate stacks.
    parser.apply("alignv", "bottom", host);
    parser.apply("/alignv", "", host);
    parser.apply("/alignh", "", host);
    EXPECT_EQ(host.state.alignV, StyleState::AlignBaseline);
    EXPECT_EQ(host.state.alignH, StyleState::AlignLeft);
    // The lookups return the setting's number, or -1 for an unknown word; they are case-sensitive,
    // as "Center" shows below.
    EXPECT_EQ(wrapStyleOf("truncate"), 2);
    EXPECT_EQ(alignVOf("center"), 1);
    EXPECT_EQ(alignHOf("center"), 1);
    EXPECT_EQ(alignHOf("Center"), -1);
}

TEST(StyleMarkup, TabsMoveThePenToTheNextOrTheNamedStop)
{
    StyleParser parser;
    FakeHost host;
    // The blank before 200 is skipped, 0x12C reads as 300, "x" is dropped and 010 reads as 8. The
    // stops keep the order in which they were written, so 8 stays last.
    parser.apply("tabs", "100, 200,0x12C,x,010", host);
    ASSERT_EQ(host.state.tabStops.size(), 4) << "a field that is no number is left out";
    EXPECT_EQ(host.state.tabStops[2], 300);
    EXPECT_EQ(host.state.tabStops[3], 8) << "a leading 0 reads as octal";

    host.state.penX = 30.0f;
    // An empty value moves the pen to a stop at or beyond it: from 30 to 100, and from 130 to 200.
    // With none that far, as at 400, the pen stays.
    parser.apply("tab", "", host);
    EXPECT_FLOAT_EQ(host.state.penX, 100.0f);
    parser.apply("tab", "", host);
    EXPECT_FLOAT_EQ(host.state.penX, 100.0f) << "exactly at a stop: no move";
    host.state.penX = 130.0f;
    parser.apply("tab", "", host);
    EXPECT_FLOAT_EQ(host.state.penX, 200.0f);
    host.state.penX = 400.0f;
    parser.apply("tab", "", host);
    EXPECT_FLOAT_EQ(host.state.penX, 400.0f) << "beyond the last stop";

    // Named stops are counted from 1 and there are four, so 0, -1 and 5 are out of range; like a
    // word that is no number, they leave the pen where it is.
    for (const char* bad : {"0", "-1", "5", "x"})
    {
        parser.apply("tab", bad, host);
        EXPECT_FLOAT_EQ(host.state.penX, 400.0f) << bad;
    }
    // A named stop may also move the pen back, here from 400 to 100.
    parser.apply("tab", "1", host);
    EXPECT_FLOAT_EQ(host.state.penX, 100.0f);
    parser.apply("tabs", "", host);
    EXPECT_EQ(host.state.tabStops.size(), 0);
}

TEST(StyleMarkup, WidthSetsTheTextsWidthUnlessItIsNoWidth)
{
    StyleParser parser;
    FakeHost host;
    parser.apply("width", "120", host);
    EXPECT_FLOAT_EQ(host.width, 120.0f);
    // Tried after a good width has been set, so that a bad value which reset the width would be
    // noticed.
    for (const char* bad : {"-5", "wide", ""})
    {
        parser.apply("width", bad, host);
        EXPECT_FLOAT_EQ(host.width, 120.0f) << bad;
    }
    parser.apply("width", "0x40", host);
    EXPECT_FLOAT_EQ(host.width, 64.0f);
}

TEST(StyleMarkup, ImagesArePlacedByPlacementAndFlow)
{
    struct Case
    {
        // Name, section, placement and flow, separated by commas; the last two may be left out,
        // and the image then stands at the pen.
        const char* value;
        float penX;
        float x, y, penY, lineExtent;
        int breaks;
    };
    // With a text 200 wide and an image 30 wide, centre is (200 - 30) / 2 = 85 and right is 200 -
    // 30 = 170. The row with text before its own-line image breaks from 5 to 25, places the image
    // there and leaves the pen at 25 + 40 = 65.
    const Case cases[] = {
        {"pic,art", 15, 15, 5, 5, 0, 0},
        {"pic,art,left", 15, 0, 5, 5, 0, 0},
        {"pic,art,center", 15, 85, 5, 5, 0, 0},
        {"pic,art,right,multi", 15, 170, 5, 5, 0, 0},
        {"pic,art,inline,single", 15, 15, 5, 5, 40, 0},
        // Its own lines: after text a new line first, then the pen moves below the image.
        {"pic,art,left,none", 15, 0, 25, 65, 0, 1},
        {"pic,art,inline,none", 0, 0, 5, 45, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A new host for each row, since an image changes the pen and the line, which would shift
        // the rows after it.
        StyleParser parser;
        FakeHost host;
        host.state.penX = c.penX;
        host.state.penY = 5.0f;
        parser.apply("image", c.value, host);
        ASSERT_EQ(host.images.size(), 1u) << c.value;
        EXPECT_FLOAT_EQ(host.images[0]->getX(), c.x) << c.value;
        EXPECT_FLOAT_EQ(host.images[0]->getY(), c.y) << c.value;
        EXPECT_FLOAT_EQ(host.state.penY, c.penY) << c.value;
        EXPECT_FLOAT_EQ(host.state.lineExtent, c.lineExtent) << c.value;
        EXPECT_EQ(host.lineBreaks, c.breaks) << c.value;
        // The height is compared with the image's own height, not with its lower edge: an image
        // from 25 to 65 still leaves a text of 50 as it is.
        EXPECT_FLOAT_EQ(host.height, 50.0f) << c.value;
    }

    StyleParser parser;
    FakeHost host;
    host.height = 10.0f;
    parser.apply("image", "pic,art", host);
    EXPECT_FLOAT_EQ(host.height, 40.0f) << "the text grows to the image's height";
    // A missing section, a missing name or an unknown picture adds nothing, so the one image from
    // above remains the only one.
    for (const char* missing : {"pic", "", "pic,other", ",art"})
        parser.apply("image", missing, host);
    EXPECT_EQ(host.images.size(), 1u);
}

} // namespace
