// The ward finds its patients and stations on the game's own data as a walk of its game layer
// would, in the same order, however a script moves, hides, removes or makes them, with a crowd of
// a script's bare sprites among them: the patients anywhere below the layer (a drop preview's copy
// too), the stations standing in the layer itself.
#include "engine/core/node/ChildList.h"
#include "game/care/characters/Patient.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/Layer.h"
#include "tests/game/level/shift/WardDataTest.h"

#include <functional>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataMembers : public WardDataTest
{
protected:
    // What a walk of the layer finds: every node of the class below it, obsolete ones passed over
    // with their subtrees.
    template <class T> static void walk(Tovan2::GameNode* parent, bool deep, std::vector<T*>& out)
    {
        for (Tovan2::GameNode* child = parent->firstChild(); child; child = child->getSibling())
        {
            if (child->isObsolete())
                continue;
            if (auto* found = dynamic_cast<T*>(child))
                out.push_back(found);
            if (deep)
                walk(child, deep, out);
        }
    }

    static std::string names(const std::vector<Patient*>& patients)
    {
        std::string text;
        for (const Patient* patient : patients)
            text += patient->getName() + (patient->isVisible() ? " " : "(hidden) ");
        return text;
    }

    // The names in level.patients, as scripts see them.
    std::string scriptNames()
    {
        return run("local names = ''\n"
                   "for _, patient in ipairs(level.patients) do\n"
                   "  names = names .. patient.name .. (patient.visible and ' ' or '(hidden) ')\n"
                   "end\n"
                   "return names")
            .asStdString();
    }
};

struct MoveRow
{
    const char* what;
    // Run with `first` and `last` the ward's first and last patients, `crowd` a sprite among the
    // script's sprites in the layer.
    const char* script;
};

