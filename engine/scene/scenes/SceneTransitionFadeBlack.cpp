/*
 * Runs a change of scene in three phases, with control passing between queued animations and the
 * per-frame tick. Activation queues a fade to opaque whose last step hides the old scene and
 * enters PHASE_BLACK; from then on tick counts the label's timers, waits for the loader and calls
 * beginFadeOut. That shows the new scene underneath and queues the fade to transparent, which ends
 * in finish(). The label's timers are counted down in place and activation does not restore them.
 */
#include "engine/scene/scenes/SceneTransitionFadeBlack.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/core/text/TextFormat.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/tree/GameTree.h"
#include "platform/os/Os.h"

namespace Tovan2
{

namespace
{

// A missing key leaves out untouched, so the member keeps its default.
void readInteger(const PropertyNode& node, const char* key, int& out)
{
    if (PropertyValuePtr value = node.getValue(key))
        out = stringToInt(value->getText());
}

void readNumber(const LuaVar& description, const char* key, int& out)
{
    float value = 0.0f;
    if (description.readNumber(key, value))
        out = checkedFloatToInt<int>(value);
}

} // namespace

SceneTransitionFadeBlack::SceneTransitionFadeBlack()
    : SceneTransitionFadeBlack(getSceneContext().getSceneManager())
{
}

SceneTransitionFadeBlack::SceneTransitionFadeBlack(SceneManager* sceneManager) : SceneTransition(sceneManager)
{
    setLuaClass("SceneTransitionFadeBlack");
    // Black with alpha 0, because the fade-in animates alpha from here up to 1.
    setColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    int width = 0;
    int height = 0;
    if (getSceneContext().getViewSize(width, height))
        setSize(static_cast<float>(width), static_cast<float>(height));
    setDrawMode(GraphicsSettings::DrawColor);
}

void SceneTransitionFadeBlack::loadFromProperties(const PropertyNode* node)
{
    SceneTransition::loadFromProperties(node);
    if (!node)
        return;
    readInteger(*node, "time", m_time);
    readInteger(*node, "showdelay", m_showDelay);
    readInteger(*node, "showtime", m_showTime);
}

void SceneTransitionFadeBlack::set(const LuaVar& description)
{
    SceneTransition::set(description);
    if (!description.isTable())
        return;
    readNumber(description, "time", m_time);
    readNumber(description, "showdelay", m_showDelay);
    readNumber(description, "showtime", m_showTime);
}

void SceneTransitionFadeBlack::onActivated()
{
    std::shared_ptr<ModifierGroup> group = addOwnAnimationGroup("");
    // Both steps are chained through the same anchor, so the old scene is hidden only once the
    // black fully covers it.
    std::shared_ptr<Modifier> anchor = group;
    AnimTree::addSequential(anchor, newModifierAlpha(this, 1.0f, m_time));
    AnimTree::addSequential(anchor, createModifierFunction(
                                        [this]
                                        {
                                            if (SmartPtr<Scene> from = getFrom())
                                                from->hide();
                                            m_phase = PHASE_BLACK;
                                        },
                                        this));
    if (SmartPtr<Scene> from = getFrom())
        from->setVisible(true);

    m_label = findChild(LABEL_NAME, false);
    if (!m_label)
        return;
    if (std::shared_ptr<Modifier> dots = getSceneContext().makeTextDotsModifier(m_label))
        addOwnAnimationGroup("")->add(dots);
    // With a delay the label starts transparent and tick fades it in later. Without one it keeps
    // its alpha, since tick then never enters the branch that starts that fade.
    if (m_showDelay > 0)
        if (auto* settings = dynamic_cast<GraphicsSettings*>(m_label))
            settings->setAlpha(0.0f);
    // Drawn above the black.
    GameTree::appendChild(m_label, this);
}

void SceneTransitionFadeBlack::tick(int ms)
{
    SceneTransition::tick(ms);
    // The old scene has to stay drawn under the half-transparent black, so its visibility is set
    // again on each tick of the fade-in.
    if (m_phase == PHASE_FADING_IN)
        if (SmartPtr<Scene> from = getFrom())
            from->setVisible(true);
    if (m_phase != PHASE_BLACK)
        return;
    if (m_label)
    {
        // Counted before the loader check, so loading time uses up both timers. The show time
        // starts on the tick after the delay runs out: a delay of 20 with 16 ms ticks goes 20, 4,
        // -12, and the third tick takes the first 16 ms off the show time.
        if (m_showDelay < 1)
        {
            m_showTime -= ms;
        }
        else
        {
            m_showDelay -= ms;
            if (m_showDelay < 1)
                if (auto* settings = dynamic_cast<GraphicsSettings*>(m_label))
                {
                    settings->setAlpha(0.0f);
                    addOwnAnimationGroup("")->add(newModifierAlpha(settings, 1.0f, LABEL_FADE_MS));
                }
        }
    }
    if (getWait())
    {
        ResourceManagerBase* loader = getSceneContext().getResources();
        if (loader && !loader->isLoadingDone())
        {
            platform::os::sleepMs(LOADER_POLL_MS);
            return;
        }
    }
    // A label that has not begun to appear holds nothing up; one that has stays for its show time.
    // With 1000 and 1500, a loader done after 400 ms of black ends the hold at once, one done
    // after 1200 ms ends it at about 2500 ms.
    if (!m_label || m_showDelay > 0 || m_showTime < 1)
        beginFadeOut();
}

void SceneTransitionFadeBlack::beginFadeOut()
{
    // Set first, so that tick stops calling this method; a second call would queue another fade
    // and another finish().
    m_phase = PHASE_FADING_OUT;
    SmartPtr<Scene> from = getFrom();
    SmartPtr<Scene> to = getTo();
    if (to)
        to->show();
    std::shared_ptr<Modifier> anchor = addOwnAnimationGroup("");
    AnimTree::addSequential(anchor, newModifierAlpha(this, 0.0f, m_time));
    AnimTree::addSequential(anchor, createModifierFunction([this] { finish(); }, this));
    if (from)
        from->setVisible(false);
    if (to)
        to->setVisible(true);
    if (m_label)
        if (auto* settings = dynamic_cast<GraphicsSettings*>(m_label))
            addOwnAnimationGroup("")->add(newModifierAlpha(settings, 0.0f, m_time));
}

} // namespace Tovan2
