/*
 * Runs a minigame in which the player traces strokes with a laser by holding the button along each
 * stroke's path. The scripts supply the strokes, and buildPlayField checks them and builds the
 * scene when the minigame is first shown. Pointer events go through moveTo, pressAt and
 * releaseButton to checkStrokePoint, which compares a point with the path and an order map and
 * moves the stroke's threshold down towards its end. The first visible stroke is the current one;
 * finishStroke hides it, which makes the next one current. m_firing tells whether the laser is on,
 * and m_busy marks the dot's picture as held by an animation.
 */
#include "game/minigames/laser/Laser.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/geometry/MathHelpers.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/geometry/Vertex.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/sound/Sound.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/masks/Mask.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/world/effects/EffectModifiers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr int kCentreAnchor = 4;
constexpr int kForever = -1;
constexpr float kDegreesToRadians = 0.017453292f;

// Numbers from scripts may be NaN or infinite, and such a place would spoil the distance tests
// later on.
bool finite(const Tovan2::Point_t<float>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

Tovan2::Point_t<float> readPoint(const Tovan2::LuaVar& value)
{
    // A value that is no table leaves the point at (0, 0), so callers that must tell the two apart
    // test for a table themselves.
    Tovan2::Point_t<float> p(0.0f, 0.0f);
    if (value.isTable())
        value.readPoint(p);
    return p;
}

std::shared_ptr<Tovan2::Mask> findMask(const std::string& id)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    return resources ? resources->getContentAs<Tovan2::Mask>(id) : nullptr;
}

// The size of the picture's first frame; (0, 0) without one.
Tovan2::Point_t<int> pictureSize(const std::shared_ptr<Tovan2::Image>& image)
{
    std::shared_ptr<Tovan2::ImageFrame> frame = image ? image->getFirstFrame() : nullptr;
    if (!frame)
        return {0, 0};
    return {frame->getPixelRect().width, frame->getPixelRect().height};
}

} // namespace

Laser::Laser()
{
    setLuaClass(LUA_CLASS);
    m_dot = new Tovan2::Sprite();
}

Laser::~Laser()
{
    // The loop sound is stopped by its key, and the group is cancelled because its modifiers hold
    // the dot by plain pointer and its callbacks were made for this object.
    stopLoopSound();
    cancelLaserGroup();
}

// ---- configuration ----

bool Laser::init(const Tovan2::LuaVar& description)
{
    if (!MiniGame::init(description))
        return false;
    // The order map runs from 0 to 1, so how far a point may lie behind or ahead of the order
    // reached is at most a whole stroke either way.
    int penalty = 0;
    // The reads stop at the first one that fails. The penalty is only checked for range here;
    // pressAt reads it from the table again at each bad press.
    if (!readNumberIn(description, "allowedStartRadius", 0.0, MAX_START_RADIUS, m_allowedStartRadius) ||
        !readNumberIn(description, "allowedBackProgress", -1.0, 1.0, m_allowedBackProgress) ||
        !readNumberIn(description, "allowedForwardProgress", -1.0, 1.0, m_allowedForwardProgress) ||
        !readWholeIn(description, "penaltyTime", 0, MAX_DURATION_MS, penalty))
        return false;
    // No point can be accepted from an empty window.
    if (m_allowedBackProgress > m_allowedForwardProgress)
    {
        char numbers[160];
        std::snprintf(
            numbers, sizeof numbers, "\"allowedBackProgress\" %g is above \"allowedForwardProgress\" %g",
            static_cast<double>(m_allowedBackProgress), static_cast<double>(m_allowedForwardProgress));
        return refuse(numbers);
    }
    // A child of that name that is not a sprite counts as missing.
    auto* bar = dynamic_cast<Tovan2::Sprite*>(findChild(BAR_CHILD, true));
    if (!bar)
        return refuse(std::string("the layout has no sprite \"") + BAR_CHILD + "\"");
    return true;
}

// ---- scene building ----

void Laser::onShown()
{
    // Shown again, the minigame keeps the strokes it has. A refused assignment makes the base close
    // the minigame as failed.
    if (!isBroken() && !m_built)
    {
        // Set before the building, so a play field that was refused is not built again at the next
        // showing.
        m_built = true;
        buildPlayField();
    }
    MiniGame::onShown();
}

