/*
 * Sets up a counting label from a property file and reports when the count is done. Loading
 * creates the label as a child node, makes it the spinner's client and copies the keys into the
 * spinner. start() then puts the spinner into an animation group of the current scene, and tick()
 * only watches its value and calls the callback once. The notice flag starts out as already given,
 * so a ticker that was never started reports nothing.
 */
#include "game/shell/widgets/LabelTicker.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/core/text/TextFormat.h"
#include "engine/media/sound/Sound.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/text/labels/Label.h"
#include "game/shell/effects/ModifierNumberSpinner.h"

namespace
{

// The index of the name in the list, or -1.
int indexOf(const std::string& name, std::initializer_list<const char*> names)
{
    int index = 0;
    for (const char* candidate : names)
    {
        if (name == candidate)
            return index;
        ++index;
    }
    return -1;
}

// Gives null without an engine context or a resource manager; the caller hands that null on to the
// spinner.
std::shared_ptr<Tovan2::Sound> findSound(const std::string& name, const std::string& section)
{
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = engine ? engine->getResources() : nullptr;
    return resources ? resources->getContentAs<Tovan2::Sound>(name, section) : nullptr;
}

} // namespace

// The spinner is created here and never replaced, so it can be dereferenced without a check. It is
// shared because the scene's animation group holds it too.
LabelTicker::LabelTicker() : m_spinner(std::make_shared<Tovan2::ModifierNumberSpinner>())
{
    setLuaClass("LabelTicker");
}

LabelTicker::~LabelTicker() = default;

void LabelTicker::loadFromProperties(const Tovan2::PropertyNode* node)
{
    if (!node)
        return;
    GameNode::loadFromProperties(node);
    Tovan2::ModifierNumberSpinner& spinner = *m_spinner;
    // Reads one key as text. A missing key returns false and leaves the output as it was, so the
    // spinner keeps its present setting; a key with empty text still counts as present.
    auto text = [node](const char* key, std::string& out)
    {
        Tovan2::PropertyValuePtr value = node->getValue(key);
        if (value)
            out = value->getText();
        return value != nullptr;
    };
    std::string value;
    // Collects changes to the format, prefix and postfix so that the label's text is rebuilt once
    // at the end, after every key is read. The other keys do not ask for a rebuild.
    bool rewrite = false;
    if (Tovan2::PropertyNodePtr description = node->getNode("label"))
    {
        Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
        Tovan2::ObjectFactory* factory = engine ? engine->getObjectFactory() : nullptr;
        // The holder keeps the new node alive until addChild has it. The cast gives null both when
        // nothing was made and when the node is another class, and the spinner is then left
        // without a client.
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory ? factory->createNode(description) : nullptr;
        Tovan2::Label* label = dynamic_cast<Tovan2::Label*>(made.get());
        spinner.setClient(label);
        if (label)
            addChild(label);
        else
            Tovan2::logFault("LabelTicker \"%s\": its \"label\" is no label\n",
                             Tovan2::logName(getName()).c_str());
    }
    if (text("type", value))
    {
        // The position in the list is the number stored: "value" is 0, "tenfold" 1 and "time" 2.
        // Reordering the names would change what existing property files select.
        const int type = indexOf(value, {"value", "tenfold", "time"});
        if (type >= 0)
            spinner.type = type;
        else
            Tovan2::logFault("LabelTicker \"%s\": unknown type \"%s\"\n", Tovan2::logName(getName()).c_str(),
                             Tovan2::logName(value).c_str());
    }
    if (text("format", value))
    {
        const int format = indexOf(value, {"plain", "dot", "time"});
        if (format < 0)
            Tovan2::logFault("LabelTicker \"%s\": unknown format \"%s\"\n",
                             Tovan2::logName(getName()).c_str(), Tovan2::logName(value).c_str());
        else if (format != spinner.format)
        {
            spinner.format = format;
            rewrite = true;
        }
    }
    std::string section;
    // Both keys are needed; with only one of them the tick sound stays as it is.
    if (text("sound", value) && text("soundsection", section))
        spinner.setTickSound(findSound(value, section));
    if (text("pre", value) && value != spinner.prefix)
    {
        spinner.prefix = value;
        rewrite = true;
    }
    if (text("post", value) && value != spinner.postfix)
    {
        spinner.postfix = value;
        rewrite = true;
    }
    if (text("time", value))
        spinner.setDuration(Tovan2::stringToInt(value));
    if (Tovan2::PropertyValuePtr mul = node->getValue("mul"))
        spinner.tenfoldBase = mul->toFloat();
    if (text("add", value))
        spinner.step = Tovan2::stringToInt(value);
    if (text("interval", value))
        spinner.interval = Tovan2::stringToInt(value);
    if (text("value", value))
        spinner.startValue = Tovan2::stringToInt(value);
    if (text("target", value))
        spinner.targetValue = Tovan2::stringToInt(value);
    if (rewrite)
        spinner.updateText();
}

void LabelTicker::set(const Tovan2::LuaVar& /*description*/) {}

bool LabelTicker::start()
{
    // Already counting: a second group would only take the spinner from the first.
    if (m_spinner->getParent() && !m_spinner->isFinished())
        return true;
    std::shared_ptr<Tovan2::ModifierGroup> group =
        Tovan2::Scene::addCurrentSceneAnimationGroup("LabelTicker " + getName());
    // Nothing has changed yet at this point, so a failed start leaves the completion notice as it
    // was.
    if (!group)
        return false;
    group->add(m_spinner);
    m_completionNotified = false;
    return true;
}

void LabelTicker::tick(int ms)
{
    GameNode::tick(ms);
    // The spinner's value is compared, not its finished state, so a spinner already standing on
    // its target when armed reports on the next tick.
    if (m_completionNotified || m_spinner->currentValue != m_spinner->targetValue)
        return;
    // Set before the callback runs, so that a start() made inside the callback can arm the next
    // notice; setting it afterwards would wipe that out.
    m_completionNotified = true;
    invokeNativeIfSet(this);
}

void LabelTicker::registerLuaClass(Tovan2::LuaState& host)
{
    // The base class must exist before a class is built on it, and the check keeps it from being
    // registered a second time.
    if (!Tovan2::hasLuaClass(host, "GameNode"))
        GameNode::registerLuaClass(host);
    Tovan2::createCppClass(host, "LabelTicker", "GameNode");
}

std::shared_ptr<Tovan2::Factory> LabelTicker::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<LabelTicker>>();
}
