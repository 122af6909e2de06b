/*
 * Runs a puzzle in which loose pieces are carried over a picture to their places. init draws a
 * version, makes its pieces, fixes some at home and scatters the rest over a mask; each step works
 * on the lists the step before it left. The pieces' scripts decide whether a piece may go in place
 * and whether it is near enough, so most answers here come from Lua. Press, move and release share
 * the hovered piece, the held piece and one stored point, whose meaning changes when a piece is
 * taken up. A settled piece moves from the loose list to the fixed one, which may open the way for
 * its neighbours.
 */
#include "game/minigames/xray/XRay.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/render/images/Image.h"
#include "engine/render/masks/Mask.h"
#include "engine/render/masks/MaskData.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/tree/GameTree.h"
#include "game/minigames/DescriptionNumbers.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/xray/XRayPuzzle.h"
#include "game/world/objects/Object.h"
#include "game/world/sound/WorldSound.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{

// The methods every piece's script must answer.
constexpr const char* kPieceMethods[] = {"isBorder", "connectsTo", "isInRange", "snapToPosition"};

// Null when there is no engine context, no resource manager or no such mask; the caller needs one
// check for all of these.
std::shared_ptr<Tovan2::Mask> findMask(const std::string& id)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    return resources ? resources->getContentAs<Tovan2::Mask>(id) : nullptr;
}

Tovan2::Rectangle_t<float> quadBounds(Object* piece)
{
    // Choosing between the piece's pointer and null makes a temporary, which this reference keeps
    // alive until the function returns.
    const std::shared_ptr<Tovan2::Quad>& quad = piece ? piece->getQuad() : nullptr;
    return quad ? quad->getBounds() : Tovan2::Rectangle_t<float>();
}

// The piece's picture on the screen.
Tovan2::Rectangle_t<float> screenBox(Object* piece)
{
    const Tovan2::Point_t<float> origin = piece->getScreenPoint();
    return Tovan2::Rectangle_t<float>(origin.x, origin.y, piece->getWidth(), piece->getHeight());
}

// In screen coordinates: a piece at 100,40 that measures 60 by 20 has its centre at 130,50.
Tovan2::Point_t<float> centreOf(Object* piece)
{
    const Tovan2::Rectangle_t<float> box = screenBox(piece);
    return Tovan2::Point_t<float>(box.x + box.width / 2.0f, box.y + box.height / 2.0f);
}

int rounded(float value)
{
    return static_cast<int>(std::lround(value));
}

// Compares by identity, so two pieces made from like descriptions still count as different.
template <class T> bool holds(const Tovan2::ROVodiru<Tovan2::SmartPtr<T>>& list, const T* node)
{
    for (const Tovan2::SmartPtr<T>& entry : list)
        if (entry.get() == node)
            return true;
    return false;
}

// Copies what stays into a new list, keeping its order; a node that is not listed changes nothing.
// The list's own reference to the node is dropped, so a caller that goes on using the raw pointer
// needs another holder for it.
template <class T> void removeFrom(Tovan2::ROVodiru<Tovan2::SmartPtr<T>>& list, const T* node)
{
    Tovan2::ROVodiru<Tovan2::SmartPtr<T>> kept;
    for (const Tovan2::SmartPtr<T>& entry : list)
        if (entry.get() != node)
            kept.pushBack(entry);
    list = std::move(kept);
}

} // namespace

XRay::XRay()
{
    setLuaClass(LUA_CLASS);
}

// Counts from 0, whereas pieceNumber counts from 1: the piece numbered 3 is getPiece(2). An index
// out of range gives null.
Object* XRay::getPiece(int i) const
{
    return i >= 0 && i < m_allPieces.size() ? m_allPieces[i].get() : nullptr;
}

// The number is the place in the full list, so it stays the same as pieces are fixed. 0 means the
// piece is not one of this puzzle's.
int XRay::pieceNumber(const Object* piece) const
{
    for (int i = 0; i < m_allPieces.size(); ++i)
        if (m_allPieces[i].get() == piece)
            return i + 1;
    return 0;
}

// ---- set-up ----

