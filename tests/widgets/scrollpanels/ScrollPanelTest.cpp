// The scroll panel: the view left beside its scrollbars, the content grown by its components and
// clipped to the view, scrolling by the scrollbars' values, and the mouse wheel on the step buttons
// or on the panel's "onScroll".
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/render/clip/Fans.h"
#include "tests/widgets/sliders/SliderFixture.h"

namespace slidertest
{
namespace
{

class ScrollPanelTest : public SliderFixture
{
protected:
    void TearDown() override
    {
        if (L)
            run("panel = nil; scrolls = nil");
        SliderFixture::TearDown();
    }

    ScrollPanel* publishedPanel(const std::string& description)
    {
        ScrollPanel* panel = create<ScrollPanel>(description);
        if (panel)
        {
            panel->getLuaTable().push();
            lua_setglobal(L, "panel");
        }
        return panel;
    }

    // A 200 × 100 panel with a vertical scrollbar 16 wide and 80 high, and the components.
    ScrollPanel* panelWithVerticalBar(const std::string& components = "{}")
    {
        return publishedPanel(
            "{class = 'ScrollPanel', width = 200, height = 100, components = " + components +
            ", scrollbarVertical = {class = 'Slider', width = 16, height = 80, vertical = true}}");
    }

    // A scrollbar as definitions describe it: a slider with a thumb and both step buttons.
    static std::shared_ptr<PropertyNode> scrollbarNode(const std::string& name, bool vertical, float width,
                                                       float height, float buttonSize)
    {
        auto bar = node(name, "Slider");
        value(bar, "width", std::to_string(width));
        value(bar, "height", std::to_string(height));
        value(bar, "vertical", vertical ? "true" : "false");
        bar->add(buttonNode("button", vertical ? width : 8, vertical ? 8 : height, "center"));
        bar->add(buttonNode("incbutton", vertical ? width : buttonSize, vertical ? buttonSize : height,
                            "topleft"));
        bar->add(buttonNode("decbutton", vertical ? width : buttonSize, vertical ? buttonSize : height,
                            "topleft"));
        return bar;
    }

    // A 200 × 100 panel of definitions with a 184 × 400 column as its one component and a vertical
    // scrollbar with step buttons (16 wide, 80 + 2 × 10 high).
    ScrollPanel* definedPanel()
    {
        auto description = node("PANEL", "ScrollPanel");
        value(description, "width", "200");
        value(description, "height", "100");
        auto column = description->addVector("components")->addNode("", "Sprite");
        value(column, "width", "184");
        value(column, "height", "400");
        description->add(scrollbarNode("scrollbar_vertical", true, 16, 80, 10));
        ScrollPanel* panel = fromProperties<ScrollPanel>(description);
        if (panel)
        {
            panel->getLuaTable().push();
            lua_setglobal(L, "panel");
        }
        return panel;
    }

    static Rectangle_t<float> clipOf(const Sprite& content)
    {
        const std::shared_ptr<ClipRegion>& clip = const_cast<Sprite&>(content).getClipRegion();
        return clip && clip->getRect() ? *clip->getRect() : Rectangle_t<float>(-1, -1, -1, -1);
    }
};

TEST_F(ScrollPanelTest, ContentIsTheFirstChildNamedScrollArea)
{
    ScrollPanel* panel = publishedPanel("{class = 'ScrollPanel'}");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getContent(), nullptr);
    EXPECT_EQ(panel->firstChild(), panel->getContent());
    EXPECT_EQ(panel->getContent()->getName(), "Scroll Area");
    EXPECT_EQ(panel->findChild("Scroll Area", false), panel->getContent());
    EXPECT_TRUE(
        run("return getClass('ScrollPanel') ~= nil and panel:getChild('Scroll Area') ~= nil").toBool());
}

TEST_F(ScrollPanelTest, VerticalScrollbarLeavesTheViewBesideIt)
{
    ScrollPanel* panel = panelWithVerticalBar();
    ASSERT_NE(panel, nullptr);
    Slider* bar = panel->getVerticalScrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), panel);
    EXPECT_EQ(panel->getViewWidth(), 184);
    EXPECT_EQ(panel->getViewHeight(), 100);
    // The description's width came before the scrollbar, and the content never shrinks.
    EXPECT_GE(panel->getContent()->getWidth(), 184);
    EXPECT_EQ(panel->getContent()->getHeight(), 100);
    EXPECT_EQ(clipOf(*panel->getContent()), Rectangle_t<float>(0, 0, 184, 100));
    EXPECT_EQ(bar->getX(), 184);
    // The empty slider got its track from its size.
    EXPECT_EQ(bar->getMaxPos(), PointF(8, 80));

    // Resized by a script: the bar follows the right edge and the content grows with the view.
    run("panel.width = 300; panel:setHeight(150)");
    EXPECT_EQ(bar->getX(), 284);
    EXPECT_EQ(panel->getContent()->getWidth(), 284);
    EXPECT_EQ(panel->getContent()->getHeight(), 150);
    EXPECT_EQ(clipOf(*panel->getContent()), Rectangle_t<float>(0, 0, 284, 150));
    // Smaller again: the content does not shrink, the clip does.
    run("panel.width = 100");
    EXPECT_EQ(panel->getContent()->getWidth(), 284);
    EXPECT_EQ(clipOf(*panel->getContent()), Rectangle_t<float>(0, 0, 84, 150));
}

