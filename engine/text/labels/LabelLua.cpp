// The label's readers (property nodes and Lua descriptions), its Lua class "Label" and its factory.
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/text/TextFormat.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelFonts.h"

#include <cstdio>

namespace Tovan2
{

namespace
{

// The list ends with a null pointer. The match is exact, and -1 means that no name fits.
int nameIndex(const char* const* names, const std::string& name)
{
    for (int i = 0; names[i]; ++i)
        if (name == names[i])
            return i;
    return -1;
}

// Text that does not start with a number leaves the 0, and whatever follows the number is ignored:
// "12px" gives 12.
float readFloat(const std::string& text)
{
    float value = 0.0f;
    std::sscanf(text.c_str(), "%f", &value);
    return value;
}

// Without an engine context this returns false and leaves out untouched.
bool lookupText(const std::string& id, std::string& out)
{
    iEngineContext* context = getEngineContext();
    return context && context->lookupText(id, out);
}

// Numbers are tested first and shown in their text form.
void luaSetText(Label* self, LuaVar value)
{
    UTF8String text;
    if (value.isNumber())
        self->setText(value.toUTF8String());
    else if (value.tryGetString(text))
        self->setText(text);
    // A text past the engine's bound was refused with its report (LuaMadeBounds): it stays as it was.
    else if (!value.isString())
        LuaWrapperBase::argumentError(LuaWrapperBase::UnusableArguments);
}

UTF8String luaGetText(Label* self)
{
    return self->getText();
}

// A font resource name; anything else leaves the font as it is.
void luaSetFont(Label* self, LuaVar value)
{
    if (!self)
        return;
    if (value.isString())
        self->setFont(findFontByName(value.toString(), std::string()));
}

// Takes the style as an index or as a name. An unknown name, a negative number or a value of
// another type keeps the present style.
void luaSetWrapStyle(Label* self, LuaVar value)
{
    if (!self)
    {
        LuaWrapperBase::argumentError(0);
        return;
    }
    int style = -1;
    if (value.isNumber())
        style = value.toInt();
    else if (value.isString())
        style = nameIndex(Label::wrapStyleNames, value.toString());
    if (style >= 0)
        self->setWrapStyle(style);
}

// An id that yields no text keeps the present one, unlike the id key in a description, which sets
// whatever the lookup left, even empty text.
void luaSetTextID(Label* self, std::string id)
{
    if (!self)
        return;
    // The string table reads an id it lacks as empty text; that changes nothing here.
    std::string text;
    if (lookupText(id, text) && !text.empty())
        self->setText(UTF8String(text));
}

} // namespace

void Label::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Sprite::loadFromProperties(node);
    readLabelProperties(*node);
}

void Label::readLabelProperties(const PropertyNode& node)
{
    // The box for wrapping starts as the sprite's own size, so the base class must have read its
    // properties before this runs.
    m_maxWidth = getWidth();
    m_maxHeight = getHeight();
    // The font changes only when both properties are present; a font name alone is not enough
    // here, though it is in a Lua description.
    if (node.hasProperty("font") && node.hasProperty("section"))
        setFont(findFontByName(node.getString("font"), node.getString("section")));
    // Layer colours are numbered from 0 without gaps. With color0, color1 and color3 present, the
    // loop stops at the missing color2 and color3 is not read.
    for (int k = 0;; ++k)
    {
        PropertyValuePtr value = node.getValue("color" + std::to_string(k));
        if (!value)
            break;
        setLayerColor(Color::fromColor32(uint32_t(stringToInt(value->getText()))), k);
    }
    if (PropertyValuePtr value = node.getValue("wrapstyle"))
        m_wrapStyle = nameIndex(wrapStyleNames, value->getText());
    if (PropertyValuePtr value = node.getValue("padstyle"))
        m_padStyle = nameIndex(padStyleNames, value->getText());
    if (PropertyValuePtr value = node.getValue("alignh"))
        m_alignH = nameIndex(alignHNames, value->getText());
    // Any text other than an empty one or "false" turns this on, so "0" does too.
    if (PropertyValuePtr value = node.getValue("autofitheight"))
        m_autoFitHeight = !(value->getText().empty() || value->getText() == "false");
    if (PropertyValuePtr value = node.getValue("lineheight"))
        m_lineHeight = readFloat(value->getText());
    if (PropertyValuePtr value = node.getValue("charspacing"))
        m_textLines.charSpacing = readFloat(value->getText());
    PropertyValuePtr textId = node.getValue("textid");
    PropertyValuePtr text = node.getValue("text");
    std::string looked;
    // A non-empty text id takes precedence over the text property, which is then not read even if
    // the lookup finds nothing.
    if (textId && !textId->getText().empty())
    {
        lookupText(textId->getText(), looked);
        setText(UTF8String(looked));
    }
    else if (text && !text->getText().empty())
        setText(UTF8String(text->getText()));
    // Position rounding is on unless the node mentions the property itself.
    if (!node.hasProperty("roundpos"))
        setFlag(RoundPos, true);
}