bool XRay::init(const Tovan2::LuaVar& description)
{
    if (!MiniGame::init(description))
        return false;
    if (!m_back || !m_game)
        return refuse("the layout has no \"BACK\" or \"GAME\"");
    int loose = 0;
    const Tovan2::LuaVar pieces = description["pieces"];
    // Without the key the count stays 0 and goes to fixPieces like that; a value that is present
    // must pass the check or the game is refused.
    if (!pieces.isNil())
    {
        // No puzzle has more pieces than MAX_PIECES; more than its own leaves them all loose.
        const std::string problem =
            minigame::checkExactWhole(minigame::quoted("pieces"), pieces, 0.0, MAX_PIECES);
        if (!problem.empty())
            return refuse(problem);
        loose = static_cast<int>(pieces.toNumber());
    }
    const Tovan2::LuaVar versions = description["versions"];
    const int count = versions.isTable() ? versions.length() : 0;
    if (count < 1)
        return refuse("\"versions\" lists no version");
    // Lua lists count from 1, hence the added 1: with three versions the draw gives 0 to 2 and the
    // index 1 to 3.
    m_versionIndex = 1 + XRayPuzzle::drawBelow(*Tovan2::getRandom(), count);
    if (!buildVersion(versions.getAt(m_versionIndex)))
        return false;
    // Pieces are all loose when made. Fixing has to come before scattering, because it takes the
    // chosen ones off the loose list and so leaves them lying at home.
    fixPieces(loose);
    scatterPieces();
    return true;
}

bool XRay::buildVersion(const Tovan2::LuaVar& version)
{
    const std::string which = "version " + std::to_string(m_versionIndex);
    if (!version.isTable())
        return refuse(which + " is no table");
    std::string background;
    version.readString("background", background);
    std::shared_ptr<Tovan2::Image> picture = minigame::findImage(background);
    if (!picture)
        return refuse(which + " has no picture \"" + background + "\"");
    m_back->setImage(picture);
    std::string maskName;
    version.readString("mask", maskName);
    // Kept in the member because scatterPieces reads the mask after this method has returned.
    m_mask = findMask(maskName);
    if (!m_mask)
        return refuse(which + " has no mask \"" + maskName + "\"");
    return makePieces(version["objects"]);
}

bool XRay::makePieces(const Tovan2::LuaVar& objects)
{
    const int count = objects.isTable() ? objects.countElements() : 0;
    if (count < 1)
        return refuse("version " + std::to_string(m_versionIndex) + " has no \"objects\"");
    if (count > MAX_PIECES)
        return refuse("version " + std::to_string(m_versionIndex) + " has more than " +
                      std::to_string(MAX_PIECES) + " \"objects\"");
    // Numbers follow the order of the walk and match pieceNumber, since each piece is appended to
    // the full list in the same order.
    int number = 0;
    for (const Tovan2::LuaVar& entry : objects)
    {
        ++number;
        Tovan2::SmartPtr<Tovan2::GameNode> node = minigame::makeNode(entry);
        Tovan2::SmartPtr<Object> piece(dynamic_cast<Object*>(node.get()));
        const std::string which = "piece " + std::to_string(number);
        if (!piece || !piece->getLuaTable().isTable())
            return refuse(which + " is no Object");
        // Checked once here, because askPiece answers false for a missing method: without this
        // check a misspelt one would look like a piece that can never be placed.
        for (const char* method : kPieceMethods)
            if (!Tovan2::LuaVar(piece->getLuaTable()[method]).isCallable())
                return refuse(which + " has no method \"" + method + "\"");
        // The full list keeps the pieces and their numbers for good; the loose list shrinks as
        // they are fixed.
        m_allPieces.pushBack(piece);
        m_loosePieces.pushBack(piece);
        Tovan2::GameTree::appendChild(piece.get(), m_game.get());
        // Frame 1 is the look of a piece in place. scatterPieces gives the loose ones frame 0, and
        // putInPlace turns them back.
        piece->setFrame(1);
        // Hovering a piece makes no sound.
        piece->setHighlightSound("");
    }
    return true;
}

