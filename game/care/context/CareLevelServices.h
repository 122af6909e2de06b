#pragma once
// What the patients' care asks of the shift's level: its treatment steps, the stations and patients
// on it, the features it has introduced, its room, its difficulty, its layers, the displays it
// shows (present and score floaters) and whether its clock runs. The care sits below the level, so
// it declares this interface and the level layer installs the implementation
// (findService<iCareLevelServices>()); without one installed, there is no shift and every answer
// is the neutral one.
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaVar.h"

#include <string>
#include <vector>

namespace Tovan2
{
class GameNode;
class Color;
} // namespace Tovan2

class Patient;
class Station;
class Step;
class WorkTask;

class iCareLevelServices
{
public:
    virtual ~iCareLevelServices() = default;

    // The first step of the level's "treatments" whose value is the id; null when none.
    virtual Step* findTreatment(const std::string& id) = 0;
    // Every station of the level's game layer that offers the treatment, in tree order.
    virtual std::vector<Station*> collectStations(const std::string& treatment) = 0;
    // The level's station of that name; null when none.
    virtual Station* findStation(const std::string& name) = 0;
    // Every visible patient under the level's game layer, in tree order.
    virtual std::vector<Patient*> collectPatients() = 0;
    // A patient made while the level is current joins the level's registry of its patients, wherever
    // it is put in the tree afterwards; false when the level admits nobody now (its shift's time is
    // up): the patient is refused.
    virtual bool admitPatient(Patient* patient) = 0;
    // Whether the current level's id has reached the level of the named feature's introduction.
    virtual bool isIntroduced(const std::string& feature) = 0;
    // The room being played, 1 to 5; 0 without a level.
    virtual int getRoomNumber() = 0;
    // The level's "difficultySettings" entry of the current player's difficulty; nil when none.
    virtual Tovan2::LuaVar getDifficultySetting(const std::string& name) = 0;
    // Whether the level's clock runs (the shift is on); false without a level.
    virtual bool needsToAddLevelTime() = 0;
    // Whether the ward stands still: the level is suspended or a minigame is open over it.
    virtual bool isLevelFrozen() = 0;
    // The level's story counter (above 0 while a story runs); 0 without a level.
    virtual int getStoryCounter() = 0;
    // Whether the level is in its special state (the patients keep their hearts then).
    virtual bool isInSpecialState() = 0;
    // The alpha every patient's heart row takes on each tick; 1 without a level.
    virtual float getHealthDisplayAlpha() = 0;
    // The level's layer "Top layer" and "Mini game layer"; null when the level has none.
    virtual Tovan2::GameNode* getTopLayer() = 0;
    virtual Tovan2::GameNode* getMiniGameLayer() = 0;
    // The level's layer "Floater layer", where bonus hearts fly; null when the level has none.
    virtual Tovan2::GameNode* getFloaterLayer() = 0;
    // A patient counted as paid at the check-out, golden or not, and a patient lost (sent away at
    // the door or out of hearts): the shift's own tallies, which the check-out's trophies read.
    virtual void countCheckout(bool golden) = 0;
    virtual void countPatientLost() = 0;
    // The shift's hearts from play, leaving from a screen point; the level holds their bounds and
    // refuses anything past them with a line (false). A patient's pay: once per patient the ward
    // admitted, at most its worth (golden or not, the pay flies as ordinary hearts).
    virtual bool payPatientHearts(Patient& patient, int hearts, float x, float y, bool golden) = 0;
    // Hearts a station's finished work earns: the hero's work at the station, running in the level's
    // task system, once, and at most what one work of the station can earn.
    virtual bool earnWorkHearts(Station& station, const WorkTask* work, int hearts, float x, float y) = 0;
    // Adds a node that stands in the ward (a patient's heart row) to the level's game layer.
    virtual void addToGameLayer(Tovan2::GameNode* node) = 0;
    // A floating score: the text with the image rising from a world point in the level's
    // "Floater layer", in the colour, after the delay.
    virtual void showScoreFloater(const std::string& text, const std::string& image, float x, float y,
                                  const Tovan2::Color& colour, int delayMs) = 0;
};

// The installed care services (they answer as between levels when no level is current).
inline iCareLevelServices* findCareLevel()
{
    return Tovan2::findService<iCareLevelServices>();
}
