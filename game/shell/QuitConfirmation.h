#pragma once
// The question the game asks before it quits. A request puts a yes/no question on the current
// scene; yes quits, no dismisses it. A further request while the question has stood unanswered
// for more than three seconds quits at once, so a player who insists is never held. The question's
// art is in the resource section "default": while it is still loading, the request waits for it a
// frame at a time rather than blocking the main thread.
#include "engine/core/containers/WeakRef.h"
#include "engine/core/node/GameNode.h"
#include "game/shell/QuitQuestion.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Tovan2
{
class Scene;
} // namespace Tovan2

class DialogCare;

class QuitConfirmation : public iQuitQuestion
{
public:
    static constexpr const char* QUESTION_NAME = "CTEXT_QUESTION_QUIT";
    static constexpr const char* QUESTION_TEXT = "CTEXT_QUESTION_QUIT";
    static constexpr const char* QUESTION_HEADER = "CTEXT_QUIT_HEADER";
    static constexpr const char* SECTION = "default";
    // A request this long after the question was put quits without asking again.
    static constexpr uint32_t INSIST_MS = 3000;
    // How often a request that waits for the section looks again.
    static constexpr int SECTION_POLL_MS = 10;

    // Milliseconds of a steady clock; only differences are used, so a wrap does no harm.
    using Clock = std::function<uint32_t()>;
    using Action = std::function<void()>;
    using SceneSource = std::function<Tovan2::Scene*()>;

    // quit ends the program; currentScene gives the scene a question goes to (the one a transition
    // leads to while it runs). A null clock takes the platform's.
    QuitConfirmation(Action quit, SceneSource currentScene, Clock clock = nullptr);
    QuitConfirmation(const QuitConfirmation&) = delete;
    QuitConfirmation& operator=(const QuitConfirmation&) = delete;

    void request() override;
    // The answer no: forgets the question and hides the dialog.
    void cancel(DialogCare* dialog);

    // What the button no does; the default is cancel. Its owner may put its own answer there.
    void setNoAction(std::function<void(DialogCare*)> action) { m_noAction = std::move(action); }

    bool isAsked() override;
    bool isWaitingForSection() const override { return m_waiting; }

private:
    // Whether the section still loads; a section the resources do not know counts as loaded.
    static bool sectionPending();
    void waitForSection();
    void ask(Tovan2::Scene* scene);

    Action m_quit;
    SceneSource m_currentScene;
    Clock m_clock;
    std::function<void(DialogCare*)> m_noAction;
    bool m_asked = false;
    uint32_t m_askedAt = 0;
    bool m_waiting = false;
    Tovan2::WeakRef<Tovan2::GameNode> m_question;
    // Lets a retry that outlives this object find it gone.
    std::shared_ptr<QuitConfirmation*> m_self = std::make_shared<QuitConfirmation*>(this);
};
