#pragma once
// The game's first scene: an optional maker animation (whatever the scene's description puts in it),
// then each picture of the folder "branding" faded in from black, held and faded out, with the
// times of "branding/branding.xml". When the pictures are over it sends the game on: to the
// new-player dialog without a current player, to the loading scene for a player who has come past
// the first shift, else straight into the first shift.
#include "engine/core/containers/SmartPtr.h"
#include "game/shell/scenes/SceneCare.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Factory;
class Image;
class LuaState;
class Sprite;
} // namespace Tovan2

class SceneSplash : public SceneCare
{
public:
    static constexpr const char* LUA_CLASS = "SceneSplash";
    static constexpr const char* BRANDING_FOLDER = "branding";
    static constexpr const char* BRANDING_FILE = "branding/branding.xml";
    static constexpr const char* FADE_TIME_KEY = "SPLASH_FADE_TIME";
    static constexpr const char* DISPLAY_TIME_KEY = "SPLASH_DISPLAY_TIME";
    static constexpr const char* MAKER_ANIMATION_KEY = "SHOW_BRINDLE_ANIMATION";
    static constexpr const char* NEW_PLAYER_DIALOG = "new_player";
    static constexpr const char* NEW_PLAYER_COMMAND = "NEW_PLAYER";
    static constexpr const char* TRANSITION = "splashTransition";
    static constexpr const char* LOAD_SCENE = "load";
    static constexpr const char* GAME_SCENE = "game";
    static constexpr int DEFAULT_DISPLAY_TIME = 1700;
    static constexpr int DEFAULT_FADE_TIME = 500;
    // The maker animation runs this much longer than a picture is held.
    static constexpr int MAKER_EXTRA_TIME = 400;

    explicit SceneSplash(Tovan2::SceneManager* sceneManager = nullptr);
    ~SceneSplash() override;

    // At the first show: the black cover, the branding times, the list of pictures, the first step.
    void onInitialized() override;
    // Completes a little of what the loader has decoded; once the pictures are over, decides where
    // the game goes (once per arming).
    void tick(int ms) override;
    // "NEW_PLAYER" arms the decision again; other commands are ignored.
    void onCommand(const std::string& command, Tovan2::GameNode* sender) override;

    // Builds the next step of the sequence: the maker-animation phase first, then the next picture
    // that loads; marks the sequence done when there is nothing left.
    void showNextImage();

    // The folder's entries that may be pictures (extension png or jpg in any case), in ascending
    // byte order of their names.
    static std::vector<std::string> brandingPictures(std::vector<std::string> entries);

    bool isAnimationPending() const { return m_animationPending; }
    bool isDone() const { return m_done; }
    bool isDecisionArmed() const { return m_decisionArmed; }
    int getDisplayTime() const { return m_displayTime; }
    int getFadeTime() const { return m_fadeTime; }
    const std::vector<std::string>& getBrandingFiles() const { return m_brandingFiles; }
    Tovan2::Sprite* getCover() const { return m_cover.get(); }

    // The class "SceneSplash" (base "SceneCare", registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    void createCover();
    void readBrandingTimes();
    void listBrandingFiles();
    // The next listed picture that loads, its name taken off the list; null when none is left.
    std::shared_ptr<Tovan2::Image> takeNextPicture();
    void decide();
    void goToScene(const char* name);

    bool m_animationPending = true;
    bool m_done = false;
    bool m_decisionArmed = true;
    int m_displayTime = DEFAULT_DISPLAY_TIME;
    int m_fadeTime = DEFAULT_FADE_TIME;
    std::vector<std::string> m_brandingFiles;
    Tovan2::SmartPtr<Tovan2::Sprite> m_cover;
};
