#pragma once
// The sore spot game: the patient's body (one of four pictures chosen from the patient's profile)
// hides level + 1 sore spots at random points of its hit mask, invisible to the naked eye. Over the
// body the pointer becomes a lens that shows the whole minigame enlarged inside its glass, and in
// the glass the spots show. A click near enough to a hidden spot finds it: the spot fades in for
// good, a check mark spins in over it and one reward is paid; a click that finds nothing costs
// time. A lost play shows the spots not found, blinking. The first play walks through one find
// with the resident's messages. Its Lua class is "SoreSpot".
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "engine/scene/input/CursorRequest.h"
#include "game/minigames/MiniGame.h"

#include <array>
#include <memory>
#include <string>

namespace Tovan2
{
class Factory;
class LuaState;
class Mask;
class ModifierGroup;
class MouseMessageData;
class Sprite;
} // namespace Tovan2

class Magnify;

class SoreSpot : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "SoreSpot";
    static constexpr int MAX_SPOTS = 5;
    static constexpr const char* SPOT_PREFIX = "SORESPOT_SPOT";
    static constexpr const char* IMAGE_SECTION = ":minigames";
    static constexpr const char* LENS_IMAGE = "SORESPOT_MAGNIFY:minigames";
    static constexpr const char* CHECKMARK_IMAGE = "SORESPOT_CHECKMARK:minigames";
    static constexpr const char* MISS_SOUND = "SND_MINIGAME_INCORRECT:sound";
    static constexpr const char* FIRST_TUTORIAL_TEXT = "MINIGAME_SORESPOT_TUT1";
    static constexpr const char* NEAR_TUTORIAL_TEXT = "MINIGAME_SORESPOT_TUT2";
    static constexpr const char* LAST_TUTORIAL_TEXT = "MINIGAME_SORESPOT_TUT3";
    static constexpr const char* TUTORIAL_ARROW = "SORESPOT_TUT1";
    // The window shows no pointer for this cursor id.
    static constexpr int HIDDEN_CURSOR = 8;
    // Where the lens picture is held, from its top-left corner: the middle of the glass.
    static constexpr float LENS_ANCHOR_X = 114.0f;
    static constexpr float LENS_ANCHOR_Y = 112.0f;
    static constexpr int LENS_FADE_MS = 200;
    static constexpr int SPOT_FADE_MS = 3000;
    // The first tutorial page waits this long before it offers help near a spot.
    static constexpr int TUTORIAL_HELP_MS = 4000;
    // The tutorial's arrow points this far above the first spot.
    static constexpr float ARROW_LIFT = 20.0f;
    // Bounds a description's numbers must keep.
    static constexpr float MAX_MAGNIFY_FACTOR = 8.0f;
    static constexpr float MAX_MAGNIFY_RADIUS = 2000.0f;
    // A body picture larger than this in either direction is refused: its mask is scanned whole
    // when the random search for a spot gives up.
    static constexpr int MAX_BODY_SIZE = 4096;

    // The bodies in the order the profile chooses them: dark skin first, then female, then adult.
    enum BodyType : int
    {
        BODY_DARK = 0,
        BODY_LADY = 1,
        BODY_MALE = 2,
        BODY_BOY = 3,
        BODY_COUNT = 4,
    };

    SoreSpot();
    // The cursor request and the tutorial's arrow are released.
    ~SoreSpot() override;

    // ---- the minigame's operations ----

    // The base's configuration, then "penaltyTime" (whole ms), "magnifyFactor" and
    // "magnifyRadius"; an absent key keeps its default. Refused (logged) when a number is unusable,
    // "anchors" lacks a point, or a picture or body mask is missing or leaves no room for the spots.
    bool init(const Tovan2::LuaVar& description) override;
    // The base's show, then the body for the patient and the hidden spots.
    void onShown() override;
    // The base's heading, then the lens at the pointer.
    void showHeading() override;
    // The base's start, the spots in the log, then the tutorial's first page.
    void start() override;
    // The base's step, then the lens and the pointer follow what is open and where the pointer is.
    void tick(int ms) override;
    // The base's end, then the lens fades away.
    void finish() override;
    // The base's handling; OK on the last tutorial page ends the tutorial with its reward.
    void onResidentClick(const std::string& button, const std::string& messageId) override;
    // The spots not found show, blinking, in a failed play's end animation.
    void attachEndAnimation(const std::shared_ptr<Tovan2::ModifierGroup>& group) override;
    // The base's close; the pointer comes back and the tutorial's arrow goes.
    void onClosed() override;
    // The dialog's hide: the lens fades away and the pointer comes back.
    void onHidden() override;

    // ---- input: never consumed, and the dialog's own handlers do not run ----

    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    // The lens to a screen point.
    void moveLensTo(float x, float y);
    // A search click at a screen point: every hidden spot within reach is found; none costs time.
    void searchAt(float x, float y);

    // ---- what the lens draws ----

    // While play is on: every spot fully opaque and the hidden ones shown (on), or hidden again.
    void revealSpots(bool on);
    // The play area (the body picture) in the node's space: the lens, its handle and all it shows
    // stay within it, never over the time bar or the patient card. Empty without a body picture.
    Tovan2::Rectangle_t<float> lensAreaIn(Tovan2::GameNode& space) const;

    // ---- state ----

    float getMagnifyFactor() const { return m_magnifyFactor; }
    float getMagnifyRadius() const { return m_magnifyRadius; }
    int getMissPenalty() const { return m_missPenalty; }
    bool isLensMode() const { return m_lensMode; }
    bool isLensWanted() const { return m_lensWanted; }
    int getBodyType() const { return m_bodyType; }
    const std::shared_ptr<Tovan2::Mask>& getHitMask() const { return m_hitMask; }
    Magnify* getLens() const { return m_lens.get(); }
    const Tovan2::CursorRequest& getCursorRequest() const { return m_cursorRequest; }
    // Spot i (0 … 4); null for a spot the level does not ask for.
    Tovan2::Sprite* getSpot(int i) const;
    bool isFound(int i) const;
    int getSpotCount() const;
    // Where spot i lies on the screen.
    Tovan2::Point_t<float> spotScreenPoint(int i) const;

    // The body for a profile: the first of dark skin, female, 18 or older, else the boy's.
    static int bodyFor(const CharacterProfile& profile);
    static std::string bodyImage(int body);
    static std::string bodyMask(int body);

    // The class "SoreSpot" on "MiniGame" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    std::vector<TutorialNeed> tutorialNeeds() const override;
    void onTutorialAbandoned() override;

