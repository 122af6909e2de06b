/*
 * Builds a marble maze from a Lua description and runs its play. init reads the band limits, draws
 * a version and creates its nodes; onShown then places the marble, and start sets the obstacles
 * moving. The mouse handlers only move the marble and mark it as dragged, while tick judges the
 * mask value beneath it and either keeps it, passes a gate or sends it back. m_lastValue carries
 * the previous judgement from one update to the next, and m_rewards, the gates passed so far,
 * selects the band that counts. A null m_marble means that no maze has been built, so most entry
 * points test for it first.
 */
#include "game/minigames/removal/Removal.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/render/images/Image.h"
#include "engine/render/masks/Mask.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "game/minigames/DescriptionNumbers.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/world/effects/EffectModifiers.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"

#include <cmath>
#include <sstream>

namespace
{

constexpr int kCentreAnchor = 4;
// Three whole turns, as the spin of a marble sent back.
constexpr float kThreeTurns = static_cast<float>(6.0 * 3.14159265358979323846);
constexpr int kEaseOutBack = 8;
constexpr int kEaseIn = 2;

// Null when there is no engine context or no resource manager, as well as when the lookup itself
// yields nothing.
std::shared_ptr<Tovan2::Mask> findMask(const std::string& id)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* manager = context ? context->getResources() : nullptr;
    return manager ? manager->getContentAs<Tovan2::Mask>(id) : nullptr;
}

// A value that is no table leaves the point as constructed, without any report; buildMaze
// therefore tests each gate's "marblePos" with isPoint beforehand.
Tovan2::Point_t<float> readPoint(const Tovan2::LuaVar& value)
{
    Tovan2::Point_t<float> point;
    if (value.isTable())
        value.readPoint(point);
    return point;
}

// Accepts both spellings of a point, {x = 5, y = 7} and {5, 7}, but both numbers must come from
// the same spelling.
bool isPoint(const Tovan2::LuaVar& value)
{
    if (!value.isTable())
        return false;
    const bool named = Tovan2::LuaVar(value["x"]).isNumber() && Tovan2::LuaVar(value["y"]).isNumber();
    return named || (Tovan2::LuaVar(value[1]).isNumber() && Tovan2::LuaVar(value[2]).isNumber());
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int rounded(float v)
{
    return static_cast<int>(std::lround(v));
}

// A node that cannot be scaled gets a wait of the same length instead, so that whatever is chained
// to its end still comes at the same time.
std::shared_ptr<Tovan2::Modifier> scale(Tovan2::GameNode* node, float from, float to, int ms, int easing)
{
    auto* graphics = dynamic_cast<Tovan2::GraphicsSettings*>(node);
    if (!graphics)
        return minigame::wait(ms);
    return Tovan2::makeScaleModifier(graphics, from, to, ms, easing);
}

std::shared_ptr<Tovan2::Modifier> spin(Tovan2::GameNode* node, int ms)
{
    auto turn = std::make_shared<Tovan2::ModifierRotation>(Tovan2::linearEasing(), 0.0f, kThreeTurns, ms);
    turn->setClient(node);
    return turn;
}

} // namespace

Removal::Removal()
{
    setLuaClass(LUA_CLASS);
}

// Defined here because the header only declares Object and SpriteExt, whose full types the smart
// pointers need when they let go.
Removal::~Removal() = default;

// Counts from 0 and gives null outside the list. Callers rely on that: startPoint asks for the
// gate of the level and passGate for a computed index, neither checked beforehand.
Tovan2::Sprite* Removal::getGate(int i) const
{
    return i >= 0 && i < m_gates.size() ? m_gates[i].get() : nullptr;
}

SpriteExt* Removal::getObstacle(int i) const
{
    return i >= 0 && i < m_obstacles.size() ? m_obstacles[i].get() : nullptr;
}

// ---- configuration ----

