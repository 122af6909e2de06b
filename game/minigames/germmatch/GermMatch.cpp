/*
 * Runs a dish game in which the player clicks the germs that match the looks shown on a panel
 * while decoys drift among them. init checks the numbers, the panel and the pictures; the first
 * onShown then builds the field, drawing one target look, making level + 1 matching germs and
 * after them the decoys. All draws come from one shared generator, so changing their order changes
 * what later germs look like and where they stand. Clicks go through clickAt, which kills and
 * rewards a matching germ or shakes a decoy and adds penalty time.
 */
#include "game/minigames/germmatch/GermMatch.h"

#include "engine/core/containers/Random.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/node/NodeFieldReaders.h"
#include "engine/core/system/Log.h"
#include "engine/render/images/Image.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierColor.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/ModifierLocationWave.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/labels/Label.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/world/effects/EffectModifiers.h"
#include "game/world/effects/NodeEffects.h"
#include "game/world/sprite/SpriteExt.h"

#include <cmath>
#include <limits>

namespace
{

constexpr int kCentreAnchor = 4;
constexpr float kTwoPi = 6.28318530718f;
constexpr float kRadiansPerDegree = 0.017453292f;

// The bounds of the sprite's picture moved to where the sprite stands.
Tovan2::Rectangle_t<float> placedBounds(Tovan2::Sprite* sprite)
{
    Tovan2::Rectangle_t<float> bounds;
    if (!sprite)
        return bounds;
    if (const std::shared_ptr<Tovan2::Quad>& quad = sprite->getQuad())
        bounds = quad->getBounds();
    bounds.x += sprite->getX();
    bounds.y += sprite->getY();
    return bounds;
}

std::string bodyImage(int color)
{
    return GermMatch::BODY_IMAGE_PREFIX + std::to_string(color + 1);
}

std::string hitImage(int color)
{
    return GermMatch::HIT_IMAGE_PREFIX + std::to_string(color + 1);
}

std::string inSection(const std::string& name)
{
    return name + ":" + GermMatch::IMAGE_SECTION;
}

} // namespace

GermMatch::GermMatch()
{
    setLuaClass(LUA_CLASS);
}

GermMatch::~GermMatch() = default;

// Gives null for an index out of range and for a slot without a germ, such as one above the level,
// so callers test the result.
SpriteExt* GermMatch::getBadGerm(int i) const
{
    return i >= 0 && i < LEVEL_COUNT ? m_badGerms[static_cast<size_t>(i)].get() : nullptr;
}

SpriteExt* GermMatch::getGoodGerm(int i) const
{
    return i >= 0 && i < m_goodGerms.size() ? m_goodGerms[i].get() : nullptr;
}

Tovan2::Point_t<float> GermMatch::getDriftCentre(int i) const
{
    if (i < 0 || i >= LEVEL_COUNT || !m_game)
        return {};
    const Tovan2::Point_t<float>& local = m_driftCentres[static_cast<size_t>(i)];
    return m_game->GameNode::localToGlobal(local.x, local.y);
}

// Reads back the three features createGerm wrote into the germ's Lua table. The variant is not
// stored there, so it keeps its default in the result.
GermLook GermMatch::featuresOf(SpriteExt* germ)
{
    GermLook look;
    if (!germ)
        return look;
    const Tovan2::LuaVar& table = germ->getLuaTable();
    look.cores = Tovan2::LuaVar(table["numCores"]).toInt();
    look.color = Tovan2::LuaVar(table["colorIdx"]).toInt();
    look.edge = Tovan2::LuaVar(table["edgeIdx"]).toInt();
    return look;
}

// ---- configuration ----

