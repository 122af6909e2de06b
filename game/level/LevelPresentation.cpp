/*
 * Builds the things a level shows over its world from Lua descriptions and keeps the current one
 * of each. The view, the event and the GUI go through the object factory and are then cast to the
 * class needed; a failed cast leaves the member null. The view joins no layer, whereas the GUI is
 * hung into the GUI layer and its widgets are wired to the current scene. Callers can go on after
 * a failure, since the create methods return null instead of throwing on a wrong class.
 */
#include "game/level/LevelPresentation.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/gui/iGuiMethod.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/level/DescribedNode.h"
#include "game/level/Layer.h"
#include "game/level/LevelDescriptionFaults.h"
#include "game/level/LevelLayers.h"
#include "game/level/View.h"
#include "game/world/events/Event.h"

#include <cmath>
#include <string>

namespace
{

// The pulse world objects read for their highlight: 0 to 175/255 and back, 300 ms each way.
constexpr float kPulseLowAlpha = 0.0f;
constexpr float kPulseHighAlpha = 175.0f / 255.0f;
// Used for the rise and the fall alike, so a full pulse takes 600 ms.
constexpr int kPulseChangeMs = 300;

// Gives every widget of the subtree without a handler the scene as target and the dialogs'
// command handler, the node before its children.
void attachWidgetsTo(Tovan2::GameNode* node, Tovan2::BaseObject* scene)
{
    if (auto* widget = dynamic_cast<Tovan2::iGuiMethod*>(node))
    {
        // A widget that has its own callback keeps its target as well; replacing the target alone
        // would send its handler to the wrong object.
        if (!widget->getCallback())
        {
            widget->setTarget(scene);
            widget->setCallback(&Tovan2::Dialog::commandHandler);
        }
    }
    // Goes on below widgets too, as a widget may hold others.
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
        attachWidgetsTo(child, scene);
}

// The image of the name in any section; none for an empty or unknown name (logged).
std::shared_ptr<Tovan2::Image> readImage(const Tovan2::LuaVar& description, const char* key)
{
    std::string name;
    // A missing or empty name is a valid way to ask for no image and is not logged.
    if (!description.readString(key, name) || name.empty())
        return nullptr;
    std::shared_ptr<Tovan2::Image> image = Tovan2::findImageByName(name);
    if (!image)
        Tovan2::logFault("Level: the %s \"%s\" names no image\n", key, Tovan2::logName(name).c_str());
    return image;
}

bool isFinitePoint(const Tovan2::Rectangle_t<float>& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

} // namespace

LevelPresentation::LevelPresentation(const LevelLayers& layers, LevelDescriptionFaults& faults)
    : m_layers(layers), m_faults(faults)
{
}

LevelPresentation::~LevelPresentation() = default;

View* LevelPresentation::createView(const Tovan2::LuaVar& description)
{
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = createFromDescription(description);
    // The view takes its hold while the local pointer still keeps the new node alive. On a failed
    // cast the old view is let go all the same.
    m_view = dynamic_cast<View*>(made.get());
    // Tells a node of the wrong class from no node at all; only the first is logged here.
    if (made && !m_view)
        Tovan2::logFault("Level: the view description makes no View; the level has no view\n");
    checkView();
    return m_view.get();
}

void LevelPresentation::checkView()
{
    if (!m_view)
        return;
    const Tovan2::Rectangle_t<float>& viewport = m_view->getViewport();
    // A rectangle such as {0, 0, 800, 0} is reported for its height. The view is kept and returned
    // even so.
    if (!isFinitePoint(viewport) || !(viewport.width > 0.0f && viewport.height > 0.0f))
        m_faults.report("the view's \"viewport\" {%g, %g, %g, %g} is no finite rectangle with a size: "
                        "the ward would be moved out of sight",
                        static_cast<double>(viewport.x), static_cast<double>(viewport.y),
                        static_cast<double>(viewport.width), static_cast<double>(viewport.height));
}

std::shared_ptr<Tovan2::ModifierBlink> LevelPresentation::createHighlightPulse()
{
    // Each call makes a new object: whoever holds the earlier pulse keeps that one and must fetch
    // the new one through getHighlightPulse.
    m_highlightPulse = std::make_shared<Tovan2::ModifierBlink>(kPulseLowAlpha, kPulseHighAlpha,
                                                               kPulseChangeMs, kPulseChangeMs, 0, 0, -1);
    return m_highlightPulse;
}

std::shared_ptr<Event> LevelPresentation::createEvent(const Tovan2::LuaVar& description)
{
    Tovan2::ObjectFactory* factory = findObjectFactory();
    std::shared_ptr<Tovan2::BaseObject> made = factory ? factory->createObjectFromLua(description) : nullptr;
    // Assigned whatever the outcome, so a failed description also drops the earlier event.
    m_event = std::dynamic_pointer_cast<Event>(made);
    if (made && !m_event)
        Tovan2::logFault("Level: the event description makes no Event; the level has no event\n");
    return m_event;
}

Tovan2::GameNode* LevelPresentation::createGui(const Tovan2::LuaVar& description)
{
    // Marked before the pointer is dropped, as the old tree may still hang in the GUI layer and
    // could not be reached from here afterwards. This happens before the new tree is made: if that
    // fails, the level has no GUI.
    if (m_gui)
    {
        m_gui->setObsolete(true);
        m_gui = nullptr;
    }
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = createFromDescription(description);
    m_gui = dynamic_cast<Tovan2::GameNode*>(made.get());
    if (!m_gui)
        return nullptr;
    // Without the layer the tree is still kept, wired and returned; a layer made later does not
    // pick it up here.
    if (m_layers.getGuiLayer())
        m_layers.getGuiLayer()->addChild(m_gui.get());
    else
        Tovan2::logPrintf("Level: the GUI is made before the GUI layer; it is shown nowhere\n");
    // Null when the engine context has no scene side. The widgets then get the command handler
    // with a null target.
    auto* context = dynamic_cast<Tovan2::iSceneContext*>(Tovan2::getEngineContext());
    Tovan2::SceneManager* scenes = context ? context->getSceneManager() : nullptr;
    Tovan2::BaseObject* scene = scenes ? static_cast<Tovan2::BaseObject*>(scenes->currentScene()) : nullptr;
    // Walks the tree once, as it stands now; widgets added afterwards are not wired by this call.
    attachWidgetsTo(m_gui.get(), scene);
    return m_gui.get();
}

void LevelPresentation::readMarkImages(const Tovan2::LuaVar& description)
{
    // Both images are replaced on each call, so a description that leaves one out clears it.
    m_stockImage = readImage(description, "stockImage");
    m_checkImage = readImage(description, "checkImage");
}
