/*
 * Drives what the player sees around a running shift: the score bar and its marks, the clock, the
 * shift indicator, and the black story bars with their prompt and skip button. build comes first;
 * it looks the display's controls up by name into weak references and makes the story elements
 * anew. The update methods then read the level's score, clock and story state and write it to the
 * controls that were found, doing without the missing ones. The story fade is one shared value:
 * sliding the bars restarts it, and updateSkipButton applies it to the shift indicator.
 */
#include "game/level/CareLevelHud.h"

#include "engine/core/context/Services.h"
#include "engine/core/geometry/AnchorPoint.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/text/TextFormat.h"
#include "engine/media/particles/ModifierParticles.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/masks/Mask.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/labels/Label.h"
#include "engine/text/labels/LabelFonts.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/TableFormat.h"
#include "game/level/hud/EventBar.h"
#include "game/progress/HintServices.h"
#include "game/progress/PlayerQueries.h"
#include "game/world/sound/WorldSound.h"
#include "game/world/sprite/ThresholdSprite.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

constexpr float kFullTurn = 6.2831855f;
// The alert pulses while less than this much of the shift's time is left.
constexpr int kClockAlertMs = 15000;
constexpr int kPromptFadeMs = 300;
constexpr int kPromptHideDelayMs = 200;
constexpr float kTargetLabelGap = 17.0f;
// Room the target label needs beyond its own width to stand between the two marks; with less,
// layoutTargetMarks moves it to the left of its arrow.
constexpr float kTargetLabelRoom = 25.0f;
constexpr float kExpertLabelGap = 20.0f;

// The game window's size as the scenes know it; 0 × 0 without a window.
void windowSize(float& width, float& height)
{
    int w = 0;
    int h = 0;
    if (!Tovan2::getSceneContext().getViewSize(w, h))
        w = h = 0;
    width = static_cast<float>(w);
    height = static_cast<float>(h);
}

// Without a Lua host a setting reads as 0, which gives story bars of no height and slides of no
// duration.
float luaGlobalNumber(Tovan2::LuaState* host, const char* name)
{
    return host ? static_cast<float>(host->getGlobals()[name].value().toNumber()) : 0.0f;
}

// Negative values are raised to 0 before the cast, since -1 as an unsigned number would show as
// 4294967295.
std::string groupedNumber(int value)
{
    return Tovan2::formatGroupedNumber(static_cast<uint32_t>(std::max(0, value)),
                                       Tovan2::getLocalizedText("CTEXT_DIGIT_GROUPING_SYMBOL"));
}

// The quad's left and top edges in the parent's space.
float leftEdge(const Tovan2::Sprite& sprite)
{
    // The anchor is an offset from the edge to the sprite's position: at x 100 with an anchor x of
    // 40, the left edge is at 60.
    return sprite.getX() - sprite.getAnchor().x;
}

float topEdge(const Tovan2::Sprite& sprite)
{
    return sprite.getY() - sprite.getAnchor().y;
}

// Ends every animation running on the node.
void stopAnimations(Tovan2::GameNode* node)
{
    if (std::shared_ptr<Tovan2::AnimTree> tree = Tovan2::getSceneContext().getAnimTree())
        tree->clientDestroyed(node);
}

// Gives null when there is no current scene to run the animation, so callers need a way to reach
// the end state without one.
std::shared_ptr<Tovan2::ModifierGroup> newGroup(const std::string& name)
{
    Tovan2::iAnimationGroupHost* scene = Tovan2::getSceneContext().getCurrentScene();
    return scene ? scene->addAnimationGroup(name) : nullptr;
}

void fadeIn(Tovan2::Sprite* node, const char* groupName)
{
    // A fade-out still waiting or running on the node would pull against this one, so it is ended
    // first.
    stopAnimations(node);
    if (std::shared_ptr<Tovan2::ModifierGroup> group = newGroup(groupName))
        group->add(Tovan2::newModifierAlpha(node, 1.0f, kPromptFadeMs));
    else
        node->setAlpha(1.0f);
}