bool GermMatch::init(const Tovan2::LuaVar& description)
{
    if (!MiniGame::init(description))
        return false;
    // The ranges each number has alone; checkExtraGerms then checks them against one another.
    if (!readWholeIn(description, "penaltyTime", 0, MAX_DURATION_MS, m_penaltyStep) ||
        !readWholeIn(description, "minExtraGerms", 0, GermMatchLayout::MAX_EXTRA_GERMS, m_minExtraGerms) ||
        !readWholeIn(description, "maxExtraGerms", 0, GermMatchLayout::MAX_EXTRA_GERMS, m_maxExtraGerms) ||
        !readWholeIn(description, "numMatchingFeatures", 0, GermMatchLayout::FEATURES, m_numMatchingFeatures))
        return false;
    const std::string problem =
        GermMatchLayout::checkExtraGerms(m_minExtraGerms, m_maxExtraGerms, m_numMatchingFeatures);
    if (!problem.empty())
        return refuse(problem);
    if (!findPanel())
        return false;
    std::vector<std::string> images = {CORE_IMAGE};
    for (int color = 0; color < GermMatchLayout::COLORS; ++color)
    {
        images.push_back(bodyImage(color));
        images.push_back(hitImage(color));
    }
    // Every picture is checked up front because colours are drawn at random: a missing one would
    // otherwise show only when its colour came up.
    for (const std::string& image : images)
        if (!minigame::hasImage(image, IMAGE_SECTION))
            return refuse("there is no image \"" + inSection(image) + "\"");
    return true;
}

bool GermMatch::findPanel()
{
    m_coresLabel = dynamic_cast<Tovan2::Label*>(findChild("CORES", true));
    m_colorSprite = dynamic_cast<Tovan2::Sprite*>(findChild("COLOR", true));
    m_edgeSprite = dynamic_cast<Tovan2::Sprite*>(findChild("EDGE", true));
    m_box = dynamic_cast<Tovan2::Sprite*>(findChild("BOX", true));
    if (!m_coresLabel)
        return refuse("the layout has no label \"CORES\"");
    // FLUID1, FLUID2 and BAR are only checked here; startBubbles finds them again by name. A child
    // of another type fails the cast and is refused like a missing one.
    for (const char* name : {"FLUID1", "FLUID2", "BAR", "COLOR", "EDGE", "BOX"})
        if (!dynamic_cast<Tovan2::Sprite*>(findChild(name, true)))
            return refuse(std::string("the layout has no sprite \"") + name + "\"");
    return true;
}

// ---- the play field ----

void GermMatch::onShown()
{
    MiniGame::onShown();
    // Shown again, the minigame keeps the germs it has; one never configured has no panel to fill.
    if (!isBroken() && !m_built && m_coresLabel && m_colorSprite && m_edgeSprite)
        buildPlayField();
}

void GermMatch::start()
{
    MiniGame::start();
    logBadGerms();
    showTutorialStep(0);
}

void GermMatch::startBubbles()
{
    Tovan2::GameNode* bar = findChild("BAR", true);
    // The sign of turn sets the direction, so the two bubbles go round opposite ways, one full
    // turn in 7 seconds and the other in 8.
    const struct
    {
        const char* name;
        float radius;
        float turn;
        int ms;
    } bubbles[] = {{"FLUID1", 9.0f, kTwoPi, 7000}, {"FLUID2", 11.0f, -kTwoPi, 8000}};
    for (const auto& bubble : bubbles)
    {
        Tovan2::GameNode* node = findChild(bubble.name, true);
        if (!node)
            continue;
        if (m_group)
        {
            auto wave = std::make_shared<Tovan2::ModifierLocationWave>(node->getX(), node->getY(),
                                                                       bubble.radius, bubble.radius, 0.0f,
                                                                       bubble.turn, bubble.ms, bubble.ms);
            wave->setClient(node);
            m_group->add(wave);
        }
        // The bar is drawn over its bubbles.
        if (bar && bar->getParent() == node->getParent() && bar != node)
            Tovan2::GameTree::insertBefore(node, bar);
    }
}

