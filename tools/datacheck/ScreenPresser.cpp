#include "tools/datacheck/ScreenPresser.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/LogCapture.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/shell/CareApp.h"
#include "game/shell/QuitConfirmation.h"
#include "platform/os/Termination.h"
#include "tools/datacheck/GameFrames.h"

#include <algorithm>
#include <deque>

namespace datacheck
{

namespace
{

// Whether the control may be used: the quit question's yes would end the game.
bool pressable(const Tovan2::GameNode& dialog, const ScreenControl& control)
{
    return control.kind != ScreenControl::Kind::Key &&
           !(dialog.getName() == QuitConfirmation::QUESTION_NAME && control.name == "BUTTON_YES");
}

// The controls of a dialog a press opened: its keys are the dialog's own screen's business.
std::vector<ScreenControl> pressableOf(Tovan2::GameNode& dialog)
{
    std::vector<ScreenControl> controls = findScreenControls(dialog);
    controls.erase(std::remove_if(controls.begin(), controls.end(),
                                  [&](const ScreenControl& control) { return !pressable(dialog, control); }),
                   controls.end());
    return controls;
}

} // namespace

void ScreenPresser::pressAll(const Screen& screen)
{
    Tovan2::GameNode* root = screen.open();
    if (!root)
    {
        m_fault(screen.name, "the check: it could not be shown to press its controls");
        return;
    }
    std::vector<ScreenControl> controls = findScreenControls(*root);
    if (screen.choose)
        controls = screen.choose(std::move(controls));
    std::deque<std::vector<ScreenControl>> chains;
    for (const ScreenControl& control : controls)
        chains.push_back({control});
    m_unreached.clear();
    m_used.clear();
    while (!chains.empty() && !m_gameEnded && !platform::os::isTerminationRequested())
    {
        const std::vector<ScreenControl> chain = chains.front();
        chains.pop_front();
        std::vector<ScreenControl> opened;
        const bool pressed = pressChain(screen, chain, opened);
        m_restore();
        if (!pressed)
            continue;
        // What a press opened is used before the screen's next control: the screen's order holds
        // for all that follows each of its controls (one that leaves it goes last).
        for (auto control = opened.rbegin(); control != opened.rend(); ++control)
        {
            chains.push_front(chain);
            chains.front().push_back(*control);
        }
    }
    if (m_gameEnded || platform::os::isTerminationRequested())
        return;
    for (const auto& [where, control] : m_unreached)
        if (m_used.count(control.dialog + "\n" + control.describe()) == 0)
            m_fault(where, "the check could not reach its " + control.describe() +
                               ": the dialog did not open again when the presses before it were made again");
}

std::string ScreenPresser::usedKey(const Tovan2::GameNode& on, const ScreenControl& control)
{
    return on.getName() + "\n" + control.describe();
}

bool ScreenPresser::pressChain(const Screen& screen, const std::vector<ScreenControl>& chain,
                               std::vector<ScreenControl>& opened)
{
    opened.clear();
    Tovan2::GameNode* root = screen.open();
    if (!root)
    {
        m_fault(screen.name, "the check: it could not be shown again to press its controls");
        return false;
    }
    std::string where = screen.name;
    Tovan2::GameNode* target = root;
    std::vector<Tovan2::Dialog*> before = openDialogs();
    // The screen or dialog of the last press, and its controls that were usable before it.
    Tovan2::WeakRef<Tovan2::GameNode> pressedOn;
    std::vector<ScreenControl> usable;
    for (size_t step = 0; step < chain.size(); ++step)
    {
        const ScreenControl& control = chain[step];
        if (step > 0 && !control.sameDialog)
        {
            Tovan2::Dialog* dialog = newDialog(before, control.dialog);
            if (!dialog)
            {
                // It opened after the presses before once (a dialog of the screen's own, opened by
                // a timer, shows then), but not when they were made again: said at the screen's
                // end unless the control was used on that dialog meanwhile, not passed over.
                m_unreached.push_back({where + ", dialog " + control.dialog, control});
                return false;
            }
            where += ", dialog " + dialog->getName();
            target = dialog;
        }
        // A dialog that opened over the screen of its own takes the press: it is answered first,
        // as a player answers it.
        if (!answerDialogsOver(*target, where))
        {
            m_fault(where + ", " + control.describe(),
                    "the check could not reach it: a dialog that opened over it stays after each of its "
                    "controls was used");
            return false;
        }
        where += ", " + control.describe();
        before = openDialogs();
        pressedOn = target;
        usable = pressableOf(*target);
        Tovan2::Scene* scene = currentScene();
        bool going = true;
        forgetReports();
        {
            Tovan2::LogCapture capture;
            // A control a press before used up (a thing bought to its last stage) is gone.
            if (!useScreenControl(m_frames, *target, control))
                return false;
            ++m_presses;
            m_used.insert(usedKey(*target, control));
            going = m_frames.run(PRESS_MS);
            if (going && m_frames.settledScene() != scene)
                going = followScene();
            forgetReports();
            m_report(where, capture.takeLines());
        }
        if (!m_frames.game().isRunning())
        {
            m_fault(where, "the press ended the game; nothing after it was pressed");
            m_gameEnded = true;
            return false;
        }
        if (!going || currentScene() != scene || (screen.stands && !screen.stands()))
            return false;
    }
    if (chain.size() >= static_cast<size_t>(MAX_DEPTH))
        return true;
    // Every dialog that opened after the press, the top one's controls first: one the press
    // opened, and one the screen opened of its own meanwhile, whichever is which.
    const std::vector<Tovan2::Dialog*> fresh = newDialogs(before);
    for (auto dialog = fresh.rbegin(); dialog != fresh.rend(); ++dialog)
        for (ScreenControl control : pressableOf(**dialog))
        {
            control.dialog = (*dialog)->getName();
            opened.push_back(control);
        }
    if (!fresh.empty())
        return true;
    // The press made controls of its own screen usable (a page turned): they are used after it.
    Tovan2::GameNode* still = pressedOn.peek();
    if (!still || still->isObsolete() || !still->isVisible())
        return true;
    for (ScreenControl control : pressableOf(*still))
        if (std::none_of(usable.begin(), usable.end(),
                         [&](const ScreenControl& was) { return was.sameAs(control); }))
        {
            control.sameDialog = true;
            opened.push_back(control);
        }
    return true;
}

void ScreenPresser::pressInTurn(Tovan2::Dialog& dialog, const std::string& where)
{
    const Tovan2::WeakRef<Tovan2::Dialog> weak(&dialog);
    for (const ScreenControl& control : pressableOf(dialog))
    {
        Tovan2::Dialog* open = weak.peek();
        if (!open || open->isObsolete() || !open->isVisible())
            return;
        forgetReports();
        Tovan2::LogCapture capture;
        if (!useScreenControl(m_frames, *open, control))
            continue;
        ++m_presses;
        m_used.insert(usedKey(*open, control));
        const bool going = m_frames.run(PRESS_MS);
        forgetReports();
        m_report(where + ", " + control.describe(), capture.takeLines());
        if (!going)
            return;
    }
}

void ScreenPresser::forgetReports()
{
    if (Tovan2::LuaState* lua = m_frames.game().getLuaState())
        lua->reports().forgetPlaces();
}

bool ScreenPresser::followScene()
{
    for (int ms = 0; ms < SCENE_CHANGE_MS; ms += GameFrames::FRAME_MS)
    {
        if (m_frames.settledScene())
            return m_frames.run(PRESS_MS);
        if (!m_frames.step())
            return false;
    }
    m_fault("game", "the check: a scene a press asked for did not show in " +
                        std::to_string(SCENE_CHANGE_MS / 1000) + " s");
    return false;
}

Tovan2::Scene* ScreenPresser::currentScene() const
{
    Tovan2::SceneManager* scenes = m_frames.game().getSceneManager();
    return scenes ? scenes->getCurrent() : nullptr;
}

std::vector<Tovan2::Dialog*> ScreenPresser::openDialogs() const
{
    std::vector<Tovan2::Dialog*> open;
    if (Tovan2::Scene* scene = currentScene())
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (dialog && !dialog->isObsolete())
                open.push_back(dialog.get());
    return open;
}

std::vector<Tovan2::Dialog*> ScreenPresser::newDialogs(const std::vector<Tovan2::Dialog*>& before) const
{
    std::vector<Tovan2::Dialog*> found;
    for (Tovan2::Dialog* dialog : openDialogs())
        if (std::find(before.begin(), before.end(), dialog) == before.end() && dialog->isVisible())
            found.push_back(dialog);
    return found;
}

Tovan2::Dialog* ScreenPresser::newDialog(const std::vector<Tovan2::Dialog*>& before,
                                         const std::string& name) const
{
    Tovan2::Dialog* found = nullptr;
    for (Tovan2::Dialog* dialog : newDialogs(before))
        if (name.empty() || dialog->getName() == name)
            found = dialog;
    return found;
}

std::vector<Tovan2::Dialog*> ScreenPresser::dialogsOver(Tovan2::GameNode& target) const
{
    const std::vector<Tovan2::Dialog*> open = openDialogs();
    // Above a dialog of the scene, the dialogs opened after it; above the scene, all of them.
    auto above = std::find(open.begin(), open.end(), &target);
    above = above == open.end() ? open.begin() : above + 1;
    std::vector<Tovan2::Dialog*> over;
    // A dialog that is not modal lets the press through (a tip's balloon, the shop's bubble).
    for (; above != open.end(); ++above)
        if ((*above)->isVisible() && (*above)->isModal())
            over.push_back(*above);
    return over;
}

bool ScreenPresser::answerDialogsOver(Tovan2::GameNode& target, const std::string& where)
{
    const Tovan2::WeakRef<Tovan2::GameNode> weak(&target);
    std::vector<Tovan2::Dialog*> over = dialogsOver(target);
    for (int answered = 0; !over.empty() && answered < MAX_ANSWERED; ++answered)
    {
        Tovan2::Dialog& top = *over.back();
        // Given its fade-in first, as a player waits for it.
        m_frames.run(SHOW_MS);
        pressInTurn(top, where + ", dialog " + top.getName() + " that opened over it");
        Tovan2::GameNode* still = weak.peek();
        if (!still || still->isObsolete())
            return false;
        over = dialogsOver(*still);
    }
    return over.empty();
}

} // namespace datacheck
