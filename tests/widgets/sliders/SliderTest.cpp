// The slider's value, thumb and step buttons under the pointer and under scripts: steps capped at
// the range's ends, drags along the segment, presses on the track and on the thumb, the automatic
// track of both orientations, and what an empty range or a segment of no length does.
#include "tests/widgets/sliders/SliderFixture.h"

#include <cmath>
#include <limits>

namespace slidertest
{
namespace
{

// A horizontal slider at (20, 50), 100 × 10, with a centred 10 × 10 thumb, step buttons 10 × 10
// and the automatic track from 5 to 95 along y = 5, in the given range.
std::shared_ptr<PropertyNode> horizontalSlider(float minValue, float maxValue)
{
    auto slider = node("SLIDER_TEST", "Slider");
    value(slider, "x", "20");
    value(slider, "y", "50");
    value(slider, "width", "100");
    value(slider, "height", "10");
    value(slider, "minvalue", std::to_string(minValue));
    value(slider, "maxvalue", std::to_string(maxValue));
    slider->add(buttonNode("button", 10, 10, "center"));
    slider->add(buttonNode("incbutton", 10, 10, "topleft"));
    slider->add(buttonNode("decbutton", 10, 10, "topleft"));
    return slider;
}

class SliderTest : public SliderFixture
{
protected:
    Slider* makeHorizontal(float minValue = 0.0f, float maxValue = 1.0f)
    {
        Slider* slider = fromProperties<Slider>(horizontalSlider(minValue, maxValue));
        if (slider)
            record(slider);
        return slider;
    }

