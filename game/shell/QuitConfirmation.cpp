#include "game/shell/QuitConfirmation.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/widgets/buttons/Button.h"
#include "game/shell/dialogs/DialogYesNo.h"
#include "platform/os/Os.h"

#include <utility>

namespace
{

uint32_t platformClock()
{
    // The low 32 bits: only differences are compared, so the wrap does no harm.
    return static_cast<uint32_t>(platform::os::timeMs());
}

} // namespace

QuitConfirmation::QuitConfirmation(Action quit, SceneSource currentScene, Clock clock)
    : m_quit(std::move(quit)), m_currentScene(std::move(currentScene)),
      m_clock(clock ? std::move(clock) : Clock(platformClock))
{
}

bool QuitConfirmation::isAsked()
{
    if (!m_asked)
        return false;
    Tovan2::SmartPtr<Tovan2::GameNode> question = m_question.lock();
    // Gone with its scene or dismissed by anything but no: the next request asks again.
    if (!question || question->isObsolete())
        m_asked = false;
    return m_asked;
}

void QuitConfirmation::request()
{
    if (isAsked() && m_clock() - m_askedAt > INSIST_MS)
    {
        if (m_quit)
            m_quit();
        return;
    }
    Tovan2::Scene* scene = m_currentScene ? m_currentScene() : nullptr;
    if (!scene)
    {
        Tovan2::logPrintf("A request to quit without a current scene to ask in: the game quits\n");
        if (m_quit)
            m_quit();
        return;
    }
    if (scene->findDialog(QUESTION_NAME) || m_waiting)
        return;
    if (sectionPending())
    {
        waitForSection();
        return;
    }
    ask(scene);
}

bool QuitConfirmation::sectionPending()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    return resources && resources->loadSection(SECTION, false);
}

void QuitConfirmation::waitForSection()
{
    // The game's own animations: no script's cancel or hold keeps the question from being asked.
    std::shared_ptr<Tovan2::AnimTree> tree = Tovan2::getSceneContext().getOwnAnimTree();
    if (!tree)
        tree = Tovan2::getSceneContext().getAnimTree();
    if (!tree)
    {
        // Nothing would ever look again: ask now, with whatever of the art is there.
        ask(m_currentScene ? m_currentScene() : nullptr);
        return;
    }
    m_waiting = true;
    std::weak_ptr<QuitConfirmation*> self = m_self;
    std::shared_ptr<Tovan2::Modifier> wait = Tovan2::makeDelayModifier(nullptr, SECTION_POLL_MS);
    tree->atEnd(wait);
    wait->atEnd(Tovan2::createModifierFunction(
        [self]()
        {
            std::shared_ptr<QuitConfirmation*> alive = self.lock();
            if (!alive)
                return;
            (*alive)->m_waiting = false;
            (*alive)->request();
        },
        nullptr));
}

void QuitConfirmation::ask(Tovan2::Scene* scene)
{
    // The game's own screen: no script's bound refuses what it makes.
    Tovan2::LuaMadeBounds::GameOwn own(Tovan2::engineLuaState());
    Tovan2::SmartPtr<DialogYesNo> question =
        DialogYesNo::createQuestion(QUESTION_NAME, QUESTION_TEXT, QUESTION_HEADER, scene);
    if (!question)
    {
        // A game that cannot ask must still let the player go.
        Tovan2::logPrintf("The quit question could not be made: the game quits\n");
        if (m_quit)
            m_quit();
        return;
    }
    m_asked = true;
    m_askedAt = m_clock();
    m_question = question.get();

    std::weak_ptr<QuitConfirmation*> self = m_self;
    DialogCare::bindClick(question->getYesButton(),
                          [self]()
                          {
                              std::shared_ptr<QuitConfirmation*> alive = self.lock();
                              if (alive && (*alive)->m_quit)
                                  (*alive)->m_quit();
                          });
    Tovan2::WeakRef<Tovan2::GameNode> weakQuestion(question.get());
    DialogCare::bindClick(question->getNoButton(),
                          [self, weakQuestion]()
                          {
                              std::shared_ptr<QuitConfirmation*> alive = self.lock();
                              Tovan2::SmartPtr<Tovan2::GameNode> dialog = weakQuestion.lock();
                              if (!alive)
                                  return;
                              auto* answered = dynamic_cast<DialogCare*>(dialog.get());
                              if ((*alive)->m_noAction)
                                  (*alive)->m_noAction(answered);
                              else
                                  (*alive)->cancel(answered);
                          });
    // The game's own question: over the pause menu it is no script's dialog covering it.
    question->markPlayersOwn();
    scene->addChild(question.get());
    question->show();
}

void QuitConfirmation::cancel(DialogCare* dialog)
{
    m_asked = false;
    m_question = nullptr;
    if (dialog)
        dialog->dismiss();
}
