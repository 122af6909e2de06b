/*
 * Runs a search for hidden spots on a patient's body, seen through a magnifying lens that follows
 * the pointer. The configuration and all body pictures are checked at init, the spots are placed
 * at the first showing, and the lens is made with the heading. From then on each tick decides
 * whether the lens or the ordinary cursor shows, while a click either finds spots near it or adds
 * penalty time. The spots and their found flags share one index, and slots beyond the level's
 * number stay empty.
 */
#include "game/minigames/sorespot/SoreSpot.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/geometry/AnchorPoint.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/render/masks/Mask.h"
#include "engine/render/masks/MaskData.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "game/minigames/DescriptionNumbers.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/sorespot/Magnify.h"
#include "game/minigames/sorespot/SoreSpotLayout.h"
#include "game/world/context/WindowQueries.h"
#include "game/world/sound/WorldSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr int kEaseIn = 1;
constexpr int kEaseOut = 3;
constexpr float kRevealAlpha = 0.2f;
constexpr int kRevealBlinkMs = 200;
constexpr int kRevealBlinks = 3;
// The check mark's spin: x scale targets and times after it has opened.
constexpr struct
{
    // A scale of -1 shows the mark mirrored, so going from 1 to -1 and back looks like a turn
    // about its upright axis. The last target must be 1 to leave the mark the right way round.
    float scale;
    int ms;
} kSpin[] = {{-1.0f, 50}, {1.0f, 60}, {-1.0f, 70}, {1.0f, 40}};
constexpr int kCheckOpenMs = 20;

std::shared_ptr<Tovan2::Mask> findMask(const std::string& id)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    // Splits the id into section and name for the lookup. Without a colon, npos + 1 wraps to 0 and
    // the whole id serves as both parts.
    const size_t colon = id.find(':');
    if (!resources || !resources->hasResource(id.substr(0, colon), id.substr(colon + 1)))
        return nullptr;
    return resources->getContentAs<Tovan2::Mask>(id);
}

// Where the node's location lies on the screen.
Tovan2::Point_t<float> screenPointOf(Tovan2::GameNode* node)
{
    if (!node)
        return {};
    // A node's location is given in its parent's space, so the parent does the conversion; a node
    // without a parent is taken to be in screen space already.
    Tovan2::GameNode* parent = node->getParent();
    return parent ? parent->GameNode::localToGlobal(node->getX(), node->getY())
                  : Tovan2::Point_t<float>(node->getX(), node->getY());
}