void fadeOutAfterDelay(Tovan2::Sprite* node, const char* groupName)
{
    stopAnimations(node);
    std::shared_ptr<Tovan2::ModifierGroup> group = newGroup(groupName);
    if (!group)
    {
        node->setAlpha(0.0f);
        return;
    }
    // The fade is chained to the end of the delay: the node keeps its alpha for 200 ms, then fades
    // for 300 ms, and is gone after half a second.
    std::shared_ptr<Tovan2::Modifier> delay = group->add(Tovan2::makeDelayModifier(node, kPromptHideDelayMs));
    delay->atEnd(Tovan2::newModifierAlpha(node, 0.0f, kPromptFadeMs));
}

// A particle effect of the library (by its bare name, whichever section holds it) at the node, in
// an animation group of its own.
void playEffectAt(Tovan2::GameNode* node, const char* libraryName)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    std::shared_ptr<Tovan2::ParticleLibrary> library =
        resources ? resources->getContentAs<Tovan2::ParticleLibrary>(libraryName) : nullptr;
    // The group is made only once the effect is found, so a missing effect leaves no empty group
    // in the scene.
    std::shared_ptr<Tovan2::ModifierGroup> group = library ? newGroup("") : nullptr;
    if (!group)
        return;
    auto particles = std::make_shared<Tovan2::ModifierParticles>(1, 0, 0.0f, 0.0f, library);
    particles->setClient(node);
    group->add(particles);
}

// The control of that name under the root; none without a root.
template <class T> void findControl(Tovan2::GameNode* root, const char* name, Tovan2::WeakRef<T>& out)
{
    // A node with the right name but another type counts as missing. The reference is overwritten
    // in either case, so nothing of an earlier build stays behind in it.
    out = root ? dynamic_cast<T*>(root->findChild(name, true)) : nullptr;
}

// Takes a node of a replaced build out of the tree, its animations ended.
void retire(Tovan2::GameNode* node)
{
    // Null is accepted because the first build has nothing to replace.
    if (!node)
        return;
    stopAnimations(node);
    node->setObsolete(true);
}

// The image's size when the sprite has one, else its quad's.
void drawnSize(const Tovan2::Sprite& sprite, float& width, float& height)
{
    const std::shared_ptr<Tovan2::Image>& image = sprite.getImage();
    std::shared_ptr<Tovan2::ImageFrame> frame = image ? image->getFirstFrame() : nullptr;
    if (frame)
    {
        width = static_cast<float>(frame->getPixelRect().width);
        height = static_cast<float>(frame->getPixelRect().height);
        return;
    }
    width = sprite.getWidth();
    height = sprite.getHeight();
}

} // namespace

// The fade starts as one from 1 to 1, so storyFadeValue gives 1, the display in full view,
// whatever its fraction is.
CareLevelHud::CareLevelHud(CareLevel& level)
    : m_level(level), m_storyFade(std::make_shared<Tovan2::ModifierAlpha>(0, 1.0f, 1.0f))
{
}

CareLevelHud::~CareLevelHud() = default;

// Can run again for a new display: it retires the old indicator and story elements and looks the
// controls up afresh. The display argument is not searched itself; it decides whether the level is
// searched or the references are emptied.
void CareLevelHud::build(Tovan2::GameNode* display)
{
    // The event bar is looked up in the level whether or not there is a display, and is offered to
    // the scripts as a global. That global is set to nil when there is no bar, so scripts do not
    // keep the table of an earlier one.
    m_eventBar = dynamic_cast<EventBar*>(m_level.findChild("EVENTBAR", true));
    if (Tovan2::LuaState* host = m_level.getLuaTable().getHost())
    {
        Tovan2::LuaVar globals = host->getGlobals();
        if (EventBar* bar = getEventBar())
            globals["eventBar"] = bar->getLuaTable();
        else
            globals["eventBar"].setNil();
    }
    // The shift indicator lives in the scene, out of the replaced display's tree.
    retire(m_shiftIndicator.peek());
    m_shiftIndicator = nullptr;
    // Only the controls need a display; without one they are all gone.
    findControls(display ? &m_level : nullptr);
    // These calls use the references findControls has just set, so they must follow it.
    showShiftIndicator();
    updateScoreBar();
    updateClock();
    createStoryElements();
}

