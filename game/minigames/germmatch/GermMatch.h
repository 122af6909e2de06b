#pragma once
// The germ game: a panel shows a target germ (its number of cores, its body colour and its edge
// shape); level + 1 bad germs with exactly those features and a crowd of decoys that differ in
// some drift on small circles in a round dish. A click kills the bad germ nearest the pointer of
// those under it; a click that hits only decoys flashes them red and costs time. Killing every bad
// germ wins. Two bubbles circle in the fluid bar for show. The first play walks through the
// target's features with the resident's messages and arrows. Its Lua class is "GermMatch".
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/germmatch/GermMatchLayout.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Factory;
class Label;
class LuaState;
class MouseMessageData;
class Sprite;
} // namespace Tovan2

class SpriteExt;

class GermMatch : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "GermMatch";
    static constexpr const char* TUTORIAL_TEXT_PREFIX = "MINIGAME_GERM_TUT";
    static constexpr const char* LAST_TUTORIAL_TEXT = "MINIGAME_GERM_TUT7";
    static constexpr const char* PLAY_TUTORIAL_TEXT = "MINIGAME_GERM_TUT6";
    static constexpr const char* ARROW_PREFIX = "GERM_TUT";
    static constexpr const char* BODY_IMAGE_PREFIX = "GERMMATCH_COLOR";
    static constexpr const char* HIT_IMAGE_PREFIX = "GERMMATCH_HIT";
    static constexpr const char* CORE_IMAGE = "GERMMATCH_CORES";
    static constexpr const char* IMAGE_SECTION = "minigames";
    static constexpr int MESSAGE_X = 692;
    static constexpr int MESSAGE_Y = 84;
    // Cores sit on a circle of this radius round the germ's centre.
    static constexpr float CORE_RADIUS = 10.0f;
    static constexpr int DEATH_FRAME_MS = 60;

    GermMatch();
    ~GermMatch() override;

    // ---- the minigame's operations ----

    // The base's configuration, then "penaltyTime", "minExtraGerms", "maxExtraGerms",
    // "numMatchingFeatures" and the panel's children; refused (logged) when one is unusable.
    bool init(const Tovan2::LuaVar& description) override;
    // The base's show, then the bubbles, the target and the germs.
    void onShown() override;
    // The base's start, the bad germs in the log, then the tutorial's first page.
    void start() override;
    // The base's handling, then the tutorial page its OK leads to.
    void onResidentClick(const std::string& button, const std::string& messageId) override;

    // A press kills a bad germ or agitates decoys; never consumed.
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    // The click rule at a screen point.
    void clickAt(float x, float y);
    // The tutorial page; nothing outside the tutorial.
    void showTutorialStep(int step);

    // ---- the positions scripts may ask for ----

    // The farthest from the other germs of a few random places in the dish.
    Tovan2::Point_t<float> getAGoodPositionFor(const SpriteExt* germ);
    Tovan2::Point_t<float> getAGoodPositionOnTheBorder();
    // The distance from the point to the nearest germ other than this one.
    float getMinDistanceToOthers(const SpriteExt* germ, const Tovan2::Point_t<float>& p) const;

    // ---- state ----

    const GermLook& getTarget() const { return m_target; }
    int getPenaltyStep() const { return m_penaltyStep; }
    int getMinExtraGerms() const { return m_minExtraGerms; }
    int getMaxExtraGerms() const { return m_maxExtraGerms; }
    int getNumMatchingFeatures() const { return m_numMatchingFeatures; }
    // Null once that germ is killed (or beyond the level).
    SpriteExt* getBadGerm(int i) const;
    int getGoodGermCount() const { return m_goodGerms.size(); }
    SpriteExt* getGoodGerm(int i) const;
    // Where the bad germ drifts around, in screen pixels.
    Tovan2::Point_t<float> getDriftCentre(int i) const;
    int getKilled() const { return m_killed; }
    const GermField& getField() const { return m_field; }
    // A germ's features as its Lua fields give them.
    static GermLook featuresOf(SpriteExt* germ);

    // The class "GermMatch" on "MiniGame" (registered first when missing) with its three position
    // methods.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    std::vector<TutorialNeed> tutorialNeeds() const override;
    void onTutorialAbandoned() override;

private:
    bool findPanel();
    void buildPlayField();
    void startBubbles();
    Tovan2::SmartPtr<SpriteExt> createGerm(const GermLook& look);
    void startIdleMotion(SpriteExt* germ);
    // The germ in front of nothing: first child of the play field.
    void placeGerm(SpriteExt* germ);
    std::vector<Tovan2::Point_t<float>> otherGermPoints(const SpriteExt* germ) const;
    void killGerm(int index);
    void runDeathAnimation(SpriteExt* germ);
    void agitate(SpriteExt* germ);
    // A line per bad germ for whoever drives the game from outside.
    void logBadGerms() const;
    // A page with its OK, and where the OK is in the log.
    void showTutorialOk(const std::string& text, int value);
    void placeArrowsAt(const char* name, const std::vector<SpriteExt*>& germs);
    void callScript(const char* method, Tovan2::GameNode* node);

    std::array<Tovan2::SmartPtr<SpriteExt>, LEVEL_COUNT> m_badGerms;
    std::array<Tovan2::Point_t<float>, LEVEL_COUNT> m_driftCentres;
    Tovan2::ROVodiru<Tovan2::SmartPtr<SpriteExt>> m_goodGerms;
    Tovan2::SmartPtr<Tovan2::Label> m_coresLabel;
    Tovan2::SmartPtr<Tovan2::Sprite> m_colorSprite;
    Tovan2::SmartPtr<Tovan2::Sprite> m_edgeSprite;
    Tovan2::SmartPtr<Tovan2::Sprite> m_box;
    std::shared_ptr<Tovan2::ModifierGroup> m_group;
    GermLook m_target;
    GermField m_field;
    int m_penaltyStep = 0;
    int m_minExtraGerms = 0;
    int m_maxExtraGerms = 0;
    int m_numMatchingFeatures = 0;
    int m_killed = 0;
    bool m_built = false;
    // Said once: the dish left no free place for some germ.
    bool m_crowdedLogged = false;
};