// Draws loose pieces at random and keeps those that may be fixed. The first must be a border
// piece, as nothing is there to connect to yet; later ones may join on. A fixed piece is not
// moved, so it stays where its description put it.
void XRay::fixPieces(int loose)
{
    Tovan2::Rand& random = *Tovan2::getRandom();
    const int target = XRayPuzzle::fixedTarget(m_loosePieces.size(), loose);
    // A refused draw uses up an attempt as well, which ends the loop even when no loose piece can
    // join the fixed ones.
    for (int attempts = XRayPuzzle::FIX_ATTEMPTS; m_fixedPieces.size() < target && attempts > 0; --attempts)
    {
        Object* piece = m_loosePieces[XRayPuzzle::drawBelow(random, m_loosePieces.size())].get();
        if (!mayBeFixed(piece))
            continue;
        // Listed as fixed before it leaves the loose list, so that the next draws can already
        // connect to it.
        m_fixedPieces.pushBack(Tovan2::SmartPtr<Object>(piece));
        removeFrom(m_loosePieces, piece);
    }
    if (m_fixedPieces.size() < target)
        Tovan2::logFault("XRay: only %d of %d pieces could be fixed at their places; the others are "
                         "left to place\n",
                         m_fixedPieces.size(), target);
}

void XRay::scatterPieces()
{
    Tovan2::Rand& random = *Tovan2::getRandom();
    const Tovan2::MaskData* data = m_mask ? m_mask->getData() : nullptr;
    // Without mask data both sizes are 0, and scatter is left to report that no place was found.
    const int width = data ? data->getWidth() : 0;
    const int height = data ? m_mask->getFrameHeight() : 0;
    const Tovan2::Mask* mask = m_mask.get();
    const XRayPuzzle::MaskBit bit = [mask](int32_t x, int32_t y) { return mask->getPixel(x, y); };
    for (const Tovan2::SmartPtr<Object>& piece : m_loosePieces)
    {
        const Tovan2::Rectangle_t<float> bounds = quadBounds(piece.get());
        // Gives the centre, while a piece is set by its corner: a centre of 200,120 for a piece of
        // 40 by 30, with the panel at y 60, puts it at 180,165.
        const XRayPuzzle::Scatter place =
            XRayPuzzle::scatter(random, width, height, bounds.width, bounds.height, bit);
        // The fault is only told: the piece is still laid down where scatter says, so it stays in
        // play.
        if (!place.onMask)
            Tovan2::logFault("XRay: piece %d found no place on the mask; it lies at %d,%d\n",
                             pieceNumber(piece.get()), place.centre.x, place.centre.y);
        // The mask's rows start at the panel's top, its columns at the play field's left.
        piece->setLocation(static_cast<float>(place.centre.x) - bounds.width / 2.0f,
                           m_back->getY() + static_cast<float>(place.centre.y) - bounds.height / 2.0f);
        piece->setFrame(0);
        // Each piece goes on top of those before it, so the last in the loose list ends up
        // frontmost.
        bringToFront(piece.get());
    }
}

// ---- the pieces' scripts ----

bool XRay::askPiece(Object* piece, const char* method, const Tovan2::LuaVar& argument)
{
    if (!piece)
        return false;
    // The script may drop its own references; the piece and the game outlive the call.
    Tovan2::SmartPtr<Object> keepPiece(piece);
    Tovan2::SmartPtr<Tovan2::GameNode> keepGame(this);
    const Tovan2::LuaVar table = piece->getLuaTable();
    // A piece without a table, or without the method, counts as answering no.
    const Tovan2::LuaVar function = table.isTable() ? Tovan2::LuaVar(table[method]) : Tovan2::LuaVar();
    if (!function.isCallable())
        return false;
    // A nil argument means that there is none: the script then gets just the piece's own table as
    // its self, not an extra nil.
    return argument.isNil() ? askScript(method, function, table).toBool()
                            : askScript(method, function, table, argument).toBool();
}

bool XRay::askPiece(Object* piece, const char* method, float x, float y)
{
    if (!piece)
        return false;
    // Both are held through the call for the same reason as in the form above.
    Tovan2::SmartPtr<Object> keepPiece(piece);
    Tovan2::SmartPtr<Tovan2::GameNode> keepGame(this);
    const Tovan2::LuaVar table = piece->getLuaTable();
    const Tovan2::LuaVar function = table.isTable() ? Tovan2::LuaVar(table[method]) : Tovan2::LuaVar();
    return function.isCallable() &&
           askScript(method, function, table, static_cast<double>(x), static_cast<double>(y)).toBool();
}

