// The check mark with a number: the level's image, the number's place beside it, and the number
// shown, one more than the value, with its digits grouped by the string table's symbol.
#include "game/world/marks/CheckSprite.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/text/fonts/ResourceFont.h"
#include "engine/text/labels/Label.h"
#include "tests/support/game/GameTest.h"
#include "tests/text/labels/LabelTestSupport.h"

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace gametest
{
namespace
{

// A font resource whose font the test made.
class HeldFont : public Tovan2::ResourceFont
{
public:
    // The font exists before the resource does, so the resource counts as loaded from the start
    // and getContent can hand the font out without a load.
    explicit HeldFont(std::shared_ptr<Tovan2::BaseObject> font) : m_font(std::move(font)) { markLoaded(); }
    void load(Tovan2::ResourceManagerBase* /*manager*/) override { markLoaded(); }
    void complete(Tovan2::ResourceManagerBase* /*manager*/) override {}
    std::shared_ptr<Tovan2::BaseObject> getContent() override { return m_font; }
    void unload(Tovan2::ResourceManagerBase* /*manager*/) override {}

private:
    std::shared_ptr<Tovan2::BaseObject> m_font;
};

class CheckSpriteTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The lookup reads the map at each call, so a test may change a text between two check
        // marks. An unknown id returns false and leaves out untouched.
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            auto found = texts.find(id);
            if (found == texts.end())
                return false;
            out = found->second;
            return true;
        };
    }

    std::map<std::string, std::string> texts{{"CTEXT_DIGIT_GROUPING_SYMBOL", ","}};
};

TEST_F(CheckSpriteTest, ShowsOneMoreThanItsValueWithGroupedDigits)
{
    // The one is added for display only: 998 gives "999" and 999 gives "1,000". INT_MAX + 1 does
    // not fit an int, so the sum needs a wider type to show 2,147,483,648. Below zero, -1001 gives
    // "-1,000", with no symbol straight after the sign.
    struct Case
    {
        // An empty symbol leaves the digits ungrouped.
        const char* symbol;
        int value;
        const char* shown;
    } cases[] = {
        {",", 0, "1"},
        {",", 998, "999"},
        {",", 999, "1,000"},
        {",", 1233, "1,234"},
        {",", 1234566, "1,234,567"},
        {".", 999, "1.000"},
        {"", 999, "1000"},
        {",", INT_MAX, "2,147,483,648"},
        {",", -1, "0"},
        {",", -1001, "-1,000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " with '" << c.symbol << "'");
        // Set before the check mark is made, so the row holds whether the symbol is looked up in
        // the constructor or in setValue.
        texts["CTEXT_DIGIT_GROUPING_SYMBOL"] = c.symbol;
        CheckSprite* check = keep(new CheckSprite(0.0f, 0.0f));
        check->setValue(c.value);
        // The value comes back as it was set, without the added one.
        EXPECT_EQ(check->getValue(), c.value);
        EXPECT_EQ(check->getLabel()->getText().str(), c.shown);
    }
}

TEST_F(CheckSpriteTest, TheNumberStandsRightOfTheLevelsCheckImage)
{
    // The level needs its image before the check mark is made, because the image is expected right
    // after construction.
    level.checkImage = addImage("level", "CHECK", 12, 10);
    ASSERT_NE(level.checkImage, nullptr);
    CheckSprite* check = keep(new CheckSprite(30.0f, 40.0f));
    EXPECT_EQ(check->getImage(), level.checkImage);
    EXPECT_FLOAT_EQ(check->getX(), 30.0f);
    EXPECT_FLOAT_EQ(check->getY(), 40.0f);
    // The image is anchored at its right and the label at its left, so a longer number grows away
    // from the image and not over it.
    EXPECT_EQ(check->getAnchor().type, Tovan2::AnchorPoint::Right);
    Tovan2::Label* label = check->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), check);
    EXPECT_EQ(check->firstChild(), label);
    EXPECT_FLOAT_EQ(label->getX(), 2.0f);
    EXPECT_FLOAT_EQ(label->getY(), 0.0f);
    EXPECT_EQ(label->getAnchor().type, Tovan2::AnchorPoint::Left);
    // Empty until the owner gives it a value.
    EXPECT_EQ(label->getText().str(), "");
    check->setValue(4);
    // Counted after the first setValue, which has to lay out "5". Setting the same value again
    // must cause no further layout.
    const uint32_t layouts = label->getLayoutCount();
    check->setValue(4);
    EXPECT_EQ(label->getText().str(), "5");
    EXPECT_EQ(label->getLayoutCount(), layouts);

    // Between levels there is no image to show.
    level.current = false;
    // The missing image is checked on a new check mark, made after the level stopped being
    // current.
    CheckSprite* bare = keep(new CheckSprite(0.0f, 0.0f));
    EXPECT_EQ(bare->getImage(), nullptr);
}

