#pragma once
// The hair planting game: the patient's head, drawn for its hair colour and gender, shows level + 1
// bald spots placed at random points of the head mask, each with its planting points. For every
// point a loose hair of the patient's colour lies in the tray below, among decoys of the other
// colours. The player clicks a hair of the right colour to pick it up; it follows the pointer, and
// a click within the planting radius of a free point plants it at the nearest one. A spot whose
// points are all planted fades away with its hairs and pays one reward. The first play has no
// pages of its own: it is only marked as seen. Its Lua class is "PlaceHair".
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "game/minigames/MiniGame.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Factory;
class Image;
class LuaState;
class Mask;
class MouseMessageData;
class Sprite;
} // namespace Tovan2

class BaldSpot;
class SpriteExt;

class PlaceHair : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "PlaceHair";
    static constexpr const char* HEAD_CHILD = "HEAD";
    static constexpr const char* IMAGE_SECTION = "minigames";
    static constexpr int FADE_MS = 400;

    PlaceHair();
    ~PlaceHair() override;

    // ---- the minigame's operations ----

    // The base's configuration, then "placeRadius", "minExtraHairs" and "maxExtraHairs" (an absent
    // key keeps its value), the script's "chooseSpot" and the sprite "HEAD"; refused when they
    // cannot make a game.
    bool init(const Tovan2::LuaVar& description) override;
    // The patient's pictures, mask and hairs are checked first (a game that cannot be played for
    // this patient closes as failed); then the base's show, then the head, the spots and the hairs.
    void onShown() override;
    // The base's start, then the field in the log.
    void start() override;
    // The base's step, then the held hair follows the pointer.
    void tick(int ms) override;
    // The first play is only marked as seen: the game runs as any later play, its time bar too.
    void beginTutorial() override;

    // ---- input: never consumed ----

    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;

    // Without a hair in hand: picks up the first loose hair of the patient's colour under the
    // screen point. With one: plants it at the nearest free point within the radius, else keeps it.
    void clickAt(float x, float y);

    // ---- state ----

    float getPlaceRadius() const { return m_placeRadius; }
    int getMinExtraHairs() const { return m_minExtraHairs; }
    int getMaxExtraHairs() const { return m_maxExtraHairs; }
    int getHairCount() const { return m_hairs.size(); }
    SpriteExt* getHair(int i) const;
    int getDecoyCount() const { return m_decoys.size(); }
    SpriteExt* getDecoy(int i) const;
    int getSpotCount() const { return m_spots.size(); }
    BaldSpot* getSpot(int i) const;
    SpriteExt* getHeldHair() const { return m_heldHair.get(); }
    Tovan2::Sprite* getHead() const { return m_head.get(); }
    int getPlantedCount() const { return m_plantedCount; }
    int getPointCount() const { return m_pointCount; }
    // A planting point of a spot on the screen; (0, 0) when there is none.
    Tovan2::Point_t<float> getPointOnScreen(int spot, int point) const;
    // Where a click picks the loose hair up: the middle of its picture, on the screen.
    Tovan2::Point_t<float> getHairGrip(const SpriteExt* hair) const;
    // The loose hair's footprint in the play field's coordinates: where a click takes it.
    Tovan2::Rectangle_t<float> footprintOf(const SpriteExt& hair) const;

    // The class "PlaceHair" on "MiniGame" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // Why the game cannot be played for this patient; empty when it can.
    std::string checkPatient();
    void buildPlayField();
    void placeSpots(const Tovan2::Point_t<float>& headCorner);
    // One try at a spot at the candidate centre; false when it fails.
    bool tryToPlaceSpot(const Tovan2::Point_t<int>& centre);
    // A loose hair in the next free slot of the tray; only while one is free.
    Tovan2::SmartPtr<SpriteExt> createHair(const std::string& color);
    int freeSlots() const;
    void addDecoys();
    void plantHeldHair(int spot, int point);
    void completeSpot(BaldSpot& spot, const std::shared_ptr<Tovan2::ModifierGroup>& pop);
    void followPointer();
    // The head's top-left corner in the play field's coordinates.
    Tovan2::Point_t<float> headCorner() const;
    // A line per loose hair of the patient's colour and per planting point, for whoever drives the
    // game from outside.
    void logField() const;

    Tovan2::ROVodiru<Tovan2::SmartPtr<SpriteExt>> m_hairs;
    Tovan2::ROVodiru<Tovan2::SmartPtr<SpriteExt>> m_decoys;
    Tovan2::ROVodiru<Tovan2::SmartPtr<BaldSpot>> m_spots;
    Tovan2::ROVodiru<Tovan2::Rectangle_t<int>> m_spotRects;
    Tovan2::SmartPtr<SpriteExt> m_heldHair;
    Tovan2::SmartPtr<Tovan2::Sprite> m_head;
    std::shared_ptr<Tovan2::Mask> m_mask;
    // The tray's slots in the order they are taken, for the largest loose hair picture.
    std::vector<Tovan2::Point_t<float>> m_traySlots;
    int m_slotsTaken = 0;
    Tovan2::Point_t<float> m_hairSize;
    std::string m_gender;
    std::string m_hairColor;
    std::string m_headKey;
    float m_placeRadius = 1.0f;
    int m_minExtraHairs = 0;
    int m_maxExtraHairs = 0;
    int m_plantedCount = 0;
    int m_pointCount = 0;
    bool m_built = false;
    bool m_spotLogged = false;
    bool m_dotLogged = false;
    // The last pointer position seen, on the screen; the held hair follows it.
    Tovan2::Point_t<float> m_pointer;
    bool m_pointerKnown = false;
};