void CareLevelHud::showShiftIndicator()
{
    Tovan2::Label* indicator = m_shiftIndicator.peek();
    if (!indicator)
        return;
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    // Without a current player both numbers are 0 and fail the range test below. The label then
    // keeps the text it came with but still moves to the scene.
    const int room = player && player->hasCurrentPlayer() ? player->getRoomId() : 0;
    const int shift = player && player->hasCurrentPlayer() ? player->getShiftId() : 0;
    if (room >= 1 && room <= 5 && shift >= 1 && shift <= 5)
    {
        // Room 2 and shift 3 look up "SEL_ROOM2_NAME" and fill the format with that name and "3".
        const std::string roomName = Tovan2::getLocalizedText("SEL_ROOM" + std::to_string(room) + "_NAME");
        indicator->setText(fillTableFormat(Tovan2::getLocalizedText("GAME_SHIFT_FORMAT"),
                                           {roomName, std::to_string(shift)}));
    }
    // It stays on screen over the scene's dialogs, not in the display.
    if (auto* scene = dynamic_cast<Tovan2::GameNode*>(Tovan2::getSceneContext().getCurrentScene()))
        scene->addChild(indicator);
}

// Hiding keeps the label in the scene, whereas retireShiftIndicator gives it up for good.
void CareLevelHud::hideShiftIndicator()
{
    if (Tovan2::Label* indicator = m_shiftIndicator.peek())
        indicator->setVisible(false);
}

void CareLevelHud::retireShiftIndicator()
{
    if (Tovan2::Label* indicator = m_shiftIndicator.peek())
        indicator->setObsolete(true);
}

void CareLevelHud::setMenuButtonEnabled(bool enabled)
{
    // The choice is remembered even when the display has no menu button. The story bars write the
    // same flag, so the last caller decides.
    m_menuButtonOffered = enabled;
    if (Tovan2::Button* button = m_menuButton.peek())
        button->setEnabled(enabled);
}

// With a null root the lookups all give null, which switches the features off without a fault
// being logged.
void CareLevelHud::findControls(Tovan2::GameNode* root)
{
    findControl(root, "BUTTON_MENU", m_menuButton);
    findControl(root, "LABEL_SCORE", m_scoreLabel);
    findControl(root, "LABEL_SCORE_VALUE", m_scoreValueLabel);
    // The label's text and m_scoreValueShown start together at 0. updateScoreBar writes the label
    // only when the shown score differs from that field, so the two must not drift apart.
    if (Tovan2::Label* value = m_scoreValueLabel.peek())
        value->setText(groupedNumber(0));
    m_scoreValueShown = 0;
    findControl(root, "LABEL_SCORE_TARGET", m_targetLabel);
    findControl(root, "LABEL_SCORE_EXPERT", m_expertLabel);
    findControl(root, "BAR_SCORE", m_scoreBar);
    findControl(root, "CLOCK_POINTER", m_clockPointer);
    findControl(root, "CLOCK_POINTER_SHADOW", m_clockPointerShadow);
    findControl(root, "CLOCK_ALERT", m_clockAlert);
    findControl(root, "SPRITE_ARROW_TARGET", m_targetArrow);
    findControl(root, "SPRITE_ARROW_EXPERT", m_expertArrow);
    findControl(root, "CLOCK_FILL", m_clockFill);
    // The image and the mask come from the resources, not from the display's own description, so
    // they are set again for each fill that is found.
    if (ThresholdSprite* fill = m_clockFill.peek())
    {
        fill->setImage(Tovan2::findImageByName("CLOCK_FRAME_ORANGE", "scenegame"));
        Tovan2::iEngineContext* context = Tovan2::getEngineContext();
        Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
        fill->setMask(resources ? resources->getContentAs<Tovan2::Mask>("CLOCK_MASK", "scenegame") : nullptr);
    }
    findControl(root, "SHIFT_INDICATOR", m_shiftIndicator);

    if (!root)
        return;
    // The display works without them; their features stay off.
    const std::pair<const char*, bool> expected[] = {
        {"SHIFT_INDICATOR", m_shiftIndicator.peek() != nullptr},
        {"BUTTON_MENU", m_menuButton.peek() != nullptr},
        {"CLOCK_POINTER_SHADOW", m_clockPointerShadow.peek() != nullptr || !m_clockPointer.peek()},
    };
    // A missing pointer shadow is reported only when the pointer itself exists; a display without
    // that pointer is not expected to have one.
    for (const auto& control : expected)
        if (!control.second)
            Tovan2::logFault("CareLevel: the display has no \"%s\"; it stays off\n", control.first);
}

