/*
 * Lays out bald spots and loose hairs over a patient's head and turns clicks into planted hairs
 * and rewards. The settings are read once; the first show then checks the patient's pictures and
 * mask, which fixes the hair size the tray slots are made for, before spots, their hairs and
 * finally decoys are placed. One click moves a hair from m_hairs to m_heldHair, a later one moves
 * it on to a spot's plantedHairs and removes an entry from freePoints. Spots, points and hairs
 * share the coordinates of m_game, so screen positions of the pointer are converted before they
 * are compared.
 */
#include "game/minigames/placehair/PlaceHair.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/geometry/AnchorPoint.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/render/masks/Mask.h"
#include "engine/render/masks/MaskData.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/placehair/BaldSpot.h"
#include "game/minigames/placehair/PlaceHairLayout.h"
#include "game/world/effects/NodeEffects.h"
#include "game/world/sprite/SpriteExt.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{

constexpr int kCentreAnchor = 4;

// Joins a picture's name and the game's section with a colon, so "A" becomes "A:minigames".
std::string inSection(const std::string& name)
{
    return name + ":" + PlaceHair::IMAGE_SECTION;
}

// For colour "RED" and gender "F" this gives "PLACEHAIR_HAIR_RED_F:minigames"; checkPatient and
// createHair both build the name here, so the picture that was checked is the one that is used.
std::string hairImage(const std::string& color, const std::string& gender)
{
    return inSection("PLACEHAIR_HAIR_" + color + "_" + gender);
}

// The size of the sprite's picture; (0, 0) without one.
Tovan2::Point_t<float> pictureSize(const Tovan2::Sprite& sprite)
{
    if (const std::shared_ptr<Tovan2::Quad>& quad = sprite.getQuad())
        return {quad->getBounds().width, quad->getBounds().height};
    return {};
}

// A spot's number as the script gave it: a whole number without its fraction.
std::string spotNumber(const Tovan2::LuaVar& num)
{
    if (num.isNumber())
    {
        // A script number such as 3.0 must give "3", since the text becomes part of a picture's
        // name. The finite test and the limit keep the cast within long long; 2.5 or a huge value
        // falls through to the script's own text.
        const double value = num.toNumber();
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9)
            return std::to_string(static_cast<long long>(value));
    }
    return num.toString();
}

// Farther from a spot picture's corner than any picture reaches.
constexpr float kFarthestDot = 100000.0f;

int rounded(float value)
{
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int>(std::lround(value));
}

} // namespace

PlaceHair::PlaceHair()
{
    setLuaClass(LUA_CLASS);
}

// Defined here, where BaldSpot and SpriteExt are complete types; the header only declares them.
PlaceHair::~PlaceHair() = default;

// The index counts the hairs still loose, so it shifts when an earlier hair is picked up; out of
// range gives null.
SpriteExt* PlaceHair::getHair(int i) const
{
    return i >= 0 && i < m_hairs.size() ? m_hairs[i].get() : nullptr;
}

SpriteExt* PlaceHair::getDecoy(int i) const
{
    return i >= 0 && i < m_decoys.size() ? m_decoys[i].get() : nullptr;
}

BaldSpot* PlaceHair::getSpot(int i) const
{
    return i >= 0 && i < m_spots.size() ? m_spots[i].get() : nullptr;
}

// ---- configuration ----