float distance(const Tovan2::Point_t<float>& a, const Tovan2::Point_t<float>& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

SoreSpot::SoreSpot() : m_cursorRequest(false, HIDDEN_CURSOR, this)
{
    setLuaClass(LUA_CLASS);
}

SoreSpot::~SoreSpot()
{
    releaseCursor();
    removeArrow(false);
    // The lens holds a plain pointer to the game and may outlive it if something else still refers
    // to it. Once forgotten, it draws only its own picture.
    if (m_lens)
        m_lens->forgetGame();
}

// ---- the bodies ----

int SoreSpot::bodyFor(const CharacterProfile& profile)
{
    // The order of the tests matters: skin colour decides before gender, and gender before age. A
    // girl of 10 therefore gets BODY_LADY unless the first test applies, and the limit of 18 only
    // divides the remaining patients.
    if (profile.skinColor == "dark")
        return BODY_DARK;
    if (profile.gender == "female")
        return BODY_LADY;
    return profile.age >= 18 ? BODY_MALE : BODY_BOY;
}

std::string SoreSpot::bodyImage(int body)
{
    static const char* const names[BODY_COUNT] = {"DARK", "LADY", "MALE", "BOY"};
    // The names are indexed by body number, so their order must match the BODY_ constants. A
    // number out of range falls back to the boy.
    return std::string("SORESPOT_BODY_") + names[body >= 0 && body < BODY_COUNT ? body : BODY_BOY] +
           IMAGE_SECTION;
}

std::string SoreSpot::bodyMask(int body)
{
    std::string image = bodyImage(body);
    // Puts the suffix at the end of the section name, just before the colon. IMAGE_SECTION must
    // contain that colon, since inserting at npos would throw.
    return image.insert(image.find(':'), "_HIT");
}

// ---- configuration ----

bool SoreSpot::init(const Tovan2::LuaVar& description)
{
    if (!MiniGame::init(description))
        return false;
    // The checks stop at the first failure, so only one problem is refused.
    return readNumbers(description) && checkAnchors(description) && checkPictures();
}

bool SoreSpot::readNumbers(const Tovan2::LuaVar& description)
{
    // Optional: when it is missing, m_missPenalty keeps the value it had.
    const Tovan2::LuaVar penalty = description["penaltyTime"];
    if (!penalty.isNil())
    {
        const std::string problem =
            minigame::checkExactWhole(minigame::quoted("penaltyTime"), penalty, 0.0, MAX_DURATION_MS);
        if (!problem.empty())
            return refuse(problem);
        m_missPenalty = static_cast<int>(penalty.toNumber());
    }
    // A factor of 0 would show nothing in the glass and make every click a find.
    return readNumberIn(description, "magnifyFactor", 0.1, MAX_MAGNIFY_FACTOR, m_magnifyFactor) &&
           readNumberIn(description, "magnifyRadius", 0.0, MAX_MAGNIFY_RADIUS, m_magnifyRadius);
}

bool SoreSpot::checkAnchors(const Tovan2::LuaVar& description)
{
    const Tovan2::LuaVar anchors = description["anchors"];
    if (!anchors.isTable())
        return refuse("\"anchors\" is " + minigame::describeValue(anchors) + ", not a list of points");
    for (int t = 0; t < SoreSpotLayout::SPOT_TYPES; ++t)
    {
        const Tovan2::LuaVar entry = anchors.isTable() ? Tovan2::LuaVar(anchors[t + 1]) : Tovan2::LuaVar();
        // Starts as NaN so that an entry which is no table fails the finite test below, rather
        // than passing as the point 0,0.
        Tovan2::Point_t<float> point(NAN, NAN);
        if (entry.isTable())
            entry.readPoint(point);
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return refuse("\"anchors\"[" + std::to_string(t + 1) + "] is " + minigame::describeValue(entry) +
                          ", not a point for spot picture " + std::to_string(t + 1));
    }
    return true;
}

bool SoreSpot::checkPictures()
{
    for (int t = 1; t <= SoreSpotLayout::SPOT_TYPES; ++t)
        if (!minigame::findImage(SPOT_PREFIX + std::to_string(t) + IMAGE_SECTION))
            return refuse("there is no image \"" + (SPOT_PREFIX + std::to_string(t) + IMAGE_SECTION) + "\"");
    for (const char* image : {LENS_IMAGE, CHECKMARK_IMAGE})
        if (!minigame::findImage(image))
            return refuse(std::string("there is no image \"") + image + "\"");
    // Every body is checked now: the patient, and so the body, is known only when the game shows.
    for (int body = 0; body < BODY_COUNT; ++body)
    {
        // The patient's body is chosen later by bodyFor, so a fault in any one of these pictures
        // refuses the game for all patients.
        const std::string imageName = bodyImage(body);
        const std::string maskName = bodyMask(body);
        const Tovan2::Sprite picture(0.0f, 0.0f, minigame::findImage(imageName));
        if (!picture.getImage())
            return refuse("there is no body picture \"" + imageName + "\"");
        const int width = static_cast<int>(picture.getWidth());
        const int height = static_cast<int>(picture.getHeight());
        if (width <= 0 || height <= 0 || width > MAX_BODY_SIZE || height > MAX_BODY_SIZE)
            return refuse("the body picture \"" + imageName + "\" is not of 1 … " +
                          std::to_string(MAX_BODY_SIZE) + " pixels each way");
        const std::shared_ptr<Tovan2::Mask> mask = findMask(maskName);
        const Tovan2::MaskData* data = mask ? mask->getData() : nullptr;
        if (!data || mask->getKind() != Tovan2::Mask::KIND_BITS || data->getBitsPerValue() != 1)
            return refuse("there is no bit mask \"" + maskName + "\"");
        // buildSpots hands placeSpot the picture's size together with a test that reads the mask
        // at the same coordinates, so the two must match pixel for pixel.
        if (data->getWidth() != width || mask->getFrameHeight() != height)
            return refuse("the mask \"" + maskName + "\" (" + std::to_string(data->getWidth()) + " x " +
                          std::to_string(mask->getFrameHeight()) + ") does not fit its body (" +
                          std::to_string(width) + " x " + std::to_string(height) + ")");
        // Counts the pixels set in the mask, but only up to MAX_SPOTS; both loops then stop, so a
        // body with plenty of room costs a short scan.
        int room = 0;
        for (int y = 0; y < height && room < MAX_SPOTS; ++y)
            for (int x = 0; x < width && room < MAX_SPOTS; ++x)
                room += mask->getPixel(x, y) ? 1 : 0;
        if (room < MAX_SPOTS)
            return refuse("the mask \"" + maskName + "\" leaves no room for " + std::to_string(MAX_SPOTS) +
                          " spots");
    }
    return true;
}

// ---- the body and the spots ----

void SoreSpot::onShown()
{
    MiniGame::onShown();
    // Shown again, the game keeps its spots.
    if (!isBroken() && !m_built && m_back)
        buildSpots();
}

Tovan2::Point_t<float> SoreSpot::anchorOf(int type)
{
    // Type 0 is entry 1 of the Lua list. If the table or the entry is missing, the default point
    // is returned instead of an error.
    Tovan2::Point_t<float> point;
    const Tovan2::LuaVar& table = getLuaTable();
    const Tovan2::LuaVar anchors = table.isTable() ? Tovan2::LuaVar(table["anchors"]) : Tovan2::LuaVar();
    const Tovan2::LuaVar entry = anchors.isTable() ? Tovan2::LuaVar(anchors[type + 1]) : Tovan2::LuaVar();
    if (entry.isTable())
        entry.readPoint(point);
    return point;
}

void SoreSpot::buildSpots()
{
    // Set before anything can fail, so that a later showing neither tries again nor adds a second
    // set of spots.
    m_built = true;
    m_bodyType = bodyFor(patientProfile());
    m_back->setImage(minigame::findImage(bodyImage(m_bodyType)));
    m_hitMask = findMask(bodyMask(m_bodyType));
    const std::shared_ptr<Tovan2::Quad>& quad = m_back->getQuad();
    const int width = quad ? static_cast<int>(quad->getBounds().width) : 0;
    const int height = quad ? static_cast<int>(quad->getBounds().height) : 0;
    const std::shared_ptr<Tovan2::Mask> mask = m_hitMask;
    // The test holds its own reference to the mask, so it does not depend on the member. With no
    // mask, no pixel counts as body.
    const SoreSpotLayout::BodyTest onBody = [mask](int x, int y) { return mask && mask->getPixel(x, y); };

    Tovan2::Rand& random = *Tovan2::getRandom();
    std::array<int, SoreSpotLayout::SPOT_TYPES> counts{};
    std::vector<Tovan2::Point_t<int>> placed;
    // Levels count from 0: level 0 hides one spot and level 2 hides three, up to MAX_SPOTS.
    for (int i = 0; i <= getLevel() && i < MAX_SPOTS; ++i)
    {
        m_found[static_cast<size_t>(i)] = false;
        Tovan2::Point_t<int> at;
        if (!SoreSpotLayout::placeSpot(random, onBody, width, height, placed, at))
        {
            // Only a body that changed since the configuration's check can leave no room.
            refuse("the body leaves no room for spot " + std::to_string(i + 1));
            return;
        }
        placed.push_back(at);
        // Place, type and mirroring are drawn from the same generator in this order; changing the
        // order changes the layout that a given random sequence produces.
        const int type = SoreSpotLayout::drawSpotType(random, counts);
        const float mirror = SoreSpotLayout::drawMirror(random);

        Tovan2::SmartPtr<Tovan2::Sprite> spot(new Tovan2::Sprite());
        // Placement works in the body picture's pixels, and adding the picture's location gives
        // game coordinates: with the body at 40,60 a spot at pixel 100,200 lands at 140,260. This
        // relies on the body's location being its top-left corner.
        spot->setLocation(m_back->getX() + static_cast<float>(at.x),
                          m_back->getY() + static_cast<float>(at.y));
        const Tovan2::Point_t<float> anchor = anchorOf(type);
        Tovan2::AnchorPoint absolute;
        absolute.type = Tovan2::AnchorPoint::Absolute;
        absolute.x = anchor.x;
        absolute.y = anchor.y;
        // Lays the configured point of the spot picture on the spot's location, which is also the
        // point searchAt measures clicks from.
        spot->setAnchor(absolute);
        spot->setImage(minigame::findImage(SPOT_PREFIX + std::to_string(type + 1) + IMAGE_SECTION));
        spot->setVisible(false);
        spot->setScaleX(mirror);
        addComponent(spot.get(), false);
        m_spots[static_cast<size_t>(i)] = spot;
    }
}

Tovan2::Sprite* SoreSpot::getSpot(int i) const
{
    // Null both for an index out of range and for a slot the level left empty, so callers can loop
    // over all MAX_SPOTS slots and skip the nulls.
    return i >= 0 && i < MAX_SPOTS ? m_spots[static_cast<size_t>(i)].get() : nullptr;
}

bool SoreSpot::isFound(int i) const
{
    return i >= 0 && i < MAX_SPOTS && m_found[static_cast<size_t>(i)];
}

int SoreSpot::getSpotCount() const
{
    int count = 0;
    for (const Tovan2::SmartPtr<Tovan2::Sprite>& spot : m_spots)
        count += spot ? 1 : 0;
    return count;
}

Tovan2::Point_t<float> SoreSpot::spotScreenPoint(int i) const
{
    return screenPointOf(getSpot(i));
}

// Magnify::draw calls this with true before drawing the enlarged game and with false after it, so
// unfound spots appear inside the glass and are hidden again before other drawing goes on. Found
// spots keep their visibility either way.
void SoreSpot::revealSpots(bool on)
{
    for (int i = 0; i < MAX_SPOTS; ++i)
    {
        Tovan2::Sprite* spot = getSpot(i);
        if (!spot)
            continue;
        if (on)
            spot->setAlpha(1.0f);
        if (!isFound(i))
            spot->setVisible(on);
    }
}

void SoreSpot::logSpots() const
{
    Tovan2::logPrintf("SoreSpot: %d spots to find at level %d\n", getSpotCount(), getLevel() + 1);
    for (int i = 0; i < MAX_SPOTS; ++i)
        if (getSpot(i) && !isFound(i))
        {
            const Tovan2::Point_t<float> at = spotScreenPoint(i);
            Tovan2::logPrintf("SoreSpot: spot %d at %ld,%ld\n", i + 1, std::lround(at.x), std::lround(at.y));
        }
}

// ---- the lens ----

void SoreSpot::showHeading()
{
    MiniGame::showHeading();
    placeLens();
}

void SoreSpot::placeLens()
{
    m_lens = new Magnify(this, m_magnifyFactor);
    m_lens->setImage(minigame::findImage(LENS_IMAGE));
    Tovan2::AnchorPoint anchor;
    anchor.type = Tovan2::AnchorPoint::Absolute;
    anchor.x = LENS_ANCHOR_X;
    anchor.y = LENS_ANCHOR_Y;
    m_lens->setAnchor(anchor);
    // Starts transparent and fades in; if no modifier group can be made, the lens goes straight to
    // full alpha instead of staying unseen.
    m_lens->setAlpha(0.0f);
    if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string()))
        group->add(Tovan2::newModifierAlpha(m_lens.get(), 1.0f, LENS_FADE_MS));
    else
        m_lens->setAlpha(1.0f);
    addComponent(m_lens.get(), false);
    // Places the lens at the pointer now, because otherwise it would wait at its default location
    // until the mouse next moved.
    iWindowQueries* window = Tovan2::findService<iWindowQueries>();
    Tovan2::Point_t<int> pointer;
    if (window && window->getMousePosition(pointer))
        moveLensTo(static_cast<float>(pointer.x), static_cast<float>(pointer.y));
    m_lensMode = true;
}

