// The text input's readers (property nodes and Lua descriptions) and its reset.
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/CompileLuaMethod.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/Interface.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/text/TextFormat.h"
#include "engine/render/images/Image.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/LuaImagePointers.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/textinput/LabelInput.h"

namespace Tovan2
{

namespace
{

// A label given in a description: a native label, or a table the factory builds a node from
// (kept only when it is a label). Empty otherwise.
SmartPtr<Label> labelFromLua(const LuaVar& value)
{
    // The value may already stand for a native label, so that is tried before a new node is built
    // from it.
    if (auto* label = dynamic_cast<Label*>(value.toInterface()))
        return SmartPtr<Label>(label);
    ObjectFactory* factory = engineObjectFactory();
    if (!factory)
        return nullptr;
    SmartPtr<FactoryNode> node = factory->createFromLua(value);
    // The cast gives null for a node of another class, so the caller gets an empty pointer.
    return SmartPtr<Label>(dynamic_cast<Label*>(node.get()));
}

SmartPtr<Label> labelFromProperties(const PropertyNodePtr& node)
{
    ObjectFactory* factory = engineObjectFactory();
    // A missing node or factory gives the same empty result as a node that is no label.
    if (!node || !factory)
        return nullptr;
    SmartPtr<FactoryNode> made = factory->createNode(node);
    return SmartPtr<Label>(dynamic_cast<Label*>(made.get()));
}

// Red, green and blue of a colour value; the alpha stays.
void readRGB(const LuaVar& value, Color& color)
{
    // Reading goes into a copy, so an alpha contained in the value cannot reach the target colour.
    Color read = color;
    read.readProperties(value);
    color.takeRGB(read);
}

void setAlphaOf(Color& color, float alpha)
{
    color.alpha = alpha;
    // The alpha was written straight to its field, so the colour's 32-bit form has to be refreshed
    // afterwards.
    color.updateColor32();
}

} // namespace

void LabelInput::replaceLabel(SmartPtr<Label>& slot, const SmartPtr<Label>& label)
{
    // Marked while the slot still holds the old label. An empty new label therefore removes the
    // old one and leaves the slot empty.
    if (slot)
        slot->setObsolete(true);
    slot = label;
    if (!slot)
        return;
    // The same label given again stays.
    slot->setObsolete(false);
    // A label that already has a parent keeps it and is not moved under the input.
    if (!slot->getParent())
        addChild(slot.get());
}

void LabelInput::setPassword(bool password)
{
    m_password = password;
    // The cursor's x is measured on the shown text, so changing between text and mask can move it.
    placeCursorSprite();
}

void LabelInput::setPasswordMask(const UTF8String& mask)
{
    m_passwordMask = mask;
    placeCursorSprite();
}

// ---- Lua descriptions ----

void LabelInput::loadFromLua(const LuaVar& table)
{
    set(table);
}

void LabelInput::set(const LuaVar& description)
{
    Sprite::set(description);
    // The qualified name matters: the override in this class leads back to set, so a plain call
    // would recurse without end.
    iInputListener::loadFromLua(description);
    if (description.isTable())
        readInputLua(description);
    // The label and the cursor offsets may have changed without a placing of their own, so the
    // sprite is placed once more at the end.
    placeCursorSprite();
}

// Applies the keys that are present and leaves the rest of the input as it is. The label is
// replaced before the text is read, so setText measures with the new label and writes into it. The
// focus comes after the cursor image and the text, because setFocused shows or hides the sprite
// and, on losing the focus, moves the cursor to the end of the text.
void LabelInput::readInputLua(const LuaVar& description)
{
    // Its reports, given in the description as a button's "onClick" is: a function, or Lua text
    // compiled as a method (text that does not compile leaves the earlier one in place).
    if (const LuaVar& table = getLuaTable(); table.isTable())
        for (const char* field : {"textChanged", "onReturn", "onEscape", "onTab"})
        {
            const LuaVar given = description[field];
            const LuaVar method = given.isString() ? compileLuaMethod(table, given.toString()) : given;
            // The handler goes into the input's own table under the field name that deliver looks
            // up later. A value that cannot be called, nil included, leaves the earlier handler.
            if (method.isCallable())
                table.rawSetField(field, method);
        }
    const LuaVar label = description["label"];
    // A table that yields no label still passes through replaceLabel and takes the old label away;
    // a value that is not a table changes nothing.
    if (label.isTable())
        replaceLabel(m_label, labelFromLua(label));
    const LuaVar caption = description["caption"];
    if (caption.isTable())
        replaceLabel(m_caption, labelFromLua(caption));

    const LuaVar cursor = description["cursorImage"];
    std::string name;
    if (cursor.tryGetString(name))
    {
        std::string section;
        description.readString("section", section);
        // The name "ui" with the section "beam" is looked up as "ui:beam". An empty result removes
        // the cursor sprite.
        setCursorImage(findImageByName(section.empty() ? name : name + ":" + section));
    }
    else if (!cursor.isNil())
    {
        // Anything but an image address or a native object leaves the cursor as it is; a null,
        // stale or foreign one gives no image.
        std::shared_ptr<Image> image;
        const LuaImagePointers::eLookup lookup = LuaImagePointers::findImage(cursor, image);
        if (lookup != LuaImagePointers::NotNative)
            setCursorImage(lookup == LuaImagePointers::Found ? image : nullptr);
    }

    UTF8String text;
    if (description.readString("text", text))
        setText(text);
    if (description.readString("filter", text))
        m_filter = text;
    bool flag = false;
    if (description.readBool("focused", flag))
        setFocused(flag);
    if (description.readBool("password", flag))
        setPassword(flag);
    if (description.readString("passwordMask", text))
        setPasswordMask(text);
    description.readInt("maxWidth", m_maxWidth);
    description.readInt("maxLength", m_maxLength);
    description.readInt("leftOffset", m_leftOffset);
    description.readInt("rightOffset", m_rightOffset);
    description.readInt("topOffset", m_topOffset);
    description.readInt("bottomOffset", m_bottomOffset);
    description.readNumber("cursorX", m_cursorX);
    description.readNumber("cursorY", m_cursorY);
    const LuaVar selectionColor = description["selectionColor"];
    // Colour and alpha are separate keys, so either can be changed without the other.
    if (!selectionColor.isNil())
        readRGB(selectionColor, m_selectionColor);
    float alpha = 0.0f;
    if (description.readNumber("selectionAlpha", alpha))
        setAlphaOf(m_selectionColor, alpha);
    const LuaVar borderColor = description["borderColor"];
    if (!borderColor.isNil())
        readRGB(borderColor, m_borderColor);
    if (description.readNumber("borderAlpha", alpha))
        setAlphaOf(m_borderColor, alpha);
    int on = 0;
    if (description.readInt("durationOn", on))
    {
        // The on time serves for both when it stands alone: 300 gives 300 shown and 300 hidden. An
        // off time without an on time is not read.
        int off = on;
        description.readInt("durationOff", off);
        setBlinkDurations(on, off);
    }
}

// ---- property nodes ----

void LabelInput::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Sprite::loadFromProperties(node);
    readInputProperties(*node);
    // The label is made after the cursor image while reading, so only now can the sprite be placed
    // against the new label.
    placeCursorSprite();
}

