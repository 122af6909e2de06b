#pragma once
// One entry of the level's "treatments": how a treatment is performed (at which kind of place, by
// which minigame or for how long), the icon, animation and sound of its work, how long the patient
// recovers afterwards and which clocks show. Diseases name steps by their value; the level owns
// them and looks them up by it. A step never changes after its description is read.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class LuaState;
class PropertyNode;
class SharedFactory;
} // namespace Tovan2

class Actor;
class SpriteExt;
class Station;

class Step : public Tovan2::LuaObject, public Tovan2::BaseObject
{
public:
    static constexpr const char* TYPE_STATION = "station";

    // Makes its Lua face when a Lua state exists.
    Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    ~Step() override;

    // Reads nothing.
    virtual void loadFromProperties(const Tovan2::PropertyNode* node);
    // Each key only when present with the right type; a minigame step lasts as long as its game
    // (duration −1) whatever the description says.
    virtual void set(const Tovan2::LuaVar& description);

    // Every station of the level that offers the step's value, for a step at a station; empty for
    // no step and for any other kind.
    static std::vector<Station*> getStations(const Step* step);

    // Plays the work animation on the actor (named with "_" and the suffix when there is one),
    // with a frame time fitted to the step's duration when the step asks for it, then the work
    // sound panned by the actor's screen position.
    void applyWork(const std::string& directionSuffix, SpriteExt* actor) const;

    bool isStationStep() const { return m_type == TYPE_STATION; }
    const std::string& getType() const { return m_type; }
    const std::string& getValue() const { return m_value; }
    const std::string& getMiniGame() const { return m_miniGame; }
    const std::string& getWorkIcon() const { return m_workIcon; }
    const std::string& getWorkSound() const { return m_workSound; }
    const std::string& getAnimation() const { return m_animation; }
    int32_t getAnimationCycles() const { return m_animationCycles; }
    int32_t getAnimationWhenFinished() const { return m_animationWhenFinished; }
    int32_t getAnimationFrameTime() const { return m_animationFrameTime; }
    int32_t getCureDuration() const { return m_cureDuration; }
    int32_t getDuration() const { return m_duration; }
    bool getAllowDetour() const { return m_allowDetour; }
    bool getShowWorkClock() const { return m_showWorkClock; }
    bool getShowCureClock() const { return m_showCureClock; }

    // The class "Step" on "LuaObject" (registered first when missing) with its read-only properties.
    // LuaObject: the table made at construction, or on the first request when no Lua state was
    // there then.
    Tovan2::LuaVar& getLuaTable() override;
    void createLuaTable() override;

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    Tovan2::LuaVar m_luaTable;
    std::string m_type = TYPE_STATION;
    std::string m_value;
    std::string m_miniGame;
    std::string m_workIcon;
    std::string m_workSound;
    std::string m_animation;
    int32_t m_animationCycles = -1;
    int32_t m_animationWhenFinished = -1;
    int32_t m_animationFrameTime = 100;
    int32_t m_cureDuration = 0;
    int32_t m_duration = 0;
    bool m_allowDetour = true;
    bool m_showWorkClock = true;
    bool m_showCureClock = true;
};
