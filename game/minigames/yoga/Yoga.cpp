/*
 * Runs a pose-matching play on a figure of five limbs. Configuration finds the limbs, guides and
 * READY in the layout and checks the pictures and masks of every look before the figure wears one.
 * The first valid show draws a target frame per limb and moves level + 1 of them away; clicks then
 * step those moved limbs on until READY judges them together. The list of moved limbs is shared by
 * hover, clicks, log and judgement, so a limb outside it never reacts. Judging closes the input
 * for good and hands the marks, rewards and a possible loss to a chain of modifiers that plays out
 * afterwards.
 */
#include "game/minigames/yoga/Yoga.h"

#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/render/images/Image.h"
#include "engine/render/masks/Mask.h"
#include "engine/render/masks/MaskData.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierColor.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/widgets/buttons/Button.h"
#include "game/minigames/DescriptionNumbers.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/PatientLook.h"
#include "game/minigames/yoga/YogaPose.h"
#include "game/world/objects/Object.h"
#include "game/world/sound/WorldSound.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{

constexpr int kCentreAnchor = 4;
constexpr int kShow = 1;
// The click point is searched on a grid of this many pixels.
constexpr float kSearchStep = 3.0f;

// Indexes count from 0 in the code and from 1 in the data, so the shift is made here:
// numbered("GUIDE", 0, "_HL") gives "GUIDE1_HL".
std::string numbered(const char* prefix, int i, const char* suffix = "")
{
    return prefix + std::to_string(i + 1) + suffix;
}

// Limb i's picture for the look; its mask is this + "_MASK".
std::string limbPicture(int i, const std::string& look)
{
    // For limb 2 and a look L this builds "YOGA_APPENDIX3_L".
    return std::string(Yoga::MASK_PREFIX) + numbered(Yoga::LIMB_PREFIX, i) + "_" + look;
}

std::string bodyPicture(const std::string& look)
{
    return std::string(Yoga::MASK_PREFIX) + Yoga::BODY_NAME + "_" + look;
}

// Null covers a missing engine context, missing resources and a mask the section lacks; checkLooks
// turns that null into a refusal that names the mask.
std::shared_ptr<Tovan2::Mask> findMask(const std::string& name, const std::string& section)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    if (!resources || !resources->hasResource(name, section))
        return nullptr;
    return resources->getContentAs<Tovan2::Mask>(name, section);
}

// A picture of the minigames' section by its name; null when the data has none.
std::shared_ptr<Tovan2::Image> findPicture(const std::string& name)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    if (!resources || !resources->hasResource(name, Yoga::MASK_SECTION))
        return nullptr;
    return Tovan2::findImageByName(name, Yoga::MASK_SECTION);
}

int rounded(float value)
{
    return static_cast<int>(std::lround(value));
}

// The bounds of the sprite's picture on the screen (its quad moved to where it stands).
Tovan2::Rectangle_t<float> screenBounds(Tovan2::Sprite* sprite)
{
    Tovan2::Rectangle_t<float> bounds;
    if (!sprite)
        return bounds;
    // Without a quad the bounds keep their default size and only the sprite's position is added.
    // With one, a quad at -20,-10 on a sprite standing at 300,200 ends up at 280,190.
    if (const std::shared_ptr<Tovan2::Quad>& quad = sprite->getQuad())
        bounds = quad->getBounds();
    const Tovan2::Point_t<float> origin = sprite->getScreenPoint();
    bounds.x += origin.x;
    bounds.y += origin.y;
    return bounds;
}

// Only builds the modifier and ties it to its node; the caller has to add it to a group or link it
// to another modifier. The same holds for fadeToWhite.
std::shared_ptr<Tovan2::Modifier> blinkColour(Tovan2::GameNode* node, const Tovan2::Color& colour)
{
    auto blink = std::make_shared<Tovan2::ModifierBlinkColor>(colour, Tovan2::Color::WHITE,
                                                              Yoga::JUDGE_BLINK_MS, Yoga::JUDGE_BLINK_MS);
    blink->setClient(node);
    return blink;
}