    // The thumb holder's place in the slider's space.
    static PointF holder(const Slider& slider) { return slider.getThumbHolder()->getLocation(); }
};

TEST_F(SliderTest, PropertyLoadBuildsTheTrackAndPlacesTheStepButtonsAtItsEnds)
{
    Slider* slider = makeHorizontal();
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->getButton(), nullptr);
    EXPECT_EQ(slider->getMinPos(), PointF(5, 5));
    EXPECT_EQ(slider->getMaxPos(), PointF(95, 5));
    EXPECT_EQ(holder(*slider), PointF(5, 5));
    // The thumb takes no input of its own; the slider handles the pointer over it.
    EXPECT_FALSE(slider->getButton()->isSelfInputActive());
    EXPECT_EQ(slider->getButton()->getParent(), slider->getThumbHolder());
    ASSERT_NE(slider->getDecreaseButton(), nullptr);
    ASSERT_NE(slider->getIncreaseButton(), nullptr);
    EXPECT_EQ(slider->getDecreaseButton()->getLeft(), -10);
    EXPECT_EQ(slider->getDecreaseButton()->getTop(), 0);
    EXPECT_EQ(slider->getIncreaseButton()->getLeft(), 100);
    EXPECT_EQ(slider->getIncreaseButton()->getTop(), 0);
}

// Ten clicks on the increase button cross the range and end exactly at its maximum; more clicks
// report nothing. The decrease button does the same back to the minimum.
TEST_F(SliderTest, TenStepsEndExactlyAtTheEndOfTheRange)
{
    const std::pair<float, float> ranges[] = {{0.0f, 1.0f},   {0.0f, 3.0f}, {-1.0f, 1.0f},
                                              {0.0f, 100.0f}, {0.1f, 0.7f}, {5.0f, 17.0f}};
    for (const auto& [minValue, maxValue] : ranges)
    {
        SCOPED_TRACE(testing::Message() << minValue << " to " << maxValue);
        Slider* slider = makeHorizontal(minValue, maxValue);
        ASSERT_NE(slider, nullptr);
        slider->setValue(minValue);
        reported().clear();
        for (int i = 0; i < 10; ++i)
            click(125, 55);
        EXPECT_EQ(slider->getValue(), maxValue);
        EXPECT_EQ(reported().size(), 10u);
        click(125, 55);
        click(125, 55);
        EXPECT_EQ(reported().size(), 10u);
        EXPECT_EQ(holder(*slider), PointF(95, 5));

        reported().clear();
        for (int i = 0; i < 12; ++i)
            click(15, 55);
        EXPECT_EQ(slider->getValue(), minValue);
        EXPECT_EQ(reported().size(), 10u);
        slider->setObsolete(true);
    }
}

TEST_F(SliderTest, SettingAValueReportsOnlyAChange)
{
    Slider* slider = makeHorizontal();
    ASSERT_NE(slider, nullptr);
    slider->setValue(0.5f);
    slider->setValue(0.5f);
    EXPECT_EQ(reported(), std::vector<float>{0.5f});
    EXPECT_EQ(holder(*slider), PointF(50, 5));
    // Not a number is never equal to the stored value.
    slider->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(reported().size(), 2u);
}

// The holder goes to the segment point nearest the pointer; the value follows that point.
TEST_F(SliderTest, PressOnTheTrackJumpsToTheNearestPointOfTheSegment)
{
    struct Case
    {
        float x, y;
        float holderX;
        float value;
    };
    const Case cases[] = {
        {70, 55, 50, 0.5f},  // on the line
        {70, 51, 50, 0.5f},  // off the line: the perpendicular foot
        {21, 55, 5, 0.0f},   // before the start: the minimum end
        {119, 58, 95, 1.0f}, // past the end: the maximum end
        {47, 52, 27, 22.0f / 90.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Slider* slider = makeHorizontal();
        ASSERT_NE(slider, nullptr);
        slider->setValue(0.75f);
        reported().clear();
        EXPECT_TRUE(sendMouse(Mouse::LeftDown, c.x, c.y));
        EXPECT_FLOAT_EQ(holder(*slider).x, c.holderX);
        EXPECT_FLOAT_EQ(holder(*slider).y, 5);
        EXPECT_FLOAT_EQ(slider->getValue(), c.value);
        ASSERT_EQ(reported().size(), 1u);
        EXPECT_FLOAT_EQ(reported()[0], c.value);
        EXPECT_TRUE(sendMouse(Mouse::LeftUp, c.x, c.y));
        slider->setObsolete(true);
    }
}

TEST_F(SliderTest, PressOnTheThumbKeepsItWhereItIs)
{
    Slider* slider = makeHorizontal();
    ASSERT_NE(slider, nullptr);
    slider->setValue(0.5f);
    reported().clear();
    // The thumb is centred at (70, 55) on screen; the press is off its centre.
    EXPECT_TRUE(sendMouse(Mouse::LeftDown, 73, 52));
    EXPECT_EQ(holder(*slider), PointF(50, 5));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    EXPECT_EQ(reported().size(), 1u);
    EXPECT_TRUE(slider->getButton()->getState() & Button::statePressed);
    // Dragging keeps the grab offset: 9 pixels right moves the thumb 9 pixels.
    sendMouse(Mouse::Move, 82, 52);
    EXPECT_FLOAT_EQ(holder(*slider).x, 59);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.6f);
}

// Every move of a grabbed thumb reports, even when the thumb is held at an end; after the release
// moves report nothing.
TEST_F(SliderTest, DraggingReportsEveryMove)
{
    Slider* slider = makeHorizontal();
    ASSERT_NE(slider, nullptr);
    sendMouse(Mouse::LeftDown, 25, 55);
    sendMouse(Mouse::Move, 34, 55);
    sendMouse(Mouse::Move, 200, 55);
    sendMouse(Mouse::Move, 250, 55);
    EXPECT_EQ(reported(), (std::vector<float>{0.0f, 0.1f, 1.0f, 1.0f}));
    EXPECT_TRUE(sendMouse(Mouse::LeftUp, 115, 55));
    EXPECT_FALSE(slider->getButton()->getState() & Button::statePressed);
    sendMouse(Mouse::Move, 40, 55);
    EXPECT_EQ(reported().size(), 4u);
    EXPECT_EQ(slider->getValue(), 1.0f);
}

TEST_F(SliderTest, ReleaseIsConsumedOnlyOverTheSliderAfterAGrab)
{
    Slider* slider = makeHorizontal();
    ASSERT_NE(slider, nullptr);
    // Nothing grabbed.
    EXPECT_FALSE(sendMouse(Mouse::LeftUp, 70, 55));
    // Grabbed, released away from the slider.
    EXPECT_TRUE(sendMouse(Mouse::LeftDown, 70, 55));
    EXPECT_FALSE(sendMouse(Mouse::LeftUp, 70, 90));
    EXPECT_EQ(slider->getButton()->getState() & (Button::statePressed | Button::stateOver), 0);
    // A press beside the slider is not the slider's.
    EXPECT_FALSE(sendMouse(Mouse::LeftDown, 70, 90));
    EXPECT_EQ(reported().size(), 1u);
}

TEST_F(SliderTest, PointerOverTheThumbShowsWithoutAGrab)
{
    Slider* slider = makeHorizontal();
    ASSERT_NE(slider, nullptr);
    sendMouse(Mouse::Move, 25, 55);
    EXPECT_TRUE(slider->getButton()->getState() & Button::stateOver);
    sendMouse(Mouse::Move, 60, 55);
    EXPECT_FALSE(slider->getButton()->getState() & Button::stateOver);
    EXPECT_TRUE(reported().empty());
}

TEST_F(SliderTest, DisabledSliderTakesNoInputAndDisablesItsButtons)
{
    Slider* slider = makeHorizontal();
    ASSERT_NE(slider, nullptr);
    slider->setEnabled(false);
    for (Button* button : {slider->getButton(), slider->getIncreaseButton(), slider->getDecreaseButton()})
        EXPECT_TRUE(button->getState() & Button::stateDisabled);
    EXPECT_FALSE(sendMouse(Mouse::LeftDown, 70, 55));
    click(125, 55);
    EXPECT_EQ(slider->getValue(), 0.0f);
    EXPECT_TRUE(reported().empty());
    slider->setEnabled(true);
    click(125, 55);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.1f);
}