void GermMatch::buildPlayField()
{
    // onShown tests this flag; a second build would draw a new target and add another set of
    // decoys to m_goodGerms.
    m_built = true;
    // The group has to be made before startBubbles and startIdleMotion run, as they add no motion
    // when it is null.
    m_group = minigame::newGroup("");
    startBubbles();

    Tovan2::Rand& random = *Tovan2::getRandom();
    m_target = GermMatchLayout::drawTarget(random);
    m_coresLabel->setText(Tovan2::UTF8String(std::to_string(m_target.cores)));
    m_colorSprite->setFrame(m_target.color);
    m_edgeSprite->setFrame(m_target.edge);

    // createGerm asks for a place inside m_field, so the field must be ready before the first
    // germ.
    m_field = GermMatchLayout::makeField(placedBounds(m_back.get()), placedBounds(m_box.get()));

    const std::vector<int> variants = GermMatchLayout::drawBadVariants(random, getLevel() + 1);
    // The level counts from 0 and the loop includes it: level 0 makes one bad germ and level 2
    // makes three, each equal to the target apart from its variant.
    for (int i = 0; i <= getLevel(); ++i)
    {
        GermLook look = m_target;
        look.variant = variants[static_cast<size_t>(i)];
        Tovan2::SmartPtr<SpriteExt> germ = createGerm(look);
        germ->setName("Bad germ " + std::to_string(i));
        m_badGerms[static_cast<size_t>(i)] = germ;
        // The location is noted before the idle motion begins, because afterwards getLocation
        // gives a moving point and not the centre of the drift.
        m_driftCentres[static_cast<size_t>(i)] = germ->getLocation();
        startIdleMotion(germ.get());
        placeGerm(germ.get());
    }

    // Each decoy's looks are drawn just before it is made and placed.
    const bool tutorialSet = m_tutorialMode && getLevel() == 0;
    const int count = tutorialSet ? GermMatchLayout::TUTORIAL_DECOYS
                                  : GermMatchLayout::drawDecoyCount(random, m_minExtraGerms, m_maxExtraGerms);
    for (int j = 0; j < count; ++j)
    {
        const GermLook look = tutorialSet
                                  ? GermMatchLayout::drawTutorialDecoy(random, m_target, j)
                                  : GermMatchLayout::drawRandomDecoy(random, m_target, m_numMatchingFeatures);
        Tovan2::SmartPtr<SpriteExt> germ = createGerm(look);
        m_goodGerms.pushBack(germ);
        germ->setName("Good germ " + std::to_string(j));
        startIdleMotion(germ.get());
        placeGerm(germ.get());
    }
}

// The germ is not yet in m_badGerms or m_goodGerms, so the search for its place measures only
// against germs made before it. It is not in the tree either; the caller sees to that with
// placeGerm.
Tovan2::SmartPtr<SpriteExt> GermMatch::createGerm(const GermLook& look)
{
    Tovan2::SmartPtr<SpriteExt> germ(
        new SpriteExt(0.0f, 0.0f, minigame::findImage(inSection(bodyImage(look.color)))));
    // Frames are grouped by edge, VARIANTS frames to a group: edge 2 with variant 1 gives frame 2
    // * VARIANTS + 1. The colour picks the picture instead.
    germ->setFrame(look.edge * GermMatchLayout::VARIANTS + look.variant);
    germ->setAnchor(kCentreAnchor);
    // runDeathAnimation reads the colour back from the tag to choose the hit picture.
    germ->setTag(look.color);
    const Tovan2::Point_t<float> place = getAGoodPositionFor(germ.get());
    germ->setLocation(place.x, place.y);

    Tovan2::Rand& random = *Tovan2::getRandom();
    float angle = static_cast<float>(GermMatchLayout::drawCoreAngleDegrees(random)) * kRadiansPerDegree;
    const std::shared_ptr<Tovan2::Image> coreImage = minigame::findImage(inSection(CORE_IMAGE));
    for (int variant : GermMatchLayout::drawCoreVariants(random, look.cores))
    {
        Tovan2::SmartPtr<Tovan2::Sprite> core(new Tovan2::Sprite(0.0f, 0.0f, coreImage));
        core->setFrame(look.color * GermMatchLayout::VARIANTS + variant);
        core->setAnchor(kCentreAnchor);
        germ->addChild(core.get());
        // Cores sit on a ring round the germ's centre, evenly spaced from a random starting angle:
        // three cores are 120 degrees apart, and angle 0 gives (0, CORE_RADIUS).
        core->setLocation(CORE_RADIUS * std::sin(angle), CORE_RADIUS * std::cos(angle));
        callScript("setupCore", core.get());
        angle += kTwoPi / static_cast<float>(look.cores);
    }
    Tovan2::LuaVar& table = germ->getLuaTable();
    // The features go in before setupGerm is called, so the script can read them there. setupCore
    // has already run for the cores by then and cannot count on them.
    if (table.isTable())
    {
        table["colorIdx"] = look.color;
        table["numCores"] = look.cores;
        table["edgeIdx"] = look.edge;
    }
    callScript("setupGerm", germ.get());
    return germ;
}