std::shared_ptr<Tovan2::Modifier> fadeToWhite(Tovan2::GameNode* node)
{
    auto fade = std::make_shared<Tovan2::ModifierColor>(Yoga::WHITE_FADE_MS, Tovan2::Color::WHITE, false);
    fade->setClient(node);
    return fade;
}

} // namespace

Yoga::Yoga()
{
    setLuaClass(LUA_CLASS);
}

Yoga::~Yoga()
{
    // The endless blink does not outlive the highlights it drives.
    if (m_guideBlink)
        m_guideBlink->setRemoved(true);
}

// An index outside 0 to 4 gives null instead of reading past the array, and so does a slot
// findFigure has not filled. The loops that use the result unchecked rely on findFigure having
// succeeded.
Object* Yoga::getLimb(int i) const
{
    return i >= 0 && i < LIMBS ? m_limbs[static_cast<size_t>(i)].get() : nullptr;
}

Tovan2::Sprite* Yoga::getGuide(int i) const
{
    return i >= 0 && i < LIMBS ? m_guides[static_cast<size_t>(i)].get() : nullptr;
}

Tovan2::Sprite* Yoga::getGuideHighlight(int i) const
{
    return i >= 0 && i < LIMBS ? m_guideHighlights[static_cast<size_t>(i)].get() : nullptr;
}

// Holds 0 for each limb until setUpPose draws the targets, so the answer means something only once
// the pose is set. An index out of range gives -1, which is no valid frame.
int Yoga::getTargetFrame(int i) const
{
    return i >= 0 && i < LIMBS ? m_targetFrames[static_cast<size_t>(i)] : -1;
}

int Yoga::clicksNeeded(int i) const
{
    Object* limb = getLimb(i);
    return limb ? YogaPose::clicksTo(limb->getFrame(), getTargetFrame(i), limb->getFrameCount()) : 0;
}

// ---- configuration ----

bool Yoga::init(const Tovan2::LuaVar& description)
{
    // The steps build on each other: findFigure fills the limbs that checkLooks reads without a
    // null check, and dress puts on pictures and masks that checkLooks has found to exist. Moving
    // dress forward would use limbs that may be null.
    if (!MiniGame::init(description))
        return false;
    if (!findFigure() || !checkLooks())
        return false;
    dress(minigame::DEFAULT_LOOK);
    for (const char* image : {OK_IMAGE, WRONG_IMAGE})
        if (!minigame::findImage(image))
            return refuse(std::string("there is no image \"") + image + "\"");
    const Tovan2::LuaVar marks = description["checkMarks"];
    if (!marks.isTable())
        return refuse("\"checkMarks\" is " + minigame::describeValue(marks) + ", not a list of points");
    for (int i = 0; i < LIMBS; ++i)
    {
        const Tovan2::LuaVar entry = marks.isTable() ? Tovan2::LuaVar(marks[i + 1]) : Tovan2::LuaVar();
        // Starting from NAN makes an unread point recognisable: an entry that is no table leaves
        // both coordinates NAN and fails the finite test below, whereas a start of 0,0 would pass
        // as a real place.
        Tovan2::Point_t<float> point(NAN, NAN);
        if (entry.isTable())
            entry.readPoint(point);
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return refuse("\"checkMarks\"[" + std::to_string(i + 1) + "] is " +
                          minigame::describeValue(entry) + ", not a point for limb " + std::to_string(i + 1));
    }
    return true;
}

