/*
 * Keeps a patient's treatments as an ordered list of ids and an index to the one that is due. set
 * reads the index and appends ids; currentStep checks the index, then asks the care level for the
 * Step of that id, so no Step pointer is stored here. insertStep and removeCurrentStep change the
 * list under an index that stays put, which is how another treatment becomes due. While no level
 * service is registered, the lookups give null, no stations and no hearts.
 */
#include "game/care/disease/Disease.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/Factory.h"
#include "engine/core/property/PropertyNode.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/disease/Step.h"
#include "game/world/context/LevelServices.h"
#include "game/world/stations/Station.h"

#include <algorithm>

namespace
{

class DiseaseFactory : public Tovan2::SharedFactory
{
public:
    void registerLuaClass(Tovan2::LuaState& host) override { Disease::registerLuaClass(host); }

    std::shared_ptr<Tovan2::BaseObject> createFromLua(const Tovan2::LuaVar& description) override
    {
        // The object is built with its defaults first, so a description that is not a table still
        // yields a disease, one with no steps, and not null.
        auto disease = std::make_shared<Disease>();
        disease->set(description);
        return disease;
    }

    std::shared_ptr<Tovan2::BaseObject>
    createFromProperties(const std::shared_ptr<Tovan2::AbstractProperty>& node) override
    {
        auto disease = std::make_shared<Disease>();
        // The cast gives null for a node of another kind; that is acceptable because the load
        // ignores its argument.
        disease->loadFromProperties(dynamic_cast<const Tovan2::PropertyNode*>(node.get()));
        return disease;
    }
};

Step* findTreatment(const std::string& id)
{
    iCareLevelServices* level = Tovan2::findService<iCareLevelServices>();
    return level ? level->findTreatment(id) : nullptr;
}

Tovan2::GameNode* findLevelNode(const std::string& name)
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    return level ? level->findLevelNode(name) : nullptr;
}

} // namespace

Disease::Disease()
{
    createLuaTable();
}

// The won mark is left out of the list and takes its default of -1, so a copy starts with no step
// won even when the source's due step was.
Disease::Disease(const Disease& other)
    : LuaObject(other), BaseObject(other), m_steps(other.m_steps), m_step(other.m_step)
{
    createLuaTable();
}

Disease::~Disease()
{
    // A table without a host was never made in a Lua state, so there is nothing to detach.
    if (m_luaTable.getHost())
        detachFromLua();
}

void Disease::loadFromProperties(const Tovan2::PropertyNode*) {}

void Disease::set(const Tovan2::LuaVar& description)
{
    if (!description.isTable())
        return;
    // Stored without a range check: hasStepsLeft tests the index at each use. It is read before
    // the list, so a description with only "step" still moves the index.
    description.readInt("step", m_step);
    const Tovan2::LuaVar steps = description["steps"];
    if (!steps.isTable())
        return;
    const int count = steps.length();
    // Lua lists count from 1. The ids are appended, so reading lists of 2 and then 3 strings
    // leaves 5 ids.
    for (int i = 1; i <= count; ++i)
    {
        std::string id;
        if (steps.readStringAt(i, id))
            m_steps.push_back(id);
    }
}

Step* Disease::currentStep() const
{
    // The range test must come first: a negative index cast to size_t would become a huge
    // subscript.
    return hasStepsLeft() ? findTreatment(m_steps[static_cast<size_t>(m_step)]) : nullptr;
}

Tovan2::GameNode* Disease::getCurrentStepNode() const
{
    Step* step = currentStep();
    if (!step || !step->isStationStep())
        return nullptr;
    // The station of the step's name, while it works; else any station that gives the treatment
    // under another name, so that the patient still finds its waiting line.
    Tovan2::GameNode* named = findLevelNode(step->getValue());
    if (named && !named->isSuspended() && !named->isObsolete())
        return named;
    // Reached when the named node is absent, suspended or obsolete. If no station gives the
    // treatment either, that same named node is returned after all, which may be null.
    const std::vector<Station*> stations = Step::getStations(step);
    return stations.empty() ? named : stations.front();
}

std::vector<Station*> Disease::getCurrentStepStations() const
{
    return Step::getStations(currentStep());
}

int Disease::getTreatmentHearts() const
{
    int hearts = 0;
    // The whole list counts, not just the part from the due index on, so steps already passed by
    // advance still give their hearts. A minigame, a timed and a minigame step add up to 2 + 1 + 2
    // = 5, which is returned as 4.
    for (const std::string& id : m_steps)
    {
        Step* step = findTreatment(id);
        if (step && step->isStationStep() && findLevelNode(step->getValue()))
            hearts += step->getMiniGame().empty() ? 1 : 2;
        if (hearts >= MAX_TREATMENT_HEARTS)
            return MAX_TREATMENT_HEARTS;
    }
    return hearts;
}

void Disease::insertStep(const std::string& id)
{
    // An index past either end cannot name a place in the list: the id goes to the nearer end.
    const int32_t index = std::clamp<int32_t>(m_step, 0, static_cast<int32_t>(m_steps.size()));
    // With a, b, c and index 1, inserting x gives a, x, b, c and x is due. With index 3, all done,
    // x is appended and becomes due.
    m_steps.insert(m_steps.begin() + index, id);
    // The mark is an index, so after the shift it would call the inserted step won.
    m_wonStep = -1;
}

void Disease::removeCurrentStep()
{
    // With a, b, c and index 1 this leaves a, c, and c is due without the index moving. Erasing
    // the last id leaves the index at the end, where no step is due.
    if (hasStepsLeft())
        m_steps.erase(m_steps.begin() + m_step);
    m_wonStep = -1;
}

Tovan2::LuaVar& Disease::getLuaTable()
{
    // A request made while there is still no Lua state leaves the table without a host, so the
    // next request tries again.
    if (!m_luaTable.getHost())
        createLuaTable();
    return m_luaTable;
}

void Disease::createLuaTable()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    m_luaTable = makeLuaTable(context ? context->getLuaState() : nullptr);
    if (m_luaTable.getHost())
        setLuaClass("Disease");
}

void Disease::registerLuaClass(Tovan2::LuaState& host)
{
    // The parent has to exist before a class is created on it by name.
    if (!Tovan2::hasLuaClass(host, "LuaObject"))
        Tovan2::LuaObject::registerLuaClass(host);
    Tovan2::LuaVar diseaseClass = Tovan2::createCppClass(host, "Disease", "LuaObject");
    if (!diseaseClass.isTable())
        return;
    Tovan2::bindGetter(diseaseClass, "getCurrentStep", "currentStep", &Disease::currentStep);
    // The value is worked out from the list and the index at each read, so there is no field an
    // assignment could fill.
    Tovan2::bindInvalidSetter(diseaseClass, std::string(), "currentStep");
}

std::shared_ptr<Tovan2::SharedFactory> Disease::createFactory()
{
    return std::make_shared<DiseaseFactory>();
}