// The rule for the order of play: a border piece may be placed at any time, another one only once
// a fixed piece says that it connects. Every call runs scripts, so the lists may have changed when
// it returns.
bool XRay::mayBeFixed(Object* piece)
{
    if (!piece)
        return false;
    if (askPiece(piece, "isBorder", Tovan2::LuaVar()))
        return true;
    // A copy: a script may change the list while it is asked.
    std::vector<Tovan2::SmartPtr<Object>> fixed(m_fixedPieces.begin(), m_fixedPieces.end());
    // The fixed piece is the one asked, with the candidate's table as the argument; the first yes
    // ends the search.
    for (const Tovan2::SmartPtr<Object>& other : fixed)
        if (askPiece(other.get(), "connectsTo", piece->getLuaTable()))
            return true;
    return false;
}

// The point is a location to try, not necessarily the piece's own: moveTo asks about a place
// before moving the piece there.
bool XRay::isInRange(Object* piece, float x, float y)
{
    return askPiece(piece, "isInRange", x, y);
}

// Later children are drawn over earlier ones, so the walk goes on to the end and the last hit is
// the topmost piece. Fixed pieces are passed over and cannot be hovered or taken through here.
Object* XRay::pieceAt(const Tovan2::Point_t<float>& at)
{
    Object* found = nullptr;
    if (!m_game)
        return nullptr;
    for (Tovan2::GameNode* child = m_game->firstChild(); child; child = child->getSibling())
    {
        auto* piece = dynamic_cast<Object*>(child);
        if (piece && holds(m_loosePieces, piece) && piece->isInside(at.x, at.y))
            found = piece;
    }
    return found;
}

// A missing coordinate stays 0. One that is not finite throws both away: an \"ox\" of infinity
// with an \"oy\" of 50 gives 0,0 and not 0,50.
Tovan2::Point_t<float> XRay::homeOf(Object* piece) const
{
    const Tovan2::LuaVar table = piece ? piece->getLuaTable() : Tovan2::LuaVar();
    Tovan2::Point_t<float> home(0.0f, 0.0f);
    if (table.isTable())
    {
        table.readNumber("ox", home.x);
        table.readNumber("oy", home.y);
    }
    if (!std::isfinite(home.x) || !std::isfinite(home.y))
        return Tovan2::Point_t<float>(0.0f, 0.0f);
    return home;
}

// Homes are counted from the dialog's origin: with the dialog at 100,80 a home of 30,40 lies at
// 130,120 on the screen.
Tovan2::Point_t<float> XRay::placeOnScreen(Object* piece)
{
    const Tovan2::Point_t<float> home = homeOf(piece);
    const Tovan2::Point_t<float> dialog = getScreenPoint();
    return Tovan2::Point_t<float>(dialog.x + home.x, dialog.y + home.y);
}

// Appending a child makes it the last one, which is drawn over the others and is the one pieceAt
// prefers.
void XRay::bringToFront(Object* piece)
{
    if (piece && m_game)
        Tovan2::GameTree::appendChild(piece, m_game.get());
}

// The old highlight goes before the new one comes, so at most one piece is lit through here; null
// just clears it.
void XRay::setHovered(Object* piece)
{
    if (m_hovered)
        m_hovered->setHighlighted(Object::HIGHLIGHT_NONE);
    m_hovered = piece;
    if (m_hovered)
        m_hovered->setHighlighted(Object::HIGHLIGHT_HOVERED);
}

// ---- the play ----

void XRay::start()
{
    MiniGame::start();
    if (isBroken() || m_allPieces.size() == 0)
        return;
    showTutorialStep(0);
    if (m_active)
        logNextMove();
}

// A piece still in hand stays where it is. releaseAt does nothing for a held piece once play is
// off, so it has to be let go here.
void XRay::finish()
{
    MiniGame::finish();
    m_held = nullptr;
    m_pressed = false;
}

