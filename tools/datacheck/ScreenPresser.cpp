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
            Tovan2::Dialog* dialog = newDialog(before);
            // The press before did not open it this time.
            if (!dialog)
                return false;
            where += ", dialog " + dialog->getName();
            target = dialog;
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
    if (Tovan2::Dialog* dialog = newDialog(before))
    {
        opened = pressableOf(*dialog);
        return true;
    }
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

Tovan2::Dialog* ScreenPresser::newDialog(const std::vector<Tovan2::Dialog*>& before) const
{
    Tovan2::Dialog* found = nullptr;
    for (Tovan2::Dialog* dialog : openDialogs())
        if (std::find(before.begin(), before.end(), dialog) == before.end() && dialog->isVisible())
            found = dialog;
    return found;
}

} // namespace datacheck
