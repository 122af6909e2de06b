/*
 * Runs the bandage board from its description to the laying of the pieces. Init reads the numbers
 * and finds the body and the spots, setLevel judges the goal against them, and the first show
 * builds pieces, scratches and piles. A piece and its scratch share an index, and a tag of 1 marks
 * either as open, 0 as covered. Presses and releases both go through pickOrPlace, where
 * m_heldPiece decides the meaning: empty, a piece is taken; filled, it is laid, kept or flashed.
 * Pointer moves carry the held piece and its shadow.
 */
#include "game/minigames/bandaid/Bandaid.h"

#include "engine/core/containers/Random.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierColor.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/bandaid/BandaidLayout.h"
#include "game/world/sound/WorldSound.h"

#include <cmath>
#include <vector>

namespace
{

constexpr int kCentreAnchor = 4;

// A point of the screen in the space the node's children are placed in.
Tovan2::Point_t<float> inChildSpace(Tovan2::GameNode* node, float x, float y)
{
    // The qualified name calls GameNode's own conversion, whatever a derived class may define.
    return node->GameNode::globalToLocal(x, y);
}

float distance(const Tovan2::Point_t<float>& a, float x, float y)
{
    return std::hypot(a.x - x, a.y - y);
}

} // namespace

Bandaid::Bandaid()
{
    setLuaClass(LUA_CLASS);
}

Bandaid::~Bandaid() = default;

// An index out of range, negative included, gives null; the two getters below keep the same rule.
Tovan2::Sprite* Bandaid::getSpot(int i) const
{
    return i >= 0 && i < m_spots.size() ? m_spots[i].get() : nullptr;
}

Tovan2::Sprite* Bandaid::getPiece(int i) const
{
    return i >= 0 && i < m_pieces.size() ? m_pieces[i].get() : nullptr;
}

Tovan2::Sprite* Bandaid::getScratch(int i) const
{
    return i >= 0 && i < m_scratches.size() ? m_scratches[i].get() : nullptr;
}

bool Bandaid::init(const Tovan2::LuaVar& description)
{
    if (!MiniGame::init(description))
        return false;
    if (!readWholeIn(description, "numPieces", BandaidLayout::MIN_PIECES, BandaidLayout::GRID_CELLS,
                     m_numPieces, true) ||
        !readNumberIn(description, "acceptRadius", 0.0, BandaidLayout::MAX_ACCEPT_RADIUS, m_acceptRadius,
                      true))
        return false;
    // A missing child and one that is no sprite both end as null here, so one refusal covers both.
    m_body = dynamic_cast<Tovan2::Sprite*>(findChild(BODY_CHILD, true));
    if (!m_body)
        return refuse(std::string("the layout has no sprite \"") + BODY_CHILD + "\"");
    // The piece check needs the spot count, so the spots are found first. The radius is checked
    // only when the pieces pass, and one problem is reported.
    findSpots();
    std::string problem = BandaidLayout::checkPieces(m_numPieces, m_spots.size());
    if (problem.empty())
        problem = BandaidLayout::checkAcceptRadius(m_acceptRadius);
    if (!problem.empty())
        return refuse(problem);
    return true;
}

void Bandaid::setLevel(int value)
{
    MiniGame::setLevel(value);
    // While the game is broken, or its pieces and spots do not pass their own check, the level
    // goes to the base but the goal is not judged.
    if (isBroken() || !BandaidLayout::checkPieces(m_numPieces, m_spots.size()).empty())
        return;
    const std::string problem = BandaidLayout::checkGoal(m_numPieces, getLevel());
    if (!problem.empty())
        refuse(problem);
}

// Looks for SPOT1, SPOT2 and so on until a number has no sprite, so a gap ends the list: with
// SPOT1, SPOT2 and SPOT4 the count is 2. Index i holds the spot numbered i + 1. The list is
// emptied first, so a second call does not add the same spots twice.
void Bandaid::findSpots()
{
    m_spots = {};
    for (int n = 1;; ++n)
    {
        Tovan2::GameNode* node = findChild(SPOT_CHILD_PREFIX + std::to_string(n), true);
        auto* spot = dynamic_cast<Tovan2::Sprite*>(node);
        if (!spot)
        {
            if (node)
                Tovan2::logFault("Bandaid: \"%s%d\" is no sprite; the spots end before it\n",
                                 SPOT_CHILD_PREFIX, n);
            return;
        }
        m_spots.pushBack(Tovan2::SmartPtr<Tovan2::Sprite>(spot));
    }
}