bool Removal::init(const Tovan2::LuaVar& description)
{
    if (!MiniGame::init(description))
        return false;
    if (!m_back || !m_game)
        return refuse("the layout has no \"BACK\" or \"GAME\"");
    if (!readWholeIn(description, "borderPenalty", 0, MAX_DURATION_MS, m_borderPenalty))
        return false;
    if (!readColorValues(description["colorValues"]))
        return false;
    const Tovan2::LuaVar versions = description["versions"];
    const int count = versions.isTable() ? versions.length() : 0;
    // No version is drawn yet, so level 0 and a single gate stand in for the real numbers;
    // checkLevel repeats the check with those once the maze is built. The number of versions has
    // to pass here, before the draw below uses it as its bound.
    std::string problem =
        RemovalMaze::checkConfiguration(0, static_cast<int>(m_colorValues.size()), 1, count);
    if (!problem.empty())
        return refuse(problem);
    // Versions are numbered from 1 as Lua lists are, while the draw starts at 0 and excludes its
    // upper bound: 3 versions give 1, 2 or 3.
    m_version = 1 + Tovan2::getRandom()->nextInt(0, count);
    if (!buildMaze(versions.getAt(m_version)))
        return false;
    problem = checkLevel();
    return problem.empty() || refuse(problem);
}

// Fills m_colorValues with limits between 1 and 255 that rise strictly, stopping at the first
// entry that breaks a rule. For instance 40, 90, 160 is accepted, while 40, 40 is refused at entry
// 2.
bool Removal::readColorValues(const Tovan2::LuaVar& list)
{
    m_colorValues.clear();
    if (!list.isTable())
        return refuse("\"colorValues\" is " + minigame::describeValue(list) + ", not a list");
    for (int i = 1; i <= list.length(); ++i)
    {
        const Tovan2::LuaVar value = list.getAt(i);
        const std::string problem =
            minigame::checkNumber("\"colorValues\"[" + std::to_string(i) + "]", value, 0.0, 255.0, true);
        if (!problem.empty())
            return refuse(problem);
        const int limit = static_cast<int>(value.toNumber());
        if (!m_colorValues.empty() && limit <= m_colorValues.back())
            return refuse("\"colorValues\" do not rise at entry " + std::to_string(i));
        // The lowest limit must keep the walls (value 0 at least) off the track.
        if (m_colorValues.empty() && limit < 1)
            return refuse("the first of \"colorValues\" must be above 0, the walls' value");
        m_colorValues.push_back(limit);
    }
    // The Lua side receives the list only once every entry has passed.
    Tovan2::LuaVar& own = getLuaTable();
    if (own.isTable())
        own["colorValues"] = list;
    return true;
}