bool PlaceHair::init(const Tovan2::LuaVar& description)
{
    // The base goes first; the first failing step ends the configuration, so nothing after it is
    // read or checked.
    if (!MiniGame::init(description))
        return false;
    if (!readNumberIn(description, "placeRadius", 0.0, PlaceHairLayout::NO_DISTANCE, m_placeRadius) ||
        !readWholeIn(description, "minExtraHairs", 0, PlaceHairLayout::MAX_EXTRA_HAIRS, m_minExtraHairs) ||
        !readWholeIn(description, "maxExtraHairs", 0, PlaceHairLayout::MAX_EXTRA_HAIRS, m_maxExtraHairs))
        return false;
    // The reads above test each value on its own; these checks judge the radius again and the two
    // hair counts as a pair.
    std::string problem = PlaceHairLayout::checkPlaceRadius(m_placeRadius);
    if (!problem.empty())
        return refuse(problem);
    problem = PlaceHairLayout::checkExtraHairs(m_minExtraHairs, m_maxExtraHairs);
    if (!problem.empty())
        return refuse(problem);
    if (!Tovan2::LuaVar(getLuaTable()["chooseSpot"]).isCallable())
        return refuse("the script has no method \"chooseSpot\"");
    // The cast gives null for a child of that name that is no sprite, so it is refused just like a
    // missing one.
    m_head = dynamic_cast<Tovan2::Sprite*>(findChild(HEAD_CHILD, true));
    if (!m_head)
        return refuse(std::string("the layout has no sprite \"") + HEAD_CHILD + "\"");
    return true;
}

// Besides looking for problems this fills m_gender, m_hairColor, m_headKey, m_mask and m_hairSize,
// which the building of the field relies on, so it has to succeed before buildPlayField runs.
std::string PlaceHair::checkPatient()
{
    const CharacterProfile profile = patientProfile();
    m_gender = profile.gender;
    m_hairColor = profile.hairColor;
    // Colour "RED" and gender "F" give "_RED_F"; the head picture and the bald spot pictures both
    // end in this key.
    m_headKey = "_" + m_hairColor + "_" + m_gender;

    if (!minigame::findImage("PLACEHAIR_HEAD" + m_headKey))
        return "there is no head picture \"PLACEHAIR_HEAD" + m_headKey + "\"";
    const std::string maskName = "PLACEHAIR_HEAD_MASK_" + m_gender;
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    // The game's own section first: another section may hold a picture of the same name.
    m_mask = resources ? resources->getContentAs<Tovan2::Mask>(maskName, IMAGE_SECTION) : nullptr;
    if (!m_mask && resources)
        m_mask = resources->getContentAs<Tovan2::Mask>(maskName);
    if (!m_mask)
        return "there is no head mask \"" + maskName + "\"";
    // Only a bit mask answers which pixels belong to the head; any other kind would miss everywhere.
    const Tovan2::MaskData* data = m_mask->getData();
    if (m_mask->getKind() != Tovan2::Mask::KIND_BITS || !data || data->getBitsPerValue() != 1)
        return "the head mask \"" + maskName + "\" is no bit mask";
    // placeSpots draws its pixels below these two sizes, so an empty mask would leave it nothing
    // to draw from.
    if (data->getWidth() <= 0 || m_mask->getFrameHeight() <= 0)
        return "the head mask \"" + maskName + "\" is empty";

    const Tovan2::LuaVar descs = getLuaTable()["hairDescs"];
    std::vector<std::string> colors = {m_hairColor};
    // The decoy colours need pictures and anchors only when a decoy can appear; with both limits
    // at 0 a missing decoy picture does not stop the game.
    if (std::max(m_minExtraHairs, m_maxExtraHairs) > 0)
        for (const std::string& color : PlaceHairLayout::decoyColors(m_hairColor))
            colors.push_back(color);
    for (const std::string& color : colors)
    {
        const std::shared_ptr<Tovan2::Image> image = minigame::findImage(hairImage(color, m_gender));
        if (!image)
            return "there is no loose hair \"" + hairImage(color, m_gender) + "\"";
        // The probe is never put into the tree; it only measures the picture the same way the real
        // hair will be measured.
        const Tovan2::Sprite probe(0.0f, 0.0f, image);
        const Tovan2::Point_t<float> size = pictureSize(probe);
        if (!PlaceHairLayout::fitsTray(size.x, size.y))
            return "the loose hair \"" + hairImage(color, m_gender) + "\" does not fit the tray";
        // The maximum is taken for each axis on its own: pictures of 40 by 60 and 50 by 30 give
        // slots for 50 by 60, so either one fits.
        m_hairSize = {std::max(m_hairSize.x, size.x), std::max(m_hairSize.y, size.y)};
        const Tovan2::LuaVar anchor =
            descs.isTable()
                ? Tovan2::LuaVar(descs[m_gender]).isTable()
                      ? Tovan2::LuaVar(Tovan2::LuaVar(Tovan2::LuaVar(descs[m_gender])[color])["anchor"])
                      : Tovan2::LuaVar()
                : Tovan2::LuaVar();
        // createHair reads the same entry without testing it, so a missing anchor has to be caught
        // here.
        if (!anchor.isTable())
            return "\"hairDescs\" gives no anchor for the " + color + " hair of " + m_gender + " patients";
    }
    return {};
}