void SoreSpot::moveLensTo(float x, float y)
{
    if (!m_lens)
        return;
    // Pointer positions come in screen coordinates, while the lens is located in the game's own
    // space.
    const Tovan2::Point_t<float> p = GameNode::globalToLocal(x, y);
    m_lens->setLocation(p.x, p.y);
}

Tovan2::Rectangle_t<float> SoreSpot::lensAreaIn(Tovan2::GameNode& space) const
{
    const std::shared_ptr<Tovan2::Quad>& quad = m_back ? m_back->getQuad() : nullptr;
    if (!quad)
        return {};
    const Tovan2::Rectangle_t<float>& box = quad->getBounds();
    // Carries two opposite corners of the body picture up to the screen and down into the other
    // space. A mirrored space can swap them, hence the minimum and the absolute difference:
    // corners 200,50 and 80,150 give a rectangle at 80,50 of 120 x 100. Two corners are enough
    // only while nothing between the spaces is rotated.
    const Tovan2::Point_t<float> a = m_back->GameNode::localToGlobal(box.x, box.y);
    const Tovan2::Point_t<float> b = m_back->GameNode::localToGlobal(box.x + box.width, box.y + box.height);
    const Tovan2::Point_t<float> p = space.GameNode::globalToLocal(a.x, a.y);
    const Tovan2::Point_t<float> q = space.GameNode::globalToLocal(b.x, b.y);
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
}