// The rows build on each other and their order matters. Fonts stay in the resources, so each row
// must add one that ranks above those already there: any font first, then "body" of "fonts", then
// FONT_SCORE_TEXT of "default".
TEST_F(CheckSpriteTest, WithoutTheScoreFontTheNumberTakesTheBodyFontElseAnyFont)
{
    // Each row adds one font and names the one the number is written in from then on.
    struct Case
    {
        const char* section;
        const char* name;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr},
        {"check test titles", "CHECK_TEST_TITLE", "CHECK_TEST_TITLE"},
        {"fonts", "body", "body"},
        {"default", "FONT_SCORE_TEXT", "FONT_SCORE_TEXT"},
    };
    // Another kind of resource before the fonts is passed over.
    addImage("check test titles", "CHECK_TEST_PICTURE", 4, 4);
    // Keeps each row's font by name, so that labels can be compared by pointer with the very font
    // expected.
    std::map<std::string, std::shared_ptr<Tovan2::Font>> fonts;
    for (const Case& c : cases)
    {
        if (c.name)
        {
            fonts[c.name] = labeltest::monoFont();
            ASSERT_NE(fonts[c.name], nullptr);
            // An existing section is reused, so storing the font adds to what the section already
            // holds.
            Tovan2::ResourceSectionPtr section = resources.getSection(c.section);
            if (!section)
                section = resources.addSection(std::make_shared<Tovan2::ResourceSection>(c.section));
            section->store(c.name, std::make_shared<HeldFont>(fonts[c.name]));
        }
        SCOPED_TRACE(c.expected ? c.expected : "no font");
        // Only the two constructions are captured. Two check marks are made so that a report
        // repeated for the second one would show up.
        testing::internal::CaptureStderr();
        CheckSprite* first = keep(new CheckSprite(0.0f, 0.0f));
        CheckSprite* second = keep(new CheckSprite(0.0f, 0.0f));
        const std::string logged = testing::internal::GetCapturedStderr();
        // In the first row there is no font at all: the label's font is null, yet setValue must
        // still write "42".
        const std::shared_ptr<Tovan2::Font> expected = c.expected ? fonts[c.expected] : nullptr;
        EXPECT_EQ(first->getLabel()->getFont(), expected);
        EXPECT_EQ(second->getLabel()->getFont(), expected);
        second->setValue(41);
        EXPECT_EQ(second->getLabel()->getText().str(), "42");
        if (c.name && std::string(c.name) == "CHECK_TEST_TITLE")
        {
            // One line for every check mark made with that stand-in.
            const size_t line = logged.find("\"CHECK_TEST_TITLE\" of \"check test titles\"");
            ASSERT_NE(line, std::string::npos) << logged;
            // The match begins with a quote followed by the 16 letters of the name, so searching
            // from line + 20 starts past it and finds only a second mention. The section's name is
            // in lower case and does not match.
            EXPECT_EQ(logged.find("CHECK_TEST_TITLE", line + 20), std::string::npos) << logged;
        }
        if (c.name && std::string(c.name) == "FONT_SCORE_TEXT")
        {
            EXPECT_EQ(logged.find("CheckSprite"), std::string::npos) << "nothing to report: " << logged;
        }
    }
}

} // namespace
} // namespace gametest
