/*
 * Moves a scene through its states, makes and keeps its dialogs, and gives out animation groups
 * below its two roots. The state methods chain: activate calls show, show calls initialize, and
 * hide calls deactivate, so a caller may skip steps and each method then checks m_state before
 * doing its own part. Dialogs come from a property definition or a Lua description and stay alive
 * through m_dialogs until they are removed or forgotten.
 */
#include "engine/scene/scenes/Scene.h"

#include "engine/core/lua/LuaEntryCount.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierRoot.h"

#include <algorithm>

namespace Tovan2
{

Scene::Scene(SceneManager* sceneManager)
    : Dialog(sceneManager), m_root(std::make_shared<ModifierRoot>()),
      m_ownRoot(std::make_shared<ModifierRoot>())
{
    m_root->setName("Scene " + Sprite::toString());
    if (sceneManager)
    {
        sceneManager->attachRoot(m_root);
        // Stays paused until activate; show alone does not start these animations.
        m_root->setPaused(true);
    }
    if (std::shared_ptr<AnimTree> own = getSceneContext().getOwnAnimTree())
        own->add(m_ownRoot);
    setLuaClass("Scene");
    setVisible(false);
    setSuspended(true);
    setInputActive(false);
    setModal(false);
    setMovable(false);
    setAutoCenter(false);
}

Scene::~Scene()
{
    // The roots are marked as removed before the pointers are dropped, since resetting a shared
    // pointer ends nothing while another owner still holds the root.
    cancelAllAnimations();
    m_root.reset();
    m_ownRoot.reset();
    m_dialogs.clear();
}

void Scene::loadFromProperties(const PropertyNode* node)
{
    if (node)
        Dialog::loadFromProperties(node);
}

void Scene::set(const LuaVar& description)
{
    Dialog::set(description);
    if (!description.isTable())
        return;
    const LuaVar& table = getLuaTable();
    // Only a list within the entry limit is stored under "__sceneComponents", the key that
    // initialize reads.
    const LuaVar components = description["sceneComponents"];
    // Counted here, where the description is at hand; they are made when the scene initializes.
    if (!components.isNil() &&
        checkLuaEntryLimit(description, "sceneComponents", components, "none of them is made"))
        table.rawSetField("__sceneComponents", components);
    // A key that is missing or not callable is skipped, which leaves the table's earlier value in
    // place.
    for (const char* name : {"onInitialize", "onActivate", "onDeactivate"})
    {
        const LuaVar callback = description[name];
        if (callback.isCallable())
            table.rawSetField(name, callback);
    }
}

void Scene::initialize()
{
    if (m_state != STATE_NEW)
        return;
    // A container that already has a parent keeps its place.
    if (GameNode* container = getContainer(); container && !container->getParent())
        addChild(container);

    ObjectFactory* factory = getSceneContext().getObjectFactory();
    const LuaVar& table = getLuaTable();
    if (factory && table.isTable())
    {
        const LuaVar components = table["__sceneComponents"];
        if (components.isTable())
        {
            for (LuaTableIterator it(components); !it.atEnd(); ++it)
            {
                if (!it.value().isTable())
                    continue;
                // The smart pointer owns the new object during this pass, so one that is no
                // GameNode is let go at its end.
                SmartPtr<FactoryNode> created = factory->createFromLua(it.value());
                if (auto* node = dynamic_cast<GameNode*>(created.get()))
                    addComponent(node, true);
            }
        }
    }
    if (factory && getDefinition())
    {
        // Components of the definition are added after those of the Lua description; a scene with
        // both gets both.
        if (PropertyNodePtr node = getDefinition()->getNode("scenecomponents"))
        {
            for (const PropertyPtr& entry : node->getChildren())
            {
                SmartPtr<FactoryNode> created = factory->createNode(entry);
                if (auto* component = dynamic_cast<GameNode*>(created.get()))
                    addComponent(component, true);
            }
        }
    }
    // The state is still STATE_NEW during the callback and the hook, and becomes STATE_HIDDEN only
    // when both have returned.
    callLuaCallback("onInitialize");
    onInitialized();
    m_state = STATE_HIDDEN;
}

void Scene::show()
{
    initialize();
    if (m_state != STATE_HIDDEN)
        return;
    setInputActive(false);
    Dialog::show();
    m_state = STATE_SHOWN;
}

void Scene::activate()
{
    // A new scene goes from 0 through 1 to 2 in this call and to 3 at the end. An active one stays
    // at 3, fails the test below and gets no second "onActivate".
    show();
    if (m_state != STATE_SHOWN)
        return;
    setVisible(true);
    setSuspended(false);
    m_root->setPaused(false);
    setInputActive(true);
    // By now the scene is visible, its root runs and its input is on, so the callback can start
    // animations that move at once.
    callLuaCallback("onActivate");
    onActivated();
    m_state = STATE_ACTIVE;
}

void Scene::deactivate()
{
    if (m_state != STATE_ACTIVE)
        return;
    setInputActive(false);
    callLuaCallback("onDeactivate");
    onDeactivated();
    m_state = STATE_SHOWN;
}

void Scene::hide()
{
    // An active scene drops from 3 to 2 here and to 1 at the end. A new or hidden one fails the
    // test below and is left as it is.
    deactivate();
    if (m_state != STATE_SHOWN)
        return;
    getSceneContext().evictRenderResources();
    setVisible(false);
    setSuspended(true);
    m_root->setPaused(true);
    setInputActive(false);
    Dialog::hide();
    m_state = STATE_HIDDEN;
}

namespace
{

// The entry of that name in the scripts' "dialogs" table; nil when there is none.
LuaVar scriptsDescription(LuaState& lua, const std::string& name)
{
    const LuaVar dialogs = lua.getGlobal("dialogs");
    return dialogs.isTable() ? LuaVar(dialogs[name]) : LuaVar(&lua);
}

} // namespace

LuaVar Scene::dialogDescription(const std::string& name)
{
    LuaState* lua = getSceneContext().getLuaState();
    if (!lua)
        return LuaVar();
    // Read for a sealed name too, because reportIfReplaced needs the scripts' present entry.
    const LuaVar current = scriptsDescription(*lua, name);
    SceneManager* manager = getSceneContext().getSceneManager();
    if (!manager || !manager->sealedDialogs().isSealed(name))
        return current;
    manager->sealedDialogs().reportIfReplaced(name, current);
    return manager->sealedDialogs().copyOf(name);
}

Dialog* Scene::getDialog(const std::string& name)
{
    return makeNamedDialog(name, dialogDescription(name));
}

Dialog* Scene::getScriptsDialog(const std::string& name)
{
    LuaState* lua = getSceneContext().getLuaState();
    return makeNamedDialog(name, lua ? scriptsDescription(*lua, name) : LuaVar());
}

Dialog* Scene::makeNamedDialog(const std::string& name, const LuaVar& description)
{
    ObjectFactory* factory = getSceneContext().getObjectFactory();
    if (!factory)
        return nullptr;
    SmartPtr<Dialog> result;
    if (std::shared_ptr<PropertyNode> definition = getSceneContext().getDialogDefinition(name))
        result = SmartPtr<Dialog>(dynamic_cast<Dialog*>(factory->createNode(definition).get()));
    // The Lua dialog replaces the one from the definition only if it could be made; a description
    // that yields no dialog leaves the definition's in use.
    if (description.isTable())
        if (SmartPtr<Dialog> fromLua = createDialogFromLua(description))
            result = fromLua;
    if (!result)
        return nullptr;
    // Lets findDialog find it by the requested name. A dialog that brought its own name is found
    // only under that one.
    if (result->getName().empty())
        result->setName(name);
    // The list takes its reference before the local one ends, which keeps the returned raw pointer
    // valid while the dialog is kept.
    keepDialog(result.get());
    return result.get();
}

SmartPtr<Dialog> Scene::createDialogFromLua(const LuaVar& description)
{
    ObjectFactory* factory = getSceneContext().getObjectFactory();
    if (!factory)
        return nullptr;
    SmartPtr<FactoryNode> created = factory->createFromLua(description);
    return SmartPtr<Dialog>(dynamic_cast<Dialog*>(created.get()));
}

Dialog* Scene::createDialog(const LuaVar& description)
{
    if (!description.isTable())
        return nullptr;
    SmartPtr<Dialog> dialog = createDialogFromLua(description);
    // A description that made no dialog gives null, which keepDialog ignores.
    keepDialog(dialog.get());
    return dialog.get();
}

Dialog* Scene::findDialog(const std::string& name) const
{
    // Searched in the order of keeping, so of two dialogs with the same name the older one is
    // returned.
    for (const SmartPtr<Dialog>& dialog : m_dialogs)
        if (dialog->getName() == name)
            return dialog.get();
    return nullptr;
}

void Scene::keepDialog(Dialog* dialog)
{
    if (dialog)
        m_dialogs.push_back(SmartPtr<Dialog>(dialog));
}

void Scene::removeDialog(Dialog* dialog)
{
    if (!dialog)
        return;
    // Held while it hides: the list's reference may be the last.
    SmartPtr<Dialog> held(dialog);
    dialog->hide();
    dialog->setObsolete(true);
    // Searched only after the hide, which may change the list and so invalidate an iterator taken
    // earlier.
    auto found = std::find_if(m_dialogs.begin(), m_dialogs.end(),
                              [dialog](const SmartPtr<Dialog>& kept) { return kept.get() == dialog; });
    if (found != m_dialogs.end())
        m_dialogs.erase(found);
}

// Unlike removeDialog this does not hide the dialog, and it drops each entry that points to it.
// The dialog must not be null.
void Scene::forgetDialog(Dialog* dialog)
{
    SmartPtr<Dialog> held(dialog);
    dialog->setObsolete(true);
    m_dialogs.erase(std::remove_if(m_dialogs.begin(), m_dialogs.end(),
                                   [dialog](const SmartPtr<Dialog>& kept) { return kept.get() == dialog; }),
                    m_dialogs.end());
}

void Scene::removeAllDialogs()
{
    // Taken out first: a dialog's hide may open or remove dialogs.
    std::vector<SmartPtr<Dialog>> dialogs;
    // A dialog kept while the others hide lands in the emptied m_dialogs and stays there after
    // this call.
    dialogs.swap(m_dialogs);
    for (const SmartPtr<Dialog>& dialog : dialogs)
    {
        dialog->hide();
        dialog->setObsolete(true);
    }
}

std::shared_ptr<ModifierGroup> Scene::addAnimationGroup(const std::string& name)
{
    return m_root->addGroup(name);
}

std::shared_ptr<ModifierGroup> Scene::addCurrentSceneAnimationGroup(const std::string& name)
{
    iAnimationGroupHost* scene = getSceneContext().getCurrentScene();
    return scene ? scene->addAnimationGroup(name) : nullptr;
}

std::shared_ptr<ModifierGroup> Scene::addOwnAnimationGroup(const std::string& name)
{
    // The own root has no parent when the constructor found no tree to add it to; a group below it
    // would then hang in no tree.
    if (!m_ownRoot->getParent())
        return addAnimationGroup(name);
    return m_ownRoot->addGroup(name);
}

std::shared_ptr<ModifierGroup> Scene::addCurrentSceneOwnAnimationGroup(const std::string& name)
{
    iAnimationGroupHost* host = getSceneContext().getCurrentScene();
    if (auto* scene = dynamic_cast<Scene*>(host))
        return scene->addOwnAnimationGroup(name);
    return host ? host->addAnimationGroup(name) : nullptr;
}

void Scene::cancelAllAnimations()
{
    m_root->setRemoved(true);
    m_ownRoot->setRemoved(true);
}

} // namespace Tovan2