// ---- the play field ----

void PlaceHair::onShown()
{
    // A patient the game cannot be played for closes it as failed, as a bad description does.
    if (!isBroken() && !m_built)
    {
        // This comes before the base's show so that a refusal is already known when the base runs;
        // the second test below then keeps the field from being built.
        const std::string problem = checkPatient();
        if (!problem.empty())
            refuse(problem);
    }
    MiniGame::onShown();
    if (!isBroken() && !m_built)
        buildPlayField();
}

void PlaceHair::beginTutorial()
{
    MiniGame::beginTutorial();
    // Ending the tutorial right after the base has begun it leaves the first play without pages.
    endTutorial();
    // The clock runs as in any play, so its bar runs too; play begins with the base's start.
    m_timeBarFrozen = false;
    m_active = false;
}

void PlaceHair::start()
{
    MiniGame::start();
    logField();
}

// The head's location is where its anchor lies, so taking the anchor off gives the corner. That
// corner is in the parent's coordinates; when the parent is not m_game it goes through the screen
// into those of m_game.
Tovan2::Point_t<float> PlaceHair::headCorner() const
{
    const Tovan2::AnchorPoint& anchor = m_head->getAnchor();
    Tovan2::Point_t<float> corner(m_head->getX() - anchor.x, m_head->getY() - anchor.y);
    Tovan2::GameNode* parent = m_head->getParent();
    if (parent && parent != m_game.get() && m_game)
    {
        const Tovan2::Point_t<float> screen = parent->GameNode::localToGlobal(corner.x, corner.y);
        corner = m_game->GameNode::globalToLocal(screen.x, screen.y);
    }
    return corner;
}

void PlaceHair::buildPlayField()
{
    // Set before the early return, so the field is built at most once, however often the game is
    // shown.
    m_built = true;
    if (!m_game || !m_head)
        return;
    m_head->setImage(minigame::findImage("PLACEHAIR_HEAD" + m_headKey));
    // The slots must exist before any spot is tried, because a spot is accepted only if the tray
    // still has room for its hairs. Decoys come last and get what is left, so they can never take
    // a slot that a planting point needs.
    m_traySlots = PlaceHairLayout::traySlots(*Tovan2::getRandom(), m_hairSize.x, m_hairSize.y);
    placeSpots(headCorner());
    addDecoys();
}

// Draws random mask pixels until the goal is met or too many draws in a row have failed. Running
// out is no failure: play goes on with the spots that were placed, and m_pointCount covers only
// their points.
void PlaceHair::placeSpots(const Tovan2::Point_t<float>& corner)
{
    const int width = m_mask->getData()->getWidth();
    const int frameHeight = m_mask->getFrameHeight();
    Tovan2::Rand& random = *Tovan2::getRandom();
    // Levels count from 0, so level 0 asks for one spot and level 2 for three.
    const int goal = getLevel() + 1;
    int attempts = PlaceHairLayout::SPOT_ATTEMPTS;
    while (m_spots.size() < goal)
    {
        const int y = PlaceHairLayout::drawBelow(random, frameHeight);
        const int x = PlaceHairLayout::drawBelow(random, width);
        // A mask pixel is one unit of the field, and the corner loses its fraction: pixel (12, 30)
        // with the corner at (100.7, 50.0) gives the candidate (112, 80). The mask is asked first,
        // so the script is not called for pixels off the head.
        if (m_mask->getPixel(x, y) &&
            tryToPlaceSpot({x + static_cast<int>(corner.x), y + static_cast<int>(corner.y)}))
        {
            attempts = PlaceHairLayout::SPOT_ATTEMPTS;
            if (m_spots.size() >= goal)
                break;
        }
        // Every draw costs an attempt, also one that misses the head, while a placed spot refills
        // the budget. This bounds the loop when the head has no room left.
        if (--attempts <= 0)
        {
            Tovan2::logPrintf("PlaceHair: only %d of %d bald spots found room on the head\n", m_spots.size(),
                              goal);
            break;
        }
    }
}