bool Laser::buildPlayField()
{
    if (m_game)
        Tovan2::GameTree::removeAllChildren(m_game.get());
    // The state of an earlier field is cleared before anything can be refused, so a refusal does
    // not leave old strokes in the list.
    m_elapsed = 0;
    m_laserItems = {};
    cancelLaserGroup();
    m_firing = false;
    m_lastPoint = Tovan2::Point_t<float>(0.0f, 0.0f);
    m_busy = false;
    m_mouseDown = false;
    m_strokesDone = 0;

    m_dotImage = minigame::findImage(DOT_IMAGE);
    m_fireImage = minigame::findImage(FIRE_IMAGE);
    m_crosshairOkImage = minigame::findImage(CROSSHAIR_OK_IMAGE);
    m_crosshairOffImage = minigame::findImage(CROSSHAIR_OFF_IMAGE);
    if (!m_dotImage || !m_fireImage || !m_crosshairOkImage || !m_crosshairOffImage)
        return refuse("the laser dot's pictures are missing");

    const CharacterProfile profile = patientProfile();
    // Any gender other than "male", an empty one included, gives BODY_NOT_MALE; the skin colour
    // matters only for the male bodies.
    m_bodyType = profile.gender != "male"      ? BODY_NOT_MALE
                 : profile.skinColor == "dark" ? BODY_MALE_DARK
                                               : BODY_MALE;
    const std::string background = BACKGROUND_PREFIX + std::to_string(m_bodyType) + IMAGE_SECTION;
    // A missing background is only logged and the build goes on, unlike the dot's pictures above,
    // which are required.
    if (std::shared_ptr<Tovan2::Image> picture = minigame::findImage(background))
        m_back->setImage(picture);
    else
        Tovan2::logFault("Laser: no image \"%s\"\n", Tovan2::logName(background).c_str());

    const Tovan2::LuaVar& table = getLuaTable();
    const Tovan2::LuaVar chooser = table["getAssignment"];
    if (!chooser.isCallable())
        return refuse("the description has no function \"getAssignment\"");
    // The script counts levels from 1, so level 0 asks for assignment 1.
    const Tovan2::LuaVar assignment = askScript("getAssignment", chooser, table, getLevel() + 1, m_bodyType);
    const Tovan2::LuaVar strokes =
        assignment.isTable() ? Tovan2::LuaVar(assignment["strokes"]) : Tovan2::LuaVar();
    if (!strokes.isTable())
        return refuse("\"getAssignment\" gave no table of \"strokes\"");

    // The item stays out of the scene until each of its strokes has been accepted. When one is
    // refused, the local pointer lets go of the half-built item.
    Tovan2::SmartPtr<LaserItem> item(new LaserItem());
    Tovan2::Point_t<float> at(0.0f, 0.0f);
    float rotation = 0.0f;
    const Tovan2::LuaVar placer = table["getAnItemPosition"];
    if (placer.isCallable())
    {
        const Tovan2::LuaVar place = askScript("getAnItemPosition", placer, table, assignment, m_bodyType);
        if (place.isTable())
        {
            at = readPoint(place["pos"]);
            place.readNumber("rotation", rotation);
        }
    }
    // Without the function, or when it returns no table, the item stays at (0, 0) unrotated, which
    // passes this test.
    if (!finite(at) || !std::isfinite(rotation))
        return refuse("\"getAnItemPosition\" gave a place that is no number");
    // The script's place is moved down by the height of the bar: y = 100 with a bar 60 high
    // becomes 160.
    if (auto* bar = dynamic_cast<Tovan2::Sprite*>(findChild(BAR_CHILD, true)))
        if (const std::shared_ptr<Tovan2::Quad>& quad = bar->getQuad())
            at.y += quad->getBounds().height;
    // Scripts give degrees and the node takes radians, so 90 becomes about 1.571.
    item->setRotation(rotation * kDegreesToRadians);
    item->setLocation(at.x, at.y);

    int number = 0;
    for (const Tovan2::LuaVar& entry : strokes)
    {
        // Counted before the stroke is built, so exactly MAX_STROKES are accepted and the next one
        // is refused. The same number names the stroke in messages, counted from 1.
        if (++number > MAX_STROKES)
            return refuse("\"getAssignment\" gave more than " + std::to_string(MAX_STROKES) + " strokes");
        if (!addStroke(*item, entry, number))
            return false;
    }
    // finishStroke gives one reward for each stroke, so with fewer strokes than rewards the goal
    // could not be reached.
    if (item->getStrokes().size() < getGoal())
        return refuse("\"getAssignment\" gave " + std::to_string(item->getStrokes().size()) +
                      " strokes, fewer than the " + std::to_string(getGoal()) + " rewards to earn");

    m_laserItems.pushBack(item);
    // The dot is added after the item, so that it is drawn over the strokes.
    m_game->addChild(item.get());
    m_game->addChild(m_dot.get());
    m_dot->setVisible(false);
    m_dot->setAnchor(kCentreAnchor);
    m_dot->setImage(m_dotImage);
    if (m_back)
    {
        Tovan2::Rectangle_t<float> area(m_back->getX(), m_back->getY(), 0.0f, 0.0f);
        if (const std::shared_ptr<Tovan2::Quad>& quad = m_back->getQuad())
        {
            // The quad's bounds are relative to the sprite, so they are added to its position: a
            // sprite at x = 20 whose bounds start at -5 gives a clip area from 15.
            area.x += quad->getBounds().x;
            area.y += quad->getBounds().y;
            area.width = quad->getBounds().width;
            area.height = quad->getBounds().height;
        }
        m_dot->setClipRect(area);
    }
    loopDotFrames();
    // Needs the strokes in m_laserItems, since it looks up the current one there to show its guide
    // line.
    setupLineAnimation();
    return true;
}

