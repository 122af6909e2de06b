// The button's descriptions: property nodes of definition files, Lua description tables and the Lua
// table it saves to, and its reset.
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/CompileLuaMethod.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/text/TextFormat.h"
#include "engine/widgets/buttons/Button.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

// Null without an engine context; both ways of loading pass the result on to the hit mask.
ResourceManagerBase* contextResources()
{
    iEngineContext* context = getEngineContext();
    return context ? context->getResources() : nullptr;
}

} // namespace

void Button::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Sprite::loadFromProperties(node);
    // The qualified call is needed: the button overrides this overload to call the whole load, so
    // a plain call would recurse without end.
    iHitMask::loadFromProperties(*node, contextResources());
    if (PropertyValuePtr value = node->getValue("enabled"))
        setEnabled(propertyIsTrue(*value));
    if (PropertyValuePtr value = node->getValue("highlightFrame"))
        m_highlightFrame = propertyIsTrue(*value);
    // The keys are all lower case here, while Lua descriptions use "clickSound" and the like. A
    // missing key keeps the present sound, and an empty text removes it.
    if (PropertyValuePtr value = node->getValue("clicksound"))
        setSoundId("click", value->getText());
    if (PropertyValuePtr value = node->getValue("oversound"))
        setSoundId("over", value->getText());
    if (PropertyValuePtr value = node->getValue("disabledsound"))
        setSoundId("disabled", value->getText());
    if (PropertyValuePtr value = node->getValue("soundsection"))
        setSoundId("section", value->getText());
    if (PropertyValuePtr value = node->getValue("firekey"))
    {
        std::string text = value->getText();
        // Spaces go before the split, so "#0D, a" gives "#0D" and "a". The space key can therefore
        // only be given by its code, "#20".
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        ROVodiru<std::string> pieces;
        splitString(text, pieces, ",");
        m_fireKeys.erase(m_fireKeys.begin(), m_fireKeys.end());
        for (const std::string& piece : pieces)
            addFireKey(piece);
    }
}

// The resource manager passed in is not used; the full load takes the one of the engine context.
// The Lua overload below does the same.
void Button::loadFromProperties(const PropertyNode& node, ResourceManagerBase* /*resources*/)
{
    loadFromProperties(&node);
}

void Button::loadFromLua(const LuaVar& table, ResourceManagerBase* /*resources*/)
{
    set(table);
}

void Button::set(const LuaVar& description)
{
    Sprite::set(description);
    if (!description.isTable())
        return;
    // Both base loads are qualified because the button's overrides of them lead back to set.
    iHitMask::loadFromLua(description, contextResources());
    iInputListener::loadFromLua(description);

    bool flag = false;
    if (description.readBool("enabled", flag))
        setEnabled(flag);
    description.readBool("highlightFrame", m_highlightFrame);
    const LuaVar sounds = description["sounds"];
    if (sounds.isTable() && ensureSoundTable())
    {
        // Entries are copied into the button's own table, so ids the description does not name
        // keep their sounds. The single sound keys below are read later and win over the same id
        // here.
        for (auto it = sounds.begin(); it != sounds.end(); ++it)
            m_sounds[it.key()] = it.value();
    }
    std::string text;
    if (description.readString("clickSound", text))
        setSoundId("click", text);
    if (description.readString("overSound", text))
        setSoundId("over", text);
    if (description.readString("disabledSound", text))
        setSoundId("disabled", text);
    if (description.readString("soundSection", text))
        setSoundId("section", text);

    const LuaVar keys = description["fireKey"];
    if (keys.isTable())
    {
        for (auto it = keys.begin(); it != keys.end(); ++it)
        {
            // Entries that do not read as text are skipped, and the rest of the list still counts.
            if (it.value().tryGetString(text))
                addFireKey(text);
        }
    }
    // One key is as often written on its own as in a list.
    else if (keys.tryGetString(text))
    {
        addFireKey(text);
    }

    const LuaVar onClick = description["onClick"];
    LuaVar& table = getLuaTable();
    // The handler lives in the button's own Lua table, where fireClick looks it up at each click,
    // so a script can replace it at any time.
    if (!table.isTable())
        return;
    if (onClick.isString())
    {
        // The source text is kept beside the compiled function because saveToLua writes the text
        // and not the function.
        table.rawSetField("__onClickString", onClick);
        const LuaVar method = compileLuaMethod(table, onClick.toString());
        // Text that does not compile leaves the earlier handler in place.
        if (method.isFunction())
            table.rawSetField("onClick", method);
    }
    else if (onClick.isCallable())
    {
        table.rawSetField("onClick", onClick);
    }
}

void Button::saveToLua(LuaVar& table)
{
    Sprite::saveToLua(table);
    if (!table.isTable())
        return;
    iHitMask::saveToLua(table);
    iInputListener::saveToLua(table);
    // Only the disabled case is written; a missing "enabled" key leaves the state of the button
    // that loads the table alone.
    if (m_state & stateDisabled)
        table["enabled"] = false;
    table["highlightFrame"] = m_highlightFrame;
    if (m_sounds.toBool())
    {
        // A fresh table keeps later sound changes on the button out of the saved description.
        LuaVar copy = LuaVar::newTable(table.getHost());
        for (auto it = m_sounds.begin(); it != m_sounds.end(); ++it)
            copy[it.key()] = it.value();
        table["sounds"] = copy;
    }
    if (m_fireKeys.size() > 0)
    {
        LuaVar keys = LuaVar::newTable(table.getHost());
        // Lua lists start at 1, hence i + 1. Code 13 is written as "#0D" and code 97 as "#61", the
        // form addFireKey reads back.
        for (int32_t i = 0; i < m_fireKeys.size(); ++i)
            keys[i + 1] = formatString("#%02X", static_cast<unsigned>(m_fireKeys[i].code));
        table["fireKey"] = keys;
    }
    const LuaVar onClickString = getLuaField("__onClickString");
    if (!onClickString.isNil())
        table["__onClickString"] = onClickString;
}

void Button::reset()
{
    Sprite::reset();
    iHitMask::clearMask();
    // Qualified, because the button's own resetInputSettings calls reset and would never return.
    iInputListener::resetInputSettings();
    // The bits are cleared directly, without setStateFlag and its updateFrame, so the cursor claim
    // has to be withdrawn by hand below.
    m_state = 0;
    if (m_cursorRequest.isActive())
    {
        m_cursorRequest.setActive(false);
        m_cursorRequest.release();
    }
    m_fireKeys.erase(m_fireKeys.begin(), m_fireKeys.end());
    // A new table replaces the old one instead of emptying it. A button that never had sounds
    // stays without a table until ensureSoundTable makes one.
    if (m_sounds.toBool())
        m_sounds = LuaVar::newTable(m_sounds.getHost());
}

bool Button::resetInputSettings()
{
    reset();
    return true;
}

} // namespace Tovan2
