/*
 * Keeps all live switches in one process-wide list and uses it to uncheck the rest of a radio
 * group. Clicks, property nodes and Lua tables all change the state through setChecked, which
 * handles the siblings first, then sets its own bit and tells Lua. The checked state lives among
 * the button's state bits, from which updateFrame picks the half of the image to show. The list
 * has no lock, so switches must be made, changed and destroyed on one thread.
 */
#include "engine/widgets/switches/Switch.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/text/TextFormat.h"
#include "engine/render/images/Image.h"

#include <algorithm>
#include <utility>

namespace Tovan2
{

namespace
{

// Every live switch, in order of construction: radio groups are found here, across dialogs.
std::vector<Switch*>& registry()
{
    // Built on first use, so it exists before the first switch enters it.
    static std::vector<Switch*> switches;
    return switches;
}

bool isRegistered(const Switch* candidate)
{
    const std::vector<Switch*>& switches = registry();
    // Compares addresses without following them, so the pointer may belong to a switch already
    // destroyed.
    return std::find(switches.begin(), switches.end(), candidate) != switches.end();
}

} // namespace

Switch::Switch(float x, float y, BaseObject* target, GuiCallback callback, std::shared_ptr<Image> image)
    : Button(x, y, target, callback, std::move(image))
{
    setLuaClass("Switch");
    registry().push_back(this);
}

Switch::~Switch()
{
    std::vector<Switch*>& switches = registry();
    switches.erase(std::remove(switches.begin(), switches.end(), this), switches.end());
}

const std::vector<Switch*>& Switch::getRegistry()
{
    return registry();
}

// ---- state ----

void Switch::setChecked(bool checked)
{
    // Besides saving work, this ends the group walk quickly: members already unchecked return here
    // without a report.
    if (isChecked() == checked)
        return;
    if (checked && isGrouped())
    {
        // A sibling's "checkedChanged" may destroy switches: walk a copy, skipping the dead.
        const std::vector<Switch*> switches = registry();
        for (Switch* other : switches)
        {
            // isRegistered has to come before m_group is read, as the copied pointer may be dead.
            // Siblings report before this switch is checked: when B replaces A, A's handler sees
            // neither of them checked.
            if (other != this && isRegistered(other) && other->m_group == m_group)
                other->setChecked(false);
        }
    }
    setStateFlag(stateChecked, checked);
    if (getLuaTable().isTable())
        invokeLua(getLuaField("checkedChanged"), this);
}

void Switch::updateFrame()
{
    Button::updateFrame();
    if (!isChecked())
        return;
    const std::shared_ptr<Image>& image = getImage();
    // With 8 frames half is 4, so button frame 2 becomes 6, and a radio button that does not react
    // shows 4. Without an image half is 0 and the frame is not shifted. Button::updateFrame must
    // run first, because getFrame reads its result.
    const int half = (image ? image->getFrameCount() : 1) / 2;
    const int base = !isGrouped() || m_reactWhenChecked ? getFrame() : 0;
    setFrame(base + half);
}

bool Switch::acceptsCode(int code)
{
    return code == 6 || code >= 8;
}

bool Switch::isInside(float x, float y)
{
    if (m_extraLabel && m_extraLabel->isInside(x, y))
        return true;
    return Button::isInside(x, y);
}

bool Switch::onMouseLeftUp(const MouseMessageData* data)
{
    if (!data)
        return false;
    const bool inside = isInside(data->position.x, data->position.y);
    bool consumed = false;
    bool over = false;
    if (inside && !isEnabled())
    {
        playSound("disabled");
        over = true;
    }
    else if (inside && (getState() & statePressed) == 0)
    {
        over = true;
    }
    else if (inside)
    {
        // A checked radio button skips the toggle, the native callback and the sound, yet still
        // counts as a click below.
        if (!isGrouped() || !isChecked())
        {
            setChecked(!isChecked());
            invokeNativeIfSet(this);
            // The state is read again because the callbacks may have changed it. A radio button
            // found unchecked here plays nothing.
            if (isChecked())
                playSound("on");
            else if (!isGrouped())
                playSound("off");
        }
        if (!runOwnClick())
            invokeLua(getLuaField("onClick"), this);
        consumed = true;
    }
    // Cleared last, so the callbacks above run before the press is dropped.
    setStateFlag(stateOver, over);
    setStateFlag(statePressed, false);
    return consumed;
}

// ---- descriptions ----

void Switch::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Button::loadFromProperties(node);
    // The group must be known before "checked" is applied, or setChecked would leave the siblings
    // checked.
    if (PropertyValuePtr value = node->getValue("groupid"))
        m_group = stringToInt(value->getText());
    if (PropertyValuePtr value = node->getValue("checked"))
        setChecked(propertyIsTrue(*value));
    if (PropertyValuePtr value = node->getValue("onsound"))
        setSoundId("on", value->getText());
    if (PropertyValuePtr value = node->getValue("offsound"))
        setSoundId("off", value->getText());
}

void Switch::set(const LuaVar& description)
{
    Button::set(description);
    if (!description.isTable())
        return;
    // Group before checked here too, for the same reason as in loadFromProperties.
    description.readInt("group", m_group);
    bool checked = false;
    if (description.readBool("checked", checked))
        setChecked(checked);
    std::string name;
    if (description.readString("onSound", name))
        setSoundId("on", name);
    if (description.readString("offSound", name))
        setSoundId("off", name);
}

void Switch::saveToLua(LuaVar& table)
{
    Button::saveToLua(table);
    if (!table.isTable())
        return;
    // Defaults are left out: a missing key stands for no group or unchecked.
    if (isGrouped())
        table["group"] = m_group;
    if (isChecked())
        table["checked"] = true;
}

void Switch::reset()
{
    Button::reset();
    m_group = NO_GROUP;
    if (m_extraLabel)
    {
        // Marked while the pointer is still held; after the release there is no way to reach the
        // label from here.
        m_extraLabel->setObsolete(true);
        m_extraLabel = nullptr;
    }
}

} // namespace Tovan2
