#pragma once
// Fixture of the slider and scroll panel tests: the widget fixture, definition-file property nodes
// of sliders and their buttons, and a native callback that records every value a slider reports.
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/scrollpanels/ScrollPanel.h"
#include "engine/widgets/sliders/Slider.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace slidertest
{

using namespace Tovan2;
using testsupport::Mouse;

// Property nodes of definition files, of the class named by the type.
inline std::shared_ptr<PropertyNode> node(const std::string& name, const std::string& type)
{
    return std::make_shared<PropertyNode>(name, type);
}
inline void value(const std::shared_ptr<PropertyNode>& parent, const std::string& name,
                  const std::string& text)
{
    parent->add(std::make_shared<PropertyValue>(name, "String", text));
}
// A button node of that size, anchored as given ("center", "topleft", …).
inline std::shared_ptr<PropertyNode> buttonNode(const std::string& name, float width, float height,
                                                const std::string& anchor)
{
    auto button = node(name, "Button");
    value(button, "width", std::to_string(width));
    value(button, "height", std::to_string(height));
    value(button, "anchorpoint", anchor);
    return button;
}

class SliderFixture : public widgettest::WidgetTest
{
protected:
    void SetUp() override
    {
        reported().clear();
        WidgetTest::SetUp();
    }

    // Every value the sliders reported through their native callback, in order.
    static std::vector<float>& reported()
    {
        static std::vector<float> values;
        return values;
    }
    static void record(Slider* slider)
    {
        slider->setTarget(nullptr);
        slider->setCallback(&SliderFixture::recordValue);
    }

private:
    static void recordValue(BaseObject* /*target*/, BaseObject* argument)
    {
        if (auto* slider = dynamic_cast<Slider*>(argument))
            reported().push_back(slider->getValue());
    }
};

} // namespace slidertest