bool Laser::addStroke(LaserItem& item, const Tovan2::LuaVar& entry, int number)
{
    const std::string which = "stroke " + std::to_string(number);
    if (!entry.isTable())
        return refuse(which + " is no table");
    std::string name;
    const Tovan2::LuaVar names = entry["name"];
    if (names.isTable())
    {
        // One picture for each body type.
        if (names.countElements() != 3 || !Tovan2::LuaVar(names[m_bodyType]).tryGetString(name))
            return refuse(which + ": a \"name\" table must hold three names, one for each body");
    }
    else if (!names.tryGetString(name))
    {
        return refuse(which + " has no \"name\"");
    }
    if (name.empty())
        return refuse(which + " has an empty \"name\"");

    Tovan2::SmartPtr<LaserStroke> stroke(new LaserStroke());
    stroke->setName(name);
    // One name leads to three resources: a stroke called "CUT" uses "CUT", "CUT_LINE" and
    // "CUT_MASK", each followed by IMAGE_SECTION.
    const std::shared_ptr<Tovan2::Image> picture = minigame::findImage(name + IMAGE_SECTION);
    const std::shared_ptr<Tovan2::Image> linePicture = minigame::findImage(name + "_LINE" + IMAGE_SECTION);
    const std::shared_ptr<Tovan2::Mask> mask = findMask(name + "_MASK" + IMAGE_SECTION);
    if (!picture || !linePicture)
        return refuse(which + " \"" + name + "\" has no picture or no guide line");
    stroke->setOrderMask(mask);
    const Tovan2::Point_t<int> size = pictureSize(picture);
    const Tovan2::Point_t<int> lineSize = pictureSize(linePicture);
    // The order map is checked against the larger of the two pictures in each direction: 200 by 80
    // and 180 by 95 give 200 by 95.
    std::string problem = stroke->checkOrderMap(std::max(size.x, lineSize.x), std::max(size.y, lineSize.y));
    if (!problem.empty())
        return refuse(which + " \"" + name + "\" " + problem);

    const Tovan2::Point_t<float> imagePos = readPoint(entry["imgPos"]);
    const Tovan2::Point_t<float> linePos = readPoint(entry["linePos"]);
    if (!finite(imagePos) || !finite(linePos))
        return refuse(which + " \"" + name + "\" has a place that is no number");
    stroke->setLocation(imagePos.x, imagePos.y);
    stroke->setProgress(1.0f);
    stroke->setImage(picture);
    stroke->setCanShowBlack(true);
    stroke->setCanShowWhite(true);

    const Tovan2::LuaVar path = entry["path"];
    if (path.isTable())
        for (const Tovan2::LuaVar& point : path)
        {
            const Tovan2::Point_t<float> p = readPoint(point);
            // The table test is needed as well, because readPoint turns anything else into (0, 0),
            // which would pass as a real point.
            if (!point.isTable() || !finite(p))
                return refuse(which + " \"" + name + "\" has a path point that is no point");
            // Tested before the point is added, so the path never grows beyond MAX_PATH_POINTS.
            if (stroke->getPath().getVertexCount() >= MAX_PATH_POINTS)
                return refuse(which + " \"" + name + "\" has more than " + std::to_string(MAX_PATH_POINTS) +
                              " path points");
            stroke->getPath().addPoint(p.x, p.y);
        }
    // checkStrokePoint works on segments between neighbouring points, and a single point has none.
    if (stroke->getPath().getVertexCount() < 2)
        return refuse(which + " \"" + name + "\" has a path of fewer than two points");
    // This has to follow both the mask and the path, as it measures the one against the other. The
    // result is what checkStrokePoint later reads as the finish order.
    if (!stroke->measureEndOrder())
        return refuse(which + " \"" + name + "\" has a path that lies off its order map");

    // The guide line starts hidden, and setupLineAnimation shows it when its stroke becomes the
    // current one.
    Tovan2::SmartPtr<ThresholdSprite> line(new ThresholdSprite(0.0f));
    line->setName(name + "'s Stroke");
    line->setLocation(linePos.x, linePos.y);
    line->setInverse(true);
    line->setVisible(false);
    line->setProgress(1.0f);
    line->setCanShowBlack(true);
    line->setCanShowWhite(true);
    line->setImage(linePicture);
    line->setMask(mask);
    stroke->setLine(line);

    // The place in this list is the order of play, as currentStroke takes the first visible entry.
    // The line is a child of the item and not of the stroke, so hiding the stroke does not remove
    // it; finishStroke does that separately.
    item.getStrokes().pushBack(stroke);
    item.addChild(stroke.get());
    item.addChild(line.get());
    return true;
}

