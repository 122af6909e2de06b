// Score floaters: the letters' pop, the time they stay, the icon floater's layout, and how both
// keep clear of the window's edges (10 px at the sides, 60 px at the top).
#include "game/world/effects/ScoreFloater.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/LabelLetters.h"
#include "tests/support/game/GameTest.h"
#include "tests/support/game/HeldResource.h"
#include "tests/support/game/TestSounds.h"
#include "tests/text/labels/LabelTestSupport.h"

namespace gametest
{
namespace
{

// Checks both forms of showScoreFloater: the text form, which returns its label, and the icon
// form, whose container the tests find as the first child of layer. SetUp stores a fixed-width
// font, so sizes and clamped positions can be worked out by hand. The tests then step the clock
// and read scale, rotation, alpha and parent at given times. Others take away the font, the scene,
// the icon or the parent and check what is still made.
class ScoreFloaterTest : public GameTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before its resources, context and root are used below.
        GameTest::SetUp();
        // Every glyph 10 wide and 25 high: a text of n characters is 10 n × 25.
        if (withFont)
            HeldResource::store(resources, "default", "FONT_FLOATER_SCORE", labeltest::monoFont(25.0f, "+"));
        context->sceneRenderer = &drawing.renderer;
        // The layer stands at (0, 0) of the root, so the tests can treat a position in it as a
        // position on screen.
        layer = keep(new Tovan2::Sprite(0.0f, 0.0f, 800.0f, 600.0f));
        root->addChild(layer);
    }

    void advance(int ms)
    {
        for (int passed = 0; passed < ms; passed += 10)
            step(10);
    }

    // SetUp() reads this, so a derived fixture has to change it before then.
    bool withFont = true;
    TestSounds sounds{resources};
    Tovan2::Sprite* layer = nullptr;
};

class ScoreFloaterWithoutFontTest : public ScoreFloaterTest
{
protected:
    // GoogleTest calls SetUp() after construction, and the base has already set the member to true
    // by now, so this is the place where false takes effect in time.
    ScoreFloaterWithoutFontTest() { withFont = false; }
};

TEST_F(ScoreFloaterTest, ATextFloaterKeepsClearOfTheWindowEdges)
{
    // "+25" is 30 × 25, anchored at its centre (15, 12).
    struct Case
    {
        // The anchor moves by as much as the edge does: at y 50 the top is 50 - 12 = 38, so it
        // goes down by 22 to 72.
        float x, y;
        float expectedX, expectedY;
    } cases[] = {
        {400.0f, 300.0f, 400.0f, 300.0f}, // well inside
        {20.0f, 300.0f, 25.0f, 300.0f},   // left edge 5: moved to 10
        {25.0f, 300.0f, 25.0f, 300.0f},   // left edge exactly 10: moved onto itself
        {790.0f, 300.0f, 775.0f, 300.0f}, // right edge 805: moved to 790
        {400.0f, 50.0f, 400.0f, 72.0f},   // top 38: moved to 60
        {5.0f, 5.0f, 25.0f, 72.0f},       // both
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Tovan2::SmartPtr<Tovan2::LabelLetters> label = showScoreFloater("+25", c.x, c.y, layer);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getParent(), layer);
        EXPECT_FLOAT_EQ(label->getX(), c.expectedX);
        EXPECT_FLOAT_EQ(label->getY(), c.expectedY);
    }
}

TEST_F(ScoreFloaterTest, ClampingCountsWhereTheParentStandsOnScreen)
{
    // The parent stands at 100 in a node at 50: its screen x is 150.
    Tovan2::Sprite* outer = keep(new Tovan2::Sprite(50.0f, 0.0f, 10.0f, 10.0f));
    Tovan2::Sprite* parent = keep(new Tovan2::Sprite(100.0f, 0.0f, 10.0f, 10.0f));
    root->addChild(outer);
    outer->addChild(parent);
    // The anchor's screen x would be 150 - 140 = 10 and the text's left edge -5, so the label has
    // to move right by 15. Clamping that ignored the parent would place it at 25 in the parent,
    // 175 on screen.
    Tovan2::SmartPtr<Tovan2::LabelLetters> label = showScoreFloater("+25", -140.0f, 300.0f, parent);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getScreenX() - 15.0f, 10.0f);
}