// Creates the nodes of one version, back to front: gates, obstacles, marble, exit. It stops at the
// first entry it cannot use, with the nodes made until then already in the tree, so a false result
// means that the play must not go on.
bool Removal::buildMaze(const Tovan2::LuaVar& version)
{
    if (!version.isTable())
        return refuse("maze version " + std::to_string(m_version) + " is no table");
    std::string background;
    version.readString("background", background);
    std::shared_ptr<Tovan2::Image> picture = minigame::findImage(background);
    if (!picture)
        return refuse("maze version " + std::to_string(m_version) + " has no picture \"" + background + "\"");
    // Must come before the mask check, which compares the mask with the size m_back takes from
    // this picture.
    m_back->setImage(picture);

    std::string maskName;
    version.readString("mask", maskName);
    m_mask = findMask(maskName);
    const std::string maskProblem =
        RemovalMaze::checkMask(m_mask.get(), rounded(m_back->getWidth()), rounded(m_back->getHeight()));
    if (!maskProblem.empty())
        return refuse("the mask \"" + maskName + "\": " + maskProblem);
    // The view is made from a raw pointer, which carries no ownership; m_mask is the member that
    // holds the mask. The way finder needs the view before prepare or find is called.
    m_maskView = RemovalMaze::viewOf(m_mask.get());
    m_wayFinder.setMask(m_maskView);

    const Tovan2::LuaVar gates = version["gates"];
    for (int i = 1; gates.isTable() && i <= gates.length(); ++i)
    {
        const Tovan2::LuaVar entry = gates.getAt(i);
        Tovan2::SmartPtr<Tovan2::GameNode> node = minigame::makeNode(entry);
        auto* gate = dynamic_cast<Tovan2::Sprite*>(node.get());
        if (!gate || !isPoint(Tovan2::LuaVar(entry["marblePos"])) || !gate->getLuaTable().isTable())
            return refuse("gate " + std::to_string(i) + " is no sprite with a \"marblePos\"");
        // Copied onto the gate's own table because the description is not kept; startPoint and
        // returnPoint read it from there during the play.
        gate->getLuaTable()["marblePos"] = Tovan2::LuaVar(entry["marblePos"]);
        // The order of the list matters: a gate's index decides whether a level shows it and which
        // passing it belongs to.
        m_gates.pushBack(Tovan2::SmartPtr<Tovan2::Sprite>(gate));
        Tovan2::GameTree::appendChild(gate, m_game.get());
    }
    const Tovan2::LuaVar objects = version["objects"];
    for (int i = 1; objects.isTable() && i <= objects.length(); ++i)
    {
        const Tovan2::LuaVar entry = objects.getAt(i);
        Tovan2::SmartPtr<Tovan2::GameNode> node = minigame::makeNode(entry);
        auto* obstacle = dynamic_cast<SpriteExt*>(node.get());
        if (!obstacle || !obstacle->getLuaTable().isTable())
            return refuse("object " + std::to_string(i) + " is no SpriteExt");
        // Kept on the node for startObstacles, which runs only when the play starts.
        obstacle->getLuaTable()["pingPong"] = Tovan2::LuaVar(entry["pingPong"]);
        m_obstacles.pushBack(Tovan2::SmartPtr<SpriteExt>(obstacle));
        Tovan2::GameTree::appendChild(obstacle, m_game.get());
    }

    const Tovan2::LuaVar marbles = version["marble"];
    const int marbleCount = marbles.isTable() ? marbles.length() : 0;
    if (marbleCount < 1)
        return refuse("maze version " + std::to_string(m_version) + " names no marble");
    std::string marbleName;
    marbles.getAt(1 + Tovan2::getRandom()->nextInt(0, marbleCount)).tryGetString(marbleName);
    // A marble without a picture could never be grabbed: the play would only run out of time.
    std::shared_ptr<Tovan2::Image> marbleImage = minigame::findImage(marbleName);
    if (!marbleImage)
        return refuse("maze version " + std::to_string(m_version) + " names the marble \"" + marbleName +
                      "\", which is no picture");
    m_marble = new Object();
    m_marble->setImage(marbleImage);
    m_marble->setAnchor(kCentreAnchor);
    Tovan2::GameTree::appendChild(m_marble.get(), m_game.get());

    // The exit is only for show; its node lives in the play field.
    if (Tovan2::SmartPtr<Tovan2::GameNode> exit = minigame::makeNode(version["exit"]))
        Tovan2::GameTree::appendChild(exit.get(), m_game.get());
    m_exitPos = readPoint(version["exitPos"]);
    return true;
}

// The version count is given as 1 because the version has been chosen by now; level, limits and
// gates are the real ones.
std::string Removal::checkLevel() const
{
    return RemovalMaze::checkConfiguration(getLevel(), static_cast<int>(m_colorValues.size()), m_gates.size(),
                                           1);
}

void Removal::setLevel(int value)
{
    // The base comes first, so that checkLevel sees the new level.
    MiniGame::setLevel(value);
    // Before the maze exists there are no gates to count; init makes this check itself at its end.
    if (isBroken() || !m_marble)
        return;
    const std::string problem = checkLevel();
    if (!problem.empty())
        refuse(problem);
}

// ---- the play ----

void Removal::onShown()
{
    MiniGame::onShown();
    if (isBroken() || !m_marble)
        return;
    // Level 2 shows gates 0, 1 and 2, and the marble starts at the "marblePos" of gate 2.
    for (int i = 0; i < m_gates.size(); ++i)
        m_gates[i]->setVisible(i < getLevel() + 1);
    const Tovan2::Point_t<float> at = startPoint();
    m_marble->setLocation(at.x, at.y);
}

void Removal::start()
{
    MiniGame::start();
    if (isBroken() || !m_marble)
        return;
    startObstacles();
    tutorialEvent(0);
    logWay();
}

// Gives each obstacle a group of its own, so their animations run independently of one another.
// The first group that cannot be had ends the loop.
void Removal::startObstacles()
{
    for (const Tovan2::SmartPtr<SpriteExt>& obstacle : m_obstacles)
    {
        std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("");
        if (!group)
            return;
        const bool pingPong = Tovan2::LuaVar(obstacle->getLuaTable()["pingPong"]).toBool();
        auto frames = std::make_shared<Tovan2::ModifierFrame>(OBSTACLE_FRAME_MS, -1, 0, pingPong);
        frames->setClient(obstacle.get());
        group->add(frames);
    }
}

