// The slider's descriptions: property nodes of definition files, Lua description tables, the Lua
// table it saves to, and its reset.
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/sliders/Slider.h"

namespace Tovan2
{

namespace
{

// A button made by the object factory from a property node; null when it makes none or another
// kind of node.
SmartPtr<Button> buttonFromProperties(const PropertyNodePtr& node)
{
    ObjectFactory* factory = engineObjectFactory();
    if (!factory || !node)
        return nullptr;
    SmartPtr<FactoryNode> created = factory->createNode(node);
    return SmartPtr<Button>(dynamic_cast<Button*>(created.get()));
}

// A float property; false, leaving out alone, when the key is missing.
bool readFloat(const PropertyNode& node, const char* key, float& out)
{
    const PropertyValuePtr value = node.getValue(key);
    if (!value)
        return false;
    out = value->toFloat();
    return true;
}

// "false" is the only text that switches a flag off.
bool readFlag(const PropertyNode& node, const char* key, bool& out)
{
    const PropertyValuePtr value = node.getValue(key);
    if (!value)
        return false;
    out = value->getText() != "false";
    return true;
}

} // namespace

void Slider::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Sprite::loadFromProperties(node);
    adoptThumbHolder();

    bool flag = false;
    if (readFlag(*node, "enabled", flag))
        setEnabled(flag);
    float number = 0.0f;
    if (readFloat(*node, "minvalue", number))
        setMinValue(number);
    if (readFloat(*node, "maxvalue", number))
        setMaxValue(number);
    if (readFlag(*node, "vertical", flag))
        m_vertical = flag;
    bool positioned = false;
    positioned |= readFloat(*node, "minx", m_minX);
    positioned |= readFloat(*node, "miny", m_minY);
    positioned |= readFloat(*node, "maxx", m_maxX);
    positioned |= readFloat(*node, "maxy", m_maxY);

    if (const PropertyNodePtr description = node->getNode("button"))
    {
        replaceThumb(buttonFromProperties(description).get());
        attachThumb();
    }
    if (const PropertyNodePtr description = node->getNode("incbutton"))
        replaceStepButton(m_increaseButton, buttonFromProperties(description).get(), &Slider::stepUpCallback);
    if (const PropertyNodePtr description = node->getNode("decbutton"))
        replaceStepButton(m_decreaseButton, buttonFromProperties(description).get(),
                          &Slider::stepDownCallback);

    if (!positioned)
        computeTrack();
    // Step buttons described in a definition would otherwise stay where their own node put them,
    // which is on top of the track rather than at its ends.
    placeStepButtons();
}

void Slider::set(const LuaVar& description)
{
    Sprite::set(description);
    iInputListener::loadFromLua(description);
    adoptThumbHolder();
    if (description.isTable())
    {
        const LuaVar thumb = description["button"];
        // An object's table names its native object; one that has died gives no thumb.
        if (thumb.isLightUserdata() || (thumb.isTable() && !thumb.getCpp().isNil()))
        {
            replaceThumb(dynamic_cast<Button*>(thumb.toInterface()));
        }
        else if (thumb.isTable())
        {
            ObjectFactory* factory = engineObjectFactory();
            SmartPtr<FactoryNode> created = factory ? factory->createFromLua(thumb) : nullptr;
            replaceThumb(dynamic_cast<Button*>(created.get()));
        }

        bool flag = false;
        if (description.readBool("enabled", flag))
            setEnabled(flag);
        if (description.readBool("vertical", flag))
            m_vertical = flag;
        description.readNumber("minX", m_minX);
        description.readNumber("minY", m_minY);
        description.readNumber("maxX", m_maxX);
        description.readNumber("maxY", m_maxY);
        float number = 0.0f;
        if (description.readNumber("minValue", number))
            setMinValue(number);
        if (description.readNumber("maxValue", number))
            setMaxValue(number);
        if (description.readNumber("value", number))
            setValue(number);
    }
    attachThumb();
    placeStepButtons();
    updateThumbPosition();
}

void Slider::saveToLua(LuaVar& table)
{
    Sprite::saveToLua(table);
    iInputListener::saveToLua(table);
    if (!table.isTable())
        return;
    if (!m_enabled)
        table["enabled"] = false;
    if (m_vertical)
        table["vertical"] = true;
    const std::pair<const char*, float> fields[] = {{"minX", m_minX},         {"minY", m_minY},
                                                    {"maxX", m_maxX},         {"maxY", m_maxY},
                                                    {"minValue", m_minValue}, {"value", m_value}};
    for (const auto& [key, number] : fields)
    {
        if (number != 0.0f)
            table[key] = static_cast<double>(number);
    }
    if (m_maxValue != 1.0f)
        table["maxValue"] = static_cast<double>(m_maxValue);
}

void Slider::reset()
{
    Sprite::reset();
    iInputListener::resetInputSettings();
    for (SmartPtr<Button>* slot : {&m_button, &m_increaseButton, &m_decreaseButton})
    {
        if (*slot)
            (*slot)->setObsolete(true);
        *slot = nullptr;
    }
    m_enabled = true;
    m_value = 0.0f;
    m_minValue = 0.0f;
    m_maxValue = 1.0f;
    m_vertical = false;
    m_minX = m_minY = m_maxX = m_maxY = 0.0f;
    m_grabOffset = PointF();
    updateThumbPosition();
}

bool Slider::resetInputSettings()
{
    reset();
    return true;
}

} // namespace Tovan2
