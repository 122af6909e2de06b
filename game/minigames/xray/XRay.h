#pragma once
// The X-ray puzzle: the player puts together an X-ray picture of broken bones. One of the
// "versions" is drawn; its pieces (script objects of the game's own piece class) are laid on the
// play field, some at their places, the others ("pieces" of them) scattered over the version's
// scatter mask. A loose piece is taken by pressing on it and moving more than 30 pixels (a drag)
// or by clicking it (it is carried until the next click). A piece may only go in place when it is
// a border piece or fits against one already in place; in range of its place it snaps there, and
// letting go there fixes it. The last level + 1 placements pay a reward each, the earlier ones show
// a sparkle. The first play walks through one piece with the resident's messages. Its Lua class is
// "XRay".
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "game/minigames/MiniGame.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Factory;
class LuaState;
class Mask;
class MouseMessageData;
} // namespace Tovan2

class Object;

class XRay : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "XRay";
    static constexpr const char* PICK_UP_SOUND = "SND_PICK_UP_BONE:sound";
    static constexpr const char* PLACE_SOUND = "SND_PLACE_BONE:sound";
    static constexpr const char* GOOD_PARTICLES = "MINIGAME_GOOD";
    static constexpr const char* TUTORIAL_TEXT_PREFIX = "MINIGAME_XRAY_TUT";
    static constexpr const char* LAST_TUTORIAL_TEXT = "MINIGAME_XRAY_TUT5";
    static constexpr const char* PIECE_ARROW = "XRAY_TUT1";
    static constexpr const char* PLACE_ARROW = "XRAY_TUT2";
    static constexpr int MESSAGE_X = 704;
    static constexpr int MESSAGE_Y = 43;
    // More pieces than this in a version is a broken description, not a puzzle.
    static constexpr int MAX_PIECES = 64;

    // How the held piece was taken: none yet, a press that became a drag, a click that carries it.
    enum CarryMode : int
    {
        CARRY_NONE = -1,
        CARRY_DRAG = 0,
        CARRY_CLICK = 1,
    };

    XRay();
    // The tutorial's arrows go without animation while the hint service is there.
    ~XRay() override;

    // ---- the minigame's operations ----

    // The base's configuration, then the puzzle: a version drawn, its pieces made, the ones not to
    // be placed fixed and the others scattered; refused (logged) when the version, its picture, its
    // mask or a piece cannot make a play.
    bool init(const Tovan2::LuaVar& description) override;
    // The base's start, then the tutorial's first page and the next move in the log.
    void start() override;
    // The base's end, and the held piece is let go where it lies.
    void finish() override;
    // The base's handling; OK on the last tutorial page ends the tutorial with its reward.
    void onResidentClick(const std::string& button, const std::string& messageId) override;

    // ---- input ----

    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override;
    // The same rules at a screen point; whether the event is handled.
    bool moveTo(const Tovan2::Point_t<float>& at);
    bool pressAt(const Tovan2::Point_t<float>& at);
    bool releaseAt(const Tovan2::Point_t<float>& at);

    // The tutorial step; nothing outside the tutorial.
    void showTutorialStep(int step);

    // ---- the pieces ----

    // A border piece, or one that some fixed piece says it fits against.
    bool mayBeFixed(Object* piece);
    // The piece's "isInRange" at (x, y) in the play field's space.
    bool isInRange(Object* piece, float x, float y);
    // The front-most loose piece under the screen point; null when none.
    Object* pieceAt(const Tovan2::Point_t<float>& at);
    // The piece's number in its version's "objects" (1-based); 0 for none of them.
    int pieceNumber(const Object* piece) const;
    // The piece's "ox", "oy": its place in the dialog's space (0, 0 when they are no numbers).
    Tovan2::Point_t<float> homeOf(Object* piece) const;
    // The screen point of the piece's top-left corner once it lies at its place.
    Tovan2::Point_t<float> placeOnScreen(Object* piece);

    // The next step of a player who knows the board: the piece to take, the screen point to take
    // it at, and where that point goes; `place` when it goes in place there, otherwise it is moved
    // off a covered piece that could. No piece when none can be moved on.
    struct Move
    {
        Object* piece = nullptr;
        Tovan2::Point_t<float> from;
        Tovan2::Point_t<float> to;
        bool place = false;
    };
    Move nextMove();

    // ---- state ----

    int getVersionIndex() const { return m_versionIndex; }
    const Tovan2::ROVodiru<Tovan2::SmartPtr<Object>>& getFixedPieces() const { return m_fixedPieces; }
    const Tovan2::ROVodiru<Tovan2::SmartPtr<Object>>& getLoosePieces() const { return m_loosePieces; }
    int getPieceCount() const { return m_allPieces.size(); }
    Object* getPiece(int i) const;
    int getCarryMode() const { return m_carryMode; }
    bool isPressed() const { return m_pressed; }
    bool isSnapped() const { return m_snapped; }
    Object* getHovered() const { return m_hovered.get(); }
    Object* getHeld() const { return m_held.get(); }
    const std::shared_ptr<Tovan2::Mask>& getMask() const { return m_mask; }

    // The class "XRay" on "MiniGame" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    // The base's reasons, then a loose piece whose script raises an error when asked (probed once):
    // such a piece can never be put in place.
    std::string tutorialCannotGoOn() override;
    std::vector<TutorialNeed> tutorialNeeds() const override;
    void onTutorialAbandoned() override;

private:
    bool buildVersion(const Tovan2::LuaVar& version);
    bool makePieces(const Tovan2::LuaVar& objects);
    void fixPieces(int loose);
    void scatterPieces();
    // Calls a method of the piece's script; its first result's truth.
    bool askPiece(Object* piece, const char* method, const Tovan2::LuaVar& argument);
    bool askPiece(Object* piece, const char* method, float x, float y);
    void putInPlace(Object* piece, const Tovan2::Point_t<float>& at);
    void setHovered(Object* piece);
    void bringToFront(Object* piece);
    void placeArrowAt(const char* name, float x, float y);
    // For whoever drives the game from outside: the next piece to take, where to take it and where
    // to let it go.
    void logNextMove();

    int m_versionIndex = 0;
    Tovan2::ROVodiru<Tovan2::SmartPtr<Object>> m_allPieces;
    Tovan2::ROVodiru<Tovan2::SmartPtr<Object>> m_fixedPieces;
    Tovan2::ROVodiru<Tovan2::SmartPtr<Object>> m_loosePieces;
    int m_carryMode = CARRY_NONE;
    // The press point while pressed; the grab offset (pointer minus piece) while a piece is held.
    Tovan2::Point_t<float> m_pressPoint;
    bool m_pressed = false;
    Tovan2::SmartPtr<Object> m_hovered;
    Tovan2::SmartPtr<Object> m_held;
    std::shared_ptr<Tovan2::Mask> m_mask;
    bool m_snapped = false;
    // Placements that asked for a reward; the tutorial's closing OK pays only one held back.
    int m_paidPlacements = 0;
    // The loose pieces' scripts were tried once for the tutorial; what failed, or empty.
    bool m_piecesProbed = false;
    std::string m_pieceFault;
};