Tovan2::Point_t<float> Removal::startPoint() const
{
    Tovan2::Sprite* gate = getGate(getLevel());
    return gate ? readPoint(gate->getLuaTable()["marblePos"]) : Tovan2::Point_t<float>();
}

// Where a touch sends the marble at this moment. If k - 1 names a gate, that is the gate's own
// location; otherwise the "marblePos" kept with the last gate in the list serves. Both depend on
// m_rewards, so the answer changes as gates are passed.
Tovan2::Point_t<float> Removal::returnPoint() const
{
    const int k = RemovalMaze::bandIndex(getLevel(), m_rewards);
    const int count = m_gates.size();
    if (k - 1 >= 0 && k - 1 < count)
        return m_gates[k - 1]->getLocation();
    Tovan2::Sprite* last = getGate(count - 1);
    return last ? readPoint(last->getLuaTable()["marblePos"]) : Tovan2::Point_t<float>();
}

MazeBand Removal::currentBand() const
{
    return RemovalMaze::bandFor(m_colorValues, getLevel(), m_rewards);
}

int Removal::valueUnderMarble() const
{
    // With nothing to measure the answer is 0, which reads as a wall because the lowest limit is
    // at least 1.
    if (!m_marble || !m_back)
        return 0;
    // The mask is read in the picture's own pixels, hence the subtraction of m_back's corner.
    return m_maskView.valueAt(m_marble->getX() - m_back->getX(), m_marble->getY() - m_back->getY());
}

// Needs the current value to be off the walls and the previous one to have been inside the band.
// With lo 40 and hi 90, a marble at 60 that was last at 120 is on the track; one last seen at 30
// is not. The initial INT_MAX of m_lastValue satisfies the second half, so the first grab is
// possible.
bool Removal::onTrack(int value) const
{
    const MazeBand band = currentBand();
    return value >= band.lo && m_lastValue >= band.hi;
}

// Tests one point, the marble's centre anchor, and not its outline. Hidden obstacles do not count.
bool Removal::touchesObstacle() const
{
    const Tovan2::Point_t<float> at = m_marble->getScreenPoint();
    for (const Tovan2::SmartPtr<SpriteExt>& obstacle : m_obstacles)
        if (obstacle->isVisible() && obstacle->isInside(at.x, at.y))
            return true;
    return false;
}

void Removal::tick(int ms)
{
    MiniGame::tick(ms);
    if (!m_marble || isBroken())
        return;
    // While the game fades in, what the first logged way needs is made ahead of the frame that
    // starts the play, a few rows a frame.
    constexpr int PREPARED_ROWS_PER_TICK = 100;
    // Prepared for the same lower limit that logWay will ask for at the start, since both take it
    // from currentBand.
    if (!m_active && m_rewards == 0)
        m_wayFinder.prepare(currentBand().lo, PREPARED_ROWS_PER_TICK);
    // Level + 1 rewards mean that the last gate is behind the marble; from then on no drag may
    // survive.
    if (!m_active || m_rewards >= getLevel() + 1)
    {
        m_dragging = false;
        return;
    }
    const int value = valueUnderMarble();
    const MazeBand band = currentBand();
    // The same test as onTrack, written out because the band is needed again below. With limits 40
    // and 90 and a previous value of 120, a reading of 120 stays in the band, 60 passes the gate
    // and 20 is a wall.
    if (value >= band.lo && m_lastValue >= band.hi)
    {
        if (value < band.hi)
        {
            // Returns without looking at the obstacles, so the update that reaches the next band
            // counts as a passing even if one is touched.
            passGate();
            return;
        }
        m_marble->setColor(Tovan2::Color::WHITE);
        if (!touchesObstacle())
        {
            m_dragging = m_dragging && m_active;
            m_lastValue = value;
            return;
        }
    }
    // Reached from a wall, from an obstacle, or when the previous value was not in the band;
    // sendBack itself decides whether that costs anything.
    sendBack(value);
}

