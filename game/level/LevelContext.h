#pragma once
// The level layer's context: it holds the current level and answers, from it, what the ward's
// world, the player's progress and the patients' care ask of the level. The game application owns
// one and installs it under iCurrentLevel, iLevelServices, iProgressLevelServices and
// iCareLevelServices (a test installs its own), and its referee of the shift as the frame referee;
// nothing of it is process-wide. The care's
// questions have their neutral answers unless the level is a shift's.
#include "engine/core/containers/SmartPtr.h"
#include "game/care/context/CareLevelServices.h"
#include "game/level/CurrentLevel.h"
#include "game/level/ShiftReferee.h"
#include "game/progress/context/ProgressLevelServices.h"
#include "game/world/context/LevelServices.h"

class LevelContext : public iCurrentLevel,
                     public iLevelServices,
                     public iProgressLevelServices,
                     public iCareLevelServices
{
public:
    LevelContext();
    LevelContext(const LevelContext&) = delete;
    LevelContext& operator=(const LevelContext&) = delete;
    // The level still current is released (shut down and marked obsolete).
    ~LevelContext() override;

    // iCurrentLevel.
    Level* getCurrent() const override { return m_current.get(); }
    CareLevel* getCurrentCareLevel() const override;
    void makeCurrent(Level* level) override;
    void releaseCurrent() override;

    // iLevelServices, from the current level.
    bool hasCurrentLevel() const override { return m_current != nullptr; }
    float calcValue(const std::string& name, float defaultValue, SpriteExt* object) override;
    bool addBonusHearts(int count, float screenX, float screenY, bool gold, bool floater,
                        const char* call) override;
    float getOverheadAlpha() override;
    float getHighlightPulseAlpha() override;
    bool isFloorSortedLayer(const Tovan2::GameNode* node) override;
    bool isGameLayer(const Tovan2::GameNode* node) override;
    bool hasResourceEntry(const std::string& group, const std::string& name) override;
    // The current player's level name; empty without a player.
    std::string getPlayerLevelName() override;
    void addToWorld(SpriteExt* sprite) override;
    Grid* getLevelGrid() override;
    PathFinder* getPathFinder() override;
    SpriteExt* findSpriteExt(const std::string& name) override;
    Area* getAreaById(int id) override;
    TaskSystem* getTaskSystem() override;
    Object* getLevelHero() override;
    Desk* findDesk(const std::string& name) override;
    Object* findDeskForQueue(const Queue* queue) override;
    void addWalkedDistance(float distance) override;
    bool isDragging() override;
    Tovan2::GameNode* findLevelNode(const std::string& name) override;
    bool isLevelSuspended() override;
    std::shared_ptr<Tovan2::Image> getCheckImage() override;
    float getElapsedTime() override;
    void fireTrigger(const std::string& name, const Tovan2::LuaVar& data) override;
    Tovan2::LuaVar getLevelLuaTable() override;
    Tovan2::LuaVar getEventLuaTable() override;
    std::shared_ptr<Tovan2::Image> getStockImage() override;
    void resetSelectedObject() override;
    Object* getSelectedObject() override;
    void cancelSelectedObject() override;

    // iCareLevelServices, from the current level when it is a shift's.
    Step* findTreatment(const std::string& id) override;
    std::vector<Station*> collectStations(const std::string& treatment) override;
    Station* findStation(const std::string& name) override;
    std::vector<Patient*> collectPatients() override;
    bool admitPatient(Patient* patient) override;
    bool isIntroduced(const std::string& feature) override;
    // The current player's room; 0 without a level or player.
    int getRoomNumber() override;
    Tovan2::LuaVar getDifficultySetting(const std::string& name) override;
    bool needsToAddLevelTime() override;
    bool isLevelFrozen() override;
    int getStoryCounter() override;
    bool isInSpecialState() override;
    float getHealthDisplayAlpha() override;
    Tovan2::GameNode* getTopLayer() override;
    Tovan2::GameNode* getMiniGameLayer() override;
    Tovan2::GameNode* getFloaterLayer() override;
    void countCheckout(bool golden) override;
    void countPatientLost() override;
    bool payPatientHearts(Patient& patient, int hearts, float x, float y, bool golden) override;
    bool earnWorkHearts(Station& station, const WorkTask* work, int hearts, float x, float y) override;
    void addToGameLayer(Tovan2::GameNode* node) override;
    void showScoreFloater(const std::string& text, const std::string& image, float x, float y,
                          const Tovan2::Color& colour, int delayMs) override;

    // iProgressLevelServices, from the current level.
    bool upgradeStartsAtZero(const std::string& objectId) override;

    // The referee of the current shift and of the open minigames (ShiftReferee.h).
    ShiftReferee& referee() { return m_referee; }

private:
    Tovan2::SmartPtr<Level> m_current;
    ShiftReferee m_referee{*this};
};