TEST_F(ScrollPanelTest, PanelKeepsRoomForItsScrollbars)
{
    struct Case
    {
        const char* bars;
        const char* resize;
        float width, height;
        float horizontalY; // -1: no horizontal bar
    };
    const Case cases[] = {
        // A horizontal bar 150 wide in all: the panel is at least that wide.
        {"scrollbarHorizontal = {class = 'Slider', width = 150, height = 20}", "panel.width = 10", 150, 100,
         80},
        // A horizontal bar 20 high follows the bottom edge, with or without a vertical bar beside it.
        {"scrollbarHorizontal = {class = 'Slider', width = 100, height = 20}", "panel.height = 300", 200, 300,
         280},
        {"scrollbarHorizontal = {class = 'Slider', width = 100, height = 20},"
         " scrollbarVertical = {class = 'Slider', width = 16, height = 60, vertical = true}",
         "panel.height = 300", 200, 300, 280},
        // No narrower than the vertical bar, no lower than its height.
        {"scrollbarVertical = {class = 'Slider', width = 16, height = 60, vertical = true}",
         "panel.width = 4; panel.height = 7", 16, 60, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bars);
        ScrollPanel* panel =
            publishedPanel(std::string("{class = 'ScrollPanel', width = 200, height = 100, ") + c.bars + "}");
        ASSERT_NE(panel, nullptr);
        run(c.resize);
        EXPECT_EQ(panel->getWidth(), c.width);
        EXPECT_EQ(panel->getHeight(), c.height);
        if (c.horizontalY >= 0)
        {
            ASSERT_NE(panel->getHorizontalScrollbar(), nullptr);
            EXPECT_EQ(panel->getHorizontalScrollbar()->getY(), c.horizontalY);
        }
        if (Slider* vertical = panel->getVerticalScrollbar())
        {
            EXPECT_EQ(vertical->getX(), c.width - 16);
        }
        EXPECT_EQ(clipOf(*panel->getContent()),
                  Rectangle_t<float>(0, 0, panel->getViewWidth(), panel->getViewHeight()));
        panel->setObsolete(true);
    }
}

// The content reaches the right and bottom edges of its furthest sprite, measured from its origin.
TEST_F(ScrollPanelTest, ComponentsGrowTheContent)
{
    ScrollPanel* panel = panelWithVerticalBar("{{width = 50, height = 400},"
                                              " {x = 100, y = 20, width = 120, height = 30}}");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContent()->getWidth(), 220);
    EXPECT_EQ(panel->getContent()->getHeight(), 400);
    Sprite* first = dynamic_cast<Sprite*>(panel->getContent()->firstChild());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), panel->getContent());

    struct Case
    {
        const char* description;
        float width, height;
    };
    const Case cases[] = {
        // Anchored at its centre: its box is 20 × 10 around (300, 50).
        {"{class = 'Sprite', x = 300, y = 50, width = 20, height = 10, anchor = 'center'}", 310, 400},
        // Reaching into negative coordinates extends nothing.
        {"{class = 'Sprite', x = -500, y = -500, width = 100, height = 100}", 220, 400},
        // Not a sprite.
        {"{class = 'GameNode', x = 1000, y = 1000}", 220, 400},
        {"{class = 'Sprite', x = 0, y = 420, width = 5, height = 5}", 220, 425},
    };
    for (const Case& c : cases)
    {
        ScrollPanel* other =
            panelWithVerticalBar(std::string("{{width = 50, height = 400},"
                                             " {x = 100, y = 20, width = 120, height = 30}, ") +
                                 c.description + "}");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->getContent()->getWidth(), c.width) << c.description;
        EXPECT_EQ(other->getContent()->getHeight(), c.height) << c.description;
        other->setObsolete(true);
    }
}