// ---- strokes ----

LaserItem* Laser::getLaserItem() const
{
    return m_laserItems.size() > 0 ? m_laserItems[0].get() : nullptr;
}

// The pointers are borrowed: the items keep the strokes alive, so the list must not outlive them.
std::vector<LaserStroke*> Laser::getStrokes() const
{
    std::vector<LaserStroke*> all;
    for (const Tovan2::SmartPtr<LaserItem>& item : m_laserItems)
        for (const Tovan2::SmartPtr<LaserStroke>& stroke : item->getStrokes())
            all.push_back(stroke.get());
    return all;
}

LaserStroke* Laser::currentStroke() const
{
    // Visibility is the only record of which strokes are done, so hiding a stroke for any other
    // reason would skip it. Null means that no stroke is left.
    for (const Tovan2::SmartPtr<LaserItem>& item : m_laserItems)
        for (const Tovan2::SmartPtr<LaserStroke>& stroke : item->getStrokes())
            if (stroke->isVisible())
                return stroke.get();
    return nullptr;
}

std::vector<Tovan2::Point_t<float>> Laser::screenPath(LaserStroke& stroke)
{
    std::vector<Tovan2::Point_t<float>> points;
    const Tovan2::Polygon& path = stroke.getPath();
    // The path is kept in the stroke's own coordinates, so each point is converted with the
    // stroke's present placement.
    for (int i = 0; i < path.getVertexCount(); ++i)
        points.push_back(stroke.GameNode::localToGlobal(path.getVertex(i).x, path.getVertex(i).y));
    return points;
}

void Laser::setupLineAnimation()
{
    LaserStroke* stroke = currentStroke();
    if (!stroke || !stroke->getLine())
        return;
    // The line is shown before the script is looked up, so a description without
    // "setupLineAnimation" still gets a visible guide, just without the script's animation.
    stroke->getLine()->setVisible(true);
    const Tovan2::LuaVar& table = getLuaTable();
    if (!table.isTable() || !Tovan2::LuaVar(table["setupLineAnimation"]).isCallable())
        return;
    // The scope object has to live until the call below has returned, so it must stay a named
    // variable.
    const auto scope = scriptCall("setupLineAnimation");
    table.callMethodField("setupLineAnimation", stroke->getLine()->getLuaTable());
}

void Laser::logCurrentStroke() const
{
    LaserStroke* stroke = currentStroke();
    if (!stroke)
        return;
    const std::vector<LaserStroke*> all = getStrokes();
    const int number = static_cast<int>(std::find(all.begin(), all.end(), stroke) - all.begin()) + 1;
    std::string points;
    for (const Tovan2::Point_t<float>& p : screenPath(*stroke))
        points += " " + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
    Tovan2::logPrintf("Laser: stroke %d of %d follows%s\n", number, static_cast<int>(all.size()),
                      points.c_str());
}