void Label::set(const LuaVar& description)
{
    Sprite::set(description);
    if (description.isTable())
        readLabelLua(description);
}

// Keys that are missing or unreadable leave their settings alone, so a description can change just
// part of a label. Most values go through the setters.
void Label::readLabelLua(const LuaVar& description)
{
    std::string name;
    // The section is optional; left empty, it makes the font lookup go by name alone.
    if (description.readString("font", name))
    {
        std::string section;
        description.readString("section", section);
        setFont(findFontByName(name, section));
    }
    for (int k = 0;; ++k)
    {
        LuaVar value = description.getFieldByNames(("color" + std::to_string(k)).c_str());
        // The first index without a usable value ends the list, so layer colours must be numbered
        // from 0 without gaps.
        if (!value.isNumber() && !value.isTable() && !value.isString())
            break;
        // Each layer colour starts from white before the description is read into it, not from the
        // colour the layer had.
        Color color = Color::WHITE;
        color.readProperties(value);
        color.updateColor32();
        setLayerColor(color, k);
    }
    const int wrap = description.readEnum("wrapStyle", wrapStyleNames);
    if (wrap >= 0)
        setWrapStyle(wrap);
    const int pad = description.readEnum("padStyle", padStyleNames);
    if (pad >= 0)
        setPadStyle(pad);
    // The key "align" wins whenever it is present. If its value is not a known name, "alignH" is
    // not tried and the alignment stays.
    const int align = description.getFieldByNames("align").isNil()
                          ? description.readEnum("alignH", alignHNames)
                          : description.readEnum("align", alignHNames);
    if (align >= 0)
        setAlignH(align);
    bool autoFit = false;
    if (description.readBool("autoFitHeight", autoFit))
        setAutoFitHeight(autoFit);
    // One variable serves all four keys below, which works because each value is used only after
    // its own read has succeeded.
    float number = 0.0f;
    if (description.readNumber("lineHeight", number))
        setLineHeight(number);
    if (description.readNumber("maxWidth", number))
        setMaxWidth(number);
    if (description.readNumber("maxHeight", number))
        setMaxHeight(number);
    if (description.readNumber("charSpacing", number))
        m_textLines.charSpacing = number;
    std::string id;
    UTF8String text;
    // The id is tried in both spellings, "textID" first, and the plain text is read only when
    // neither is there.
    if (description.readString("textID", id) || description.readString("textId", id))
    {
        std::string looked;
        lookupText(id, looked);
        setText(UTF8String(looked));
    }
    else if (description.readString("text", text))
        setText(text);
}

void Label::registerLuaClass(LuaState& host)
{
    // The base class must be registered before "Label" can be created on top of it, so it is added
    // here if the host lacks it.
    if (!hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    LuaVar labelClass = createCppClass(host, "Label", "Sprite");
    if (!labelClass.isTable())
        return;
    bindSetter(labelClass, "setText", "text", &luaSetText);
    bindGetter(labelClass, "getText", "text", &luaGetText);
    bindSetter(labelClass, "setFont", "font", &luaSetFont);
    bindSetter(labelClass, "setMaxWidth", "maxWidth", &Label::setMaxWidth);
    bindGetter(labelClass, "getMaxWidth", "maxWidth", &Label::getMaxWidth);
    bindSetter(labelClass, "setWrapStyle", "wrapStyle", &luaSetWrapStyle);
    bindGetter(labelClass, "getWrapStyle", "wrapStyle", &Label::getWrapStyle);
    bindSetter(labelClass, "setAutoFitHeight", "autoFitHeight", &Label::setAutoFitHeight);
    bindGetter(labelClass, "isAutoFitHeight", "autoFitHeight", &Label::isAutoFitHeight);
    bindSetter(labelClass, "setTextID", "textID", &luaSetTextID);
    // The property answers to both spellings of the id key.
    LuaVar setters = labelClass.getSettersTable();
    // This copies the setter bound just above, so it has to come after the "textID" binding.
    if (setters.isTable())
        setters["textId"] = LuaVar(setters["textID"]);
}

std::shared_ptr<Factory> Label::createFactory()
{
    return std::make_shared<NodeFactory<Label>>();
}

} // namespace Tovan2