private:
    bool readNumbers(const Tovan2::LuaVar& description);
    bool checkAnchors(const Tovan2::LuaVar& description);
    bool checkPictures();
    void buildSpots();
    void placeLens();
    // Whether the lens should show now: play on, lens mode on, none of the player's own screens (the
    // menu, the quit question) over the minigame, and the lens over the body.
    bool lensWanted() const;
    void updateLens();
    void findSpot(int i);
    void spinCheckMark(Tovan2::Sprite* spot);
    void fadeLensOut();
    void releaseCursor();
    void removeArrow(bool animated);
    // The tutorial's pages, each only in the tutorial: the first with its arrow at the first spot;
    // help once the lens comes near a hidden spot; the last after the first find, with its OK.
    void showFirstPage();
    void offerTutorialHelp();
    void showLastPage();
    Tovan2::Point_t<float> anchorOf(int type);
    // For whoever drives the game from outside: where each hidden spot lies on the screen.
    void logSpots() const;

    std::shared_ptr<Tovan2::Mask> m_hitMask;
    Tovan2::SmartPtr<Magnify> m_lens;
    std::array<Tovan2::SmartPtr<Tovan2::Sprite>, MAX_SPOTS> m_spots;
    std::array<bool, MAX_SPOTS> m_found{};
    float m_magnifyFactor = 1.0f;
    float m_magnifyRadius = 0.0f;
    int m_missPenalty = 0;
    Tovan2::CursorRequest m_cursorRequest;
    bool m_lensMode = false;
    bool m_lensWanted = false;
    int m_bodyType = BODY_BOY;
    bool m_built = false;
};
