/*
 * Turns a level description into a working shop: items with their stage sprites, linked groups,
 * the money panel, the opening slide, the trophy cue and the arrows. The steps in set() build on
 * each other, since groups find their items by name, the cue is queued on the slide, and the
 * arrows need linked items and a node to hang from. Item sprites go into the level's shop layer,
 * while the panel and the arrow node are children of the shop itself. Once set up, each tick moves
 * the hover to the pointer and writes the money again.
 */
#include "game/shell/shop/ShopLevel.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/particles/ModifierParticles.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/shell/shop/DialogShopInfo.h"
#include "game/shell/shop/ShopSupport.h"
#include "game/shell/shop/UpgradeObject.h"
#include "game/world/effects/Sparkles.h"

#include <set>
#include <utility>

namespace
{

constexpr const char* kPanelDefinition = "SHOP_GUI";
constexpr const char* kTrophiesButton = "BUTTON_TROPHIES";
constexpr const char* kSlidingTop = "TOP";
constexpr const char* kGoldParticles = "GOT_GOLD";
constexpr float kSlideTargetY = -770.0f;
constexpr int kSlideMs = 1000;
constexpr int kSlideEasing = 2;

// The furniture that waits for an introduction of the level before the shop offers it.
const char* introductionFor(const std::string& item)
{
    // Names are matched exactly and an item not listed waits for nothing: "brochures" gives
    // "entertain4", while "coffee2" gives null.
    static const std::pair<const char*, const char*> kNeeds[] = {
        {"watercooler", "entertain1"},      {"coffee1", "entertain2"},      {"pencil_table", "entertain3"},
        {"pencil_sharpener", "entertain3"}, {"pencil_chair", "entertain3"}, {"brochures", "entertain4"},
    };
    for (const auto& need : kNeeds)
        if (item == need.first)
            return need.second;
    return nullptr;
}

// The table-valued entries of the description: its list part in index order, then the rest.
std::vector<Tovan2::LuaVar> stageDescriptions(const Tovan2::LuaVar& description)
{
    std::vector<Tovan2::LuaVar> stages;
    // Lua lists count from 1, so the loop runs from 1 up to and including the length.
    const int count = description.length();
    for (int i = 1; i <= count; ++i)
    {
        Tovan2::LuaVar entry = description[i];
        if (entry.isTable())
            stages.push_back(entry);
    }
    // This pass meets the list entries again, so those already taken above have to be recognised
    // and passed over.
    for (Tovan2::LuaTableIterator entry(description); !entry.atEnd(); ++entry)
    {
        const Tovan2::LuaVar& key = entry.key();
        // With a count of 3, the key 2 was taken above, while 0, 4, 2.5 and text keys were not.
        // The range tests stand before the cast to int, so a huge number is turned away before it
        // could overflow the cast.
        const bool inList = key.isNumber() && key.toNumber() >= 1.0 && key.toNumber() <= count &&
                            key.toNumber() == static_cast<double>(static_cast<int>(key.toNumber()));
        if (!inList && entry.value().isTable())
            stages.push_back(entry.value());
    }
    return stages;
}

// Whether some stage is offered in every level: no numeric "levelId", or -1.
bool hasStageForEveryLevel(const std::vector<Tovan2::LuaVar>& stages)
{
    // Stages with the ids 3 and 5 give false; 3 and -1, or 3 and a stage without an id, give true.
    // An empty list gives false, which makes createItem drop an item that has no stage tables.
    for (const Tovan2::LuaVar& stage : stages)
    {
        Tovan2::LuaVar levelId = stage["levelId"];
        if (!levelId.isNumber() || levelId.toNumber() == -1.0)
            return true;
    }
    return false;
}

template <class T>
Tovan2::SmartPtr<T> shopChildOf(Tovan2::GameNode& parent, const char* name, const char* kind)
{
    // The cast also gives null for a child of another type, so a label under a button's name is
    // logged and treated as absent. The caller gets an empty pointer and must test it before use.
    T* found = dynamic_cast<T*>(parent.findChild(name, true));
    if (!found)
        Tovan2::logFault("Shop: the panel has no %s \"%s\"; it is left out\n", kind, name);
    return Tovan2::SmartPtr<T>(found);
}

// The command relay: the button tells its command to the scene's "handleCommand".
void sendCommandsTo(Tovan2::Button* button, Tovan2::Scene* scene)
{
    // The panel may lack any of its buttons, so null is an expected argument here.
    if (!button)
        return;
    button->setTarget(scene);
    button->setCallback(&Tovan2::Dialog::commandHandler);
}

} // namespace

ShopLevel::ShopLevel() : SpriteExt(NODE_NAME)
{
    resetInputSettings();
}