TEST_F(ScoreFloaterTest, TheLettersPopInWaitAndPopOutThenTheTextGoes)
{
    Tovan2::SmartPtr<Tovan2::LabelLetters> label = showScoreFloater("+25", 400.0f, 300.0f, layer);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText().str(), "+25");
    EXPECT_EQ(label->getColor().packed, 0xFFFFFFFFu);
    EXPECT_EQ(label->getAlignH(), Tovan2::Label::AlignCenter);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 25.0f);
    // A copy of the list, whose smart pointers hold the letters for the whole run.
    const std::vector<Tovan2::SmartPtr<Tovan2::Sprite>> letters = label->getLetters();
    ASSERT_EQ(letters.size(), 3u);
    bool named = false;
    // The scene may hold other groups, so the floater's is looked for by name and not by its place
    // in the list.
    for (const auto& group : sceneGroups.groups)
        named = named || group->getName() == "Floater +25";
    EXPECT_TRUE(named);
    // The pop-in takes 300 ms. The pop-out takes 400 ms for scale and rotation but only 150 ms for
    // the fade: at 875 ms, 75 / 400 = 0.1875 of the shrinking and turning is done, which leaves a
    // scale of 0.8125, while 75 / 150 has halved the alpha. From 950 ms on the letters are
    // transparent though still shrinking.
    struct Moment
    {
        int atMs;
        float scale, rotation, alpha;
    } moments[] = {
        {0, 0.0f, 1.5f, 1.0f},    // opaque at once, still nothing to see
        {150, 0.5f, 0.75f, 1.0f}, // half grown, half untwisted
        {300, 1.0f, 0.0f, 1.0f},  // in
        {800, 1.0f, 0.0f, 1.0f},  // the pop-out starts 800 ms after the pop-in
        {875, 0.8125f, -0.1875f, 0.5f}, {1000, 0.5f, -0.5f, 0.0f}, {1200, 0.0f, -1.0f, 0.0f},
    };
    int now = 0;
    for (const Moment& m : moments)
    {
        SCOPED_TRACE(m.atMs);
        if (m.atMs == 0)
        {
            // Until the first frame the letters are transparent as well as of no size; step(0)
            // then applies the start of the pop without using up time.
            EXPECT_FLOAT_EQ(letters[0]->getAlpha(), 0.0f);
            EXPECT_FLOAT_EQ(letters[0]->getScaleX(), 0.0f);
            step(0);
        }
        // Steps of 5 ms, because 875 is not a multiple of 10. The clock carries on from one moment
        // to the next.
        for (; now < m.atMs; now += 5)
            step(5);
        for (const auto& letter : letters)
        {
            EXPECT_NEAR(letter->getScaleX(), m.scale, 1e-3f);
            EXPECT_NEAR(letter->getRotation(), m.rotation, 1e-3f);
            EXPECT_NEAR(letter->getAlpha(), m.alpha, 1e-3f);
        }
    }
    // The table ends at 1200, so this runs 1790 ms, up to 2990. The two frames after the check
    // reach 3010, which puts the text's leaving at about 3000 ms.
    advance(3000 - now - 10);
    EXPECT_EQ(label->getParent(), layer);
    advance(20);
    EXPECT_EQ(label->getParent(), nullptr);
}

TEST_F(ScoreFloaterTest, AFloaterWithoutAParentIsBuiltForItsHolder)
{
    // The top would be at 5 - 12 = -7, so clamping against 60 moves the label down by 67.
    Tovan2::SmartPtr<Tovan2::LabelLetters> label = showScoreFloater("+25", 400.0f, 5.0f, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(label->getLetters().size(), 3u);
    // The parent's place counts as (0, 0).
    EXPECT_FLOAT_EQ(label->getY(), 72.0f);
    advance(3100);
    // With no parent to leave, the end of the floater shows as the obsolete mark on the label,
    // which the test's own pointer still holds.
    EXPECT_TRUE(label->isObsolete());
}

TEST_F(ScoreFloaterWithoutFontTest, NoFloaterIsMade)
{
    // The message is captured because the log has to name the font that was not found.
    testing::internal::CaptureStderr();
    EXPECT_EQ(showScoreFloater("+25", 400.0f, 300.0f, layer), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("FONT_FLOATER_SCORE"), std::string::npos) << log;
    EXPECT_EQ(layer->firstChild(), nullptr);
}

TEST_F(ScoreFloaterTest, AnIconFloaterShowsTheTextRightOfTheIconAfterItsDelay)
{
    std::shared_ptr<Tovan2::Image> heart = addImage("icons", "HEART", 16, 16);
    ASSERT_NE(heart, nullptr);
    const Tovan2::Color red = Tovan2::Color::RED;
    // The arguments after the parent are the colour and the delay in ms. The test goes on from the
    // layer's first child.
    showScoreFloater(heart, "25", 300.0f, 200.0f, layer, red, 100);
    Tovan2::GameNode* container = layer->firstChild();
    ASSERT_NE(container, nullptr);
    EXPECT_FLOAT_EQ(container->getX(), 300.0f);
    EXPECT_FLOAT_EQ(container->getY(), 200.0f);
    auto* icon = dynamic_cast<Tovan2::Sprite*>(container->firstChild());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getImage(), heart);
    EXPECT_EQ(icon->getAnchor().type, Tovan2::AnchorPoint::Center);
    // The icon comes first in the container and the label is its next sibling.
    auto* label = dynamic_cast<Tovan2::LabelLetters*>(icon->getSibling());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText().str(), "25");
    EXPECT_EQ(label->getColor().packed, red.packed);
    EXPECT_EQ(label->getAlignH(), Tovan2::Label::AlignLeft);
    EXPECT_EQ(label->getAnchor().type, Tovan2::AnchorPoint::Left);
    // Right of the icon: its width less its anchor offset.
    EXPECT_FLOAT_EQ(label->getX(), 8.0f);
    EXPECT_FLOAT_EQ(label->getY(), 0.0f);
    ASSERT_EQ(label->getLetters().size(), 2u);
    // Nothing shows before the delay; everything has popped in 300 ms after it.
    advance(90);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(label->getLetters()[1]->getScaleX(), 0.0f);
    // 90 + 310 = 400 ms, the delay of 100 and the 300 of the pop. The second letter is read to
    // show that it keeps time with the icon.
    advance(310);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(label->getLetters()[1]->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(icon->getAlpha(), 1.0f);
    // 400 + 2690 = 3090 ms, then 3110: the floater goes 3000 ms after its delay. The last check
    // asks the layer, since nothing in the test holds the container.
    advance(2690);
    EXPECT_EQ(container->getParent(), layer);
    advance(20);
    EXPECT_EQ(layer->firstChild(), nullptr);
}