// Stops at the first missing piece, so after a refusal the later slots may still be empty. The
// frame counts are gathered on the way and handed to YogaPose in one go at the end.
bool Yoga::findFigure()
{
    std::vector<int32_t> frames;
    for (int i = 0; i < LIMBS; ++i)
    {
        const std::string limbName = numbered(LIMB_PREFIX, i);
        const std::string guideName = numbered(GUIDE_PREFIX, i);
        const std::string highlightName = numbered(GUIDE_PREFIX, i, HIGHLIGHT_SUFFIX);
        m_limbs[static_cast<size_t>(i)] = dynamic_cast<Object*>(findChild(limbName, true));
        m_guides[static_cast<size_t>(i)] = dynamic_cast<Tovan2::Sprite*>(findChild(guideName, true));
        m_guideHighlights[static_cast<size_t>(i)] =
            dynamic_cast<Tovan2::Sprite*>(findChild(highlightName, true));
        if (!m_limbs[static_cast<size_t>(i)])
            return refuse("the layout has no object \"" + limbName + "\"");
        if (!m_guides[static_cast<size_t>(i)])
            return refuse("the layout has no sprite \"" + guideName + "\"");
        if (!m_guideHighlights[static_cast<size_t>(i)])
            return refuse("the layout has no sprite \"" + highlightName + "\"");
        frames.push_back(m_limbs[static_cast<size_t>(i)]->getFrameCount());
    }
    m_ready = dynamic_cast<Tovan2::Button*>(findChild(READY_COMMAND, true));
    if (!m_ready)
        return refuse(std::string("the layout has no button \"") + READY_COMMAND + "\"");
    // READY answers wherever the layout puts it.
    if (!m_ready->getCallback())
    {
        m_ready->setTarget(this);
        m_ready->setCallback(&Tovan2::Dialog::commandHandler);
    }
    // An empty string means no problem; only a filled one reaches refuse, which then makes the
    // result false.
    const std::string problem = YogaPose::checkFrames(frames);
    return problem.empty() || refuse(problem);
}

// Goes through all looks, not just the one worn first, because dress later changes to the
// patient's look without testing anything. It runs before the first dress, so the frame counts
// compared against are those of the layout's own limbs.
bool Yoga::checkLooks()
{
    // The body is optional: its pictures are demanded only when the layout has a node of that
    // name.
    const bool hasBody = findChild(BODY_NAME, true) != nullptr;
    for (const char* look : minigame::PATIENT_LOOKS)
    {
        for (int i = 0; i < LIMBS; ++i)
        {
            const std::string name = limbPicture(i, look);
            // A throwaway sprite around the picture supplies the width and height that the mask is
            // measured against below.
            const Tovan2::Sprite picture(0.0f, 0.0f, findPicture(name));
            if (!picture.getImage())
                return refuse("there is no picture \"" + name + ":" + MASK_SECTION + "\" for the " + look +
                              "'s figure");
            const int frames = getLimb(i)->getFrameCount();
            if (picture.getImage()->getFrameCount() != frames)
                return refuse("the picture \"" + name + "\" has " +
                              std::to_string(picture.getImage()->getFrameCount()) + " frames, not the " +
                              std::to_string(frames) + " positions of its limb");
            const std::shared_ptr<Tovan2::Mask> mask = findMask(name + "_MASK", MASK_SECTION);
            const Tovan2::MaskData* data = mask ? mask->getData() : nullptr;
            if (!data)
                return refuse("there is no mask \"" + name + "_MASK:" + MASK_SECTION + "\"");
            // A mask of another size than the limb's frames would read beside its data or be dropped
            // by the hit test, which then takes the limb's whole picture.
            const int width = rounded(picture.getWidth());
            const int height = rounded(picture.getHeight());
            // A mask may have a single frame or at least one per limb position: for a limb of 4
            // positions, 1, 4 or 5 mask frames pass, while 2 or 3 are refused.
            if (data->getWidth() != width || mask->getFrameHeight() != height ||
                (mask->getFrameCount() != 1 && mask->getFrameCount() < frames))
                return refuse("the mask \"" + name + "_MASK\" (" + std::to_string(data->getWidth()) + " x " +
                              std::to_string(mask->getFrameHeight()) + ", " +
                              std::to_string(mask->getFrameCount()) + " frames) does not fit its limb (" +
                              std::to_string(width) + " x " + std::to_string(height) + ", " +
                              std::to_string(frames) + " frames)");
        }
        if (hasBody && !findPicture(bodyPicture(look)))
            return refuse("there is no picture \"" + bodyPicture(look) + ":" + MASK_SECTION + "\" for the " +
                          look + "'s figure");
    }
    return true;
}