ShopLevel::~ShopLevel()
{
    // The blinks run in scene groups that the shop holds only by weak pointers. They are ended
    // while the sprites they act on are still there, before the members below let go of them.
    stopArrowAnimations();
    if (std::shared_ptr<Tovan2::ModifierGroup> banner = m_bannerAnimation.lock())
        banner->setRemoved(true);
    // A plain pointer into m_items, so it is cleared before the list frees the items.
    m_hovered = nullptr;
    m_infoDialog = nullptr;
    m_arrowNode = nullptr;
    m_trophiesButton = nullptr;
    m_doneButton = nullptr;
    m_menuButton = nullptr;
    m_moneyValueLabel = nullptr;
    m_moneyLabel = nullptr;
    m_items.clear();
}

void ShopLevel::set(const Tovan2::LuaVar& description)
{
    // The description is the level's own: none of its keys are the shop node's.
    if (!description.isTable())
    {
        Tovan2::logFault("Shop: the level description is no table; the shop stays empty\n");
        return;
    }
    // Items come first: linkGroups finds its members by searching m_items, and a name not yet
    // there would be left out of its group.
    createItems(description["objects"]);
    linkGroups(description["controllers"]);
    createPanel();
    startOpeningSlide();
    // Needs the trophies button from createPanel and the slide from startOpeningSlide, since the
    // particles are chained to the slide's end.
    showTrophyCue();
    showMoney();
    // The node has to exist before updateUpgradeArrows runs, because addArrow returns at once
    // without it.
    m_arrowNode = Tovan2::SmartPtr<Tovan2::GameNode>(new Tovan2::GameNode(std::string()));
    addChild(m_arrowNode.get());
    updateUpgradeArrows();
    setFloor(WORLD_FLOOR);
}

void ShopLevel::tick(int ms)
{
    SpriteExt::tick(ms);
    // Starts from the last mouse move, which stays in force when there is no pointer source or
    // when the source leaves the point untouched. The source's result is not read, so a source
    // that cannot tell the position must not write to the point.
    Tovan2::Point_t<float> at = m_lastPointer;
    if (m_pointerSource)
        m_pointerSource(at);
    updateHover(at);
    // The amount is read again on each tick, so a purchase shows up without anyone telling the
    // shop about it.
    showMoney();
}

void ShopLevel::setDoneCommand(const std::string& command)
{
    // Without a panel or a done button the command is dropped, and it is not kept for later.
    if (m_doneButton)
        m_doneButton->setCommand(command);
}

// ---- items ----

void ShopLevel::createItems(const Tovan2::LuaVar& objects)
{
    // The hovered item belongs to the list cleared next, so the pointer to it must go first.
    m_hovered = nullptr;
    m_items.clear();
    Level* level = shop::currentLevel();
    if (!level)
    {
        Tovan2::logPrintf("Shop: there is no current level; the shop offers nothing\n");
        return;
    }
    // Null when the level is of another kind; no item is then held back for an introduction.
    CareLevel* shift = dynamic_cast<CareLevel*>(level);
    for (Tovan2::LuaTableIterator entry(objects); !entry.atEnd(); ++entry)
    {
        const Tovan2::LuaVar& description = entry.value();
        if (!description.isTable())
            continue;
        std::string name;
        description.readString("name", name);
        const char* introduction = introductionFor(name);
        // For example, "coffee1" is passed over for as long as the level has not introduced
        // "entertain2". The test is made only while the items are built, so a later introduction
        // does not add the item to this shop.
        if (introduction && shift && !shift->isIntroduced(introduction))
            continue;
        // An empty result means the item is not offered, which keeps null entries out of m_items;
        // the searches below use the entries without testing them.
        if (std::shared_ptr<UpgradeObject> item = createItem(description, *level))
            m_items.push_back(std::move(item));
    }
}

