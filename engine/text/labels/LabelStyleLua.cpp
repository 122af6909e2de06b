// The styled label's readers, its Lua class "LabelStyle" and its factory.
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelFonts.h"
#include "engine/text/labels/LabelStyle.h"
#include "engine/text/markup/StyleParser.h"

namespace Tovan2
{

namespace
{

// Leaves the text empty when there is no engine context to look it up in.
std::string textForId(const std::string& id)
{
    std::string text;
    if (iEngineContext* context = getEngineContext())
        context->lookupText(id, text);
    return text;
}

} // namespace

// The text comes last because setText lays it out at once, using the size, font, wrap style,
// alignment and auto-fit flag read before it. Setting those alone starts no layout, and neither
// does a text equal to the current one.
void LabelStyle::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Sprite::loadFromProperties(node);
    // A font needs both keys; with only one of them the label keeps the font it has.
    if (node->hasProperty("font") && node->hasProperty("section"))
        setFont(findFontByName(node->getString("font"), node->getString("section")));
    if (PropertyValuePtr value = node->getValue("wrapstyle"))
        m_state.wrapStyle = wrapStyleOf(value->getText());
    if (PropertyValuePtr value = node->getValue("alignh"))
        m_state.alignH = alignHOf(value->getText());
    if (PropertyValuePtr value = node->getValue("autofitheight"))
        m_autoFitHeight = propertyIsTrue(*value);
    if (PropertyValuePtr value = node->getValue("text"))
        setText(UTF8String(value->getText()));
    else if (PropertyValuePtr id = node->getValue("textid"))
        setText(UTF8String(textForId(id->getText())));
}

void LabelStyle::set(const LuaVar& description)
{
    // Runs before the table check, so the sprite gets the description whatever its type.
    Sprite::set(description);
    if (!description.isTable())
        return;
    std::string name, section;
    if (description.readString("font", name) && description.readString("section", section))
        setFont(findFontByName(name, section));
    std::string word;
    // A negative result marks a word that names no wrap style; the current one then stays.
    if (description.readString("wrapStyle", word) && wrapStyleOf(word) >= 0)
        m_state.wrapStyle = wrapStyleOf(word);
    // "alignH" is read only when "align" gives no string, so an unknown word in "align" is not
    // made good by a valid "alignH".
    if ((description.readString("align", word) || description.readString("alignH", word)) &&
        alignHOf(word) >= 0)
        m_state.alignH = alignHOf(word);
    description.readBool("autoFitHeight", m_autoFitHeight);
    UTF8String text;
    std::string id;
    // "textId" counts only without a "text" string; either one must follow the settings above,
    // which the layout reads.
    if (description.readString("text", text))
        setText(text);
    else if (description.readString("textId", id))
        setText(UTF8String(textForId(id)));
}

void LabelStyle::registerLuaClass(LuaState& host)
{
    // The base class must exist before the class derived from it, and is registered only once.
    if (!hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    createCppClass(host, "LabelStyle", "Sprite");
}

std::shared_ptr<Factory> LabelStyle::createFactory()
{
    return std::make_shared<NodeFactory<LabelStyle>>();
}

} // namespace Tovan2