bool XRay::onMouseMove(const Tovan2::MouseMessageData* data)
{
    return data && moveTo(Tovan2::Point_t<float>(data->position.x, data->position.y));
}

bool XRay::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    return data && pressAt(Tovan2::Point_t<float>(data->position.x, data->position.y));
}

bool XRay::onMouseLeftUp(const Tovan2::MouseMessageData* data)
{
    return data && releaseAt(Tovan2::Point_t<float>(data->position.x, data->position.y));
}

// Only arms the press and takes nothing up yet. If the pointer then travels far enough, moveTo
// starts a drag; if not, releaseAt treats it as a click. With a piece already in hand the press is
// ignored, and its release puts the piece down.
bool XRay::pressAt(const Tovan2::Point_t<float>& at)
{
    m_snapped = false;
    if (!m_active || m_held || !m_hovered)
        return false;
    // A screen point for now; it becomes the grip inside the piece once one is taken up.
    m_pressPoint = at;
    m_pressed = true;
    m_carryMode = CARRY_DRAG;
    showTutorialStep(1);
    return true;
}

// With a piece in hand this carries it; otherwise it turns an armed press into a drag or updates
// the hovered piece.
bool XRay::moveTo(const Tovan2::Point_t<float>& at)
{
    if (!m_active)
        return false;
    // A local reference, because the scripts asked below could lead to m_held being cleared.
    if (Tovan2::SmartPtr<Object> held = m_held)
    {
        // m_pressPoint is now the grip: gripped at 30,20 inside the piece, a pointer at 250,200
        // asks for the location 220,180.
        const float x = at.x - m_pressPoint.x;
        const float y = at.y - m_pressPoint.y;
        bool inRange = false;
        if (mayBeFixed(held.get()) && isInRange(held.get(), x, y))
        {
            inRange = true;
            showTutorialStep(2);
            // Shows the piece at home but does not settle it. It is still held, and pulling the
            // pointer out of range frees it again; releaseAt makes it final.
            askPiece(held.get(), "snapToPosition", Tovan2::LuaVar());
            // m_snapped tells how the last move ended, so the sounds play on entering and on
            // leaving the range and not at every move within it.
            if (!m_snapped)
                playPannedSound(PICK_UP_SOUND, at.x);
        }
        else
        {
            held->setLocation(x, y);
            showTutorialStep(1);
            if (m_snapped)
                playPannedSound(PLACE_SOUND, at.x);
        }
        m_snapped = inRange;
        return false;
    }
    m_snapped = false;
    if (m_pressed && XRayPuzzle::startsDrag(m_pressPoint, at))
    {
        m_pressed = false;
        // Looks where the button went down, not where the pointer is now, so a quick movement
        // still takes the piece that was pressed.
        Object* piece = pieceAt(m_pressPoint);
        if (!piece)
            return false;
        m_held = piece;
        bringToFront(piece);
        // From a screen point to a grip: pressed at 210,160 on a piece located at 180,140, it
        // becomes 30,20. The piece itself first moves with the next mouse move.
        m_pressPoint = Tovan2::Point_t<float>(m_pressPoint.x - piece->getX(), m_pressPoint.y - piece->getY());
        // While a piece is carried the moves do not reach the hover lookup, so nothing is lit
        // until it is released.
        setHovered(nullptr);
        playPannedSound(PICK_UP_SOUND, at.x);
        return true;
    }
    setHovered(pieceAt(at));
    return false;
}

