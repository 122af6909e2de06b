#pragma once
// The level of a shift in the ward: a level that keeps the shift's treatment steps, knows which of
// the game's features the shift has introduced and whether a minigame holds the ward still.
#include "game/level/Level.h"

#include <memory>
#include <string>
#include <vector>

class Patient;
class Room;
class Station;
class Step;

class CareLevel : public Level
{
public:
    CareLevel();
    ~CareLevel() override;

    // The level's keys, then the treatment steps of "treatments".
    void set(const Tovan2::LuaVar& description) override;

    // Each entry of the list made through the object factory; a step without a value takes the
    // entry's key. Entries that make no step are skipped.
    void readTreatments(const Tovan2::LuaVar& list);
    // The first step whose value is the id; null when none.
    Step* findTreatment(const std::string& id) const;
    const std::vector<std::shared_ptr<Step>>& getTreatments() const { return m_treatments; }

    // Whether this level's id has reached the "levelId" of the feature's entry in the level's
    // "introductions"; a missing entry reads as 0.
    bool isIntroduced(const std::string& feature);
    // Every station under the game layer that offers the treatment, depth first; obsolete nodes
    // are passed over with their children.
    std::vector<Station*> collectStations(const std::string& treatment);
    // Every patient under the game layer (the visible ones only, unless told otherwise), depth
    // first, obsolete nodes passed over.
    std::vector<Patient*> collectPatients(bool visibleOnly = true);

    // The room of the shift: the area of the description's "areaId"; null without one.
    Room* getCurrentRoom();
    // No one waits in the current room's entrance or exit queue, and every station under the game
    // layer that could take someone is occupied; empty desks and stations that need no patient do
    // not count. False without a current room.
    bool areAllStationsFilled();

    // The shift's clock runs while the level's does and no minigame holds the ward.
    bool needsToAddLevelTime() override;
    // The hearts go to the shift's heart score (shown there at once until the heads-up display
    // lets them fly to its bar).
    void heartsToBar(int hearts, float x, float y, bool golden) override;
    // The hearts go to the score with a floater of their count rising from the point.
    void addHeartsWithFloater(int hearts, float x, float y, bool golden) override;

    // A work station of the game layer has a minigame open that has not finished.
    virtual bool isMiniGameOpen();
    // The ward stands still: a minigame is open or the level node is suspended.
    virtual bool isPaused();

    // The class "CareLevel" on "Level" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    std::vector<std::shared_ptr<Step>> m_treatments;
};