// The hooks are optional: when the script table has no callable field of that name, nothing
// happens. The method is handed the node's own Lua table.
void GermMatch::callScript(const char* method, Tovan2::GameNode* node)
{
    const Tovan2::LuaVar& table = getLuaTable();
    if (node && table.isTable() && Tovan2::LuaVar(table[method]).isCallable())
    {
        const auto scope = scriptCall(method);
        table.callMethodField(method, node->getLuaTable());
    }
}

// Prepares two circular waves around the germ's present place, so it must already stand where it
// is to drift. Each wave runs from a random angle to that angle plus a full turn and so ends where
// it began.
void GermMatch::startIdleMotion(SpriteExt* germ)
{
    Tovan2::Rand& random = *Tovan2::getRandom();
    const float x = germ->getX();
    const float y = germ->getY();
    const int r1 = random.nextInt(4, 16);
    const int r2 = random.nextInt(4, 16);
    const float a1 = random.nextFloat(0.0f, kTwoPi);
    const float a2 = random.nextFloat(0.0f, kTwoPi);
    const int t1 = random.nextInt(6000, 12000);
    const int t2 = random.nextInt(6000, 12000);
    // The test comes after the draws, so the generator moves on by the same six draws with or
    // without a group.
    if (!m_group)
        return;
    auto first = std::make_shared<Tovan2::ModifierLocationWave>(
        x, y, static_cast<float>(r1), static_cast<float>(r1), a1, a1 + kTwoPi, t1, t1);
    first->setClient(germ);
    m_group->add(first);
    auto second = std::make_shared<Tovan2::ModifierLocationWave>(
        x, y, static_cast<float>(r2), static_cast<float>(r2), a2, a2 + kTwoPi, t2, t2);
    second->setClient(germ);
    first->also(second);
}

void GermMatch::placeGerm(SpriteExt* germ)
{
    if (!m_game)
        return;
    Tovan2::GameTree::prependChild(germ, m_game.get());
    germ->setObsolete(false);
}

