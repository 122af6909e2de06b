#pragma once
// The hair planting game's rules as pure functions of the generator and of plain numbers: the
// draws below a bound, the tray's slots for the loose hairs, whether a new bald spot overlaps an
// earlier one, the nearest free planting point within the radius, the decoys' colours and count,
// and the checks of the description's numbers. The dialog only turns their answers into sprites.
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"

#include <string>
#include <vector>

namespace Tovan2
{
class Rand;
}

// The free point nearest the pointer: its spot and its place in that spot's list; -1 for none.
struct NearestPoint
{
    int spot = -1;
    int point = -1;
    float distance = 0.0f;
};

namespace PlaceHairLayout
{

// The tray the loose hairs lie in, in the play field's coordinates.
constexpr float TRAY_LEFT = 56.0f;
constexpr float TRAY_TOP = 120.0f;
constexpr float TRAY_WIDTH = 596.0f;
constexpr float TRAY_HEIGHT = 135.0f;
// A loose hair's footprint: its strand (17 pixels wide, centred in its picture) and a gap on either
// side, as high as the picture. Each loose hair has a slot of the tray of its own, footprints never
// overlap, and a click takes the hair whose footprint it hits: the hairs keep apart.
constexpr float HAIR_FOOTPRINT_WIDTH = 24.0f;
// Spot attempts in a row that may fail before the spots placed so far must do.
constexpr int SPOT_ATTEMPTS = 1000;
// More decoys than this would bury the tray.
constexpr int MAX_EXTRA_HAIRS = 60;
// More planting points than this on one spot are not kept.
constexpr int MAX_DOTS = 30;
// Farther than any point of the window: the start of the nearest-point search.
constexpr float NO_DISTANCE = 99999.0f;
constexpr const char* COLORS[] = {"blond", "brown", "black"};

// A uniform whole number in [0, n) (in (n, 0] for a negative n; 0 for 0), drawn the way the game
// draws small ranges.
int drawBelow(Tovan2::Rand& random, int n);
bool fitsTray(float width, float height);
// The footprint of a loose hair of width × height whose picture's top-left corner is at corner.
Tovan2::Rectangle_t<float> hairFootprint(const Tovan2::Point_t<float>& corner, float width, float height);
// Every slot of the tray for loose hairs of width × height (the largest picture of those to lie
// there): where a picture's top-left corner goes, in an order drawn with the generator and each with
// a little play drawn within its slot. The pictures lie wholly in the tray and no two footprints
// overlap. Empty for a hair that does not fit (fitsTray).
std::vector<Tovan2::Point_t<float>> traySlots(Tovan2::Rand& random, float width, float height);
// Whether the candidate rectangle overlaps the earlier one (both in whole pixels).
bool collides(const Tovan2::Rectangle_t<int>& candidate, const Tovan2::Rectangle_t<int>& earlier);
// The free point within the radius of p nearest to it; on a tie the one met first (earlier spot,
// then earlier point).
NearestPoint nearestFreePoint(const std::vector<std::vector<Tovan2::Point_t<float>>>& freePoints,
                              const Tovan2::Point_t<float>& p, float radius);
// The colours a decoy may have: the three less the patient's own (all three when it is another).
std::vector<std::string> decoyColors(const std::string& hairColor);
// minExtra plus a draw below maxExtra − minExtra; 0 or less means no decoys.
int drawDecoyCount(Tovan2::Rand& random, int minExtra, int maxExtra);

// Empty when the numbers can be played; otherwise the reason.
std::string checkExtraHairs(int minExtra, int maxExtra);
std::string checkPlaceRadius(float radius);

} // namespace PlaceHairLayout