// Buttons that a disabled slider's definition creates are disabled with it, so its step buttons
// cannot change the value behind its back.
TEST_F(SliderTest, ButtonsOfADisabledDefinitionAreDisabled)
{
    auto description = horizontalSlider(0.0f, 1.0f);
    value(description, "enabled", "false");
    Slider* slider = fromProperties<Slider>(description);
    ASSERT_NE(slider, nullptr);
    record(slider);
    for (Button* button : {slider->getButton(), slider->getIncreaseButton(), slider->getDecreaseButton()})
        EXPECT_TRUE(button->getState() & Button::stateDisabled);
    click(125, 55);
    EXPECT_EQ(slider->getValue(), 0.0f);
    EXPECT_TRUE(reported().empty());
}

// Losing the input (hidden, behind a modal listener) ends a drag.
TEST_F(SliderTest, LostInputLetsTheThumbGo)
{
    Slider* slider = makeHorizontal();
    ASSERT_NE(slider, nullptr);
    sendMouse(Mouse::LeftDown, 25, 55);
    slider->onInputLost();
    sendMouse(Mouse::Move, 60, 55);
    EXPECT_EQ(slider->getValue(), 0.0f);
    EXPECT_EQ(reported().size(), 1u);
}

// A vertical slider's automatic track runs from the top down: dragging down increases the value,
// the decrease button sits above the track and the increase button below it.
TEST_F(SliderTest, VerticalAutomaticTrackHasItsMinimumAtTheTop)
{
    auto description = node("SLIDER_V", "Slider");
    value(description, "x", "40");
    value(description, "y", "10");
    value(description, "width", "10");
    value(description, "height", "100");
    value(description, "vertical", "true");
    description->add(buttonNode("button", 10, 20, "center"));
    description->add(buttonNode("incbutton", 10, 8, "topleft"));
    description->add(buttonNode("decbutton", 10, 8, "topleft"));
    Slider* slider = fromProperties<Slider>(description);
    ASSERT_NE(slider, nullptr);
    record(slider);
    EXPECT_TRUE(slider->isVertical());
    EXPECT_EQ(slider->getMinPos(), PointF(5, 10));
    EXPECT_EQ(slider->getMaxPos(), PointF(5, 90));
    EXPECT_EQ(slider->getIncreaseButton()->getTop(), 100);
    EXPECT_EQ(slider->getDecreaseButton()->getTop(), -8);
    EXPECT_EQ(slider->getIncreaseButton()->getLeft(), 0);

    sendMouse(Mouse::LeftDown, 45, 20);
    sendMouse(Mouse::Move, 45, 60);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    sendMouse(Mouse::LeftUp, 45, 60);
    // The increase button, below the track.
    click(45, 114);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.6f);
    click(45, 5);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
}