bool Laser::checkStrokePoint(const Tovan2::Point_t<float>& p, LaserStroke& stroke)
{
    // Larger than any distance the radius test is meant to let through, so the first accepted
    // segment sets it.
    float best = 999999.0f;
    bool result = false;
    const Tovan2::Polygon& path = stroke.getPath();
    for (int i = 0; i + 1 < path.getVertexCount(); ++i)
    {
        const Tovan2::Point_t<float> a(path.getVertex(i).x, path.getVertex(i).y);
        const Tovan2::Point_t<float> b(path.getVertex(i + 1).x, path.getVertex(i + 1).y);
        Tovan2::Point_t<float> c;
        Tovan2::closestPointOnSegment(a, b, p, &c);
        const float d = std::hypot(p.x - c.x, p.y - c.y);
        // The negated form also skips a NaN distance. Once a segment was accepted, a later one
        // counts only if it is strictly nearer.
        if (!(d <= m_allowedStartRadius && d < best))
            continue;
        // A point off the order map is off the stroke.
        float m = 0.0f;
        if (!stroke.orderAt(p, m))
            continue;
        // The order falls along the stroke, so a positive value is progress. With a threshold of
        // 0.60 and a window from -0.02 to 0.10, an order of 0.55 gives 0.05 and passes, 0.61 gives
        // -0.01 and passes, and 0.45 gives 0.15 and is refused.
        const float ahead = stroke.getThreshold() - m;
        if (!(m_allowedBackProgress <= ahead && ahead <= m_allowedForwardProgress))
            continue;
        // The next move starts its steps from here, so only accepted points may be stored.
        m_lastPoint = p;
        // With the laser off this is only a question for the crosshair, so the threshold must stay
        // as it is.
        if (!m_firing)
            return true;
        best = d;
        result = true;
        // A point slightly behind is accepted but changes nothing, so the threshold never rises
        // here.
        if (m < stroke.getThreshold())
        {
            if (m <= stroke.getFinishOrder())
            {
                // finishStroke hides the stroke and turns the laser off, so the remaining segments
                // must not be tested.
                finishStroke(stroke, p);
                return true;
            }
            stroke.setThreshold(m);
            // The line runs the other way round, so its lower limit is one minus the order, with a
            // small margin. An order of 0.55 gives 1 - 0.555 = 0.445, and the cap at 1 keeps the
            // limit from going below 0.
            if (ThresholdSprite* line = stroke.getLine())
                line->setMinProgress(1.0f - std::min(m + 0.005f, 1.0f));
            stroke.setProgress(m);
        }
    }
    return result;
}

void Laser::finishStroke(LaserStroke& stroke, const Tovan2::Point_t<float>& p)
{
    stroke.setThreshold(0.0f);
    // From here on currentStroke skips this stroke, and the calls below rely on that to find the
    // next one.
    stroke.setVisible(false);
    if (ThresholdSprite* line = stroke.getLine())
        line->setObsolete(true);
    // No wrong-action feedback here, since the laser goes off because the stroke is complete.
    deactivateLaser(false, true, true);
    const Tovan2::Point_t<float> q = stroke.GameNode::localToGlobal(p.x, p.y);
    ++m_strokesDone;
    Tovan2::logPrintf("Laser: stroke %d done\n", m_strokesDone);
    // Compared before the new reward is added, so m_rewards still holds the count from before this
    // stroke.
    if (getLevel() >= m_rewards)
        showTutorialStep(2);
    addReward(q);
    setupLineAnimation();
    if (m_active && !hasFinishRun())
        logCurrentStroke();
}

// ---- the pointer ----

bool Laser::onMouseMove(const Tovan2::MouseMessageData* data)
{
    if (data)
        moveTo(data->position.x, data->position.y);
    return false;
}

bool Laser::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    if (data)
        pressAt(data->position.x, data->position.y);
    return false;
}

bool Laser::onMouseLeftUp(const Tovan2::MouseMessageData* /*data*/)
{
    releaseButton();
    return false;
}

