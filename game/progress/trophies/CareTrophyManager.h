#pragma once
// A profile's thirty trophies, built from the Lua description "trophyDesc": the checks that award
// them at fixed moments of the game, the award from scripts by number and the popup of a won
// trophy. Each check reads the profile the manager serves. The trophy room's looks are the shell's.
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/Factory.h"
#include "game/progress/trophies/Trophy.h"
#include "game/progress/trophies/TrophyManager.h"
#include "game/progress/trophies/TrophyPopup.h"

#include <memory>
#include <string>

namespace Tovan2
{
class LuaState;
class PropertyNode;
} // namespace Tovan2

class iTrophyProfile;

class CareTrophyManager : public TrophyManager<Trophy>, public Tovan2::BaseObject
{
public:
    static constexpr int NUM_TROPHIES = 30;

    CareTrophyManager();
    ~CareTrophyManager() override;

    // Created from a property node the manager builds no trophies.
    virtual void loadFromProperties(const Tovan2::PropertyNode& /*node*/) {}
    // Appends one trophy per table value of description["trophies"]: [1] its id, [2] its goals.
    virtual void loadFromLua(const Tovan2::LuaVar& description);

    void createLuaTable() override;
    void showTrophyPopup(const std::string& id, int variant, Tovan2::GameNode* parent) override;

    // The profile the checks read (not owned; the profile owns the manager and clears this when
    // it goes). Without one, the player manager's current profile is read.
    void setProfile(iTrophyProfile* profile) { m_profile = profile; }

    // Sets "TROPHY<number>" won, shows its popup and then checks the last trophy.
    void grantTrophy(int number, int variant);
    // Grants the trophy when it exists and is not yet won.
    void awardTrophy(int number, int variant);
    bool isAwarded(int number) const;
    // Goal index + 1 of the trophy; 0 when there is no such trophy.
    int getGoal(const std::string& id, int index) const;

    void checkRoomTrophy(int room);
    void checkFullyDecoratedTrophy();
    void checkShiftValueTrophy(int value);
    void checkGoldenPatientTrophy(int count);
    void checkPresentsTrophy(int count);
    void checkTimedShiftTrophy(int room, int shift);
    void checkAllMiniGamesPlayedTrophy();
    void checkFirstAtWorkStationTrophy();
    void checkMiniGameGradeTrophy();
    void checkMiniGameLevelTrophy();
    void checkPatientHealedTrophy();
    void checkComboCheckoutTrophy(int count);
    void checkLevelConditionTrophy();
    void checkCompletionTrophy();
    void checkAllTrophiesTrophy();

    const TrophyPopup& getPopup() const { return m_popup; }

    // Declares the Lua class "CareTrophyManager" (no base) with its methods.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    static void registerLuaMethods(const Tovan2::LuaVar& luaClass);
    iTrophyProfile* currentProfile() const;
    // The trophy of the number when it exists and is not won yet; empty otherwise.
    TrophyPtr unwon(int number) const;
    // The second stage of a two-stage trophy: once per profile, marked by the trophy's room-10
    // upgrade entry; clears "shown" so the trophy room presents it anew.
    void grantSecondStage(int number, iTrophyProfile& profile);

    iTrophyProfile* m_profile = nullptr;
    TrophyPopup m_popup;
};