// The lens is wanted during active play in lens mode, with no player's screen open and the lens's
// own location over the body. Anywhere else the ordinary cursor returns, so the player can use
// what lies around the body.
bool SoreSpot::lensWanted() const
{
    if (!m_active || !m_lensMode)
        return false;
    if (minigame::playersScreenOpen())
        return false;
    if (!m_lens)
        return true;
    const Tovan2::Point_t<float> at = screenPointOf(m_lens.get());
    return m_back && m_back->isInside(at.x, at.y);
}

void SoreSpot::updateLens()
{
    m_lensWanted = lensWanted();
    // Acts only on a change, so each acquire is matched by one release. The active flag set below
    // is what the next tick compares with, and must follow every acquire or release.
    if (m_lensWanted != m_cursorRequest.isActive())
    {
        if (m_lensWanted)
            m_cursorRequest.acquire();
        else
            m_cursorRequest.release();
        m_cursorRequest.setActive(m_lensWanted);
    }
    if (m_lens)
        m_lens->setVisible(m_lensWanted);
    if (m_lensWanted)
        offerTutorialHelp();
}

void SoreSpot::releaseCursor()
{
    // The guard makes repeated calls harmless, which matters because hiding, closing and
    // destroying the game all come through here.
    if (!m_cursorRequest.isActive())
        return;
    m_cursorRequest.release();
    m_cursorRequest.setActive(false);
}