// The value is not clamped: beyond the maximum the thumb goes beyond the maximum position, and
// below the minimum it goes as far towards the maximum as the value lies below.
TEST_F(SliderTest, ValuesOutsideTheRangePlaceTheThumbOffTheSegment)
{
    struct Case
    {
        float value;
        float holderX;
    };
    const Case cases[] = {{2.0f, 185.0f}, {1.0f, 95.0f}, {-0.1f, 14.0f}, {0.0f, 5.0f}};
    Slider* slider = makeHorizontal();
    ASSERT_NE(slider, nullptr);
    for (const Case& c : cases)
    {
        slider->setValue(c.value);
        EXPECT_EQ(slider->getValue(), c.value);
        EXPECT_FLOAT_EQ(holder(*slider).x, c.holderX) << c.value;
    }
}

TEST_F(SliderTest, TotalSizeAddsTheStepButtonsAlongTheAxis)
{
    struct Case
    {
        bool vertical;
        bool increase;
        bool decrease;
        float totalWidth;
        float totalHeight;
    };
    const Case cases[] = {
        {false, true, true, 30 + 7 + 11, 20}, {false, true, false, 30 + 7, 20}, {false, false, false, 30, 20},
        {true, true, true, 30, 20 + 5 + 9},   {true, false, true, 30, 20 + 9},
    };
    for (const Case& c : cases)
    {
        auto description = node("SLIDER", "Slider");
        value(description, "width", "30");
        value(description, "height", "20");
        value(description, "vertical", c.vertical ? "true" : "false");
        if (c.increase)
            description->add(buttonNode("incbutton", 7, 5, "topleft"));
        if (c.decrease)
            description->add(buttonNode("decbutton", 11, 9, "topleft"));
        Slider* slider = fromProperties<Slider>(description);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getTotalWidth(), c.totalWidth);
        EXPECT_EQ(slider->getTotalHeight(), c.totalHeight);
    }
}

// An empty range and a segment of no length have no sensible place or value: the thumb stays at
// the minimum position and a drag gives the minimum value, never a division by zero.
TEST_F(SliderTest, EmptyRangeAndZeroLengthSegmentStayAtTheMinimum)
{
    Slider* empty = create<Slider>("{class = 'Slider', width = 100, height = 10, minX = 5, maxX = 95,"
                                   " minValue = 2, maxValue = 2, button = {class = 'Button', width = 10,"
                                   " height = 10, anchor = 'center'}}");
    ASSERT_NE(empty, nullptr);
    empty->setValue(3.0f);
    EXPECT_EQ(holder(*empty), PointF(5, 0));
    record(empty);
    sendMouse(Mouse::LeftDown, 60, 5);
    EXPECT_EQ(empty->getValue(), 2.0f);
    sendMouse(Mouse::LeftUp, 60, 5);
    empty->setObsolete(true);

    Slider* point = create<Slider>("{class = 'Slider', width = 100, height = 10, minX = 30, minY = 5,"
                                   " maxX = 30, maxY = 5, button = {class = 'Button', width = 10,"
                                   " height = 10, anchor = 'center'}}");
    ASSERT_NE(point, nullptr);
    point->setValue(0.5f);
    EXPECT_EQ(holder(*point), PointF(30, 5));
    record(point);
    reported().clear();
    sendMouse(Mouse::LeftDown, 80, 5);
    EXPECT_EQ(holder(*point), PointF(30, 5));
    EXPECT_EQ(reported(), std::vector<float>{0.0f});
}

TEST_F(SliderTest, RangeChangesReplaceTheThumbWithoutReporting)
{
    Slider* slider = makeHorizontal();
    ASSERT_NE(slider, nullptr);
    slider->setValue(1.0f);
    reported().clear();
    slider->setMaxValue(2.0f);
    EXPECT_FLOAT_EQ(holder(*slider).x, 50);
    slider->setMinValue(-2.0f);
    EXPECT_FLOAT_EQ(holder(*slider).x, 5 + 90 * 0.75f);
    EXPECT_TRUE(reported().empty());
}

} // namespace
} // namespace slidertest