std::shared_ptr<UpgradeObject> ShopLevel::createItem(const Tovan2::LuaVar& description, Level& level)
{
    const std::vector<Tovan2::LuaVar> stages = stageDescriptions(description);
    // One stage open to every level is enough to offer the item, and all its stages are then
    // built, including those tied to a level id.
    if (!hasStageForEveryLevel(stages))
        return nullptr;
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    if (!factory)
        return nullptr;
    auto item = std::make_shared<UpgradeObject>();
    for (const Tovan2::LuaVar& stage : stages)
    {
        // This pointer holds the new node during the pass; the sprite taken from it below is a
        // plain pointer.
        Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(stage);
        auto* sprite = dynamic_cast<SpriteExt*>(made.get());
        if (!sprite)
        {
            Tovan2::logFault("Shop: a stage of \"%s\" is no world sprite; it is left out\n",
                             Tovan2::logName(Tovan2::LuaVar(description["name"]).toString()).c_str());
            continue;
        }
        // Tests for the first stage that could be made, not the first described, so a faulty one
        // at the front is passed over. Three good stages give four entries: the pale copy at 0 and
        // the real ones at 1 to 3.
        if (item->stageCount() == 0)
        {
            // Not bought yet: the first stage, half transparent.
            auto* unbought = new SpriteExt(*sprite);
            // The alpha is set on a copy, so the real first stage keeps its own look for when it
            // is bought.
            unbought->setAlpha(0.5f);
            item->addStage(unbought);
        }
        item->addStage(sprite);
    }
    if (item->stageCount() == 0)
    {
        Tovan2::logFault("Shop: the item \"%s\" has no stages; it is left out\n",
                         Tovan2::logName(Tovan2::LuaVar(description["name"]).toString()).c_str());
        return nullptr;
    }
    item->setLevel(0);
    item->setLevel(shop::boughtLevel(item->getName()));
    if (Layer* layer = level.layers().getShopLayer())
    {
        // All stages go into the layer, not just the one the bought level selects, and each
        // stage's shadow is added beside it when it has one.
        for (int i = 0; i < item->stageCount(); ++i)
        {
            SpriteExt* stage = item->getStage(i);
            layer->addChild(stage);
            if (SpriteExt* shadow = stage->getShadow())
                layer->addChild(shadow);
        }
    }
    else
    {
        // The item is still returned and can be linked and carry an arrow. The hover search walks
        // the shop layer, though, so without one the pointer finds no item.
        Tovan2::logPrintf("Shop: the level has no shop layer; \"%s\" is shown nowhere\n",
                          Tovan2::logName(item->getName()).c_str());
    }
    return item;
}

UpgradeObject* ShopLevel::findItemByName(const std::string& name) const
{
    // When two items share a name, the first in description order is found.
    for (const std::shared_ptr<UpgradeObject>& item : m_items)
        if (item->getName() == name)
            return item.get();
    return nullptr;
}

UpgradeObject* ShopLevel::findItemBySprite(const SpriteExt* sprite) const
{
    if (!sprite)
        return nullptr;
    for (const std::shared_ptr<UpgradeObject>& item : m_items)
    {
        if (!item->ownsStage(sprite))
            continue;
        // In a group only the leader is hovered and sold, so a sprite of any other member stands
        // for the leader.
        if (item->isLeader())
            return item.get();
        for (UpgradeObject* linked : item->getLinked())
            if (linked->isLeader())
                return linked;
        // The sprite's owner was found but neither it nor a linked item leads, so the pointer
        // treats the sprite as no item at all.
        return nullptr;
    }
    return nullptr;
}

std::shared_ptr<UpgradeObject> ShopLevel::shareItem(const UpgradeObject* item) const
{
    // Compares addresses to get from a plain pointer back to the shared owner. Null matches
    // nothing, since the list holds no null entries.
    for (const std::shared_ptr<UpgradeObject>& owned : m_items)
        if (owned.get() == item)
            return owned;
    return nullptr;
}

void ShopLevel::linkGroups(const Tovan2::LuaVar& controllers)
{
    // Each member is linked to all the others, and the first name leads. For the names a, b and c,
    // a gets b and c, b gets a and c, c gets a and b; then a becomes leader and b and c take its
    // level.
    for (Tovan2::LuaTableIterator group(controllers); !group.atEnd(); ++group)
    {
        std::vector<std::string> names;
        for (Tovan2::LuaTableIterator name(group.value()["objects"]); !name.atEnd(); ++name)
            names.push_back(name.value().toString());
        // The leader is taken from names.front() below, which is undefined on an empty list.
        if (names.empty())
            continue;
        bool lastFound = false;
        for (const std::string& name : names)
        {
            UpgradeObject* item = findItemByName(name);
            lastFound = item != nullptr;
            if (!item)
                continue;
            // The whole group gives up the leader's role here; the first name gets it back once
            // the links are made.
            item->setLeader(false);
            for (const std::string& other : names)
            {
                UpgradeObject* member = findItemByName(other);
                if (!member)
                    break;
                if (member != item)
                    item->link(member);
            }
        }
        if (!lastFound)
            continue;
        UpgradeObject* leader = findItemByName(names.front());
        if (!leader)
            continue;
        leader->setLeader(true);
        // createItem gave each member the level bought under its own name; within a group the
        // leader's level replaces it, so that all members show the same progress.
        for (UpgradeObject* member : leader->getLinked())
            member->setLevel(leader->getCurrent());
    }
}

// ---- panel, opening and trophies ----