// Nothing is kept until the room and collision tests have passed, so a failed try leaves no
// rectangle, spot or hair behind. The script is asked anew on every try, so "chooseSpot" may be
// called many more times than there are spots.
bool PlaceHair::tryToPlaceSpot(const Tovan2::Point_t<int>& centre)
{
    Tovan2::LuaVar self = getLuaTable();
    const Tovan2::LuaVar choose = self["chooseSpot"];
    const Tovan2::LuaVar choice = askScript("chooseSpot", choose, self, m_gender);
    const std::shared_ptr<Tovan2::Image> image =
        choice.isTable()
            ? minigame::findImage(inSection("PLACEHAIR_BALD" + spotNumber(choice["num"]) + m_headKey))
            : nullptr;
    if (!image)
    {
        // Logged once: the attempts go on and may all fail the same way.
        if (!m_spotLogged)
            Tovan2::logFault("PlaceHair: \"chooseSpot\" names no bald spot picture (%s)\n",
                             choice.isTable() ? spotNumber(choice["num"]).c_str() : choice.typeName());
        m_spotLogged = true;
        return false;
    }
    // Each of the spot's points needs a loose hair of its own in the tray.
    const Tovan2::LuaVar dots = choice["dots"];
    const int count = dots.isTable() ? dots.length() : 0;
    // A spot that needs 6 hairs while 5 slots are free fails here. This also guarantees that
    // createHair finds a slot for each point in the loop below.
    if (std::min(count, PlaceHairLayout::MAX_DOTS) > freeSlots())
        return false;
    Tovan2::SmartPtr<BaldSpot> spot(
        new BaldSpot(static_cast<float>(centre.x), static_cast<float>(centre.y), image));
    const Tovan2::Point_t<float> size = pictureSize(*spot);
    const Tovan2::Rectangle_t<int> rect(centre.x, centre.y, static_cast<int>(size.x),
                                        static_cast<int>(size.y));
    for (const Tovan2::Rectangle_t<int>& earlier : m_spotRects)
        if (PlaceHairLayout::collides(rect, earlier))
            return false;
    // From here on the spot is accepted; its rectangle is remembered so that later candidates are
    // tested against it.
    m_spotRects.pushBack(rect);
    spot->setAnchor(kCentreAnchor);
    Tovan2::GameTree::appendChild(spot.get(), m_game.get());
    m_spots.pushBack(spot);

    // Read only after the centre anchor is set, since the points below are offset by it.
    const int ax = static_cast<int>(spot->getAnchor().x);
    const int ay = static_cast<int>(spot->getAnchor().y);
    if (count > PlaceHairLayout::MAX_DOTS)
        Tovan2::logFault("PlaceHair: a bald spot keeps the first %d of its %d points\n",
                         PlaceHairLayout::MAX_DOTS, count);
    // Script tables count from 1, hence the loop's bounds.
    for (int i = 1; i <= std::min(count, PlaceHairLayout::MAX_DOTS); ++i)
    {
        const Tovan2::LuaVar point = dots[i];
        // Starting from NaN makes an entry that is no table, and so is never read, fail the finite
        // test below instead of passing as (0, 0).
        Tovan2::Point_t<float> place(std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::quiet_NaN());
        if (point.isTable())
            point.readPoint(place);
        // A point off every pixel would take a hair that no click can plant.
        if (!std::isfinite(place.x) || !std::isfinite(place.y) || std::fabs(place.x) > kFarthestDot ||
            std::fabs(place.y) > kFarthestDot)
        {
            if (!m_dotLogged)
                Tovan2::logFault(
                    "PlaceHair: point %d of a bald spot is no place in the picture; it is left out\n", i);
            m_dotLogged = true;
            continue;
        }
        const Tovan2::Point_t<int> dot(static_cast<int>(place.x), static_cast<int>(place.y));
        // The script gives a point from the picture's top-left corner. With the centre at (300,
        // 200) and an anchor of (40, 30), the point (10, 12) lands at 10 + 300 - 40 = 270 and 12 +
        // 200 - 30 = 182 in the field.
        spot->freePoints.pushBack(Tovan2::Point_t<float>(static_cast<float>(dot.x + centre.x - ax),
                                                         static_cast<float>(dot.y + centre.y - ay)));
        // Point, hair and count grow together, and a point that was left out adds to none of them,
        // so there is one right hair for every free point when play begins.
        m_hairs.pushBack(createHair(m_hairColor));
        ++m_pointCount;
    }
    return true;
}