TEST_F(ScoreFloaterTest, AnIconFloaterKeepsClearOfTheWindowEdges)
{
    std::shared_ptr<Tovan2::Image> heart = addImage("icons", "HEART", 16, 16);
    ASSERT_NE(heart, nullptr);
    // The icon is 16 × 16 anchored at (8, 8); "25" right of it spans 8 .. 28 of the container.
    struct Case
    {
        // The container moves as one piece: at x 780 the text ends at 780 + 28 = 808, 18 too far,
        // so the container goes to 762.
        float x, y;
        float expectedX, expectedY;
    } cases[] = {
        {300.0f, 200.0f, 300.0f, 200.0f},
        {5.0f, 200.0f, 18.0f, 200.0f},    // icon's left edge -3: moved to 10
        {780.0f, 200.0f, 762.0f, 200.0f}, // text's right edge 808: moved to 790
        {300.0f, 20.0f, 300.0f, 68.0f},   // icon's top 12: moved to 60
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        showScoreFloater(heart, "25", c.x, c.y, layer, Tovan2::Color::WHITE, 0);
        Tovan2::GameNode* container = layer->firstChild();
        ASSERT_NE(container, nullptr);
        EXPECT_FLOAT_EQ(container->getX(), c.expectedX);
        EXPECT_FLOAT_EQ(container->getY(), c.expectedY);
        // Removes this floater, so that the layer's first child in the next round is that round's
        // own.
        container->setObsolete(true);
        step(0);
    }
}

TEST_F(ScoreFloaterTest, AnIconFloaterWithoutAParentOrIconMakesNothing)
{
    std::shared_ptr<Tovan2::Image> heart = addImage("icons", "HEART", 16, 16);
    // Counting the groups also catches an animation started for a floater that never reached the
    // layer.
    const size_t groupsBefore = sceneGroups.groups.size();
    showScoreFloater(heart, "25", 300.0f, 200.0f, nullptr, Tovan2::Color::WHITE, 0);
    showScoreFloater(nullptr, "25", 300.0f, 200.0f, layer, Tovan2::Color::WHITE, 0);
    EXPECT_EQ(sceneGroups.groups.size(), groupsBefore);
    EXPECT_EQ(layer->firstChild(), nullptr);
}

TEST_F(ScoreFloaterTest, WithoutACurrentSceneNoFloaterIsMade)
{
    std::shared_ptr<Tovan2::Image> heart = addImage("icons", "HEART", 16, 16);
    context->currentScene = nullptr;
    // One capture spans both calls, so the check on the log asks that the message appears at least
    // once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(showScoreFloater("+25", 400.0f, 300.0f, layer), nullptr);
    showScoreFloater(heart, "25", 300.0f, 200.0f, layer, Tovan2::Color::WHITE, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    context->currentScene = &sceneGroups;
    EXPECT_EQ(layer->firstChild(), nullptr) << "a floater no scene animates would stay unseen for ever";
    EXPECT_NE(log.find("no current scene"), std::string::npos) << log;
}

} // namespace
} // namespace gametest
