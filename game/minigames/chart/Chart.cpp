/*
 * Builds the chart from its Lua description and turns mouse input into picks of buckets. init
 * reads and checks the configuration, onShown places the result boxes and curves, and the mouse
 * handlers pass through hoverAt to pickHovered, which judges, marks and retires a bucket.
 * ChartLayout does the geometry and ranking; this code owns the sprites. A bucket's tag ties the
 * steps together: while it is open the tag is its zero-based index, also its key in m_curvePoints,
 * and -1 takes it out of play. Screen y grows downwards, so the highest peak has the smallest y.
 */
#include "game/minigames/chart/Chart.h"

#include "engine/core/containers/Random.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierColor.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "game/minigames/DescriptionNumbers.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/chart/ChartLayout.h"

#include <cmath>

namespace
{

constexpr int kCentreAnchor = 4;

// Measures a picture through a throwaway sprite, which the smart pointer frees on return. A null
// image gives a default-made size.
ChartPieceSize frameSize(const std::shared_ptr<Tovan2::Image>& image)
{
    if (!image)
        return ChartPieceSize{};
    Tovan2::SmartPtr<Tovan2::Sprite> probe(new Tovan2::Sprite(0.0f, 0.0f, image));
    return ChartPieceSize{probe->getWidth(), probe->getHeight()};
}

// Halves go away from zero, so 12.5 becomes 13 where a plain cast would give 12.
int rounded(float value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

Chart::Chart()
{
    setLuaClass(LUA_CLASS);
}

Chart::~Chart() = default;

Tovan2::Sprite* Chart::getBucket(int i) const
{
    return i >= 0 && i < m_buckets.size() ? m_buckets[i].get() : nullptr;
}

// Ranks start at 1 and the vector at 0: rank 1 reads element 0, and rank 0 is refused before the
// subtraction.
Tovan2::Sprite* Chart::getBox(int rank) const
{
    return rank >= 1 && rank <= static_cast<int>(m_boxes.size())
               ? m_boxes[static_cast<size_t>(rank - 1)].get()
               : nullptr;
}

Tovan2::Sprite* Chart::getBoardMark(int i) const
{
    return i >= 0 && i < static_cast<int>(m_boardMarks.size()) ? m_boardMarks[static_cast<size_t>(i)].get()
                                                               : nullptr;
}

// Scans the open buckets for the smallest peak y. It returns -1 before the curves are built as
// well, because a bucket without an entry in m_curvePoints is passed over.
int Chart::highestOpenBucket() const
{
    int best = -1;
    for (int i = 0; i < m_buckets.size(); ++i)
    {
        const auto found = m_curvePoints.find(i);
        if (m_buckets[i]->getTag() < 0 || found == m_curvePoints.end())
            continue;
        // The test on best comes first: at(-1) would throw, as no curve has that key. On equal
        // peaks the earlier bucket stays.
        if (best < 0 || found->second.y < m_curvePoints.at(best).y)
            best = i;
    }
    return best;
}

// The order matters: the lists and buckets must be in place before their counts are compared, and
// the area must pass before the bands are cut from its height. A false return can come after some
// sprites have already joined m_game.
bool Chart::init(const Tovan2::LuaVar& description)
{
    if (!MiniGame::init(description))
        return false;
    if (!readLists(description))
        return false;

    const Tovan2::SmartPtr<Tovan2::GameNode> paperNode = minigame::makeNode(description["paper"]);
    m_paper = dynamic_cast<Tovan2::Sprite*>(paperNode.get());
    if (!m_paper || !m_game)
        return refuse("\"paper\" makes no sprite");
    // The curves run off the area's sides and bottom: the paper keeps them on it.
    if (const std::shared_ptr<Tovan2::Quad>& quad = m_paper->getQuad())
        m_paper->setClipRect(m_paper->getX(), m_paper->getY(), quad->getBounds().width,
                             quad->getBounds().height);
    m_game->addChild(m_paper.get());

    if (!readWholeIn(description, "penaltyTime", 0, MAX_DURATION_MS, m_pickPenalty))
        return false;

    // A shadow entry that makes no node is skipped, while a bucket entry that makes no sprite
    // refuses the whole minigame: buckets carry the play, shadows are decoration.
    const Tovan2::LuaVar shadows = description["bucketsshadows"];
    if (shadows.isTable())
        for (const Tovan2::LuaVar& entry : shadows)
            if (Tovan2::SmartPtr<Tovan2::GameNode> shadow = minigame::makeNode(entry))
                m_game->addChild(shadow.get());
    const Tovan2::LuaVar buckets = description["buckets"];
    if (buckets.isTable())
        for (const Tovan2::LuaVar& entry : buckets)
        {
            const Tovan2::SmartPtr<Tovan2::GameNode> node = minigame::makeNode(entry);
            auto* bucket = dynamic_cast<Tovan2::Sprite*>(node.get());
            if (!bucket)
                return refuse("a \"buckets\" entry makes no sprite");
            // The size is read before the push, so the first bucket gets tag 0. The same number
            // selects its pictures, its step in m_offsets and its peak in m_curvePoints, so the
            // order of the description's entries counts.
            bucket->setTag(m_buckets.size());
            m_buckets.pushBack(Tovan2::SmartPtr<Tovan2::Sprite>(bucket));
            m_game->addChild(bucket);
        }

    const Tovan2::LuaVar offset = description["chartOffset"];
    if (!offset.isNil())
    {
        // NaN marks a coordinate as unread: a value that is no table, or a table that leaves x or
        // y unset, fails the finite test below instead of passing as 0. A nil entry keeps the
        // member's initial point.
        m_chartOffset = Tovan2::Point_t<float>(NAN, NAN);
        if (offset.isTable())
            offset.readPoint(m_chartOffset);
        if (!std::isfinite(m_chartOffset.x) || !std::isfinite(m_chartOffset.y))
            return refuse("\"chartOffset\" is " + minigame::describeValue(offset) + ", not a point");
    }
    if (!readWholeIn(description, "chartWidth", ChartLayout::MIN_CHART_WIDTH, ChartLayout::MAX_CHART_SIZE,
                     m_chartWidth, true) ||
        !readWholeIn(description, "chartHeight", 1, ChartLayout::MAX_CHART_SIZE, m_chartHeight, true))
        return false;

    const ChartArea area{m_chartOffset.x, m_chartOffset.y, m_chartWidth, m_chartHeight};
    // From here the first failure is kept: each later check runs only while problem is empty, so
    // the refusal names the earliest cause.
    std::string problem = ChartLayout::checkArea(area);
    if (problem.empty())
        problem = ChartLayout::checkBuckets(m_buckets.size(), static_cast<int32_t>(m_offsets.size()),
                                            static_cast<int32_t>(m_boardPositions.size()));
    if (problem.empty())
        problem = ChartLayout::checkBands(m_chartHeight, m_buckets.size());
    // Every step is checked, also those beyond the last bucket, so a surplus entry with a bad
    // value refuses the minigame too.
    for (size_t b = 0; problem.empty() && b < m_offsets.size(); ++b)
        problem = ChartLayout::checkOffset(m_offsets[b]);
    // The sizes are read here only to prove that the pictures are usable; buildCurves reads them
    // again when the chart is drawn.
    std::vector<ChartCurveArt> art;
    if (problem.empty() && !readArt(art))
        problem = "a curve picture is missing or empty";
    if (!problem.empty())
        return refuse(problem);
    return true;
}

// Copies both lists into this object's Lua table and into the vectors the layout uses. A value
// that is no table leaves its vector empty without a refusal here; init's checkBuckets then
// catches it, since at least one bucket is required.
bool Chart::readLists(const Tovan2::LuaVar& description)
{
    Tovan2::LuaVar& table = getLuaTable();
    const Tovan2::LuaVar offsets = description["offsets"];
    const Tovan2::LuaVar positions = description["boardPositions"];
    table["offsets"] = offsets;
    table["boardPositions"] = positions;
    m_offsets.clear();
    m_boardPositions.clear();
    // Lua lists count from 1, the vectors from 0: entry 1 becomes m_offsets[0], the step of the
    // bucket with tag 0.
    for (int i = 1; offsets.isTable() && i <= offsets.length(); ++i)
    {
        const std::string problem =
            minigame::checkNumber("\"offsets\"[" + std::to_string(i) + "]", offsets.getAt(i), 1.0,
                                  ChartLayout::MAX_CHART_SIZE, false);
        if (!problem.empty())
            return refuse(problem);
        m_offsets.push_back(static_cast<float>(offsets.getAt(i).toNumber()));
    }
    for (int i = 1; positions.isTable() && i <= positions.length(); ++i)
    {
        const Tovan2::LuaVar entry = positions.getAt(i);
        // NaN again stands for a coordinate that was not read.
        Tovan2::Point_t<float> point(NAN, NAN);
        if (entry.isTable())
            entry.readPoint(point);
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return refuse("\"boardPositions\"[" + std::to_string(i) + "] is " +
                          minigame::describeValue(entry) + ", not a point");
        m_boardPositions.push_back(point);
    }
    return true;
}

// Fills one set of sizes per bucket, in tag order, and stops at the first picture that is missing
// or unusable. After a false return art may hold the buckets before the failing one.
bool Chart::readArt(std::vector<ChartCurveArt>& art) const
{
    art.clear();
    for (int b = 0; b < m_buckets.size(); ++b)
    {
        ChartCurveArt sizes;
        // Asked without loading first, so that a missing picture is refused without a log of its own.
        for (int32_t type :
             {ChartLayout::PEAK, ChartLayout::VALLEY, ChartLayout::RISING_RIGHT, ChartLayout::RISING_LEFT})
        {
            // Four types cover all six, because a falling piece shares its picture with a rising
            // one. The id has the form name:group, and hasImage takes the two apart:
            // "CHART_VIT_1_TOP:minigames" is asked as "CHART_VIT_1_TOP" in "minigames".
            const std::string id = ChartLayout::pictureName(b, type);
            const std::string name = id.substr(0, id.find(':'));
            if (!minigame::hasImage(name, "minigames"))
            {
                Tovan2::logFault("Chart: no image \"%s\"\n", Tovan2::logName(id).c_str());
                return false;
            }
        }
        sizes.peak = frameSize(minigame::findImage(ChartLayout::pictureName(b, ChartLayout::PEAK)));
        sizes.valley = frameSize(minigame::findImage(ChartLayout::pictureName(b, ChartLayout::VALLEY)));
        sizes.up = frameSize(minigame::findImage(ChartLayout::pictureName(b, ChartLayout::RISING_RIGHT)));
        sizes.down = frameSize(minigame::findImage(ChartLayout::pictureName(b, ChartLayout::RISING_LEFT)));
        if (!ChartLayout::checkArt(sizes).empty())
            return false;
        art.push_back(sizes);
    }
    return true;
}

// The goal can be checked only here, since init does not compare the bucket count with the level.
// A minigame already broken keeps its first refusal.
void Chart::setLevel(int value)
{
    MiniGame::setLevel(value);
    if (isBroken())
        return;
    const std::string problem = ChartLayout::checkGoal(m_buckets.size(), getLevel());
    if (!problem.empty())
        refuse(problem);
}

void Chart::onShown()
{
    // The peaks serve as the sign that the chart exists. Building twice would add a second set of
    // boxes and draw new random curves over the old ones.
    MiniGame::onShown();
    // Shown again, the minigame keeps the chart it has.
    if (!isBroken() && m_curvePoints.empty())
    {
        buildBoard();
        buildCurves();
    }
}

void Chart::start()
{
    MiniGame::start();
    logBuckets();
    showTutorialStep(0);
}

std::shared_ptr<Tovan2::Image> Chart::imageNamed(const std::string& id)
{
    std::shared_ptr<Tovan2::Image> image = minigame::findImage(id);
    if (!image)
        Tovan2::logFault("Chart: no image \"%s\"\n", Tovan2::logName(id).c_str());
    return image;
}

// A rank out of range gives a default point instead of reading past the vector. Ranks from rankOf
// stay in range, because checkBuckets demands at least as many positions as buckets and no curve
// can rank below the number of curves.
Tovan2::Point_t<float> Chart::boardPosition(int rank) const
{
    if (rank < 1 || rank > static_cast<int>(m_boardPositions.size()))
        return Tovan2::Point_t<float>();
    return m_boardPositions[static_cast<size_t>(rank - 1)];
}

void Chart::buildBoard()
{
    if (!m_back)
        return;
    const std::shared_ptr<Tovan2::Image> boxImage = imageNamed(BOX_IMAGE);
    for (size_t h = 0; h < m_boardPositions.size(); ++h)
    {
        Tovan2::SmartPtr<Tovan2::Sprite> box(
            new Tovan2::Sprite(m_boardPositions[h].x, m_boardPositions[h].y, boxImage));
        box->setAnchor(kCentreAnchor);
        // Boxes are numbered from 0, so at level 1 boxes 0 and 1 keep their first frame and box 2
        // onwards gets frame 1. Those later boxes can still receive a mark, as the box follows the
        // curve's rank and not the number of the pick.
        if (static_cast<int>(h) >= getLevel() + 1)
            box->setFrame(1);
        Tovan2::GameTree::appendChild(box.get(), m_back.get());
        m_boxes.push_back(box);
    }
}

// Turns the random plan into sprites on the paper. If the pictures cannot be read, it leaves
// m_curvePoints empty, so a later onShown tries again.
void Chart::buildCurves()
{
    std::vector<ChartCurveArt> art;
    if (!readArt(art) || !m_paper)
        return;
    const ChartArea area{m_chartOffset.x, m_chartOffset.y, m_chartWidth, m_chartHeight};
    const ChartPlan plan = ChartLayout::makePlan(*Tovan2::getRandom(), area, art, m_offsets);
    m_firstBucket = plan.firstBucket;
    m_curvePoints = plan.peaks;
    for (const ChartCurve& curve : plan.curves)
    {
        std::map<int32_t, std::shared_ptr<Tovan2::Image>> images;
        for (const ChartPiece& piece : curve.pieces)
        {
            // The reference points into the map, so a picture found once is reused by the curve's
            // further pieces of that type.
            std::shared_ptr<Tovan2::Image>& image = images[piece.type];
            if (!image)
                image = minigame::findImage(ChartLayout::pictureName(curve.bucket, piece.type));
            Tovan2::SmartPtr<Tovan2::Sprite> sprite(new Tovan2::Sprite(0.0f, 0.0f, image));
            sprite->setAnchor(piece.anchor);
            // The plan's coordinates already include the chart offset and are in the paper's
            // space; adding the offset again would shift the curve.
            sprite->setLocation(piece.x, piece.y);
            Tovan2::GameTree::appendChild(sprite.get(), m_paper.get());
        }
    }
}

void Chart::logBuckets() const
{
    // Heights are logged upwards from the chart's bottom: with offset y 100 and height 200 the
    // bottom is 300, and a peak at y 130 is logged as 170.
    const float bottom = m_chartOffset.y + static_cast<float>(m_chartHeight);
    Tovan2::logPrintf("Chart: %d buckets, pick %d, highest peak first\n", m_buckets.size(), getGoal());
    for (int i = 0; i < m_buckets.size(); ++i)
    {
        const auto found = m_curvePoints.find(i);
        if (found == m_curvePoints.end())
            continue;
        const Tovan2::Point_t<float> at = m_buckets[i]->getScreenPoint();
        Tovan2::logPrintf("Chart: bucket %d at %d,%d, its curve peaks at %d\n", i + 1, rounded(at.x),
                          rounded(at.y), rounded(bottom - found->second.y));
    }
}

// ---- input ----

bool Chart::onMouseMove(const Tovan2::MouseMessageData* data)
{
    if (!data)
        return false;
    return hoverAt(data->position.x, data->position.y,
                   (data->buttons & Tovan2::MouseMessageData::ButtonLeft) != 0);
}

// Shows the pressed frame but picks nothing; the pick waits for the release.
bool Chart::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    if (data && m_active)
    {
        // A press without a move before it still finds its bucket.
        if (!m_hovered)
            hoverAt(data->position.x, data->position.y, true);
        if (m_hovered)
            m_hovered->setFrame(BUCKET_PRESSED);
    }
    return false;
}

bool Chart::onMouseLeftUp(const Tovan2::MouseMessageData* data)
{
    if (data && m_active && m_hovered)
        pickHovered(data->position.x, data->position.y);
    return false;
}

// Keeps the current bucket while the pointer stays on it and leaves its frame alone, so a pressed
// look survives small moves. Otherwise that bucket goes back to normal before the list is
// searched, which keeps at most one bucket highlighted.
bool Chart::hoverAt(float x, float y, bool held)
{
    if (!m_active)
        return false;
    if (m_hovered)
    {
        if (m_hovered->getTag() >= 0 && m_hovered->isInside(x, y))
            return true;
        m_hovered->setFrame(BUCKET_NORMAL);
        m_hovered = nullptr;
    }
    // Where buckets overlap, the one earliest in the list wins.
    for (const Tovan2::SmartPtr<Tovan2::Sprite>& bucket : m_buckets)
        if (bucket->getTag() >= 0 && bucket->isInside(x, y))
        {
            m_hovered = bucket;
            m_hovered->setFrame(held ? BUCKET_PRESSED : BUCKET_HOVERED);
            return true;
        }
    return false;
}

// Carries one pick from verdict to retirement. The verdict needs the bucket's tag and the list of
// open buckets, so both are taken before the tag becomes -1 further down.
void Chart::pickHovered(float x, float y)
{
    if (!m_active || !m_hovered || m_hovered->getTag() < 0 || !m_paper)
        return;
    // This reference keeps the bucket at hand after m_hovered is cleared.
    Tovan2::SmartPtr<Tovan2::Sprite> bucket = m_hovered;
    const int t = bucket->getTag();
    std::vector<int32_t> open;
    for (const Tovan2::SmartPtr<Tovan2::Sprite>& other : m_buckets)
        if (other->getTag() >= 0)
            open.push_back(other->getTag());
    // Only open buckets compete. With peaks at y 50, 90 and 120, picking the second first is
    // wrong; once it is gone, the first is still right, and after that the third.
    const bool right = ChartLayout::isRightPick(m_curvePoints, t, open);
    Tovan2::logPrintf("Chart: bucket %d picked, %s\n", t + 1, right ? "right" : "wrong");

    if (!right)
    {
        flashBucket(bucket.get());
        if (m_tutorialMode)
        {
            // In the tutorial a wrong pick only shows the mistake; the bucket stays.
            showWrongAction(Tovan2::Point_t<float>(x, y), true);
            bucket->setFrame(BUCKET_HOVERED);
            return;
        }
    }

    const auto peak = m_curvePoints.find(t);
    const Tovan2::Point_t<float> point =
        peak != m_curvePoints.end() ? peak->second : Tovan2::Point_t<float>();
    Tovan2::SmartPtr<Tovan2::Sprite> mark(new Tovan2::Sprite(point.x, point.y, imageNamed(MARK_IMAGE)));
    mark->setAnchor(kCentreAnchor);
    Tovan2::GameTree::appendChild(mark.get(), m_paper.get());
    // Read after the mark has joined the paper, because its place on the screen depends on its
    // parent. The peak itself is in the paper's space.
    const Tovan2::Point_t<float> p = mark->getScreenPoint();
    if (right)
    {
        if (m_tutorialMode && m_rewards <= getLevel())
            showTutorialStep(3);
        mark->setFrame(MARK_CHECK);
        addReward(p);
    }
    else
    {
        m_penaltyTime += m_pickPenalty;
        mark->setFrame(MARK_CROSS);
        showWrongAction(p, true);
    }

    // The copy goes into the box of the curve's rank.
    Tovan2::SmartPtr<Tovan2::Sprite> copy(new Tovan2::Sprite(*mark));
    // The rank counts all curves, picked ones included, so a bucket's box does not depend on when
    // it is picked: the curve with the second highest peak goes into box 2 even as the first pick.
    const Tovan2::Point_t<float> box = boardPosition(ChartLayout::rankOf(m_curvePoints, t));
    copy->setLocation(box.x, box.y);
    if (m_back)
        Tovan2::GameTree::appendChild(copy.get(), m_back.get());
    m_boardMarks.push_back(copy);

    // Closed before the fade begins, so a bucket still fading can be neither hovered nor picked
    // again.
    bucket->setTag(-1);
    fadeOutBucket(bucket.get());
    m_hovered = nullptr;

    // Tutorial picks are not counted in m_picks, so the closing steps below are left to real play.
    if (m_tutorialMode)
        return;
    ++m_picks;
    if (m_picks < getGoal())
        return;
    // The goal is reached: the remaining buckets close and input stops, so no further pick can
    // slip in before the end.
    for (const Tovan2::SmartPtr<Tovan2::Sprite>& each : m_buckets)
        each->setTag(-1);
    m_active = false;
    // Wrong picks use up the goal as well. With a goal of 3 and m_rewards at 2, the loss is
    // scheduled; with enough rewards nothing is scheduled here.
    if (m_rewards < getGoal())
        if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string()))
            group->add(minigame::wait(LOST_END_MS))->atEnd(lossAtEnd());
}

