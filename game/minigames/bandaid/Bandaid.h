#pragma once
// The bandage minigame: scratches form a chain over the patient's knee, and for each there is a
// bandage piece of the same shape and quarter turn in the piles on the tray. The player takes the
// top piece of a pile, carries it with its shadow and lays it on a matching scratch within the
// accept radius; a press anywhere else flashes the piece red and counts as a mistake. Of the
// placements, the last level + 1 each pay one reward, so the chain covered wins. The first play
// walks the player through one piece with the resident's messages. Its Lua class is "Bandaid".
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "game/minigames/MiniGame.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Factory;
class Image;
class LuaState;
class MouseMessageData;
class Sprite;
} // namespace Tovan2

class Bandaid : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "Bandaid";
    static constexpr const char* BODY_CHILD = "BODY";
    static constexpr const char* SPOT_CHILD_PREFIX = "SPOT";
    // The resident's tutorial pages, the last one confirmed with OK.
    static constexpr const char* TUTORIAL_TEXT_PREFIX = "MINIGAME_BANDAID_TUT";
    static constexpr const char* LAST_TUTORIAL_TEXT = "MINIGAME_BANDAID_TUT5";
    static constexpr const char* PILE_ARROW = "BANDAID_TUT1";
    static constexpr const char* SCRATCH_ARROW = "BANDAID_TUT2";
    static constexpr const char* PICK_UP_SOUND = "SND_PICK_UP_BANDAID:sound";
    static constexpr const char* PLACE_SOUND = "SND_PLACE_BANDAID:sound";
    static constexpr int MESSAGE_X = 704;
    static constexpr int MESSAGE_Y = 43;
    // The shadow lies this far left of and below the carried piece.
    static constexpr float SHADOW_OFFSET = 12.0f;
    // The grid's first cell centre lies this far in from the knee picture's corner.
    static constexpr float GRID_LEFT = 51.0f;
    static constexpr float GRID_TOP = 20.0f;
    static constexpr int FLASH_MS = 150;

    Bandaid();
    ~Bandaid() override;

    // ---- the minigame's operations ----

    // The base's configuration, then "numPieces" and "acceptRadius" (an absent key keeps its value)
    // and the tray's spots; refused when they cannot make a winnable board.
    bool init(const Tovan2::LuaVar& description) override;
    // The base's level; refused when fewer pieces than rewards to earn would make it unwinnable.
    void setLevel(int value) override;
    // The base's show, then the knee, the scratches and the piles.
    void onShown() override;
    // The base's start, the board in the log, then the tutorial's first page.
    void start() override;
    // The base's handling; OK on the last tutorial page ends the tutorial with its reward.
    void onResidentClick(const std::string& button, const std::string& messageId) override;

    // ---- input: never consumed, so the dialog's buttons keep theirs ----

    // The carried piece follows the pointer.
    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override;

    // With a piece in hand: lays it on a matching scratch near the screen point; a press elsewhere
    // is a mistake, a release elsewhere keeps it in hand. Without one: takes the top piece of the
    // first pile hit.
    void pickOrPlace(float x, float y, bool released);
    // The tutorial page; nothing outside the tutorial.
    void showTutorialStep(int step);

    // ---- state ----

    int getNumPieces() const { return m_numPieces; }
    float getAcceptRadius() const { return m_acceptRadius; }
    int getPlacedCount() const { return m_placedCount; }
    int getSpotCount() const { return m_spots.size(); }
    Tovan2::Sprite* getSpot(int i) const;
    int getPieceCount() const { return m_pieces.size(); }
    Tovan2::Sprite* getPiece(int i) const;
    Tovan2::Sprite* getScratch(int i) const;
    Tovan2::Sprite* getBody() const { return m_body.get(); }
    Tovan2::Sprite* getHeldPiece() const { return m_heldPiece.get(); }
    Tovan2::Sprite* getShadow() const { return m_shadow.get(); }

    // The class "Bandaid" on "MiniGame" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    std::vector<TutorialNeed> tutorialNeeds() const override;
    void onTutorialAbandoned() override;
    // A piece without a picture can never be taken by a click, and the tutorial waits for one.
    std::string tutorialCannotGoOn() override;

private:
    // Logged when missing; the sprite is then left without a picture.
    static std::shared_ptr<Tovan2::Image> imageNamed(const std::string& id);
    static Tovan2::SmartPtr<Tovan2::Sprite> newCentredSprite(const std::shared_ptr<Tovan2::Image>& image);
    void findSpots();
    void buildPlayField();
    // Whether the carried piece fits the candidate (both still open, same shape and turn).
    bool pieceMatches(const Tovan2::Sprite* candidate) const;
    // The first scratch in chain order that fits the carried piece within the accept radius of the
    // screen point; null when none.
    Tovan2::Sprite* matchingScratchNear(float x, float y) const;
    // The first scratch in chain order that fits the carried piece; null when none.
    Tovan2::Sprite* firstMatchingScratch() const;
    void layPiece(Tovan2::Sprite* scratch, float x);
    void takePiece(float x, float y);
    void flashMistake(float x, float y);
    // A line per piece, for whoever drives the game from outside: where it lies on the screen and
    // where its own scratch is, each pile from its top, so the lines can be followed in order.
    void logBoard() const;

    Tovan2::ROVodiru<Tovan2::SmartPtr<Tovan2::Sprite>> m_spots;
    Tovan2::ROVodiru<Tovan2::SmartPtr<Tovan2::Sprite>> m_pieces;
    Tovan2::ROVodiru<Tovan2::SmartPtr<Tovan2::Sprite>> m_scratches;
    Tovan2::SmartPtr<Tovan2::Sprite> m_body;
    Tovan2::SmartPtr<Tovan2::Sprite> m_heldPiece;
    Tovan2::SmartPtr<Tovan2::Sprite> m_shadow;
    int m_numPieces = 0;
    int m_placedCount = 0;
    float m_acceptRadius = 0.0f;
};