// Builds the bars outside the visible screen with the prompt and the button transparent, so
// nothing shows until the story methods move or fade them in. Sizes come from the window and from
// Lua globals, which must be set before build runs.
void CareLevelHud::createStoryElements()
{
    float width = 0.0f;
    float height = 0.0f;
    windowSize(width, height);
    Tovan2::LuaState* host = m_level.getLuaTable().getHost();
    const float topHeight = luaGlobalNumber(host, "storyBarsTopHeight");
    const float bottomHeight = luaGlobalNumber(host, "storyBarsBottomHeight");
    const float skipX = luaGlobalNumber(host, "storyBarsSkipX");
    const Tovan2::Color black(0.0f, 0.0f, 0.0f, 1.0f);

    // A new build replaces the story elements of the one before (the bars take their children).
    retire(m_storyBarTop.get());
    retire(m_storyBarBottom.get());
    retire(m_clickToContinueLabel.get());
    retire(m_skipButton.get());

    // Anchored by its bottom edge at y 0, the top bar lies wholly above the screen. The bottom bar
    // mirrors it, its top edge on the window's lower edge.
    m_storyBarTop = new Tovan2::Sprite(0.0f, 0.0f, width, topHeight);
    m_storyBarTop->setDrawMode(Tovan2::GraphicsSettings::DrawColor);
    m_storyBarTop->setColor(black);
    m_storyBarTop->setAnchor(Tovan2::AnchorPoint::BottomLeft);

    m_storyBarBottom = new Tovan2::Sprite(0.0f, height, width, bottomHeight);
    m_storyBarBottom->setDrawMode(Tovan2::GraphicsSettings::DrawColor);
    m_storyBarBottom->setColor(black);
    m_storyBarBottom->setAnchor(Tovan2::AnchorPoint::TopLeft);

    // The prompt and the skip button sit in the bottom bar's space, so they slide in with it and
    // stand at half the bar's height once it is up.
    m_clickToContinueLabel = new Tovan2::Label();
    m_clickToContinueLabel->setName("CLICK_CONTINUE");
    m_clickToContinueLabel->setFont(Tovan2::findFontByName("FONT_NAME", "default"));
    m_clickToContinueLabel->setText(Tovan2::getLocalizedText("CTEXT_CLICK_TO_CONTINUE"));
    m_clickToContinueLabel->setAnchor(Tovan2::AnchorPoint::Center);
    m_clickToContinueLabel->setLocation(width / 2.0f, bottomHeight / 2.0f);
    m_clickToContinueLabel->setAlpha(0.0f);

    // Rounded down to whole pixels: in a bar 75 high the button stands at y 37, not 37.5.
    m_skipButton = new Tovan2::Button(std::floor(width - skipX), std::floor(bottomHeight / 2.0f), nullptr,
                                      nullptr, Tovan2::findImageByName("SKIP_MOVIE_BUTTON", "default"));
    m_skipButton->setAnchor(Tovan2::AnchorPoint::Right);
    m_skipButton->setAlpha(0.0f);
    // Disabled also means hidden to updateSkipButton, which enables the button and fades it in
    // once there is something to skip.
    m_skipButton->setEnabled(false);
    // The click handler holds the level weakly, so a click that comes after the level is gone does
    // nothing.
    const Tovan2::LuaVar& buttonTable = m_skipButton->getLuaTable();
    if (host && buttonTable.isTable() &&
        Tovan2::pushLuaWrapper(*host,
                               [owner = Tovan2::WeakRef<CareLevel>(&m_level)]()
                               {
                                   // Completes the story animations that have run their time.
                                   CareLevel* level = owner.peek();
                                   if (TaskSystem* tasks = level ? level->tasks().getTaskSystem() : nullptr)
                                       tasks->completeTimedOutAnimations();
                               }))
        buttonTable.rawSetField("onClick", Tovan2::LuaVar::popFromStack(host));

    m_storyBarBottom->addChild(m_clickToContinueLabel.get());
    m_storyBarBottom->addChild(m_skipButton.get());
    if (Layer* gui = m_level.layers().getLayer(Level::GUI_LAYER))
    {
        gui->addChild(m_storyBarTop.get());
        gui->addChild(m_storyBarBottom.get());
    }
    else
        Tovan2::logPrintf("CareLevel: no GUI layer; the story bars are not shown\n");
}