void Laser::moveTo(float x, float y)
{
    if (!m_active || !m_game)
        return;
    const Tovan2::Point_t<float> inGame = m_game->GameNode::globalToLocal(x, y);
    // The dot follows the pointer even when no stroke is left.
    m_dot->setLocation(inGame.x, inGame.y);
    LaserStroke* stroke = currentStroke();
    if (!stroke)
        return;
    const Tovan2::Point_t<float> q = stroke->GameNode::globalToLocal(x, y);
    if (m_firing)
    {
        // A copy is needed, because checkStrokePoint overwrites m_lastPoint while the loop still
        // measures from the old start.
        const Tovan2::Point_t<float> a = m_lastPoint;
        const float length = std::hypot(q.x - a.x, q.y - a.y);
        // Every pixel between the last accepted point and the pointer is tested, so a fast move
        // cannot jump a gap; a jump too long to test is off the path.
        const int steps = std::isfinite(length) && length <= static_cast<float>(MAX_MOVE_STEPS)
                              ? static_cast<int>(std::ceil(length))
                              : -1;
        if (steps < 0)
            deactivateLaser(true, true, true);
        // Steps are at most one pixel apart: a move of 7.3 pixels takes 8 steps of about 0.91. A
        // pointer that has not moved gives 0 steps and leaves the laser on.
        for (int k = 1; k <= steps; ++k)
        {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            const Tovan2::Point_t<float> p(a.x + (q.x - a.x) * t, a.y + (q.y - a.y) * t);
            if (!checkStrokePoint(p, *stroke))
            {
                deactivateLaser(true, true, true);
                break;
            }
            // A finished stroke ends the move: the next one starts with a press.
            if (!m_firing)
                break;
        }
    }
    else
    {
        // A running flash or shrink sets the dot's picture itself, and the crosshair would
        // overwrite it.
        if (m_busy)
            return;
        m_dot->setImage(checkStrokePoint(q, *stroke) ? m_crosshairOkImage : m_crosshairOffImage);
    }
    if (!m_busy && !m_mouseDown)
        m_dot->setScale(1.0f);
}

void Laser::pressAt(float x, float y)
{
    if (!m_active)
        return;
    m_mouseDown = true;
    LaserStroke* stroke = currentStroke();
    if (!stroke)
        return;
    const Tovan2::Point_t<float> p = stroke->GameNode::globalToLocal(x, y);
    // The laser must be on before the point is tested, otherwise checkStrokePoint would only
    // answer and not advance the stroke.
    activateLaser();
    if (checkStrokePoint(p, *stroke))
    {
        showTutorialStep(1);
        return;
    }
    int penalty = 0;
    // Read at each press, so a script that changes the value during play is followed. Anything
    // that is no number costs nothing.
    const Tovan2::LuaVar value = getLuaTable()["penaltyTime"];
    if (value.isNumber())
        penalty = value.toInt();
    if (!m_tutorialMode && penalty > 0)
        addPenaltyTime(penalty);
    Tovan2::logPrintf("Laser: a press off the stroke costs %d ms\n",
                      m_tutorialMode ? 0 : std::max(penalty, 0));
    // A press off the stroke shows the wrong action without particles, while leaving the path
    // during a move shows it with them.
    deactivateLaser(true, true, false);
}

void Laser::releaseButton()
{
    // Cleared even when the minigame is not active, so that a release after the end does not leave
    // the button marked as held.
    m_mouseDown = false;
    // After a stroke is finished or left the laser is already off, so this returns at once and the
    // dot's shrinking runs on undisturbed.
    deactivateLaser(false, false, false);
    if (m_active)
        showTutorialStep(3);
}

// ---- the laser ----

void Laser::cancelLaserGroup()
{
    // The group is held weakly: the lock gives null once the group has gone, and then there is
    // nothing to cancel.
    if (std::shared_ptr<Tovan2::ModifierGroup> group = m_laserGroup.lock())
        Tovan2::AnimTree::cancelAnimation(group);
    m_laserGroup.reset();
}

void Laser::loopDotFrames()
{
    cancelLaserGroup();
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("");
    m_laserGroup = group;
    if (!group)
        return;
    // The frames run without end, so this animation stops only when its group is cancelled.
    auto frames = std::make_shared<Tovan2::ModifierFrame>(DOT_FRAME_MS, kForever, 0, false);
    frames->setClient(m_dot.get());
    group->add(frames);
}