// A vertical value of 0.5 shows the middle of a 400-high content in a 100-high view, 1 its end.
TEST_F(ScrollPanelTest, ScrollbarValueMovesTheContentByItsOverhang)
{
    ScrollPanel* panel = panelWithVerticalBar("{{width = 184, height = 400}}");
    ASSERT_NE(panel, nullptr);
    Slider* bar = panel->getVerticalScrollbar();
    const std::pair<float, float> cases[] = {{0.5f, -150.0f}, {1.0f, -300.0f}, {0.0f, 0.0f}, {1.5f, -450.0f}};
    for (const auto& [fraction, y] : cases)
    {
        bar->setValue(fraction);
        EXPECT_EQ(panel->getContent()->getY(), y) << fraction;
        EXPECT_EQ(panel->getContent()->getX(), 0);
        // The clip stays put in the panel's space while the content moves.
        EXPECT_EQ(clipOf(*panel->getContent()), Rectangle_t<float>(0, 0, 184, 100));
    }
    // Scripts scroll through the scrollbar's value.
    bar->getLuaTable().push();
    lua_setglobal(L, "bar");
    run("bar.value = 0.25; bar = nil");
    EXPECT_EQ(panel->getContent()->getY(), -75);
}

TEST_F(ScrollPanelTest, ContentNoLargerThanTheViewNeverMoves)
{
    // Sized after the scrollbars came, the content is exactly the view.
    ScrollPanel* panel = publishedPanel("{class = 'ScrollPanel', components = {{width = 10, height = 10}},"
                                        " scrollbarHorizontal = {class = 'Slider', width = 100, height = 20},"
                                        " scrollbarVertical = {class = 'Slider', width = 16, height = 60,"
                                        " vertical = true}}");
    ASSERT_NE(panel, nullptr);
    run("panel.width = 200; panel.height = 100");
    EXPECT_EQ(panel->getContent()->getWidth(), 184);
    EXPECT_EQ(panel->getContent()->getHeight(), 80);
    for (float fraction : {0.0f, 0.5f, 1.0f, -3.0f})
    {
        panel->getVerticalScrollbar()->setValue(fraction);
        panel->getHorizontalScrollbar()->setValue(fraction);
        EXPECT_EQ(panel->getContent()->getLocation(), PointF(0, 0)) << fraction;
    }
}

TEST_F(ScrollPanelTest, ComponentAddedLaterExtendsTheRangeWithoutMovingTheContent)
{
    ScrollPanel* panel = panelWithVerticalBar("{{width = 184, height = 400}}");
    ASSERT_NE(panel, nullptr);
    panel->getVerticalScrollbar()->setValue(0.5f);
    ASSERT_EQ(panel->getContent()->getY(), -150);
    SmartPtr<Sprite> tall(new Sprite(0, 0, 10, 600));
    panel->addComponent(tall.get());
    EXPECT_EQ(panel->getContent()->getHeight(), 600);
    EXPECT_EQ(panel->getContent()->getY(), -150);
    panel->getVerticalScrollbar()->setValue(1.0f);
    EXPECT_EQ(panel->getContent()->getY(), -500);
}

// Scrollbars from definitions carry step buttons: the decrease button is brought inside the box the
// description gave, and the wheel steps the value by a tenth.
TEST_F(ScrollPanelTest, WheelStepsTheScrollbar)
{
    ScrollPanel* panel = definedPanel();
    ASSERT_NE(panel, nullptr);
    Slider* bar = panel->getVerticalScrollbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getDecreaseButton(), nullptr);
    EXPECT_EQ(bar->getY(), 10);
    EXPECT_EQ(bar->getX(), 184);
    EXPECT_EQ(bar->getDecreaseButton()->getTop(), -10);
    EXPECT_EQ(bar->getIncreaseButton()->getTop(), 80);

    // Forward at the minimum: capped, nothing moves, and the wheel is still taken.
    EXPECT_TRUE(sendWheel(1.0f));
    EXPECT_EQ(bar->getValue(), 0.0f);
    EXPECT_EQ(panel->getContent()->getY(), 0);

    EXPECT_TRUE(sendWheel(-1.0f));
    EXPECT_FLOAT_EQ(bar->getValue(), 0.1f);
    EXPECT_FLOAT_EQ(panel->getContent()->getY(), -30.0f);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(sendWheel(-1.0f));
    EXPECT_EQ(bar->getValue(), 1.0f);
    EXPECT_EQ(panel->getContent()->getY(), -300);
    EXPECT_TRUE(sendWheel(2.0f));
    EXPECT_FLOAT_EQ(panel->getContent()->getY(), -270.0f);
}

TEST_F(ScrollPanelTest, WheelAtTheMinimumReportsNoChange)
{
    ScrollPanel* panel = definedPanel();
    ASSERT_NE(panel, nullptr);
    Slider* bar = panel->getVerticalScrollbar();
    ASSERT_NE(bar, nullptr);
    record(bar);
    EXPECT_TRUE(sendWheel(1.0f));
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(panel->getContent()->getY(), 0);
}

