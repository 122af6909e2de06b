#pragma once
// The loading scene between the splash and the room selection for a player who has come past the
// first shift. Its description shows a video, which reports its end through "videoEnded", and a
// sprite "LOADING_TEXT". The scene goes on to the room selection once the video has ended or the
// player has clicked, and the background loading is complete. After a while it shows a "click to
// continue" picture, and only from then on does a click count.
#include "game/shell/scenes/SceneCare.h"
#include "game/world/timer/Timer.h"

#include <memory>

namespace Tovan2
{
class Factory;
class LuaState;
class MouseMessageData;
} // namespace Tovan2

class SceneLoad : public SceneCare
{
public:
    static constexpr const char* LUA_CLASS = "SceneLoad";
    static constexpr const char* LOADING_TEXT = "LOADING_TEXT";
    static constexpr const char* CLICK_PICTURE = "LOADING_CLICK";
    static constexpr const char* CLICK_PICTURE_SECTION = "default";
    static constexpr const char* NEXT_SCENE = "selection";
    static constexpr const char* TRANSITION = "defaultTransition";
    // How long the scene ignores clicks.
    static constexpr int CLICK_DELAY = 8000;

    explicit SceneLoad(Tovan2::SceneManager* sceneManager = nullptr);
    ~SceneLoad() override;

    // The scene comes from its Lua description only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The click delay runs down (its end shows the click picture); then the switch when due.
    void tick(int ms) override;
    // A click after the delay counts; the press is never taken, and no Lua callback hears it.
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;

    void setVideoEnded(bool ended) { m_videoEnded = ended; }
    bool isVideoEnded() const { return m_videoEnded; }
    bool isClicked() const { return m_clicked; }
    bool isSwitched() const { return m_switched; }
    const Timer& getClickDelay() const { return m_clickDelay; }

    // The class "SceneLoad" (base "SceneCare", registered first when missing) with "videoEnded".
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void showClickPicture();

    bool m_switched = false;
    bool m_videoEnded = false;
    bool m_clicked = false;
    Timer m_clickDelay{CLICK_DELAY};
};