void SoreSpot::fadeLensOut()
{
    if (!m_lens)
        return;
    if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string()))
        group->add(Tovan2::newModifierAlpha(m_lens.get(), 0.0f, LENS_FADE_MS));
    else
        m_lens->setAlpha(0.0f);
}

// ---- play ----

void SoreSpot::start()
{
    MiniGame::start();
    if (isBroken() || !m_built)
        return;
    logSpots();
    showFirstPage();
}

void SoreSpot::tick(int ms)
{
    MiniGame::tick(ms);
    // Done after the base tick, so the lens and cursor follow the state that tick has left.
    updateLens();
}

bool SoreSpot::onMouseMove(const Tovan2::MouseMessageData* data)
{
    if (data)
        moveLensTo(data->position.x, data->position.y);
    return false;
}

bool SoreSpot::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    if (data)
        searchAt(data->position.x, data->position.y);
    return false;
}

// One click can find several spots, and it counts as a miss only if it finds none. Whether play is
// active is tested once on entry, not again between finds.
void SoreSpot::searchAt(float x, float y)
{
    if (!m_active)
        return;
    const Tovan2::Point_t<float> p = GameNode::globalToLocal(x, y);
    bool any = false;
    for (int i = 0; i < MAX_SPOTS; ++i)
    {
        Tovan2::Sprite* spot = getSpot(i);
        if (!spot || isFound(i))
            continue;
        const float d = distance(p, Tovan2::Point_t<float>(spot->getX(), spot->getY()));
        // The distance is scaled up as the glass shows it, so the radius is measured in enlarged
        // pixels. With radius 50 and factor 2, a spot 25 away is found (50 >= 50) and one 30 away
        // is not (50 < 60).
        if (m_magnifyRadius >= m_magnifyFactor * d)
        {
            findSpot(i);
            any = true;
        }
    }
    if (any)
        return;
    // A miss during the tutorial is still logged and heard, but costs no time.
    const int cost = m_tutorialMode ? 0 : m_missPenalty;
    m_penaltyTime += cost;
    Tovan2::logPrintf("SoreSpot: a click at %ld,%ld finds nothing and costs %d ms\n", std::lround(x),
                      std::lround(y), cost);
    playSoundById(MISS_SOUND, 1.0f, calcSoundPan(x), 1.0f);
}