// Ends a press in one of three ways: a held piece is settled or put down, a hovered loose piece is
// taken up by the click, or nothing happens. In a click carry the first release takes the piece up
// and the second lets it go.
bool XRay::releaseAt(const Tovan2::Point_t<float>& at)
{
    m_snapped = false;
    if (!m_active)
    {
        m_pressed = false;
        return false;
    }
    if (m_pressed)
    {
        // A click on a piece that already lies in range of its place puts it there at once.
        Object* piece = pieceAt(m_pressPoint);
        if (piece && isInRange(piece, piece->getX(), piece->getY()) && mayBeFixed(piece))
        {
            // Made the held piece so that the block below settles it by the same path as a carried
            // one.
            m_held = piece;
            piece->setHighlighted(Object::HIGHLIGHT_NONE);
        }
    }
    if (Tovan2::SmartPtr<Object> held = m_held)
    {
        // Taken before putInPlace snaps the piece, so the reward or the particles appear where the
        // player let go.
        const Tovan2::Point_t<float> centre = centreOf(held.get());
        const int number = pieceNumber(held.get());
        // Asked about the piece's own location: one that moveTo snapped is already at home, and
        // one not yet connected fails the second test however near it lies.
        if (isInRange(held.get(), held->getX(), held->getY()) && mayBeFixed(held.get()))
        {
            // Let go before the scripts run, so that m_held does not name a piece already fixed;
            // the local reference keeps the piece alive.
            m_held = nullptr;
            m_pressed = false;
            putInPlace(held.get(), centre);
            playPannedSound(PLACE_SOUND, at.x);
            Tovan2::logPrintf("XRay: piece %d placed, %d loose\n", number, m_loosePieces.size());
        }
        else
        {
            m_held = nullptr;
            m_pressed = false;
            showTutorialStep(0);
            playPannedSound(PICK_UP_SOUND, at.x);
            Tovan2::logPrintf("XRay: piece %d put down at %d,%d\n", number, rounded(held->getX()),
                              rounded(held->getY()));
        }
        // Settling the piece can change m_active, hence the test here and not earlier.
        if (m_active && m_loosePieces.size() > 0)
            logNextMove();
        return true;
    }
    // Only a loose piece is taken up: one in place stays there.
    if (Tovan2::SmartPtr<Object> hovered = m_hovered; hovered && holds(m_loosePieces, hovered.get()))
    {
        m_carryMode = CARRY_CLICK;
        m_held = hovered;
        hovered->setHighlighted(Object::HIGHLIGHT_NONE);
        bringToFront(hovered.get());
        // The grip comes from the point of release, where the pointer is now, so the piece does
        // not jump at the next move.
        m_pressPoint = Tovan2::Point_t<float>(at.x - hovered->getX(), at.y - hovered->getY());
        m_hovered = nullptr;
        m_pressed = false;
        playPannedSound(PICK_UP_SOUND, at.x);
        return true;
    }
    m_pressed = false;
    return false;
}

// Settles a piece for good: it snaps home, goes behind the loose ones and changes lists, and then
// either pays a reward or just throws particles. The point is the screen centre the caller took
// beforehand.
void XRay::putInPlace(Object* piece, const Tovan2::Point_t<float>& at)
{
    showTutorialStep(3);
    askPiece(piece, "snapToPosition", Tovan2::LuaVar());
    piece->setFrame(1);
    if (m_game)
        Tovan2::GameTree::prependChild(piece, m_game.get());
    // Added to the fixed list before it leaves the loose one; from here on its neighbours can
    // connect to it.
    m_fixedPieces.pushBack(Tovan2::SmartPtr<Object>(piece));
    removeFrom(m_loosePieces, piece);
    // A piece put in place by a click is still the one under the pointer; hovered stays a loose
    // piece, or the next click on the same spot would take the fixed piece up again.
    if (m_hovered.get() == piece)
        m_hovered = nullptr;
    // The piece is already off the loose list, so the last level + 1 placements pay: at level 0
    // just the final piece, at level 2 those that leave 2, 1 and 0 loose.
    if (m_loosePieces.size() < getLevel() + 1)
    {
        ++m_paidPlacements;
        // Compared before addReward, so the count does not yet include this placement.
        if (getLevel() >= m_rewards)
            showTutorialStep(4);
        addReward(at);
        return;
    }
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("");
    if (group && m_game)
    {
        // Particles are placed inside the play field: a centre at 330,240 with the field's origin
        // at 100,80 gives 230,160.
        const Tovan2::Point_t<float> origin = m_game->getScreenPoint();
        group->add(minigame::particles(GOOD_PARTICLES, m_game.get(), at.x - origin.x, at.y - origin.y));
    }
}

// ---- the next move in the log ----