void Removal::passGate()
{
    tutorialEvent(4);
    // Everything taken from m_rewards up to addReward describes the gate being passed now, so it
    // has to be read before the reward is paid.
    const int k = RemovalMaze::bandIndex(getLevel(), m_rewards);
    Tovan2::Sprite* gate = getGate(k - 2);
    const bool last = m_rewards >= getLevel();
    // The reward appears at the gate, but at the marble for the last one or when there is no such
    // gate.
    const Tovan2::Point_t<float> at = !last && gate ? gate->getScreenPoint() : m_marble->getScreenPoint();
    const int number = m_rewards + 1;
    addReward(at);
    Tovan2::logPrintf("Removal: gate %d passed\n", number);
    if (gate)
        if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(""))
        {
            // The gate rests for 500 ms, swells for 150 ms while the sound plays, then shrinks and
            // fades together for 350 ms: it is hidden after about a second.
            std::shared_ptr<Tovan2::Modifier> delay = group->add(minigame::wait(500));
            delay->atEnd(minigame::playSound(CHECKPOINT_SOUND));
            std::shared_ptr<Tovan2::Modifier> grow = delay->atEnd(scale(gate, 1.0f, 1.4f, 150, kEaseOutBack));
            std::shared_ptr<Tovan2::Modifier> shrink = grow->atEnd(scale(gate, 1.0f, 0.0f, 350, kEaseIn));
            std::shared_ptr<Tovan2::Modifier> fade = shrink->also(minigame::fade(gate, 0.1f, 350));
            if (fade)
                fade->atEnd(Tovan2::makeVisibleModifier(gate, 0));
        }
}

void Removal::sendBack(int value)
{
    // A marble that nobody drags is only observed. This also keeps one touch from being charged
    // again on the following updates, while the marble is still off the track.
    if (!m_dragging)
    {
        m_lastValue = value;
        return;
    }
    tutorialEvent(3);
    // Cleared before the penalty and the animation, so that the pointer no longer moves the marble
    // and the next update takes the early return above.
    m_dragging = false;
    if (!m_tutorialMode)
        addPenaltyTime(m_borderPenalty);
    showWrongAction(m_marble->getScreenPoint(), true);
    const Tovan2::Point_t<float> to = returnPoint();
    Object* marble = m_marble.get();
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("");
    // Without a group to animate in, the marble is put back at once and the value read anew at its
    // new place, so it can be grabbed again.
    if (!group)
    {
        marble->setLocation(to.x, to.y);
        m_lastValue = valueUnderMarble();
        return;
    }
    std::shared_ptr<Tovan2::Modifier> grow = group->add(scale(marble, 1.0f, 1.4f, 150, kEaseOutBack));
    grow->atEnd(spin(marble, 250));
    std::shared_ptr<Tovan2::Modifier> shrink = grow->atEnd(scale(marble, 1.0f, 0.0f, 250, kEaseIn));
    // The move waits until the marble has shrunk to nothing, so the jump across the maze is not
    // seen; it grows back at the new place.
    std::shared_ptr<Tovan2::Modifier> move =
        shrink->atEnd(Tovan2::ModifierLocationLine::create(marble, to.x, to.y, 1, false, 0));
    move->atEnd(minigame::playSound(SIDE_TOUCHED_SOUND));
    move->atEnd(spin(marble, 250));
    std::shared_ptr<Tovan2::Modifier> regrow = move->atEnd(scale(marble, 0.0f, 1.0f, 250, kEaseOutBack));
    regrow->atEnd(minigame::callOn(this,
                                   [](MiniGame& game)
                                   {
                                       auto& self = static_cast<Removal&>(game);
                                       // Back in its band it can be grabbed at once, whichever
                                       // runs first in this frame: this animation or the update.
                                       self.m_lastValue = self.valueUnderMarble();
                                       // The play may have ended while the animation ran, in which
                                       // case no further way is logged.
                                       if (self.isActive() && self.getRewards() < self.getGoal())
                                           self.logWay();
                                   }));
    // After a wall this value lies below the band, so onTrack refuses a new grab until a value
    // from the band has been recorded again.
    m_lastValue = value;
}

// ---- input ----

bool Removal::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    // A grab needs the hover highlight, which onMouseMove sets only with the pointer on the marble
    // and the marble on its track. A press without such a move before it is therefore ignored.
    if (!data || !m_marble || !m_active || m_marble->getHighlight() != Object::HIGHLIGHT_HOVERED)
        return false;
    m_marble->setHighlighted(Object::HIGHLIGHT_NONE);
    // Keeps the marble from jumping to the pointer: grabbed at (350, 210) while at (340, 200), the
    // offset is (10, 10), and a pointer at (360, 215) later puts it at (350, 205).
    m_grabOffset =
        Tovan2::Point_t<float>(data->position.x - m_marble->getX(), data->position.y - m_marble->getY());
    m_dragging = true;
    tutorialEvent(1);
    return true;
}

