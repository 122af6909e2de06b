/*
 * Keeps the three input flags of a listener and moves them to and from Lua tables, and supplies
 * input handlers that consume nothing. Loading goes from a Lua table through InputSettingsTable to
 * the setters, so a flag switched off by data has the same effect as one switched off by code.
 * Saving runs the other way and writes only what differs from the defaults. List membership is
 * tied to the object: copies do not take it over, and the destructor ends it.
 */
#include "engine/scene/input/iInputListener.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/scene/input/InputListenerList.h"

#include <utility>

namespace Tovan2
{

iInputListener::iInputListener(const iInputListener& other)
    : m_selfInputActive(other.m_selfInputActive), m_childrenInputActive(other.m_childrenInputActive),
      m_modal(other.m_modal)
{
}

// Membership in listener lists stays as it was on both sides. The flags are written directly, so
// onInputLost is not called even when the own input goes from on to off.
iInputListener& iInputListener::operator=(const iInputListener& other)
{
    m_selfInputActive = other.m_selfInputActive;
    m_childrenInputActive = other.m_childrenInputActive;
    m_modal = other.m_modal;
    return *this;
}

iInputListener::~iInputListener()
{
    // Each removal calls back into m_lists, so work from a detached copy.
    ROVodiru<InputListenerList*> lists(std::move(m_lists));
    for (InputListenerList* list : lists)
        list->remove(this);
}

bool iInputListener::resetInputSettings()
{
    m_selfInputActive = true;
    m_childrenInputActive = true;
    m_modal = false;
    return true;
}

namespace
{

// A number or a string counts as missing and is not converted, so it leaves the flag unchanged on
// loading.
std::optional<bool> readBoolean(const LuaVar& table, const char* key)
{
    const LuaVar value = table[key];
    if (!value.isBoolean())
        return std::nullopt;
    return value.toBool();
}

// An empty value leaves the table alone: a key already present there is neither cleared nor
// overwritten.
void writeBoolean(LuaVar& table, const char* key, const std::optional<bool>& value)
{
    if (value)
        table[key] = *value;
}

} // namespace

void iInputListener::loadFromLua(const LuaVar& table)
{
    if (!table.isTable())
        return;
    InputSettingsTable settings;
    settings.inputActive = readBoolean(table, "inputActive");
    settings.selfInputActive = readBoolean(table, "selfInputActive");
    settings.childrenInputActive = readBoolean(table, "childrenInputActive");
    settings.modal = readBoolean(table, "modal");
    loadInputSettings(settings);
}

void iInputListener::saveToLua(LuaVar& table)
{
    const InputSettingsTable settings = saveInputSettings();
    writeBoolean(table, "inputActive", settings.inputActive);
    writeBoolean(table, "selfInputActive", settings.selfInputActive);
    writeBoolean(table, "childrenInputActive", settings.childrenInputActive);
    writeBoolean(table, "modal", settings.modal);
}

// The order matters because "inputActive" sets both input flags and the narrower keys then correct
// them: inputActive = false with childrenInputActive = true ends with own input off and children's
// on. A missing key leaves its flag as it is, so a saved table restores the same state only on a
// listener that has its defaults.
void iInputListener::loadInputSettings(const InputSettingsTable& table)
{
    if (table.inputActive)
        setInputActive(*table.inputActive);
    if (table.selfInputActive)
        setSelfInputActive(*table.selfInputActive);
    if (table.childrenInputActive)
        setChildrenInputActive(*table.childrenInputActive);
    if (table.modal)
        setModal(*table.modal);
}

InputSettingsTable iInputListener::saveInputSettings() const
{
    InputSettingsTable table;
    // Both off is folded into one key, which setInputActive expands again on loading. With
    // everything at its default the result is empty.
    if (!m_selfInputActive && !m_childrenInputActive)
    {
        table.inputActive = false;
    }
    else
    {
        if (!m_selfInputActive)
            table.selfInputActive = false;
        if (!m_childrenInputActive)
            table.childrenInputActive = false;
    }
    if (m_modal)
        table.modal = true;
    return table;
}

void iInputListener::setInputActive(bool active)
{
    // Only a change from on to off counts as a loss; switching off twice notifies once. The old
    // value must be read before the flags are overwritten, and the call comes last so that
    // onInputLost sees the new state.
    const bool lost = m_selfInputActive && !active;
    m_selfInputActive = active;
    m_childrenInputActive = active;
    if (lost)
        onInputLost();
}

void iInputListener::setSelfInputActive(bool active)
{
    const bool lost = m_selfInputActive && !active;
    m_selfInputActive = active;
    if (lost)
        onInputLost();
}

void iInputListener::setChildrenInputActive(bool active)
{
    m_childrenInputActive = active;
}

void iInputListener::setModal(bool modal)
{
    m_modal = modal;
}

bool iInputListener::onKeyDown(const KeyboardMessageData*)
{
    return false;
}

bool iInputListener::onKeyUp(const KeyboardMessageData*)
{
    return false;
}

bool iInputListener::onChar(const KeyboardMessageData*)
{
    return false;
}

bool iInputListener::onMouseMove(const MouseMessageData*)
{
    return false;
}

bool iInputListener::onMouseLeftDown(const MouseMessageData*)
{
    return false;
}

bool iInputListener::onMouseLeftUp(const MouseMessageData*)
{
    return false;
}

bool iInputListener::onMouseMiddleDown(const MouseMessageData*)
{
    return false;
}

bool iInputListener::onMouseMiddleUp(const MouseMessageData*)
{
    return false;
}

bool iInputListener::onMouseRightDown(const MouseMessageData*)
{
    return false;
}

bool iInputListener::onMouseRightUp(const MouseMessageData*)
{
    return false;
}

bool iInputListener::onMouseWheel(const ScrollMessageData*)
{
    return false;
}

bool iInputListener::onMouseLeave()
{
    return false;
}

bool iInputListener::onMessage32(const MessageData*)
{
    return false;
}

void iInputListener::onInputLost() {}

bool iInputListener::isInside(float, float)
{
    return false;
}

} // namespace Tovan2