void Bandaid::onShown()
{
    MiniGame::onShown();
    // Shown again, the minigame keeps the board it has.
    if (!isBroken() && m_pieces.size() == 0)
        buildPlayField();
}

void Bandaid::start()
{
    MiniGame::start();
    logBoard();
    showTutorialStep(0);
}

void Bandaid::logBoard() const
{
    int number = 0;
    for (const Tovan2::SmartPtr<Tovan2::Sprite>& spot : m_spots)
    {
        std::vector<int> pile;
        // Each child is traced back to its index in m_pieces, because that index also finds its
        // scratch. Children that are no open piece are left out.
        for (Tovan2::GameNode* child = spot->firstChild(); child; child = child->getSibling())
            for (int i = 0; i < m_pieces.size(); ++i)
                if (m_pieces[i].get() == child && child->getTag() != 0)
                    pile.push_back(i);
        // The children run from the bottom of the pile to its top, so the list is walked
        // backwards. The printed number counts on across the piles and is not the piece's index.
        for (auto it = pile.rbegin(); it != pile.rend(); ++it)
        {
            const Tovan2::Point_t<float> piece = m_pieces[*it]->getScreenPoint();
            const Tovan2::Point_t<float> scratch = m_scratches[*it]->getScreenPoint();
            Tovan2::logPrintf("Bandaid: piece %d at %d,%d fits the scratch at %d,%d\n", ++number,
                              static_cast<int>(std::lround(piece.x)), static_cast<int>(std::lround(piece.y)),
                              static_cast<int>(std::lround(scratch.x)),
                              static_cast<int>(std::lround(scratch.y)));
        }
    }
}

std::shared_ptr<Tovan2::Image> Bandaid::imageNamed(const std::string& id)
{
    std::shared_ptr<Tovan2::Image> image = minigame::findImage(id);
    if (!image)
        Tovan2::logFault("Bandaid: no image \"%s\"\n", Tovan2::logName(id).c_str());
    return image;
}

Tovan2::SmartPtr<Tovan2::Sprite> Bandaid::newCentredSprite(const std::shared_ptr<Tovan2::Image>& image)
{
    Tovan2::SmartPtr<Tovan2::Sprite> sprite(new Tovan2::Sprite(0.0f, 0.0f, image));
    sprite->setAnchor(kCentreAnchor);
    return sprite;
}

void Bandaid::buildPlayField()
{
    const CharacterProfile profile = patientProfile();
    const std::string& gender = profile.gender;
    // Picture names are built from the profile's own words: the gender "female" asks for
    // "BANDAID_BACKGROUND_female:minigames". A new gender or skin value therefore needs pictures
    // of that name.
    if (m_back)
        m_back->setImage(imageNamed("BANDAID_BACKGROUND_" + gender + ":minigames"));
    m_body->setImage(imageNamed("BANDAID_KNEE_" + profile.skinColor + "_" + gender + ":minigames"));
    m_shadow = newCentredSprite(imageNamed("BANDAID_SHADOWS_" + gender + ":minigames"));
    m_shadow->setVisible(false);

    const std::shared_ptr<Tovan2::Image> pieceImage =
        imageNamed("BANDAID_BANDAIDS1_" + gender + ":minigames");
    const std::shared_ptr<Tovan2::Image> scratchImage =
        imageNamed("BANDAID_SCRATCHES_" + gender + ":minigames");
    // The scratches go under the body at once, in chain order; the pieces get a parent only when
    // the board deals them to the spots below.
    for (int i = 0; i < m_numPieces; ++i)
    {
        m_pieces.pushBack(newCentredSprite(pieceImage));
        Tovan2::SmartPtr<Tovan2::Sprite> scratch = newCentredSprite(scratchImage);
        m_scratches.pushBack(scratch);
        Tovan2::GameTree::appendChild(scratch.get(), m_body.get());
    }

    // Starting at -2 makes a cell two units smaller than the piece's quad, so pictures in
    // neighbouring cells overlap: a quad 52 wide gives a cell of 50.
    float cellWidth = -2.0f;
    float cellHeight = -2.0f;
    if (const std::shared_ptr<Tovan2::Quad>& quad = m_pieces[0]->getQuad())
    {
        cellWidth += quad->getBounds().width;
        cellHeight += quad->getBounds().height;
    }
    // Locations are cell centres, hence the half cell. With a cell 50 wide, column 0 lies at 25 +
    // 51 = 76 and column 1 at 126.
    const float originX = cellWidth * 0.5f + GRID_LEFT;
    const float originY = cellHeight * 0.5f + GRID_TOP;

    const BandaidBoard board = BandaidLayout::makeBoard(*Tovan2::getRandom(), m_numPieces, m_spots.size());
    // The order of a pile's list matters: a piece appended later lies higher, as takePiece keeps
    // the last child hit.
    for (int spot = 0; spot < m_spots.size(); ++spot)
        for (int32_t piece : board.piles[static_cast<size_t>(spot)])
            Tovan2::GameTree::appendChild(m_pieces[piece].get(), m_spots[spot].get());
    for (int i = 0; i < m_numPieces; ++i)
    {
        // Entry i of the chain shapes both scratch i and piece i, so each piece has at least its
        // own scratch to go to.
        const BandaidElement& element = board.chain[static_cast<size_t>(i)];
        const BandaidJitter& jitter = board.jitters[static_cast<size_t>(i)];
        Tovan2::Sprite* scratch = m_scratches[i].get();
        scratch->setLocation(static_cast<float>(element.column) * cellWidth + originX,
                             static_cast<float>(element.row) * cellHeight + originY);
        Tovan2::Sprite* piece = m_pieces[i].get();
        for (Tovan2::Sprite* sprite : {scratch, piece})
        {
            sprite->setFrame(element.frame);
            sprite->setRotation(element.rotation);
            sprite->setTag(1);
        }
        // The jitter shifts and turns only the piece, within its spot's space. layPiece brings the
        // turn back to whole quarter turns.
        piece->setLocation(jitter.x, jitter.y);
        piece->setRotation(element.rotation + jitter.rotation);
    }
}