void GermMatch::logBadGerms() const
{
    Tovan2::logPrintf("GermMatch: ready at level %d with %d bad germs\n", getLevel() + 1, getLevel() + 1);
    for (int i = 0; i <= getLevel(); ++i)
    {
        if (!getBadGerm(i))
            continue;
        const Tovan2::Point_t<float> at = getDriftCentre(i);
        Tovan2::logPrintf("GermMatch: bad germ %d drifts around %d,%d\n", i,
                          static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
    }
}

// ---- positions ----

std::vector<Tovan2::Point_t<float>> GermMatch::otherGermPoints(const SpriteExt* germ) const
{
    // The points are where the germs stand at this moment, not their drift centres, and empty
    // slots are left out. A null germ excludes nobody.
    std::vector<Tovan2::Point_t<float>> points;
    for (int i = 0; i <= getLevel(); ++i)
        if (SpriteExt* other = getBadGerm(i); other && other != germ)
            points.push_back(other->getLocation());
    for (const Tovan2::SmartPtr<SpriteExt>& other : m_goodGerms)
        if (other.get() != germ)
            points.push_back(other->getLocation());
    return points;
}

Tovan2::Point_t<float> GermMatch::getAGoodPositionFor(const SpriteExt* germ)
{
    bool found = false;
    const Tovan2::Point_t<float> place =
        GermMatchLayout::goodPositionFor(*Tovan2::getRandom(), m_field, otherGermPoints(germ), &found);
    // The place is used even when no free one was found, so the germ still gets a position; the
    // flag keeps a crowded dish to one log line.
    if (!found && !m_crowdedLogged)
    {
        m_crowdedLogged = true;
        Tovan2::logPrintf("GermMatch: the dish leaves no free place for a germ; it stands where the last "
                          "draw put it\n");
    }
    return place;
}

Tovan2::Point_t<float> GermMatch::getAGoodPositionOnTheBorder()
{
    return GermMatchLayout::positionOnTheBorder(*Tovan2::getRandom(), m_field);
}

float GermMatch::getMinDistanceToOthers(const SpriteExt* germ, const Tovan2::Point_t<float>& p) const
{
    return GermMatchLayout::minDistanceToOthers(otherGermPoints(germ), p);
}

// ---- clicks ----

bool GermMatch::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    if (data)
        clickAt(data->position.x, data->position.y);
    return false;
}

void GermMatch::clickAt(float x, float y)
{
    if (!m_active)
        return;
    // Bad germs go first: when one lies under the click, decoys overlapping it are not looked at
    // and cost nothing.
    int nearest = -1;
    float best = 9999999.0f;
    for (int i = 0; i <= getLevel(); ++i)
    {
        SpriteExt* germ = getBadGerm(i);
        if (!germ || !germ->isInside(x, y))
            continue;
        const Tovan2::Point_t<float> origin = germ->getScreenPoint();
        // Squared distance is enough for comparing: offsets (3, 4) give 25 and beat (6, 0) with
        // 36. On a tie the lower index stays, since the test is strict.
        const float d = (origin.x - x) * (origin.x - x) + (origin.y - y) * (origin.y - y);
        if (d < best)
        {
            best = d;
            nearest = i;
        }
    }
    if (nearest >= 0)
    {
        killGerm(nearest);
        return;
    }
    bool hit = false;
    for (const Tovan2::SmartPtr<SpriteExt>& germ : m_goodGerms)
    {
        if (!germ->isInside(x, y))
            continue;
        // The loop goes on after a hit, so every decoy under the click is shaken, but the wrong
        // action is shown and the penalty added only once.
        hit = true;
        agitate(germ.get());
    }
    if (!hit)
        return;
    showWrongAction(Tovan2::Point_t<float>(x, y), true);
    // A mistake in the tutorial is shown but costs no time.
    if (!m_tutorialMode)
        addPenaltyTime(m_penaltyStep);
}

