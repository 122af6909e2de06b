#pragma once
// The fade through black: a window-sized black rectangle fades in over the old scene, holds while
// the background resource loader works (showing the "LOADING_LABEL" child after a delay, for a
// minimum time), then fades out over the new scene. The fades run among the game's own animations
// (Scene::addOwnAnimationGroup): no script's cancel, completion or hold stops a change of scene.
#include "engine/scene/scenes/SceneTransition.h"

namespace Tovan2
{

class SceneTransitionFadeBlack : public SceneTransition
{
public:
    enum ePhase : int
    {
        PHASE_FADING_IN = 0,
        // Black: the old scene is hidden and the loader is waited for.
        PHASE_BLACK = 1,
        PHASE_FADING_OUT = 2,
    };
    static constexpr const char* LABEL_NAME = "LOADING_LABEL";
    // How long the loading label takes to appear.
    static constexpr int LABEL_FADE_MS = 300;
    // The main thread's pause while the loader is busy.
    static constexpr int LOADER_POLL_MS = 10;

    // Over the application's scene manager, the size of the game's view.
    SceneTransitionFadeBlack();
    explicit SceneTransitionFadeBlack(SceneManager* sceneManager);

    // The transition's keys, then "time", "showdelay" and "showtime".
    void loadFromProperties(const PropertyNode* node) override;
    void set(const LuaVar& description) override;
    void tick(int ms) override;
    void onActivated() override;

    int getPhase() const { return m_phase; }
    int getTime() const { return m_time; }
    int getShowDelay() const { return m_showDelay; }
    int getShowTime() const { return m_showTime; }
    GameNode* getLabel() const { return m_label; }

    // The class "SceneTransitionFadeBlack" (base "SceneTransition").
    static void registerLuaClass(LuaState& host);

    static std::shared_ptr<Factory> createFactory();

private:
    void beginFadeOut();

    // A child of this node while it exists; not counted.
    GameNode* m_label = nullptr;
    int m_showDelay = 1000;
    int m_showTime = 1500;
    int m_time = 1000;
    int m_phase = PHASE_FADING_IN;
};

} // namespace Tovan2