TEST_F(WardDataMembers, PatientsAreFoundInTheTreesOrderWhereverAScriptPutsThem)
{
    profile->setShiftIdAndFile(1, 1);
    CareLevel* shift = buildShiftWithDisplay("script/shifts/shift1_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    ASSERT_TRUE(stepUntil([&] { return truth("#level.patients > 1"); }, 120000)) << takeLog();
    run("crowd = {}\n"
        "for i = 1, 300 do crowd[i] = level.gameLayer:newChild{ class = 'Sprite', name = 'CROWD' } end\n"
        "holder = level.gameLayer:newChild{ class = 'Sprite', name = 'HOLDER' }\n"
        "inner = holder:newChild{ class = 'Sprite', name = 'INNER' }\n"
        "first = level.patients[1]\n"
        "last = level.patients[#level.patients]");
    const MoveRow rows[] = {
        {"as the ward made them", ""},
        {"the last sent to the back", "last:sendToBack()"},
        {"the first moved in front of a sprite of the crowd", "first:moveInFrontOf(crowd[150])"},
        {"the last moved behind the first", "last:moveBehind(first)"},
        {"the first deep under a script's sprite", "inner:addChild(first)"},
        {"the holder sent to the back with the first in it", "holder:sendToBack()"},
        {"the holder hidden: its patient still counts", "holder.visible = false"},
        {"the first hidden itself", "first.visible = false"},
        {"the holder made obsolete: its patient is out of the ward", "holder.obsolete = true"},
        {"the holder back: its patient with it", "level.gameLayer:addChild(holder)"},
        {"the first taken out of the tree", "first:removeFromParent()"},
        {"the first put back at the front", "first.visible = true\nlevel.gameLayer:addChild(first)"},
        {"a patient made by a script behind the crowd",
         "made = level.gameLayer:newChild{ class = 'Patient', name = 'SCRIPT_PATIENT' }\n"
         "made:moveBehind(crowd[1])"},
        {"the crowd's first sprite brought to the front", "crowd[1]:bringToFront()"},
    };
    Tovan2::GameNode* layer = shift->layers().getGameLayer();
    ASSERT_NE(layer, nullptr);
    for (const MoveRow& row : rows)
    {
        run(row.script);
        std::vector<Patient*> walked;
        walk(layer, true, walked);
        std::vector<Patient*> visible;
        for (Patient* patient : walked)
            if (patient->isVisible())
                visible.push_back(patient);
        EXPECT_EQ(names(shift->collectPatients(false)), names(walked)) << row.what;
        EXPECT_EQ(names(shift->collectPatients(true)), names(visible)) << row.what;
        EXPECT_EQ(scriptNames(), names(walked)) << row.what;
    }
    EXPECT_NE(names(shift->collectPatients(false)).find("SCRIPT_PATIENT"), std::string::npos);

    // A drop preview is a copy of a patient that no registry admits; placed in the ward, it is
    // found there as the walk finds it.
    Tovan2::SmartPtr<Patient> copy(new Patient(*shift->collectPatients(false).front()));
    copy->setName("PREVIEW");
    layer->addChild(copy.get());
    Tovan2::ChildList::insertBefore(copy.get(), layer->firstChild());
    std::vector<Patient*> walked;
    walk(layer, true, walked);
    EXPECT_EQ(names(shift->collectPatients(false)), names(walked));
    EXPECT_NE(names(walked).find("PREVIEW"), std::string::npos);
    copy->setObsolete(true);
}

TEST_F(WardDataMembers, StationsAreFoundInTheLayersOrderWhereverAScriptPutsThem)
{
    profile->setShiftIdAndFile(1, 1);
    CareLevel* shift = buildShiftWithDisplay("script/shifts/shift1_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    Tovan2::GameNode* layer = shift->layers().getGameLayer();
    ASSERT_NE(layer, nullptr);
    std::vector<WorkStation*> stations;
    walk(layer, false, stations);
    ASSERT_GE(stations.size(), 2u);
    const std::vector<std::string> treatments = stations.front()->getTreatments();
    ASSERT_FALSE(treatments.empty());
    const std::string treatment = treatments.front();
    host->getGlobals()["station"] = stations.front()->getLuaTable();
    host->getGlobals()["other"] = stations.back()->getLuaTable();
    host->getGlobals()["treatment"] = treatment;
    // The twin gives the first station's treatment.
    run("crowd = {}\n"
        "for i = 1, 300 do crowd[i] = level.gameLayer:newChild{ class = 'Sprite', name = 'CROWD' } end\n"
        "holder = level.gameLayer:newChild{ class = 'Sprite', name = 'HOLDER' }\n"
        "twin = level.gameLayer:newChild{ class = 'WorkStation', name = 'TWIN', treatment1 = treatment }");
    ASSERT_TRUE(truth("twin ~= nil")) << takeLog();
    const MoveRow rows[] = {
        {"as built", ""},
        {"the twin sent to the back", "twin:sendToBack()"},
        {"the station moved in front of a sprite of the crowd", "station:moveInFrontOf(crowd[10])"},
        {"the twin suspended", "twin.suspended = true"},
        {"the twin running again, under a sprite: not in the layer itself",
         "twin.suspended = false\nholder:addChild(twin)"},
        {"the twin back, behind the station", "twin:moveBehind(station)"},
        {"the station made obsolete", "station.obsolete = true"},
        {"the station back at the front", "level.gameLayer:addChild(station)"},
    };
    for (const MoveRow& row : rows)
    {
        run(row.script);
        std::vector<Station*> walked;
        for (Tovan2::GameNode* child = layer->firstChild(); child; child = child->getSibling())
            if (auto* station = dynamic_cast<Station*>(child); station && !station->isObsolete() &&
                                                               !station->isSuspended() &&
                                                               station->offersTreatment(treatment))
                walked.push_back(station);
        EXPECT_EQ(shift->collectStations(treatment), walked) << row.what;
    }
}

} // namespace
} // namespace gametest
