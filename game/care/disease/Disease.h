#pragma once
// A patient's illness: the treatment ids still to be done, in order, and the index of the one that
// is due. It holds ids, not steps: the step of an id is looked up in the level when it is needed,
// and an id the level does not know is a step without a treatment. The treatments are done once
// the index reaches the end of the list.
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class GameNode;
class LuaState;
class PropertyNode;
class SharedFactory;
} // namespace Tovan2

class Station;
class Step;

class Disease : public Tovan2::LuaObject, public Tovan2::BaseObject
{
public:
    // The most hearts the treatments of one disease can give.
    static constexpr int MAX_TREATMENT_HEARTS = 4;

    // Makes its Lua face when a Lua state exists.
    Disease();
    // The step index and the step list, with a Lua face of its own.
    Disease(const Disease& other);
    Disease& operator=(const Disease&) = delete;
    ~Disease() override;

    // Reads nothing.
    virtual void loadFromProperties(const Tovan2::PropertyNode* node);
    // "step" when a number; the strings of "steps" appended in list order, other values skipped.
    virtual void set(const Tovan2::LuaVar& description);

    // The level's step for the due id; null when none is due or the level does not know it.
    Step* currentStep() const;
    // The level node named by the due step's value, for a step at a station, while it is neither
    // suspended nor obsolete; else the first station of the ward that gives the step's value.
    Tovan2::GameNode* getCurrentStepNode() const;
    // The stations that offer the due step; empty when none is due.
    std::vector<Station*> getCurrentStepStations() const;
    // 1 for each timed and 2 for each minigame step whose station node exists, at most 4.
    int getTreatmentHearts() const;

    bool hasStepsLeft() const { return m_step >= 0 && m_step < static_cast<int32_t>(m_steps.size()); }
    // The due id becomes this one; the later ones move back by one. An index past either end puts
    // the id at that end.
    void insertStep(const std::string& id);
    // Erases the due id, so that the next one becomes due; nothing when none is due.
    void removeCurrentStep();
    // Moves on to the next step (a finished cure, or a won step whose patient was let go).
    void advance()
    {
        ++m_step;
        m_wonStep = -1;
    }
    // The due step's minigame was won: the step is done whatever happens before its cure, and the
    // patient is never sent back for it. A change of the steps by a script forgets the mark.
    void markStepWon() { m_wonStep = hasStepsLeft() ? m_step : -1; }
    bool isStepWon() const { return hasStepsLeft() && m_wonStep == m_step; }

    const std::vector<std::string>& getSteps() const { return m_steps; }
    int32_t getStep() const { return m_step; }
    void setStep(int32_t step)
    {
        m_step = step;
        m_wonStep = -1;
    }

    // The class "Disease" on "LuaObject" (registered first when missing) with "currentStep".
    // LuaObject: the table made at construction, or on the first request when no Lua state was
    // there then.
    Tovan2::LuaVar& getLuaTable() override;
    void createLuaTable() override;

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    Tovan2::LuaVar m_luaTable;
    std::vector<std::string> m_steps;
    int32_t m_step = 0;
    // The index of the step whose minigame was won; -1 when none.
    int32_t m_wonStep = -1;
};