Tovan2::SmartPtr<SpriteExt> PlaceHair::createHair(const std::string& color)
{
    Tovan2::SmartPtr<SpriteExt> hair(
        new SpriteExt(0.0f, 0.0f, minigame::findImage(hairImage(color, m_gender))));
    const Tovan2::Point_t<float> size = pictureSize(*hair);
    // Callers take a slot only while one is free; a smaller picture lies in the middle of its slot.
    const Tovan2::Point_t<float> slot = m_traySlots[static_cast<size_t>(m_slotsTaken++)];
    // A picture 40 wide in a slot 60 wide moves 10 to the right; rounding down keeps the hair on
    // whole units.
    hair->setLocation(std::floor(slot.x + (m_hairSize.x - size.x) * 0.5f),
                      std::floor(slot.y + (m_hairSize.y - size.y) * 0.5f));
    Tovan2::AnchorPoint root;
    root.type = Tovan2::AnchorPoint::Absolute;
    Tovan2::Point_t<float> at;
    const Tovan2::LuaVar descs = getLuaTable()["hairDescs"];
    // The script's anchor becomes the hair's root: the spot of the picture that lies under the
    // pointer while the hair is held and that ends up at the planting place.
    Tovan2::LuaVar(Tovan2::LuaVar(Tovan2::LuaVar(descs[m_gender])[color])["anchor"]).readPoint(at);
    root.x = at.x;
    root.y = at.y;
    hair->relocateAnchor(root);
    hair->setName("hair " + color);
    Tovan2::GameTree::appendChild(hair.get(), m_game.get());
    return hair;
}

void PlaceHair::addDecoys()
{
    Tovan2::Rand& random = *Tovan2::getRandom();
    const std::vector<std::string> colors = PlaceHairLayout::decoyColors(m_hairColor);
    const int drawn = PlaceHairLayout::drawDecoyCount(random, m_minExtraHairs, m_maxExtraHairs);
    // If 5 decoys are drawn and 3 slots are free, 3 are made and the shortage is only logged.
    const int count = std::min(drawn, freeSlots());
    if (count < drawn)
        Tovan2::logPrintf("PlaceHair: the tray has room for %d of %d decoys\n", count, drawn);
    for (int k = 0; k < count; ++k)
    {
        // Each decoy draws its colour on its own, so colours may repeat or be absent.
        const std::string& color =
            colors[static_cast<size_t>(PlaceHairLayout::drawBelow(random, static_cast<int>(colors.size())))];
        Tovan2::SmartPtr<SpriteExt> decoy = createHair(color);
        m_decoys.pushBack(decoy);
        // Without a loose hair to lie on, the decoy stays on top where it was made.
        if (m_hairs.size() > 0)
        {
            const int i = PlaceHairLayout::drawBelow(random, m_hairs.size());
            // This changes only the decoy's place among the children of the field; it keeps the
            // location of its own slot.
            Tovan2::GameTree::insertAfter(decoy.get(), m_hairs[i].get());
        }
    }
}