void LabelInput::readInputProperties(const PropertyNode& node)
{
    // A missing key leaves the target untouched, so the present value acts as the default.
    const auto readInt = [&node](const char* key, int& out)
    {
        if (PropertyValuePtr value = node.getValue(key))
            out = stringToInt(value->getText());
    };
    const auto readFloat = [&node](const char* key, float& out)
    {
        if (PropertyValuePtr value = node.getValue(key))
            out = value->toFloat();
    };
    readInt("maxlength", m_maxLength);
    // Stored as given: neither filtered nor reported.
    if (PropertyValuePtr value = node.getValue("text"))
        m_text = UTF8String(value->getText());
    readFloat("cursorx", m_cursorX);
    readFloat("cursory", m_cursorY);
    readInt("maxwidth", m_maxWidth);
    if (PropertyValuePtr value = node.getValue("selcolor"))
        m_selectionColor.setRGB32(uint32_t(stringToInt(value->getText())));
    if (PropertyValuePtr value = node.getValue("selbordercolor"))
        m_borderColor.setRGB32(uint32_t(stringToInt(value->getText())));
    float alpha = 0.0f;
    // The key is tested first, since otherwise a missing one would set the alpha to 0.
    if (node.getValue("selalpha"))
    {
        readFloat("selalpha", alpha);
        setAlphaOf(m_selectionColor, alpha);
    }
    // The variable may still hold the selection's alpha, so the border needs a test of its own.
    if (node.getValue("selborderalpha"))
    {
        readFloat("selborderalpha", alpha);
        setAlphaOf(m_borderColor, alpha);
    }
    readInt("leftoffset", m_leftOffset);
    readInt("rightoffset", m_rightOffset);
    readInt("topoffset", m_topOffset);
    readInt("bottomoffset", m_bottomOffset);
    PropertyValuePtr cursorImage = node.getValue("cursorimage");
    PropertyValuePtr section = node.getValue("section");
    // Both keys are needed here; an image without a section leaves the cursor as it is.
    if (cursorImage && section)
        setCursorImage(findImageByName(cursorImage->getText(), section->getText()));
    if (node.getValue("durationon"))
    {
        int on = 0;
        readInt("durationon", on);
        // As in the Lua reader, the on time also becomes the off time when the latter is missing.
        int off = on;
        readInt("durationoff", off);
        setBlinkDurations(on, off);
    }

    // Unlike in the Lua reader, the old label goes even when the node describes no new one. The
    // caption below follows the same rule.
    if (m_label)
    {
        m_label->setObsolete(true);
        m_label = nullptr;
    }
    if (PropertyNodePtr labelNode = node.getNode("label"))
    {
        replaceLabel(m_label, labelFromProperties(labelNode));
        // The text was stored without setText, so the new label is filled here, with the mask in
        // password mode.
        if (m_label)
            m_label->setText(shownText(m_text));
    }
    if (m_caption)
    {
        m_caption->setObsolete(true);
        m_caption = nullptr;
    }
    if (PropertyNodePtr captionNode = node.getNode("caption"))
        replaceLabel(m_caption, labelFromProperties(captionNode));
}

// ---- reset ----

void LabelInput::reset()
{
    Sprite::reset();
    // Qualified because the override in this class calls reset, and a plain call would come
    // straight back here.
    iInputListener::resetInputSettings();
    if (m_label)
        m_label->setObsolete(true);
    m_label = nullptr;
    if (m_caption)
        m_caption->setObsolete(true);
    m_caption = nullptr;
    // The blink works on the cursor sprite, so it ends before the sprite is dropped.
    cancelBlink();
    if (m_cursorSprite)
        m_cursorSprite->setObsolete(true);
    m_cursorSprite = nullptr;
    // setDefaults does not touch the nodes or the blink, which is why they are given up one by one
    // above.
    setDefaults();
    releaseCursorShape();
    // The input's own interface, which delivers "textChanged", is not in this list.
    for (iGuiMethod* method : {&m_returnCallback, &m_escapeCallback, &m_tabCallback})
    {
        method->setTarget(nullptr);
        method->setCallback(nullptr);
    }
}

bool LabelInput::resetInputSettings()
{
    // Resetting through the listener base clears the whole input, the sprite part included.
    reset();
    return true;
}

} // namespace Tovan2