void Chart::flashBucket(Tovan2::Sprite* bucket)
{
    if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string()))
    {
        auto toRed = std::make_shared<Tovan2::ModifierColor>(Tovan2::Color::RED, Tovan2::Color::WHITE);
        toRed->setClient(bucket);
        auto toWhite = std::make_shared<Tovan2::ModifierColor>(Tovan2::Color::WHITE, Tovan2::Color::RED);
        toWhite->setClient(bucket);
        group->add(toRed);
        toRed->add(toWhite);
    }
}

// Fades the bucket and its shadow side by side, then hides both. The shadow is found by name, so a
// bucket "b1" needs a sprite "b1_shadow"; without one the bucket fades alone.
void Chart::fadeOutBucket(Tovan2::Sprite* bucket)
{
    auto* shadow = dynamic_cast<Tovan2::Sprite*>(findChild(bucket->getName() + SHADOW_SUFFIX, true));
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string());
    if (!group)
    {
        // Nothing animates without a scene: the bucket goes at once.
        bucket->setVisible(false);
        if (shadow)
            shadow->setVisible(false);
        return;
    }
    std::shared_ptr<Tovan2::Modifier> fade = group->add(minigame::fade(bucket, 0.0f, FADE_MS));
    if (shadow)
        fade->also(minigame::fade(shadow, 0.0f, FADE_MS));
    std::shared_ptr<Tovan2::Modifier> last = fade->atEnd(Tovan2::makeVisibleModifier(bucket, 0));
    if (shadow)
        last->atEnd(Tovan2::makeVisibleModifier(shadow, 0));
}