int PlaceHair::freeSlots() const
{
    return static_cast<int>(m_traySlots.size()) - m_slotsTaken;
}

// Location minus anchor is the picture's top-left corner, from which the layout works out the area
// that takes a click.
Tovan2::Rectangle_t<float> PlaceHair::footprintOf(const SpriteExt& hair) const
{
    const Tovan2::Point_t<float> size = pictureSize(hair);
    const Tovan2::AnchorPoint& anchor = hair.getAnchor();
    return PlaceHairLayout::hairFootprint({hair.getX() - anchor.x, hair.getY() - anchor.y}, size.x, size.y);
}

// The point index counts the points still free: once point 1 of three is planted, the former point
// 2 answers to 1.
Tovan2::Point_t<float> PlaceHair::getPointOnScreen(int spot, int point) const
{
    const BaldSpot* found = getSpot(spot);
    if (!found || point < 0 || point >= found->freePoints.size() || !m_game)
        return {};
    const Tovan2::Point_t<float>& q = found->freePoints[point];
    return m_game->GameNode::localToGlobal(q.x, q.y);
}

Tovan2::Point_t<float> PlaceHair::getHairGrip(const SpriteExt* hair) const
{
    if (!hair)
        return {};
    const Tovan2::Point_t<float> size = pictureSize(*hair);
    const Tovan2::AnchorPoint& anchor = hair->getAnchor();
    // The hair's local origin is its anchor, so the middle is half the size less the anchor: a
    // picture of 40 by 60 with the anchor at (20, 58) gives (0, -28).
    return const_cast<SpriteExt*>(hair)->GameNode::localToGlobal(size.x * 0.5f - anchor.x,
                                                                 size.y * 0.5f - anchor.y);
}

void PlaceHair::logField() const
{
    Tovan2::logPrintf("PlaceHair: ready at level %d with %d bald spots, %d points and %d decoys\n",
                      getLevel() + 1, m_spots.size(), m_pointCount, m_decoys.size());
    for (int i = 0; i < m_hairs.size(); ++i)
    {
        const Tovan2::Point_t<float> at = getHairGrip(m_hairs[i].get());
        // Hairs, spots and points are logged counting from 1, while the getters count from 0.
        Tovan2::logPrintf("PlaceHair: right hair %d at %d,%d\n", i + 1, rounded(at.x), rounded(at.y));
    }
    for (int s = 0; s < m_spots.size(); ++s)
        for (int p = 0; p < m_spots[s]->freePoints.size(); ++p)
        {
            const Tovan2::Point_t<float> at = getPointOnScreen(s, p);
            Tovan2::logPrintf("PlaceHair: spot %d point %d at %d,%d\n", s + 1, p + 1, rounded(at.x),
                              rounded(at.y));
        }
}

// ---- input ----

void PlaceHair::tick(int ms)
{
    MiniGame::tick(ms);
    // Done on every tick as well as on mouse moves, so the hair is put back under a resting
    // pointer after whatever the base's step has moved.
    followPointer();
}

void PlaceHair::followPointer()
{
    // Until a first mouse message has arrived there is no position to follow, and the hair stays
    // where it is.
    if (!m_heldHair || !m_pointerKnown || !m_game)
        return;
    const Tovan2::Point_t<float> p = m_game->GameNode::globalToLocal(m_pointer.x, m_pointer.y);
    m_heldHair->setLocation(p.x, p.y);
}

bool PlaceHair::onMouseMove(const Tovan2::MouseMessageData* data)
{
    if (!data)
        return false;
    m_pointer = Tovan2::Point_t<float>(data->position.x, data->position.y);
    m_pointerKnown = true;
    followPointer();
    return false;
}

bool PlaceHair::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    if (data)
    {
        // Stored before the click is handled, so a hair picked up by it follows from this position
        // even if no move came before.
        m_pointer = Tovan2::Point_t<float>(data->position.x, data->position.y);
        m_pointerKnown = true;
        clickAt(data->position.x, data->position.y);
    }
    return false;
}

