// The dialog's descriptions: property nodes of definition files, Lua description tables, the Lua
// table it saves to, and its reset.
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaEntryCount.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/AbstractPainter.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/tree/GameTree.h"

namespace Tovan2
{

namespace
{

// A painter made by the object factory from a property description; empty when it makes none.
std::shared_ptr<AbstractPainter> painterFromProperties(const std::shared_ptr<AbstractProperty>& description)
{
    ObjectFactory* factory = engineObjectFactory();
    // No painter is made before the engine has an object factory, or when the definition that was
    // looked up does not exist.
    if (!factory || !description)
        return nullptr;
    // An object of some other class gives an empty pointer here, just as a failed creation does,
    // so callers have a single case to handle.
    return std::dynamic_pointer_cast<AbstractPainter>(factory->createObject(description));
}

// The text of a property as a float; 0 for an empty text.
float propertyFloat(const PropertyNode& node, const char* key, bool& present)
{
    const PropertyValuePtr value = node.getValue(key);
    // Tells a missing key from one whose value is 0, which the returned number alone cannot do.
    present = value != nullptr;
    return present ? value->toFloat() : 0.0f;
}

} // namespace

// Takes a painter in three forms, tried in this order: a painter object, a description table for
// the object factory, or the name of a definition in the scene context. A value that fits none of
// them reaches setPainter as an empty pointer.
void Dialog::readPainter(const LuaVar& value)
{
    std::shared_ptr<AbstractPainter> painter;
    std::string definition;
    // An object that is no painter fails this cast and falls through to the other two forms.
    if (auto* object = dynamic_cast<AbstractPainter*>(value.toInterface()))
    {
        painter = object->sharedAs<AbstractPainter>();
    }
    else if (value.isTable())
    {
        if (ObjectFactory* factory = engineObjectFactory())
            painter = std::dynamic_pointer_cast<AbstractPainter>(factory->createObjectFromLua(value));
    }
    else if (value.tryGetString(definition))
    {
        painter = painterFromProperties(getSceneContext().getDefinition(definition));
    }
    setPainter(painter);
}

// Applies a Lua description on top of the present state: a key that is missing or of the wrong
// type leaves its setting as it was. The base classes and adoptContainer come before the table
// test, so they run for any value.
void Dialog::set(const LuaVar& description)
{
    Sprite::set(description);
    iInputListener::loadFromLua(description);
    adoptContainer();
    if (!description.isTable())
        return;

    const LuaVar components = description["components"];
    ObjectFactory* factory = engineObjectFactory();
    // Counted first: components that share their tables are made once for every reference.
    if (components.isTable() && factory &&
        checkLuaEntryLimit(description, "components", components, "none of them is made"))
    {
        for (LuaTableIterator it(components); !it.atEnd(); ++it)
        {
            // Only a description table describes a component.
            if (!it.value().isTable())
                continue;
            // The smart pointer holds the new node until addComponent returns; the cast below
            // passes on only a plain pointer, which is null when the factory made something other
            // than a GameNode.
            SmartPtr<FactoryNode> created = factory->createFromLua(it.value());
            addComponent(dynamic_cast<GameNode*>(created.get()), true);
        }
    }

    // One variable serves all three keys. It is used only after a successful read, so the value of
    // one key cannot leak into the next.
    bool flag = false;
    if (description.readBool("autoCenter", flag))
        m_autoCenter = flag;
    if (description.readBool("autoEnlarge", flag))
        setAutoEnlarge(flag);
    if (description.readBool("software", flag))
        m_useSoftwarePainting = flag;

    // A text that names no colour would cover the screen in white; it changes nothing instead.
    const LuaVar cover = description["coverColor"];
    // Only needed for the test; the colour itself is read from the description again below.
    Color named;
    if (cover.isNumber() || cover.isTable() ||
        (cover.isString() && Color::findNamed(cover.toString(), named)))
    {
        // Starts from a fresh colour and not from m_coverColor, so nothing of the earlier cover is
        // mixed into the new one.
        Color color;
        color.readProperties(cover);
        color.updateColor32();
        m_coverColor = color;
    }

    const LuaVar background = description["background"];
    if (!background.isNil())
        getLuaTable().rawSetField("__background", background);

    // Without the key the painter stays; a value that gives none removes it.
    const LuaVar painter = description["painter"];
    // Only nil counts as a missing key: even false goes on to readPainter.
    if (!painter.isNil())
        readPainter(painter);

    float size = 0.0f;
    if (description.readNumber("minWidth", size))
        setWidth(size);
    if (description.readNumber("minHeight", size))
        setHeight(size);

    // A value that cannot be called is skipped and leaves a callback stored earlier in place. The
    // raw write keeps metamethods of the dialog's table from running.
    for (const char* name : {"onShow", "onClose", "onHide", "handleCommand"})
    {
        const LuaVar callback = description[name];
        if (callback.isCallable())
            getLuaTable().rawSetField(name, callback);
    }
}

// The counterpart of set for definition files, with keys in lower case. A null node changes
// nothing, not even in the base class.
void Dialog::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Sprite::loadFromProperties(node);
    adoptContainer();
    // Shares ownership of the definition with whoever loaded it. For a node that no shared_ptr
    // owns, the lock gives an empty pointer and m_definition becomes empty.
    m_definition = std::dynamic_pointer_cast<const PropertyNode>(node->weak_from_this().lock());

