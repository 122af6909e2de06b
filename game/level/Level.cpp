// The level's life: construction as the current level, the current level's release, and the parts
// it makes from its description.
#include "game/level/Level.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/render/images/Image.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/gui/iGuiMethod.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/CurrentLevel.h"
#include "game/level/DescribedNode.h"
#include "game/level/View.h"
#include "game/world/areas/Area.h"
#include "game/world/events/Event.h"
#include "game/world/objects/Object.h"
#include "game/world/stations/Desk.h"

namespace
{

// The pulse world objects read for their highlight: 0 to 175/255 and back, 300 ms each way.
constexpr float kPulseLowAlpha = 0.0f;
constexpr float kPulseHighAlpha = 175.0f / 255.0f;
constexpr int kPulseChangeMs = 300;

void setGlobal(Tovan2::LuaVar& anyTable, const char* name, Tovan2::LuaObject* object)
{
    Tovan2::LuaState* host = anyTable.getHost();
    if (!host)
        return;
    Tovan2::LuaVar globals = host->getGlobals();
    if (object)
        globals[name] = object->getLuaTable();
    else
        globals[name].setNil();
}

// Gives every widget of the subtree without a handler the scene as target and the dialogs'
// command handler, the node before its children.
void attachWidgetsTo(Tovan2::GameNode* node, Tovan2::BaseObject* scene)
{
    if (auto* widget = dynamic_cast<Tovan2::iGuiMethod*>(node))
    {
        if (!widget->getCallback())
        {
            widget->setTarget(scene);
            widget->setCallback(&Tovan2::Dialog::commandHandler);
        }
    }
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
        attachWidgetsTo(child, scene);
}

} // namespace

Level::Level()
{
    // The resources the level's sprites may play, indexed once: the sections known now.
    if (Tovan2::iEngineContext* engine = Tovan2::getEngineContext())
        if (Tovan2::ResourceManagerBase* resources = engine->getResources())
            for (const Tovan2::ResourceSectionPtr& section : resources->getSections())
            {
                std::set<std::string>& names = m_resourceIndex[section->getName()];
                for (const auto& resource : section->getResources())
                    names.insert(resource.first);
            }
    setLuaClass("Level");
    if (iCurrentLevel* context = Tovan2::findService<iCurrentLevel>())
        context->makeCurrent(this);
    else
        Tovan2::logPrintf("Level: no level context is installed; the new level is not current\n");
    setGlobal(getLuaTable(), "level", this);
}

Level::~Level() = default;

void Level::createStandardLayers()
{
    m_layers.createStandard();
    grid().attachGrid();
    triggers().attachTriggerSystem();
}

bool Level::hasResourceEntry(const std::string& group, const std::string& name) const
{
    const auto section = m_resourceIndex.find(group);
    return section != m_resourceIndex.end() && section->second.count(name) != 0;
}

Level* Level::getCurrent()
{
    iCurrentLevel* context = Tovan2::findService<iCurrentLevel>();
    return context ? context->getCurrent() : nullptr;
}

void Level::releaseCurrent()
{
    if (iCurrentLevel* context = Tovan2::findService<iCurrentLevel>())
        context->releaseCurrent();
}

Object* Level::getCurrentHero()
{
    Level* current = getCurrent();
    return current ? current->tasks().getHero() : nullptr;
}

void Level::draw(Tovan2::Graphics& /*graphics*/) {}

View* Level::createView(const Tovan2::LuaVar& description)
{
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = createFromDescription(description);
    m_view = dynamic_cast<View*>(made.get());
    if (made && !m_view)
        Tovan2::logPrintf("Level: the view description makes no View; the level has no view\n");
    checkView();
    return m_view.get();
}

std::shared_ptr<Tovan2::ModifierBlink> Level::createHighlightPulse()
{
    m_highlightPulse = std::make_shared<Tovan2::ModifierBlink>(kPulseLowAlpha, kPulseHighAlpha,
                                                               kPulseChangeMs, kPulseChangeMs, 0, 0, -1);
    return m_highlightPulse;
}

std::shared_ptr<Event> Level::createEvent(const Tovan2::LuaVar& description)
{
    Tovan2::ObjectFactory* factory = findObjectFactory();
    std::shared_ptr<Tovan2::BaseObject> made = factory ? factory->createObjectFromLua(description) : nullptr;
    m_event = std::dynamic_pointer_cast<Event>(made);
    if (made && !m_event)
        Tovan2::logPrintf("Level: the event description makes no Event; the level has no event\n");
    return m_event;
}

Tovan2::GameNode* Level::createGui(const Tovan2::LuaVar& description)
{
    if (m_gui)
    {
        m_gui->setObsolete(true);
        m_gui = nullptr;
    }
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = createFromDescription(description);
    m_gui = dynamic_cast<Tovan2::GameNode*>(made.get());
    if (!m_gui)
        return nullptr;
    if (m_layers.getGuiLayer())
        m_layers.getGuiLayer()->addChild(m_gui.get());
    else
        Tovan2::logPrintf("Level: the GUI is made before the GUI layer; it is shown nowhere\n");
    auto* context = dynamic_cast<Tovan2::iSceneContext*>(Tovan2::getEngineContext());
    Tovan2::SceneManager* scenes = context ? context->getSceneManager() : nullptr;
    Tovan2::BaseObject* scene = scenes ? static_cast<Tovan2::BaseObject*>(scenes->currentScene()) : nullptr;
    attachWidgetsTo(m_gui.get(), scene);
    return m_gui.get();
}