bool Bandaid::onMouseMove(const Tovan2::MouseMessageData* data)
{
    if (!data || !m_active || !m_heldPiece)
        return false;
    const float x = data->position.x;
    const float y = data->position.y;
    if (Tovan2::GameNode* parent = m_heldPiece->getParent())
    {
        const Tovan2::Point_t<float> p = inChildSpace(parent, x, y);
        m_heldPiece->setLocation(p.x, p.y);
        // One converted point serves both, since takePiece hung the shadow and the piece under the
        // same node. A piece at (300, 200) has its shadow at (288, 212).
        m_shadow->setLocation(p.x - SHADOW_OFFSET, p.y + SHADOW_OFFSET);
    }
    if (m_tutorialMode)
    {
        // Step 2 shows while a fitting scratch is in reach. Leaving its reach goes back to step 1
        // only from step 2, so other steps are not undone by a mere move.
        if (matchingScratchNear(x, y))
            showTutorialStep(2);
        else if (m_tutorialStep == 2)
            showTutorialStep(1);
    }
    return false;
}

bool Bandaid::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    if (data)
        pickOrPlace(data->position.x, data->position.y, false);
    return false;
}

bool Bandaid::onMouseLeftUp(const Tovan2::MouseMessageData* data)
{
    if (data)
        pickOrPlace(data->position.x, data->position.y, true);
    return false;
}

// Serves dragging and clicking alike. In a drag, the press takes the piece and the release over a
// scratch lays it. With clicks, the release off target leaves the piece in hand, and the next
// press lays it or counts as a mistake.
void Bandaid::pickOrPlace(float x, float y, bool released)
{
    if (!m_active)
        return;
    if (!m_heldPiece)
    {
        takePiece(x, y);
        return;
    }
    if (Tovan2::Sprite* scratch = matchingScratchNear(x, y))
        layPiece(scratch, x);
    else if (!released)
        flashMistake(x, y);
}

// Shape and turn are compared, not the index, so a piece may cover another scratch that looks the
// same. A covered scratch has tag 0 and no longer fits.
bool Bandaid::pieceMatches(const Tovan2::Sprite* candidate) const
{
    return m_heldPiece && candidate && m_heldPiece->getTag() != 0 && candidate->getTag() != 0 &&
           BandaidLayout::shapesMatch(m_heldPiece->getFrame(), m_heldPiece->getRotation(),
                                      candidate->getFrame(), candidate->getRotation());
}

Tovan2::Sprite* Bandaid::matchingScratchNear(float x, float y) const
{
    if (!m_body)
        return nullptr;
    // The pointer is brought into the body's space, where the scratches lie, so the radius is
    // measured in that space. The limit itself counts: with a radius of 30, a distance of exactly
    // 30 fits. The first fit in the list wins, even if a later one is nearer.
    const Tovan2::Point_t<float> q = inChildSpace(m_body.get(), x, y);
    for (const Tovan2::SmartPtr<Tovan2::Sprite>& scratch : m_scratches)
        if (pieceMatches(scratch.get()) && distance(scratch->getLocation(), q.x, q.y) <= m_acceptRadius)
            return scratch.get();
    return nullptr;
}