    if (const PropertyVectorPtr components = node->getVector("components"))
    {
        // The children are replaced only when the key exists: an empty list empties the container,
        // a missing one leaves it alone.
        GameTree::removeAllChildren(m_container.get());
        if (ObjectFactory* factory = engineObjectFactory())
        {
            for (const PropertyPtr& entry : components->getElements())
            {
                SmartPtr<FactoryNode> created = factory->createNode(entry);
                addComponent(dynamic_cast<GameNode*>(created.get()), true);
            }
        }
    }

    if (const PropertyValuePtr value = node->getValue("movable"))
        m_movable = propertyIsTrue(*value);
    if (const PropertyValuePtr value = node->getValue("autoenlarge"))
        setAutoEnlarge(propertyIsTrue(*value));
    if (const PropertyValuePtr value = node->getValue("autocenter"))
        m_autoCenter = propertyIsTrue(*value);
    if (const PropertyValuePtr value = node->getValue("software"))
        m_useSoftwarePainting = propertyIsTrue(*value);

    // A painter described in place wins; "painterid" is looked up only without one.
    std::shared_ptr<AbstractProperty> description = node->getNode("painter");
    if (!description)
    {
        if (const PropertyValuePtr id = node->getValue("painterid"))
            description = getSceneContext().getDefinition(id->getText());
    }
    // Also reached when "painterid" names an unknown definition. The present painter stays, the
    // current size becomes the requested one, and "minwidth" and "minheight" are not read.
    if (!description)
    {
        m_requestedWidth = getWidth();
        m_requestedHeight = getHeight();
        return;
    }

    // A description was found, so the old painter goes even if the factory makes none from it.
    m_painter.reset();
    setPainter(painterFromProperties(description));
    // "autoenlarge" was read above, so the file's own value already decides whether the minimum
    // sizes count.
    if (!m_autoEnlarge)
        return;
    // A missing size keeps the one requested before.
    bool present = false;
    const float width = propertyFloat(*node, "minwidth", present);
    if (present)
        setWidth(width);
    const float height = propertyFloat(*node, "minheight", present);
    if (present)
        setHeight(height);
}

// Writes its own settings only where they differ from what reset gives them: a dialog with
// autoCenter false, autoEnlarge true and software painting on adds none of the three keys. As set
// leaves missing keys alone, such a table describes the full state only for a dialog that was
// reset before.
void Dialog::saveToLua(LuaVar& table)
{
    Sprite::saveToLua(table);
    iInputListener::saveToLua(table);
    if (m_autoCenter)
        table["autoCenter"] = true;
    if (!m_autoEnlarge)
        table["autoEnlarge"] = false;
    if (!m_useSoftwarePainting)
        table["software"] = false;
    // Each component is tested, so a fully transparent cover with red 0.5 is still saved.
    if (m_coverColor.alpha != 0.0f || m_coverColor.red != 0.0f || m_coverColor.green != 0.0f ||
        m_coverColor.blue != 0.0f)
    {
        LuaVar cover(table.getHost());
        m_coverColor.saveProperties(cover);
        table["coverColor"] = cover;
    }
}

// Restores the defaults that saveToLua leaves out; a default changed here must be changed there
// too. The definition and the container are not touched by the lines below.
void Dialog::reset()
{
    Sprite::reset();
    iInputListener::resetInputSettings();
    cancelInput();
    m_movable = true;
    m_autoEnlarge = true;
    m_autoCenter = false;
    m_useSoftwarePainting = true;
    m_requestedWidth = -1.0f;
    m_requestedHeight = -1.0f;
    m_coverColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    m_painter.reset();
}

} // namespace Tovan2