XRay::Move XRay::nextMove()
{
    // Looks for a loose piece that may go in place now and shows some point to grip. If all such
    // pieces are covered, it proposes moving the one on top of the first of them. A move without a
    // piece means that neither was found.
    Move move;
    // The loose pieces' pictures, back to front as they are drawn.
    std::vector<Object*> pile;
    // Runs parallel to the pile: the same index stands for the same piece, and higher ones lie
    // over it.
    std::vector<Tovan2::Rectangle_t<float>> boxes;
    for (Tovan2::GameNode* child = m_game ? m_game->firstChild() : nullptr; child;
         child = child->getSibling())
        if (auto* piece = dynamic_cast<Object*>(child); piece && holds(m_loosePieces, piece))
        {
            pile.push_back(piece);
            boxes.push_back(screenBox(piece));
        }
    Object* blocked = nullptr;
    // A copy, since asking whether a piece may be fixed runs scripts that could change the list.
    const std::vector<Tovan2::SmartPtr<Object>> loose(m_loosePieces.begin(), m_loosePieces.end());
    for (const Tovan2::SmartPtr<Object>& entry : loose)
    {
        Object* piece = entry.get();
        if (!mayBeFixed(piece))
            continue;
        const size_t index = static_cast<size_t>(std::find(pile.begin(), pile.end(), piece) - pile.begin());
        const std::optional<Tovan2::Point_t<float>> take = XRayPuzzle::visiblePoint(boxes, index);
        if (!take)
        {
            // Remembers the first covered candidate, but goes on looking for one that can be
            // reached.
            blocked = blocked ? blocked : piece;
            continue;
        }
        const Tovan2::Point_t<float> corner = piece->getScreenPoint();
        const Tovan2::Point_t<float> place = placeOnScreen(piece);
        move.piece = piece;
        move.from = *take;
        // Keeps the grip while the piece travels: taken at 150,110 with its corner at 140,100 and
        // its home at 300,200, it must be dropped at 310,210.
        move.to = Tovan2::Point_t<float>(take->x - corner.x + place.x, take->y - corner.y + place.y);
        move.place = true;
        return move;
    }
    if (!blocked)
        return move;
    // Every piece that can go in place is covered: the one on top of it is moved off it, beside it
    // on whichever side the window leaves room.
    const Tovan2::Rectangle_t<float> under = screenBox(blocked);
    // What covers the centre is taken to be in the way. If the centre is free or shows the blocked
    // piece itself, there is no move to offer.
    Object* top = pieceAt(centreOf(blocked));
    if (!top || top == blocked)
        return move;
    const Tovan2::Rectangle_t<float> box = screenBox(top);
    // Both shifts leave a gap of 4. With the blocked piece at x 100 and 50 wide, and the top one
    // at 120 and 60 wide, the shift to the right is 34 (new left edge 154) and to the left -84
    // (new right edge 96).
    const float right = under.x + under.width + 4.0f - box.x;
    const float left = under.x - box.width - 4.0f - box.x;
    // The right side wins if the shifted piece still ends within the screen, here 120 + 60 + 34 =
    // 214; the left side is then taken without a test of its own.
    const float dx = box.x + box.width + right < minigame::screenWidth() ? right : left;
    move.piece = top;
    move.from = centreOf(top);
    move.to = Tovan2::Point_t<float>(move.from.x + dx, move.from.y);
    return move;
}

// Working out the move asks the pieces' scripts, so this does more than write a line. It tells of
// a piece to place, of one to clear away, or that nothing can be placed yet.
void XRay::logNextMove()
{
    const Move move = nextMove();
    if (!move.piece)
        Tovan2::logPrintf("XRay: no loose piece can go in place yet\n");
    else if (move.place)
        Tovan2::logPrintf("XRay: piece %d at %d,%d belongs at %d,%d\n", pieceNumber(move.piece),
                          rounded(move.from.x), rounded(move.from.y), rounded(move.to.x), rounded(move.to.y));
    else
        Tovan2::logPrintf("XRay: piece %d at %d,%d is in the way; it goes to %d,%d\n",
                          pieceNumber(move.piece), rounded(move.from.x), rounded(move.from.y),
                          rounded(move.to.x), rounded(move.to.y));
}