void Laser::activateLaser()
{
    // Pressing again while the laser is on must not restart the flash or the sound.
    if (m_firing)
        return;
    m_firing = true;
    m_dot->setImage(m_fireImage);
    m_dot->setScale(1.0f);
    cancelLaserGroup();
    m_busy = true;
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("Activate laser");
    m_laserGroup = group;
    // Runs after the flash: the dot goes back to its normal picture and moveTo may change it
    // again.
    auto settle = minigame::callOn(this,
                                   [](MiniGame& game)
                                   {
                                       auto& laser = static_cast<Laser&>(game);
                                       laser.m_dot->setImage(laser.m_dotImage);
                                       laser.m_busy = false;
                                   });
    if (group)
    {
        auto flash = std::make_shared<Tovan2::ModifierFrame>(FIRE_FRAME_MS, 1, 0, false);
        flash->setClient(m_dot.get());
        group->add(flash);
        flash->add(settle);
    }
    else
    {
        // Without a group no callback would ever run, so the end state is set here directly;
        // otherwise m_busy would keep the crosshair from following the pointer.
        m_dot->setImage(m_dotImage);
        m_busy = false;
    }
    if (std::shared_ptr<Tovan2::Sound> sound = minigame::findSound(LOOP_SOUND))
    {
        // The old loop under this key is stopped before the new channel takes the key over, as
        // afterwards it could no longer be stopped by name.
        sound->stopNamed(LOOP_KEY);
        sound->setNamedChannel(LOOP_KEY, sound->play(1.0f, 0.0f, 1.0f, true));
    }
}

void Laser::deactivateLaser(bool feedback, bool animated, bool particles)
{
    // With the laser already off there is nothing to end, so callers need not check first, and
    // feedback is shown once for each time the laser was on.
    if (!m_firing)
        return;
    m_firing = false;
    m_dot->setScale(1.0f);
    cancelLaserGroup();
    if (animated)
    {
        m_busy = true;
        std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("Deactivate laser");
        m_laserGroup = group;
        if (group)
        {
            Tovan2::Sprite* dot = m_dot.get();
            auto toDot = minigame::callOn(this,
                                          [](MiniGame& game)
                                          {
                                              auto& laser = static_cast<Laser&>(game);
                                              laser.m_dot->setImage(laser.m_dotImage);
                                          });
            auto shrink = Tovan2::makeScaleModifier(dot, 1.0f, 0.0f, SHRINK_MS, 0);
            auto toCrosshair = minigame::callOn(this,
                                                [](MiniGame& game)
                                                {
                                                    auto& laser = static_cast<Laser&>(game);
                                                    laser.m_dot->setImage(laser.m_crosshairOffImage);
                                                });
            auto grow = Tovan2::makeScaleModifier(dot, 0.0f, 1.0f, SHRINK_MS, 0);
            auto settle =
                minigame::callOn(this, [](MiniGame& game) { static_cast<Laser&>(game).m_busy = false; });
            auto frames = std::make_shared<Tovan2::ModifierFrame>(DOT_FRAME_MS, kForever, 0, false);
            frames->setClient(dot);
            group->add(toDot);
            // Each step hangs on the one before it: the dot shrinks to nothing, changes to the
            // crosshair while it cannot be seen, and grows back. Only then is m_busy cleared, and
            // the endless frames come last because nothing could follow them.
            toDot->add(shrink)->add(toCrosshair)->add(grow)->add(settle)->add(frames);
        }
        else
        {
            // Without a group the end state of the animation is set at once, so that m_busy does
            // not stay on.
            m_dot->setImage(m_crosshairOffImage);
            m_busy = false;
        }
        if (feedback)
            showWrongAction(m_dot->getScreenPoint(), particles);
    }
    else
    {
        m_dot->setImage(m_crosshairOffImage);
    }
    stopLoopSound();
}

void Laser::stopLoopSound()
{
    // The sound is looked up afresh each time and nothing happens without it, so this may be
    // called when no loop is playing.
    if (std::shared_ptr<Tovan2::Sound> sound = minigame::findSound(LOOP_SOUND))
        sound->stopNamed(LOOP_KEY);
}

// ---- lifecycle ----

void Laser::start()
{
    // The base has to start first, since the log line and the first tutorial step belong to a
    // running game.
    MiniGame::start();
    logCurrentStroke();
    showTutorialStep(0);
}

void Laser::tick(int ms)
{
    MiniGame::tick(ms);
    // Set on each tick, so the dot appears and disappears with m_active and the code that changes
    // that flag need not know about it.
    if (m_dot)
        m_dot->setVisible(m_active);
}

void Laser::finish()
{
    MiniGame::finish();
    // The laser is switched off without deactivateLaser, so the end of the game starts no
    // shrinking and no feedback; the loop sound then has to be stopped here.
    m_firing = false;
    stopLoopSound();
}