// The index must name a slot that holds a germ, as it is used without a check. Moving the pointer
// out of the slot takes the germ out of later clicks and position searches, while the local
// pointer keeps it alive until the method ends.
void GermMatch::killGerm(int index)
{
    Tovan2::SmartPtr<SpriteExt> germ = std::move(m_badGerms[static_cast<size_t>(index)]);
    ++m_killed;
    Tovan2::logPrintf("GermMatch: bad germ %d killed, %d of %d\n", index, m_killed, getLevel() + 1);
    germ->setOnTick(Tovan2::LuaVar());
    Tovan2::setLuaOnTick(germ->getLuaTable(), Tovan2::LuaVar());

    if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("Germ twitch"))
    {
        std::shared_ptr<Tovan2::Modifier> last;
        float from = germ->getScaleX();
        // Each step starts at the scale the one before ended on and is chained through atEnd, so
        // the five run in turn: 4 * 120 + 60 = 540 ms before runDeathAnimation.
        const std::pair<float, int> steps[] = {
            {1.2f, 120}, {0.9f, 120}, {1.2f, 120}, {0.9f, 120}, {1.0f, 60}};
        for (const auto& [to, ms] : steps)
        {
            std::shared_ptr<Tovan2::Modifier> scale = Tovan2::makeScaleModifier(germ.get(), from, to, ms, 0);
            if (last)
                last->atEnd(scale);
            else
                group->add(scale);
            last = scale;
            from = to;
        }
        // The germ may be gone when the twitch ends, so the callback holds a weak reference and
        // does nothing if lock gives null.
        Tovan2::WeakRef<Tovan2::GameNode> weakGerm(germ.get());
        last->atEnd(minigame::callOn(this,
                                     [weakGerm](MiniGame& game)
                                     {
                                         Tovan2::SmartPtr<Tovan2::GameNode> alive = weakGerm.lock();
                                         if (auto* dying = dynamic_cast<SpriteExt*>(alive.get()))
                                             static_cast<GermMatch&>(game).runDeathAnimation(dying);
                                     }));
    }
    if (getLevel() >= m_rewards)
        showTutorialStep(6);
    addReward(germ->getScreenPoint());
}

void GermMatch::runDeathAnimation(SpriteExt* germ)
{
    germ->setImage(minigame::findImage(inSection(hitImage(germ->getTag()))));
    const int frames = germ->getImage() ? std::max(1, germ->getImage()->getFrameCount()) : 1;
    const int ms = DEATH_FRAME_MS * frames;
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("Germ dead");
    if (!group)
    {
        // The end of the rotation is what removes the germ; with no group there is no rotation, so
        // it is marked obsolete at once.
        germ->setObsolete(true);
        return;
    }
    const float turn = GermMatchLayout::drawn(*Tovan2::getRandom(), 2) != 0 ? -1.5f : 1.5f;
    auto rotation = std::make_shared<Tovan2::ModifierRotation>(Tovan2::linearEasing(), turn, ms, true);
    rotation->setClient(germ);
    group->add(rotation);
    germ->setFrame(0);
    auto frameRun = std::make_shared<Tovan2::ModifierFrame>(DEATH_FRAME_MS, 1, 0, false);
    frameRun->setClient(germ);
    group->add(frameRun);
    // The rotation lasts as long as all the frames together, so the germ is removed only after the
    // last frame has had its time.
    rotation->atEnd(Tovan2::makeObsoleteModifier(germ));
    // The cores shrink away in half of ms, leaving the rest of the run to the hit picture alone:
    // with 10 frames they are gone after the fifth.
    for (Tovan2::GameNode* child = germ->firstChild(); child; child = child->getSibling())
        if (auto* core = dynamic_cast<Tovan2::Sprite*>(child))
            group->add(Tovan2::makeScaleModifier(core, core->getScaleX(), 0.0f, ms / 2, 0));
}

void GermMatch::agitate(SpriteExt* germ)
{
    if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("Germ agitate"))
    {
        auto toRed = std::make_shared<Tovan2::ModifierColor>(300, Tovan2::Color::RED, false);
        toRed->setClient(germ);
        group->add(toRed);
        auto toWhite = std::make_shared<Tovan2::ModifierColor>(300, Tovan2::Color::WHITE, false);
        toWhite->setClient(germ);
        // White follows red through atEnd, so the tint takes 600 ms in all; added to the group
        // together, the two would both be setting the germ's colour at once.
        toRed->atEnd(toWhite);
    }
    popNode(germ, 0, false, false, false);
}