void Yoga::setLevel(int value)
{
    MiniGame::setLevel(value);
    // A minigame already refused keeps its first reason; the level is not checked on top of it.
    if (isBroken())
        return;
    const std::string problem = YogaPose::checkLevel(LIMBS, getLevel());
    if (!problem.empty())
        refuse(problem);
}

// ---- the pose ----

void Yoga::onShown()
{
    MiniGame::onShown();
    // Shown again, the minigame keeps its pose.
    if (!isBroken() && !m_posed && m_ready)
    {
        // The patient's look goes on before the pose is drawn, so the frames chosen by setUpPose
        // are set on the pictures that stay.
        dress(patientLook());
        setUpPose();
    }
}

// Needs findFigure and checkLooks to have passed, since neither the limbs nor the pictures found
// are tested here. Picture and mask must change together, or clicks would be tested against the
// shape of another look.
void Yoga::dress(const std::string& look)
{
    for (int i = 0; i < LIMBS; ++i)
    {
        Object* limb = getLimb(i);
        limb->setImage(findPicture(limbPicture(i, look)));
        limb->setBaseMask(findMask(limbPicture(i, look) + "_MASK", MASK_SECTION));
    }
    if (auto* body = dynamic_cast<Tovan2::Sprite*>(findChild(BODY_NAME, true)))
        body->setImage(findPicture(bodyPicture(look)));
    // The click points are the shapes'.
    m_clickPoints = {};
}

// First every limb, guide and highlight is put on the limb's target frame, then some limbs are
// moved off it. The guides keep the target frame from here on and so show the answer throughout
// the play.
void Yoga::setUpPose()
{
    m_posed = true;
    Tovan2::Rand& random = *Tovan2::getRandom();
    for (int i = 0; i < LIMBS; ++i)
    {
        Object* limb = getLimb(i);
        const int32_t target = YogaPose::drawPosition(random, limb->getFrameCount());
        m_targetFrames[static_cast<size_t>(i)] = target;
        // The target is kept twice: clickAt compares the frame with the tag, while clicksNeeded
        // and judgeLimb read m_targetFrames. Both have to be set together, or the tutorial and the
        // judgement would disagree.
        limb->setTag(target);
        limb->setFrame(target);
        m_guides[static_cast<size_t>(i)]->setFrame(target);
        Tovan2::Sprite* highlight = getGuideHighlight(i);
        highlight->setFrame(target);
        highlight->setVisible(false);
    }

    // One blink serves all highlights, which keeps them flashing in step and lets judge stop them
    // with a single cancel.
    m_guideBlink =
        std::make_shared<Tovan2::ModifierBlink>(0.0f, 1.0f, GUIDE_BLINK_MS, GUIDE_BLINK_MS, 0, 0, -1);
    if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("Yoga guide blink"))
        group->add(m_guideBlink);

    std::vector<int32_t> taken;
    // The bound is inclusive, so level 0 moves one limb and level 2 moves three. The limbs drawn
    // so far are passed to each draw through taken.
    for (int k = 0; k <= getLevel(); ++k)
    {
        const int32_t limb = YogaPose::drawLimb(random, taken, m_tutorialMode);
        taken.push_back(limb);
        Object* moved = getLimb(limb);
        moved->setFrame(YogaPose::drawMovedPosition(random, getTargetFrame(limb), moved->getFrameCount(),
                                                    m_tutorialMode));
        Tovan2::Sprite* highlight = getGuideHighlight(limb);
        highlight->setVisible(true);
        m_guideBlink->addClient(highlight);
    }
    // The limbs come out in drawing order, for instance 3, 0, 2, and are stored as 0, 2, 3. That
    // order decides which limb limbAt finds first and how the log and the judgement run.
    std::sort(taken.begin(), taken.end());
    m_changed = {};
    for (int32_t limb : taken)
        m_changed.pushBack(limb);
    // READY stays off until a click enables it in clickAt or the tutorial takes charge of it.
    m_ready->setEnabled(false);
}