// Places the target and expert marks along the bar. All five controls are needed; if one is
// missing, none of them is changed.
void CareLevelHud::layoutTargetMarks()
{
    Tovan2::Sprite* bar = m_scoreBar.peek();
    Tovan2::Sprite* targetArrow = m_targetArrow.peek();
    Tovan2::Sprite* expertArrow = m_expertArrow.peek();
    Tovan2::Label* targetLabel = m_targetLabel.peek();
    Tovan2::Label* expertLabel = m_expertLabel.peek();
    if (!bar || !targetArrow || !expertArrow || !targetLabel || !expertLabel)
        return;
    // A score of 0 means the shift has no such mark, and its arrow and label are hidden.
    const bool showTarget = m_level.score().getTargetScore() != 0;
    const bool showExpert =
        m_level.score().getExpertScore() != 0 && m_level.score().getScoreBarMaximum() != 0;
    targetArrow->setVisible(showTarget);
    targetLabel->setVisible(showTarget);
    expertArrow->setVisible(showExpert);
    expertLabel->setVisible(showExpert);
    // A bar without a maximum has no scale to place the marks on.
    if ((!showTarget && !showExpert) || m_level.score().getScoreBarMaximum() == 0)
        return;

    const float left = leftEdge(*bar);
    const double width = bar->getWidth();
    // A mark stands at its score's share of the bar's width. With a bar 300 wide whose left edge
    // is at 20, a target of 50 and a maximum of 200 give 75 + 20 = 95. The width is a double, so
    // the division keeps its fraction until the floor.
    const float tx = static_cast<float>(std::floor(width * m_level.score().getTargetScore() /
                                                   m_level.score().getScoreBarMaximum())) +
                     left;
    const float ex = static_cast<float>(std::floor(width * m_level.score().getExpertScore() /
                                                   m_level.score().getScoreBarMaximum())) +
                     left;
    targetArrow->setX(tx);
    expertArrow->setX(ex);
    // The texts are set before the target label's width is read below, because the choice of side
    // depends on the width of the new text.
    targetLabel->setText(groupedNumber(m_level.score().getTargetScore()));
    expertLabel->setText(groupedNumber(m_level.score().getExpertScore()));

    float windowWidth = 0.0f;
    float windowHeight = 0.0f;
    windowSize(windowWidth, windowHeight);
    const float labelWidth = targetLabel->getWidth();
    // The target label stands right of its arrow unless it would crowd the expert mark or leave
    // the window. With tx 95, ex 155 and a label 40 wide, 40 + 25 is more than the 60 between the
    // marks, so it goes left.
    if ((showExpert && labelWidth + kTargetLabelRoom > ex - tx) ||
        tx + kTargetLabelGap + labelWidth > windowWidth)
    {
        // The right-hand anchor makes x the label's right edge, so it ends 17 before the arrow
        // whatever its width; in the example above that is 78.
        targetLabel->setAnchor(Tovan2::AnchorPoint::TopRight);
        targetLabel->setX(tx - kTargetLabelGap);
    }
    else
    {
        targetLabel->setAnchor(Tovan2::AnchorPoint::TopLeft);
        targetLabel->setX(tx + kTargetLabelGap);
    }
    expertLabel->setX(ex + kExpertLabelGap);
}

void CareLevelHud::updateScoreBar()
{
    // The number beside the bar follows the hearts that have landed; it is written when it changes.
    Tovan2::Label* value = m_scoreValueLabel.peek();
    if (value && m_level.heartScore().getScore().getShown() != m_scoreValueShown)
    {
        m_scoreValueShown = m_level.heartScore().getScore().getShown();
        value->setText(groupedNumber(m_scoreValueShown));
    }
    Tovan2::Sprite* bar = m_scoreBar.peek();
    if (!bar)
        return;
    // A maximum below 1 gives an empty bar instead of a division by zero.
    const float ratio = m_level.score().getScoreBarMaximum() < 1
                            ? 0.0f
                            : static_cast<float>(m_level.heartScore().getScore().getShown()) /
                                  static_cast<float>(m_level.score().getScoreBarMaximum());
    float width = 0.0f;
    float height = 0.0f;
    drawnSize(*bar, width, height);
    // The bar is filled by clipping, not by resizing: 50 hearts of 200 on an image 300 wide leave
    // the left 75 visible. The ratio is not capped, as a clip wider than the image cuts nothing
    // off.
    bar->setClipRect(leftEdge(*bar), topEdge(*bar), width * ratio, height);
}