TEST_F(ScrollPanelTest, CallableOnScrollTakesTheWheelInstead)
{
    ScrollPanel* panel = definedPanel();
    ASSERT_NE(panel, nullptr);
    Slider* bar = panel->getVerticalScrollbar();
    run("scrolls = {}; function panel:onScroll(bar) scrolls[#scrolls + 1] = {self, bar} end");
    EXPECT_TRUE(sendWheel(-1.0f));
    EXPECT_EQ(bar->getValue(), 0.0f);
    EXPECT_EQ(panel->getContent()->getY(), 0);
    ASSERT_EQ(run("return #scrolls").toInt(), 1);
    EXPECT_EQ(dynamic_cast<ScrollPanel*>(run("return scrolls[1][1]").toInterface()), panel);
    EXPECT_EQ(dynamic_cast<Slider*>(run("return scrolls[1][2]").toInterface()), bar);

    // Something not callable gives the wheel back to the step buttons.
    run("panel.onScroll = 'not a function'");
    EXPECT_TRUE(sendWheel(-1.0f));
    EXPECT_FLOAT_EQ(bar->getValue(), 0.1f);
    EXPECT_EQ(run("return #scrolls").toInt(), 1);
}

// Scrollbars made from Lua tables have no step buttons, so the wheel goes on to whatever is behind.
TEST_F(ScrollPanelTest, ScrollbarsWithoutStepButtonsLeaveTheWheel)
{
    ScrollPanel* panel =
        publishedPanel("{class = 'ScrollPanel', width = 200, height = 100, components ="
                       " {{width = 400, height = 400}}, scrollbarHorizontal = {class = 'Slider',"
                       " width = 100, height = 20}, scrollbarVertical = {class = 'Slider',"
                       " width = 16, height = 60, vertical = true}}");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(sendWheel(1.0f));
    EXPECT_FALSE(sendWheel(-1.0f));
    EXPECT_EQ(panel->getContent()->getLocation(), PointF(0, 0));
}

// With both scrollbars the wheel scrolls sideways while the horizontal one has the step button.
TEST_F(ScrollPanelTest, HorizontalScrollbarTakesTheWheelFirst)
{
    auto description = node("PANEL", "ScrollPanel");
    value(description, "width", "200");
    value(description, "height", "100");
    auto block = description->addVector("components")->addNode("", "Sprite");
    value(block, "width", "500");
    value(block, "height", "500");
    description->add(scrollbarNode("scrollbar_horizontal", false, 120, 12, 10));
    description->add(scrollbarNode("scrollbar_vertical", true, 12, 60, 10));
    ScrollPanel* panel = fromProperties<ScrollPanel>(description);
    ASSERT_NE(panel, nullptr);
    Slider* horizontal = panel->getHorizontalScrollbar();
    ASSERT_NE(horizontal, nullptr);
    // Shifted right by its decrease button, and along the bottom edge.
    EXPECT_EQ(horizontal->getX(), 10);
    EXPECT_EQ(horizontal->getY(), 88);
    EXPECT_EQ(panel->getViewWidth(), 188);
    EXPECT_EQ(panel->getViewHeight(), 88);
    EXPECT_TRUE(sendWheel(-1.0f));
    EXPECT_FLOAT_EQ(horizontal->getValue(), 0.1f);
    EXPECT_EQ(panel->getVerticalScrollbar()->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(panel->getContent()->getX(), -31.2f);
    EXPECT_EQ(panel->getContent()->getY(), 0);
}

// A scrollbar description that makes no slider leaves the panel without a scrollbar of that kind;
// the one it replaces goes all the same.
TEST_F(ScrollPanelTest, ScrollbarThatIsNoSliderIsLeftOut)
{
    ScrollPanel* panel = panelWithVerticalBar("{{width = 184, height = 400}}");
    ASSERT_NE(panel, nullptr);
    SmartPtr<Slider> old(panel->getVerticalScrollbar());
    ASSERT_TRUE(old);
    run("panel:set{scrollbarVertical = {x = 3, width = 16, height = 16}}");
    EXPECT_TRUE(old->isObsolete());
    EXPECT_EQ(panel->getVerticalScrollbar(), nullptr);
    EXPECT_EQ(panel->getViewWidth(), 200);
    for (GameNode* child = panel->firstChild(); child; child = child->getSibling())
        EXPECT_TRUE(child == panel->getContent() || child == old.get());
    // A second load adds components to those already there.
    run("panel:set{components = {{x = 0, y = 400, width = 5, height = 100}}}");
    EXPECT_EQ(panel->getContent()->getHeight(), 500);
    int components = 0;
    for (GameNode* child = panel->getContent()->firstChild(); child; child = child->getSibling())
        ++components;
    EXPECT_EQ(components, 2);
}

} // namespace
} // namespace slidertest