void Yoga::start()
{
    MiniGame::start();
    // The pose comes from onShown, so a start without it has no moved limbs to log and no tutorial
    // to open.
    if (isBroken() || !m_posed)
        return;
    logPlay();
    showTutorialStep(0);
}

Tovan2::Point_t<float> Yoga::clickPointOf(int i) const
{
    Object* limb = getLimb(i);
    if (!limb)
        return {};
    // Found once, in the limb's own space: the shapes do not change, the dialog may move.
    std::optional<Tovan2::Point_t<float>>& local = m_clickPoints[static_cast<size_t>(i)];
    // The search is costly, so it runs only while the slot is empty. The conversion to the screen
    // below is made on each call, which keeps the answer right after the dialog has moved.
    if (!local)
        local = findClickPoint(i);
    return limb->GameNode::localToGlobal(local->x, local->y);
}

// Collects the grid points that hit this limb in all its frames and the other limbs in none of
// theirs, then picks the one nearest to their mean. Although const, it changes the frames of the
// limbs while it works, so any new exit from the search loop must still put them back.
Tovan2::Point_t<float> Yoga::findClickPoint(int i) const
{
    Object* limb = getLimb(i);
    const float width = limb->getWidth();
    const float height = limb->getHeight();
    // Every position of every limb is tried at each point, and the frames put back afterwards.
    std::array<int, LIMBS> shown{};
    for (int j = 0; j < LIMBS; ++j)
        shown[static_cast<size_t>(j)] = getLimb(j)->getFrame();
    // Answers two questions with one loop. With everyFrame true it stops at the first miss and
    // returns false; with everyFrame false it stops at the first hit and returns true. It leaves
    // the sprite on whatever frame it tried last.
    auto hits = [](Object* sprite, const Tovan2::Point_t<float>& at, bool everyFrame)
    {
        for (int f = 0; f < sprite->getFrameCount(); ++f)
        {
            sprite->setFrame(f);
            if (sprite->isInside(at.x, at.y) != everyFrame)
                return !everyFrame;
        }
        return everyFrame;
    };
    std::vector<Tovan2::Point_t<float>> found;
    // The grid starts one pixel in from the edge: a limb 10 wide is tried at x = 1, 4 and 7.
    for (float y = 1.0f; y < height; y += kSearchStep)
        for (float x = 1.0f; x < width; x += kSearchStep)
        {
            // The grid is in the limb's own space, but isInside is asked with screen points, also
            // for the other limbs.
            const Tovan2::Point_t<float> at = limb->GameNode::localToGlobal(x, y);
            if (!hits(limb, at, true))
                continue;
            bool alone = true;
            for (int j = 0; j < LIMBS && alone; ++j)
                alone = j == i || !hits(getLimb(j), at, false);
            if (alone)
                found.emplace_back(x, y);
        }
    for (int j = 0; j < LIMBS; ++j)
        getLimb(j)->setFrame(shown[static_cast<size_t>(j)]);
    // With no clear point the centre is returned, which need not lie on the limb's shape or be
    // free of other limbs.
    if (found.empty())
        return Tovan2::Point_t<float>(width / 2.0f, height / 2.0f);
    // The found point nearest their middle keeps clear of the shape's edges.
    Tovan2::Point_t<float> mean;
    for (const Tovan2::Point_t<float>& p : found)
    {
        mean.x += p.x / static_cast<float>(found.size());
        mean.y += p.y / static_cast<float>(found.size());
    }
    // The mean itself may fall outside a bent or split shape, so one of the tested points is
    // returned instead. On equal distances the strict comparison keeps the one found first,
    // scanning row by row from the top.
    Tovan2::Point_t<float> best = found.front();
    float bestDistance = std::numeric_limits<float>::max();
    for (const Tovan2::Point_t<float>& p : found)
    {
        const float d = std::hypot(p.x - mean.x, p.y - mean.y);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

Tovan2::Point_t<float> Yoga::readyPoint() const
{
    const Tovan2::Rectangle_t<float> bounds = screenBounds(m_ready.get());
    return Tovan2::Point_t<float>(bounds.x + bounds.width / 2.0f, bounds.y + bounds.height / 2.0f);
}

// Limbs and level are printed counting from 1, as in the layout's names. The click points are
// usually searched here for the first time, and the screen positions hold only while the dialog
// stays where it is.
void Yoga::logPlay() const
{
    Tovan2::logPrintf("Yoga: %d limbs to put right at level %d\n", m_changed.size(), getLevel() + 1);
    for (int32_t limb : m_changed)
    {
        const Tovan2::Point_t<float> at = clickPointOf(limb);
        Tovan2::logPrintf("Yoga: limb %d at %d,%d needs %d clicks\n", limb + 1, rounded(at.x), rounded(at.y),
                          clicksNeeded(limb));
    }
    const Tovan2::Point_t<float> ready = readyPoint();
    Tovan2::logPrintf("Yoga: ready at %d,%d\n", rounded(ready.x), rounded(ready.y));
}

// ---- hover and clicks ----

void Yoga::tick(int ms)
{
    MiniGame::tick(ms);
    if (!m_posed)
        return;
    // Only a change of state is passed on: entering the hover look again every frame would restart
    // a limb's highlight sound and its fade in every frame.
    Object* hovered = m_hasPointer && m_active && m_inputOn ? limbAt(m_pointer.x, m_pointer.y) : nullptr;
    for (int32_t limb : m_changed)
    {
        Object* object = getLimb(limb);
        object->setHighlighted(object == hovered ? Object::HIGHLIGHT_HOVERED : Object::HIGHLIGHT_NONE);
    }
}

// Where moved limbs overlap, the lowest index wins, whichever is drawn on top. Before the pose is
// set the list is empty and the answer is null.
Object* Yoga::limbAt(float x, float y) const
{
    for (int32_t limb : m_changed)
    {
        Object* object = getLimb(limb);
        if (object && object->isInside(x, y))
            return object;
    }
    return nullptr;
}

bool Yoga::onMouseMove(const Tovan2::MouseMessageData* data)
{
    if (data)
    {
        m_pointer = Tovan2::Point_t<float>(data->position.x, data->position.y);
        m_hasPointer = true;
    }
    return false;
}

bool Yoga::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    if (data)
    {
        // A press updates the pointer as well, so the hover is right even when no move message
        // came before it.
        m_pointer = Tovan2::Point_t<float>(data->position.x, data->position.y);
        m_hasPointer = true;
        clickAt(data->position.x, data->position.y);
    }
    return false;
}

// Steps forward only, so a limb that has passed its target must go round again. Outside the
// tutorial the first click on a moved limb already enables READY, whether or not the pose is
// right, which is why a wrong pose can be judged.
void Yoga::clickAt(float x, float y)
{
    if (!m_active || !m_inputOn || !m_posed)
        return;
    Object* limb = limbAt(x, y);
    if (!limb)
        return;
    limb->setFrame(YogaPose::nextPosition(limb->getFrame(), limb->getFrameCount()));
    // Read after the step, so it tells whether this click brought the limb home; the tutorial goes
    // to step 3 if so and to step 2 if not.
    const bool onTarget = limb->getFrame() == limb->getTag();
    showTutorialStep(onTarget ? 3 : 2);
    crossFade(limb);
    playSoundById(POSITION_SOUND, 1.0f, calcSoundPan(x), 1.0f);
    // In the tutorial its own steps decide: READY only while the limb is on its target.
    if (!m_tutorialMode)
        m_ready->setEnabled(true);
}

// Called after the limb has taken its new frame. If there is no parent or no group to animate in,
// it leaves early and the limb simply shows the new position without a fade.
void Yoga::crossFade(Object* limb)
{
    Tovan2::GameNode* parent = limb->getParent();
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("Change appendix");
    if (!parent || !group)
        return;
    // The old position, drawn just above the limb, dissolves into the new one.
    Tovan2::SmartPtr<Tovan2::Sprite> copy(new Tovan2::Sprite(static_cast<const Tovan2::Sprite&>(*limb)));
    // Goes one frame back with wrap-around: at frame 0 of 4, (0 + 4 - 1) % 4 gives 3. Adding the
    // count first avoids a negative remainder, and the max keeps a count of 0 from dividing by
    // zero.
    copy->setFrame((limb->getFrame() + limb->getFrameCount() - 1) % std::max(limb->getFrameCount(), 1));
    Tovan2::GameTree::insertAfter(copy.get(), limb);
    // Both alphas are set outright, since a quick second click can arrive while the limb is still
    // part way through its earlier fade.
    copy->setAlpha(1.0f);
    limb->setAlpha(0.0f);
    std::shared_ptr<Tovan2::Modifier> fadeIn = minigame::fade(limb, 1.0f, CROSS_FADE_MS);
    group->add(fadeIn);
    std::shared_ptr<Tovan2::Modifier> delay = Tovan2::makeDelayModifier(copy.get(), CROSS_FADE_DELAY_MS);
    // The limb fades in from 0 to 300 ms while the delay runs beside it; the copy fades out from
    // 100 to 400 ms. The late start keeps the figure from thinning out in the middle of the
    // change. The last link then disposes of the copy.
    fadeIn->also(delay);
    std::shared_ptr<Tovan2::Modifier> fadeOut = minigame::fade(copy.get(), 0.0f, CROSS_FADE_MS);
    delay->atEnd(fadeOut);
    fadeOut->atEnd(Tovan2::makeObsoleteModifier(copy.get()));
}

// ---- the judgement ----

void Yoga::onCommand(const std::string& command, Tovan2::GameNode* sender)
{
    MiniGame::onCommand(command, sender);
    if (command == READY_COMMAND)
        judge();
}

// Reads the point from the Lua table anew at each judgement, in the coordinates of m_game. The
// fallback to a default point needs no message, because init has already refused a list with a
// missing or unreadable entry.
Tovan2::Point_t<float> Yoga::checkMarkPoint(int limb)
{
    Tovan2::Point_t<float> point;
    const Tovan2::LuaVar& table = getLuaTable();
    const Tovan2::LuaVar marks = table.isTable() ? Tovan2::LuaVar(table["checkMarks"]) : Tovan2::LuaVar();
    const Tovan2::LuaVar entry = marks.isTable() ? Tovan2::LuaVar(marks[limb + 1]) : Tovan2::LuaVar();
    if (entry.isTable())
        entry.readPoint(point);
    return point;
}

void Yoga::judge()
{
    // Once only, and only once the pose is set and the play runs.
    if (!m_posed || m_judged || !m_active || !m_inputOn)
        return;
    // The flags are set before anything is animated: a second READY is turned away at the top, and
    // clickAt and tick no longer react, so no limb can change while its judgement is playing.
    m_judged = true;
    m_ready->setEnabled(false);
    m_inputOn = false;
    m_active = false;
    for (int32_t limb : m_changed)
        getLimb(limb)->setHighlighted(Object::HIGHLIGHT_NONE);

    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("Yoga reward animation");
    // The endless blink has to stop before the highlights are faded out further down, or it would
    // go on driving the same nodes. After the reset the destructor has nothing left to remove.
    if (m_guideBlink)
        Tovan2::AnimTree::cancelAnimation(m_guideBlink);
    m_guideBlink.reset();
    int correct = 0;
    std::shared_ptr<Tovan2::Modifier> chain;
    for (int32_t limb : m_changed)
    {
        // The guides' blinks run side by side, each with its limb's judgement after it.
        std::shared_ptr<Tovan2::Modifier> guideBlink;
        if (group)
        {
            guideBlink = blinkColour(getGuide(limb), Tovan2::Color::GREEN);
            // The first blink goes into the group and each later one is attached to the blink
            // before it: with three moved limbs, the second hangs on the first and the third on
            // the second. chain ends up as the last blink, from which the loss is timed.
            if (chain)
                chain->also(guideBlink);
            else
                group->add(guideBlink);
            chain = guideBlink;
        }
        if (judgeLimb(limb, guideBlink))
            ++correct;
    }
    for (int i = 0; i < LIMBS; ++i)
    {
        if (group)
            group->add(minigame::fade(getGuideHighlight(i), 0.0f, GUIDE_BLINK_MS));
        else
            getGuideHighlight(i)->setAlpha(0.0f);
    }
    // Equals the number of limbs that setUpPose moved, so a single wrong limb makes correct fall
    // short.
    const int goal = getLevel() + 1;
    Tovan2::logPrintf("Yoga: %d of %d limbs right\n", correct, goal);
    if (correct < goal)
    {
        // No chain means nothing is being animated, so the minigame ends at once. Otherwise the
        // loss waits 1000 ms after the last blink, which leaves time for the white fades and the
        // marks.
        if (!chain)
        {
            finish();
            return;
        }
        std::shared_ptr<Tovan2::Modifier> delay = Tovan2::makeDelayModifier(this, FINISH_DELAY_MS);
        chain->atEnd(delay);
        delay->atEnd(lossAtEnd());
    }
}

// The verdict is returned immediately and counted by judge, while what the player sees of it is
// only queued behind the guide's blink.
bool Yoga::judgeLimb(int limb, const std::shared_ptr<Tovan2::Modifier>& guideBlink)
{
    Object* object = getLimb(limb);
    Tovan2::Sprite* guide = getGuide(limb);
    const bool good = object->getFrame() == getTargetFrame(limb);
    Tovan2::logPrintf("Yoga: limb %d %s\n", limb + 1, good ? "right" : "wrong");
    const Tovan2::Point_t<float> p = checkMarkPoint(limb);
    // Two forms of one point: the mark becomes a child of m_game and takes the point as it is,
    // while the reward is given the screen position.
    const Tovan2::Point_t<float> screen =
        m_game ? m_game->GameNode::localToGlobal(p.x, p.y) : Tovan2::Point_t<float>(p.x, p.y);

    Tovan2::SmartPtr<Tovan2::Sprite> mark(
        new Tovan2::Sprite(0.0f, 0.0f, minigame::findImage(good ? OK_IMAGE : WRONG_IMAGE)));
    mark->setAnchor(kCentreAnchor);
    mark->setLocation(p.x, p.y);
    // Hidden until its turn in the chain; the visible modifier below brings it up after the fade
    // to white.
    mark->setVisible(false);
    if (m_game)
        Tovan2::GameTree::appendChild(mark.get(), m_game.get());

    if (!guideBlink)
    {
        // Without a scene to animate in, the judgement shows at once.
        mark->setVisible(true);
        if (good)
            addReward(screen);
        return good;
    }
    // The order on screen is: guide and limb blink together, both fade to white, the mark appears,
    // then its frames play. A wrong limb's chain ends there; for a right one the reward follows
    // the mark's last frame.
    guideBlink->also(blinkColour(object, good ? Tovan2::Color::GREEN : Tovan2::Color::RED));
    std::shared_ptr<Tovan2::Modifier> whiteGuide = fadeToWhite(guide);
    guideBlink->atEnd(whiteGuide);
    whiteGuide->also(fadeToWhite(object));
    std::shared_ptr<Tovan2::Modifier> show = Tovan2::makeVisibleModifier(mark.get(), kShow);
    whiteGuide->atEnd(show);
    auto frames = std::make_shared<Tovan2::ModifierFrame>(MARK_FRAME_MS, 1, 0, false);
    frames->setClient(mark.get());
    show->atEnd(frames);
    if (!good)
        return false;
    frames->atEnd(rewardAtEnd(screen));
    if (getLevel() >= m_rewards)
        showTutorialStep(4);
    return true;
}