// The pointer, the fill and the alert are needed together; only the pointer's shadow may be
// missing.
void CareLevelHud::updateClock()
{
    Tovan2::Sprite* pointer = m_clockPointer.peek();
    ThresholdSprite* fill = m_clockFill.peek();
    Tovan2::Sprite* alert = m_clockAlert.peek();
    if (!pointer || !fill || !alert)
        return;
    const int duration = m_level.clock().getLevelDuration();
    const float elapsed = m_level.clock().getElapsedTime();
    // After 30000 ms of a shift of 120000, done is 0.25: the pointer has made a quarter turn and
    // the fill stands at 0.75. A shift without a duration counts as not begun.
    const float done = duration <= 0 ? 0.0f : elapsed / static_cast<float>(duration);
    // Capped at a full turn, so the pointer does not start another round when time runs past the
    // end.
    const float angle = std::min(done * kFullTurn, kFullTurn);
    fill->setProgress(1.0f - done);
    pointer->setRotation(angle);
    if (Tovan2::Sprite* shadow = m_clockPointerShadow.peek())
        shadow->setRotation(angle);
    // Cleared on each update, so the alert goes out by itself when time is up or the pulse is
    // gone.
    alert->setAlpha(0.0f);
    const float left = static_cast<float>(duration) - elapsed;
    if (m_level.presentation().getHighlightPulse() && left > 0.0f && left < static_cast<float>(kClockAlertMs))
        alert->setAlpha(m_level.presentation().getHighlightPulse()->getCurrentAlpha());
}

// The arrow's frame doubles as the memory of a mark already reached: 1 is reached, 0 is not. It
// must be compared before it is set at the end, or the effects would never play.
void CareLevelHud::updateTargetArrows()
{
    Tovan2::Sprite* targetArrow = m_targetArrow.peek();
    Tovan2::Sprite* expertArrow = m_expertArrow.peek();
    if (m_level.score().getTargetScore() <= 0 || !targetArrow || !expertArrow)
        return;
    // The marks go by the hearts shown on the bar, so an arrow lights when the bar gets there and
    // not while hearts are still flying.
    const int shown = m_level.heartScore().getScore().getShown();
    const bool targetReached = shown >= m_level.score().getTargetScore();
    // A shift without an expert score has no expert mark to reach.
    const bool expertReached =
        m_level.score().getExpertScore() > 0 && shown >= m_level.score().getExpertScore();
    const bool newTarget = targetReached && targetArrow->getFrame() != 1;
    const bool newExpert = expertReached && expertArrow->getFrame() != 1;
    if (newTarget)
        playEffectAt(targetArrow, "MINIGAME_GOOD");
    if (newExpert)
        playEffectAt(expertArrow, "GOT_GOLD");
    // One sound serves both marks when they are reached in the same update.
    if (newTarget || newExpert)
        playPannedSound("SND_SHIFT_END_V:sound", expertArrow->getScreenX());
    // Frames are set back to 0 if the shown score falls below a mark, and reaching it again then
    // plays its effect again.
    targetArrow->setFrame(targetReached ? 1 : 0);
    expertArrow->setFrame(expertReached ? 1 : 0);
}

// The display's visibility during a story: 1 in full view, 0 hidden. Partway it is interpolated: a
// fade from 1 to 0 at a fraction of 0.25 gives 0.75.
float CareLevelHud::storyFadeValue() const
{
    if (!m_storyFade)
        return 1.0f;
    const float from = m_storyFade->getStartAlpha();
    return from + (m_storyFade->getEndAlpha() - from) * m_storyFade->getFraction();
}

void CareLevelHud::startStoryFade(float target, int durationMs,
                                  const std::shared_ptr<Tovan2::ModifierGroup>& group)
{
    // The present value is read before the old fade is replaced, so a fade that turns back midway
    // starts where the last one stood and does not jump.
    const float from = storyFadeValue();
    if (m_storyFade)
        m_storyFade->setRemoved(true);
    m_storyFade = std::make_shared<Tovan2::ModifierAlpha>(std::max(0, durationMs), from, target);
    // With no group to run it, the fade is finished at once.
    if (group)
        group->add(m_storyFade);
    else
        m_storyFade->finish();
}

// The menu is switched off for the length of the story. hideStoryBars switches it on again and
// also takes away the skip button and the prompt.
void CareLevelHud::showStoryBars()
{
    slideStoryBars(true);
    m_menuButtonOffered = false;
    if (Tovan2::Button* menu = getMenuButton())
        menu->setEnabled(false);
    else
        Tovan2::logPrintf("CareLevel: no menu button to disable for the story\n");
}