// The caller must pass the index of an existing spot that is not yet found: the sprite is used
// without a null check, and each call gives a reward.
void SoreSpot::findSpot(int i)
{
    Tovan2::Sprite* spot = getSpot(i);
    // Once this is set, revealSpots no longer hides the spot after the glass is drawn, and
    // searchAt passes over it.
    m_found[static_cast<size_t>(i)] = true;
    spot->setVisible(true);
    spot->setAlpha(0.0f);
    if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string()))
        group->add(Tovan2::newModifierAlpha(spot, 1.0f, SPOT_FADE_MS));
    else
        spot->setAlpha(1.0f);
    spinCheckMark(spot);
    Tovan2::logPrintf("SoreSpot: spot %d found\n", i + 1);
    addReward(spotScreenPoint(i));
    showLastPage();
}

void SoreSpot::spinCheckMark(Tovan2::Sprite* spot)
{
    Tovan2::SmartPtr<Tovan2::Sprite> mark(
        new Tovan2::Sprite(spot->getX(), spot->getY(), minigame::findImage(CHECKMARK_IMAGE)));
    // Drawn just under the lens, so that the glass shows it enlarged too.
    if (m_lens && m_lens->getParent())
        Tovan2::GameTree::insertBefore(mark.get(), m_lens.get());
    else
        addComponent(mark.get(), false);
    mark->setAnchor(Tovan2::AnchorPoint::Center);
    mark->setAlpha(0.0f);
    // Starts with no width, so the mark opens out from a thin upright line.
    mark->setScaleX(0.0f);
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string());
    // Without a group there is no animation, and the mark is simply shown fully open.
    if (!group)
    {
        mark->setAlpha(1.0f);
        mark->setScaleX(1.0f);
        return;
    }
    std::shared_ptr<Tovan2::Modifier> open =
        group->add(Tovan2::newModifierAlpha(mark.get(), 1.0f, kCheckOpenMs));
    std::shared_ptr<Tovan2::Modifier> step = makeScaleXModifier(mark.get(), 1.0f, kCheckOpenMs, kEaseOut);
    open->also(step);
    // Each turn is hung on the end of the one before, so step must move along the chain; hung on
    // the same step, the turns would compete for one scale. Opening and turns take 20 + 50 + 60 +
    // 70 + 40 = 240 ms.
    for (const auto& spin : kSpin)
        step = step->atEnd(makeScaleXModifier(mark.get(), spin.scale, spin.ms, kEaseIn));
}

void SoreSpot::finish()
{
    // Asked before the base class runs, since afterwards a first call could not be told from a
    // repeat; a repeat must not start a second fade.
    const bool first = !hasFinishRun();
    MiniGame::finish();
    if (!first)
        return;
    fadeLensOut();
    // With lens mode off, lensWanted answers false, so the next updateLens gives the cursor back.
    m_lensMode = false;
}

// Shows the player what was missed: each unfound spot is made visible and given a fade and a blink
// between full alpha and kRevealAlpha. Found spots are already on view and are left alone.
void SoreSpot::attachEndAnimation(const std::shared_ptr<Tovan2::ModifierGroup>& group)
{
    MiniGame::attachEndAnimation(group);
    if (!group)
        return;
    for (int i = 0; i < MAX_SPOTS; ++i)
    {
        Tovan2::Sprite* spot = getSpot(i);
        if (!spot || isFound(i))
            continue;
        spot->setVisible(true);
        spot->setAlpha(0.0f);
        std::shared_ptr<Tovan2::Modifier> shown =
            group->add(Tovan2::newModifierAlpha(spot, 1.0f, kRevealBlinkMs));
        auto blink = std::make_shared<Tovan2::ModifierBlink>(1.0f, kRevealAlpha, kRevealBlinkMs,
                                                             kRevealBlinkMs, 0, 0, kRevealBlinks);
        // The blink is constructed directly, not through a helper that takes the sprite, so it has
        // to be told here which sprite it changes.
        blink->setClient(spot);
        shown->also(blink);
    }
}

void SoreSpot::onHidden()
{
    DialogCare::onHidden();
    // The fade is tried only while a scene manager exists; lens mode and the cursor are reset in
    // either case.
    if (m_lens && Tovan2::getSceneContext().getSceneManager())
        fadeLensOut();
    m_lensMode = false;
    // Released at once, not left to the next updateLens, so hiding the game does not depend on
    // another tick to bring the cursor back.
    releaseCursor();
}

void SoreSpot::onClosed()
{
    MiniGame::onClosed();
    releaseCursor();
    removeArrow(false);
}