Tovan2::Sprite* Bandaid::firstMatchingScratch() const
{
    for (const Tovan2::SmartPtr<Tovan2::Sprite>& scratch : m_scratches)
        if (pieceMatches(scratch.get()))
            return scratch.get();
    return nullptr;
}

void Bandaid::takePiece(float x, float y)
{
    for (const Tovan2::SmartPtr<Tovan2::Sprite>& spot : m_spots)
    {
        // The last child hit is the top of the pile.
        for (Tovan2::GameNode* child = spot->firstChild(); child; child = child->getSibling())
        {
            auto* piece = dynamic_cast<Tovan2::Sprite*>(child);
            if (piece && !piece->isObsolete() && piece->getTag() != 0 && piece->isInside(x, y))
                m_heldPiece = piece;
        }
        // The first spot with a hit ends the search, so an overlapping later pile is not looked
        // at.
        if (m_heldPiece)
        {
            showTutorialStep(1);
            break;
        }
    }
    // Without the game's node there is nothing to carry the piece under, so the hand is emptied
    // and the piece stays in its pile.
    if (!m_heldPiece || !m_game)
    {
        m_heldPiece = nullptr;
        return;
    }
    Tovan2::GameTree::reparentKeepingPosition(m_shadow.get(), m_game.get());
    Tovan2::GameTree::reparentKeepingPosition(m_heldPiece.get(), m_game.get());
    m_shadow->setVisible(true);
    m_shadow->setFrame(m_heldPiece->getFrame());
    m_shadow->setRotation(m_heldPiece->getRotation());
    const Tovan2::Point_t<float> p = inChildSpace(m_game.get(), x, y);
    m_heldPiece->setLocation(p.x, p.y);
    // The shadow starts at the piece's own point; the offset appears with the first pointer move.
    m_shadow->setLocation(p.x, p.y);
    playSoundById(PICK_UP_SOUND, 1.0f, calcSoundPan(x), 1.0f);
}

void Bandaid::layPiece(Tovan2::Sprite* scratch, float x)
{
    // Moving the pointer out empties the hand, so the next press takes a new piece instead of
    // placing this one again.
    Tovan2::SmartPtr<Tovan2::Sprite> piece = std::move(m_heldPiece);
    scratch->setTag(0);
    piece->setTag(0);
    // Hung under the body before it is placed, because the scratch's location is in the body's
    // space.
    Tovan2::GameTree::appendChild(piece.get(), m_body.get());
    // Straightened, not given the scratch's turn: a piece of another shape that looks the same
    // keeps its own frame and needs its own turn to cover the scratch.
    piece->setRotation(static_cast<float>(BandaidLayout::quarterTurnsOf(piece->getRotation())) *
                       BandaidLayout::QUARTER_TURN);
    piece->setLocation(scratch->getX(), scratch->getY());
    m_shadow->setVisible(false);

    // Asked with the count before this placement, while placementPays gets the count after it:
    // laying the third of 5 pieces passes 2 here and 3 there.
    const int step = BandaidLayout::tutorialStepForPlacement(m_placedCount, m_numPieces, getLevel());
    if (step >= 0)
        showTutorialStep(step);
    ++m_placedCount;
    Tovan2::logPrintf("Bandaid: %d of %d pieces laid\n", m_placedCount, m_numPieces);
    if (BandaidLayout::placementPays(m_placedCount, m_numPieces, getLevel()))
        addReward(scratch->getScreenPoint());
    playSoundById(PLACE_SOUND, 1.0f, calcSoundPan(x), 1.0f);
}

void Bandaid::flashMistake(float x, float y)
{
    // Without a group the flash is skipped, but the wrong action is still reported below. The
    // piece stays in hand either way.
    if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(""))
    {
        auto toRed = std::make_shared<Tovan2::ModifierColor>(Tovan2::Color::RED, Tovan2::Color::WHITE);
        toRed->setClient(m_heldPiece.get());
        auto toWhite = std::make_shared<Tovan2::ModifierColor>(Tovan2::Color::WHITE, Tovan2::Color::RED);
        toWhite->setClient(m_heldPiece.get());
        group->add(toRed);
        toRed->add(toWhite);
    }
    showWrongAction(Tovan2::Point_t<float>(x, y), true);
}