void CareLevelHud::hideStoryBars()
{
    slideStoryBars(false);
    hideSkip();
    hideClickToContinue();
    m_menuButtonOffered = true;
    if (Tovan2::Button* menu = getMenuButton())
        menu->setEnabled(true);
    else
        Tovan2::logPrintf("CareLevel: no menu button to enable after the story\n");
}

void CareLevelHud::slideStoryBars(bool in)
{
    Tovan2::LuaState* host = m_level.getLuaTable().getHost();
    const float fadeMs = luaGlobalNumber(host, "storyFadeDuration");
    const int barsMs = static_cast<int>(luaGlobalNumber(host, "storyBarsDuration"));
    float width = 0.0f;
    float height = 0.0f;
    windowSize(width, height);
    // Slides still running are ended first, so two of them do not move one bar in different
    // directions.
    stopAnimations(m_storyBarTop.get());
    stopAnimations(m_storyBarBottom.get());
    std::shared_ptr<Tovan2::ModifierGroup> group = newGroup(in ? "Show bars" : "Hide bars");
    // The fade runs for the part of its time it has left to go.
    const float fadeLeft = in ? storyFadeValue() : 1.0f - storyFadeValue();
    startStoryFade(in ? 0.0f : 1.0f, static_cast<int>(fadeMs * fadeLeft), group);
    // The fade has been started by now, so the indicator follows the story even when the bars
    // cannot move.
    if (!group || !m_storyBarTop || !m_storyBarBottom)
        return;
    // In, each bar's inner edge meets the screen's edge; out, each bar waits just past it. The
    // easing eases out on the way in and in on the way out.
    const float bottomY = in ? height - m_storyBarBottom->getHeight() : height;
    const float topY = in ? m_storyBarTop->getHeight() : 0.0f;
    const int easing = in ? 3 : 2;
    group->add(
        Tovan2::ModifierLocationLine::create(m_storyBarBottom.get(), 0.0f, bottomY, barsMs, false, easing));
    group->add(Tovan2::ModifierLocationLine::create(m_storyBarTop.get(), 0.0f, topY, barsMs, false, easing));
}

// The button is enabled at once, not when the fade ends; updateSkipButton reads that flag and so
// does not restart the fade on each update.
void CareLevelHud::showSkip()
{
    if (!m_skipButton)
        return;
    m_skipButton->setEnabled(true);
    fadeIn(m_skipButton.get(), "Show skip button");
}

// Disabled before the fade-out starts, so the button does not stay enabled for the half second it
// takes to vanish.
void CareLevelHud::hideSkip()
{
    if (!m_skipButton)
        return;
    m_skipButton->setEnabled(false);
    fadeOutAfterDelay(m_skipButton.get(), "Hide skip button");
}

// The prompt keeps no flag of its own: a repeated call restarts its fade from the present alpha.
void CareLevelHud::showClickToContinue()
{
    if (m_clickToContinueLabel)
        fadeIn(m_clickToContinueLabel.get(), "Show click to continue label");
}

void CareLevelHud::hideClickToContinue()
{
    if (m_clickToContinueLabel)
        fadeOutAfterDelay(m_clickToContinueLabel.get(), "Hide click to continue label");
}

void CareLevelHud::updateSkipButton()
{
    // The shift indicator stands over the scene, above the story bars: it fades with the story,
    // so that the bars hide it as they hide the rest of the display.
    if (Tovan2::Label* indicator = m_shiftIndicator.peek())
        indicator->setAlpha(storyFadeValue());
    if (!m_skipButton)
        return;
    TaskSystem* tasks = m_level.tasks().getTaskSystem();
    // Skipping is offered when the story is running, allows it, and has an animation past its
    // time, which is what a click completes. When one of these ends, the button goes again.
    const bool skippable = m_level.story().isInStoryMode() && m_level.story().isSkipStoryAllowed() && tasks &&
                           tasks->hasTimedOutAnimation();
    // Acts only on a change, by comparing the wish with the enabled flag; otherwise the fades
    // would start over on each call.
    if (skippable && !m_skipButton->isEnabled())
        showSkip();
    else if (!skippable && m_skipButton->isEnabled())
        hideSkip();
}