void PlaceHair::clickAt(float x, float y)
{
    if (!m_active || !m_game)
        return;
    if (!m_heldHair)
    {
        const Tovan2::Point_t<float> p = m_game->GameNode::globalToLocal(x, y);
        // Only hairs of the patient's colour are searched, so a click on a decoy picks up nothing,
        // and a decoy lying over a right hair does not block it. Where footprints overlap, the
        // earliest in the list wins.
        for (int i = 0; i < m_hairs.size(); ++i)
        {
            if (!footprintOf(*m_hairs[i]).contains(p.x, p.y))
                continue;
            // The hand takes its reference before the list drops its own. Appending the hair again
            // then makes it the last child, which puts it on top of the others, and the return
            // keeps the same click from planting it.
            m_heldHair = m_hairs[i];
            m_hairs.erase(&m_hairs[i], &m_hairs[i] + 1);
            Tovan2::GameTree::appendChild(m_heldHair.get(), m_game.get());
            popNode(m_heldHair.get(), 0, false, false, false);
            return;
        }
        return;
    }
    const Tovan2::Point_t<float> p = m_game->GameNode::globalToLocal(x, y);
    std::vector<std::vector<Tovan2::Point_t<float>>> free;
    // Full spots go in as empty lists, so that the index found below is also the index into
    // m_spots.
    for (const Tovan2::SmartPtr<BaldSpot>& spot : m_spots)
        free.emplace_back(spot->freePoints.begin(), spot->freePoints.end());
    const NearestPoint nearest = PlaceHairLayout::nearestFreePoint(free, p, m_placeRadius);
    if (nearest.spot < 0)
        return;
    // The root stays under the pointer, within the radius of its point.
    m_heldHair->setLocation(p.x, p.y);
    plantHeldHair(nearest.spot, nearest.point);
}

void PlaceHair::plantHeldHair(int spotIndex, int pointIndex)
{
    BaldSpot& spot = *m_spots[spotIndex];
    // Copied by value, because the erase below changes the list it comes from.
    const Tovan2::Point_t<float> taken = spot.freePoints[pointIndex];
    // The hair passes from the hand to the spot, which ends the following and lets the next click
    // pick up another. It remains a child of the field.
    Tovan2::SmartPtr<SpriteExt> hair = std::move(m_heldHair);
    spot.plantedHairs.pushBack(hair);
    const std::shared_ptr<Tovan2::ModifierGroup> pop = popNode(hair.get(), 0, false, false, false);
    for (int i = 0; i < spot.freePoints.size(); ++i)
        if (spot.freePoints[i] == taken)
        {
            spot.freePoints.erase(&spot.freePoints[i], &spot.freePoints[i] + 1);
            break;
        }
    ++m_plantedCount;
    Tovan2::logPrintf("PlaceHair: planted %d of %d\n", m_plantedCount, m_pointCount);
    if (spot.freePoints.size() == 0)
        completeSpot(spot, pop);
}

void PlaceHair::completeSpot(BaldSpot& spot, const std::shared_ptr<Tovan2::ModifierGroup>& pop)
{
    // Taken now, so the reward appears where the spot stood when its last hair was planted.
    const Tovan2::Point_t<float> at = spot.getScreenPoint();
    if (!pop)
    {
        // No scene to animate in: the spot pays at once.
        addReward(at);
        return;
    }
    // The last hair's pop leads the whole ending: when it is over, the hairs and the spot start to
    // fade together over FADE_MS.
    for (const Tovan2::SmartPtr<SpriteExt>& hair : spot.plantedHairs)
        pop->atEnd(minigame::fade(hair.get(), 0.0f, FADE_MS));
    std::shared_ptr<Tovan2::Modifier> fade = pop->atEnd(minigame::fade(&spot, 0.0f, FADE_MS));
    // The reward hangs on the spot's fade alone, so it is paid once and not once for each hair.
    fade->add(rewardAtEnd(at));
}