void ShopLevel::createPanel()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    std::shared_ptr<Tovan2::PropertyNode> definition =
        Tovan2::getSceneContext().getDefinition(kPanelDefinition);
    // With no factory or no definition this stays null, and the cast below then gives null too, so
    // one test covers these cases and a node of the wrong kind.
    Tovan2::SmartPtr<Tovan2::FactoryNode> made =
        factory && definition ? factory->createNode(definition) : nullptr;
    auto* panel = dynamic_cast<Tovan2::GameNode*>(made.get());
    if (!panel)
    {
        Tovan2::logFault("Shop: no \"%s\" is defined; the shop has no panel\n", kPanelDefinition);
    }
    else
    {
        m_moneyLabel = shopChildOf<Tovan2::Label>(*panel, "LABEL_MONEY", "label");
        m_moneyValueLabel = shopChildOf<Tovan2::Label>(*panel, "LABEL_MONEY_VALUE", "label");
        m_menuButton = shopChildOf<Tovan2::Button>(*panel, "BUTTON_MENU", "button");
        m_doneButton = shopChildOf<Tovan2::Button>(*panel, "BUTTON_DONE", "button");
        addChild(panel);
    }
    // Searched from the shop rather than from the panel, so the panel must already be a child. A
    // panel without this button is allowed, hence the plain log line instead of a fault.
    m_trophiesButton =
        Tovan2::SmartPtr<Tovan2::Button>(dynamic_cast<Tovan2::Button*>(findChild(kTrophiesButton, true)));
    if (!m_trophiesButton)
        Tovan2::logPrintf("Shop: there is no \"%s\"; the trophies are not offered here\n", kTrophiesButton);
    Tovan2::Scene* scene = shop::currentScene();
    for (Tovan2::Button* button : {m_menuButton.get(), m_doneButton.get(), m_trophiesButton.get()})
        sendCommandsTo(button, scene);
}

void ShopLevel::startOpeningSlide()
{
    // The search starts at the shop and reaches the piece through the panel, so createPanel has to
    // run before this.
    Tovan2::GameNode* top = findChild(kSlidingTop, true);
    if (!top)
    {
        Tovan2::logFault("Shop: there is no \"%s\" to slide in\n", kSlidingTop);
        return;
    }
    std::shared_ptr<Tovan2::ModifierGroup> group = shop::newSceneGroup();
    if (!group)
        return;
    std::shared_ptr<Tovan2::ModifierLocationLine> slide =
        Tovan2::ModifierLocationLine::create(top, top->getX(), kSlideTargetY, kSlideMs, false, kSlideEasing);
    // The line modifier is given the present x as its target and told to leave x alone, so only
    // the height changes.
    slide->setMoveX(false);
    group->add(slide);
    // Kept weakly, as the shop needs it only for showTrophyCue to chain the particles; a slide
    // that is gone simply reads as null there.
    m_openingSlide = slide;
}

void ShopLevel::showTrophyCue()
{
    if (!m_trophiesButton)
        return;
    Tovan2::Scene* scene = shop::currentScene();
    // When the scene's table has this set, the trophies button is hidden and gets no cue, even if
    // a new trophy is waiting.
    if (scene && scene->getLuaTable()["returnToSelection"].value().toBool())
    {
        m_trophiesButton->setVisible(false);
        return;
    }
    CarePlayer* player = CarePlayer::getCurrent();
    CareTrophyManager* trophies = player ? player->getTrophyManager() : nullptr;
    if (!trophies || !trophies->hasUnshownTrophy())
        return;
    // The sparkles do not depend on the particle library, so they appear even if the lookup below
    // fails.
    addSparkles(m_trophiesButton.get());
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    std::shared_ptr<Tovan2::ParticleLibrary> library =
        resources ? resources->getContentAs<Tovan2::ParticleLibrary>(kGoldParticles) : nullptr;
    if (!library)
    {
        Tovan2::logFault("Shop: no particle library \"%s\" for the trophies button\n", kGoldParticles);
        return;
    }
    // Half the width and height put the particles at the button's middle: 60 and 20 for a button
    // of 120 by 40.
    auto particles = std::make_shared<Tovan2::ModifierParticles>(
        1, 0, m_trophiesButton->getWidth() * 0.5f, m_trophiesButton->getHeight() * 0.5f, library);
    particles->setClient(m_trophiesButton.get());
    // After the slide; at once when nothing slides.
    if (std::shared_ptr<Tovan2::Modifier> slide = m_openingSlide.lock())
        slide->atEnd(particles);
    else if (std::shared_ptr<Tovan2::ModifierGroup> group = shop::newSceneGroup())
        group->add(particles);
}

void ShopLevel::showMoney()
{
    if (m_moneyValueLabel)
        m_moneyValueLabel->setText(Tovan2::UTF8String(std::to_string(shop::currentMoney())));
}