bool Removal::onMouseMove(const Tovan2::MouseMessageData* data)
{
    if (!data || !m_marble || !m_active || m_rewards >= getLevel() + 1)
        return false;
    const float x = data->position.x;
    const float y = data->position.y;
    // A dragged marble simply follows, even into a wall; the judgement is left to the next tick.
    if (m_dragging)
        m_marble->setLocation(x - m_grabOffset.x, y - m_grabOffset.y);
    else if (!m_marble->isInside(x, y))
        m_marble->setHighlighted(Object::HIGHLIGHT_NONE);
    else if (onTrack(valueUnderMarble()))
        m_marble->setHighlighted(Object::HIGHLIGHT_HOVERED);
    return false;
}

bool Removal::onMouseLeftUp(const Tovan2::MouseMessageData* data)
{
    if (data && m_active && m_rewards < getLevel() + 1 && m_dragging)
    {
        tutorialEvent(2);
        // Ends the drag without a penalty, since sendBack charges only a marble being dragged.
        m_dragging = false;
        // Let go, the marble waits where it is for the next drag.
        logWay();
    }
    return false;
}

// ---- the way in the log ----

std::vector<Tovan2::Point_t<float>> Removal::wayToNextGate() const
{
    if (!m_marble || !m_back)
        return {};
    const Tovan2::Point_t<float> origin = m_back->getScreenPoint();
    std::vector<Tovan2::Rectangle_t<float>> blocked;
    // Kept this far off the obstacles' frames, whatever frame they show.
    constexpr float MARGIN = 6.0f;
    for (const Tovan2::SmartPtr<SpriteExt>& obstacle : m_obstacles)
    {
        // Hidden obstacles are left out, just as touchesObstacle ignores them.
        if (!obstacle->isVisible() || !obstacle->getQuad())
            continue;
        const Tovan2::Rectangle_t<float> bounds = obstacle->getQuad()->getBounds();
        const Tovan2::Point_t<float> corner = obstacle->localToGlobal(bounds.x, bounds.y);
        // A 40 × 30 obstacle with its corner at (200, 150), over a picture at (100, 50), blocks 52
        // × 42 pixels from (94, 94).
        blocked.push_back({corner.x - origin.x - MARGIN, corner.y - origin.y - MARGIN,
                           bounds.width + 2 * MARGIN, bounds.height + 2 * MARGIN});
    }
    const Tovan2::Point_t<float> at(m_marble->getX() - m_back->getX(), m_marble->getY() - m_back->getY());
    std::vector<Tovan2::Point_t<float>> way = m_wayFinder.find(currentBand(), at, blocked);
    // The shift from the marble's local position to its screen position also carries the way's
    // points over. With m_back at (10, 20) and the marble at (110, 70), shown at (150, 100), the
    // search starts from (100, 50) and the shift is (40, 30); adding both back to (100, 50) gives
    // (150, 100) again.
    const Tovan2::Point_t<float> shift(m_marble->getScreenPoint().x - m_marble->getX(),
                                       m_marble->getScreenPoint().y - m_marble->getY());
    for (Tovan2::Point_t<float>& point : way)
        point =
            Tovan2::Point_t<float>(point.x + m_back->getX() + shift.x, point.y + m_back->getY() + shift.y);
    return way;
}

// Uses m_marble unchecked, so callers must have a maze built. Gates are numbered from 1 in the
// order they are passed, matching the line passGate logs.
void Removal::logWay() const
{
    const std::vector<Tovan2::Point_t<float>> way = wayToNextGate();
    const Tovan2::Point_t<float> marble = m_marble->getScreenPoint();
    std::ostringstream line;
    line << "Removal: marble at " << rounded(marble.x) << "," << rounded(marble.y) << "; the way to gate "
         << m_rewards + 1 << ":";
    for (const Tovan2::Point_t<float>& point : way)
        line << " " << rounded(point.x) << "," << rounded(point.y);
    if (way.empty())
        line << " none";
    Tovan2::logPrintf("%s\n", line.str().c_str());
}
