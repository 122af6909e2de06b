// Every patient of the game's own ward is somewhere, whatever a script does to its station: a
// patient swapped away or taken from its station, a station suspended, removed or taken out of the
// game layer with its patient seated, a station that leaves while a second one gives the same
// treatment under another name. Each row acts once a patient waits at a
// station for the nurse, counts the one line the ward writes for what it did, sees the patient
// treated (or leave) and the shift end within the ward's usual tail.
#include "tests/game/level/shift/WardPatientsTest.h"

#include "game/care/stations/WorkStation.h"
#include "tests/support/CaseName.h"

#include <string>

namespace gametest
{
namespace
{

// Who else is there when the row acts: nobody, a second patient for the same treatment in the
// waiting line, or one already sent to the station.
enum class Second
{
    NONE,
    QUEUED,
    SENT,
};

// What becomes of the row's patient.
enum class Fate
{
    TREATED,
    LEAVES,
};

struct Stranding
{
    const char* what;
    // Lua run once a patient ("patient") waits at a station ("station") whose nurse's work is
    // ordered; "second" is the row's second patient, if any.
    const char* deed;
    // Lines the ward writes for it, each exactly once.
    std::vector<const char*> lines;
    Fate fate = Fate::TREATED;
    Second second = Second::NONE;
    // The station treats a patient again after the deed.
    bool stationTreatsAgain = false;
};

void PrintTo(const Stranding& row, std::ostream* out)
{
    *out << row.what;
}

// In the lines, "%p" stands for the row's patient's name.
const Stranding kStrandings[] = {
    {"its patient taken from the station by a script",
     "station:leave(patient)",
     {"patient %p is waiting at a station that no longer holds it (\"waiting in station\"); it goes back to "
      "wait for",
      "has the nurse's work ordered with nobody to work on; it is free again"},
     Fate::TREATED,
     Second::NONE,
     true},
    {"its patient swapped for a waiting one of the same treatment",
     "station:leave(patient) station:place(second)",
     {"patient %p is waiting at a station that no longer holds it (\"waiting in station\"); it goes back to "
      "wait for"},
     Fate::TREATED,
     Second::QUEUED,
     true},
    {"its patient swapped for one of another treatment",
     "station:leave(patient) second = admitFor(otherTreatment(station)) station:place(second)",
     {"patient %p is waiting at a station that no longer holds it (\"waiting in station\"); it goes back to "
      "wait for",
      "it is free again"},
     Fate::TREATED,
     Second::NONE,
     true},
    // The walk-in clinic has one station of each treatment: nobody can be treated there any more.
    {"its station suspended by a script",
     "station.suspended = true",
     {"any more; patient %p leaves the ward"},
     Fate::LEAVES},
    {"its station suspended by a script with a second patient queued",
     "station.suspended = true",
     {"any more; patient %p leaves the ward", "any more; patient second leaves the ward"},
     Fate::LEAVES,
     Second::QUEUED},
    // Seated at the station that goes, it would go with it.
    {"its station removed by a script",
     "station:removeFromParent()",
     {"patient %p is at a station that left the ward (\"waiting in station\"); nothing is left for it here "
      "and it leaves the ward"},
     Fate::LEAVES},
    {"its station taken out of the game layer by a script",
     "station:becomeChildOf(level)",
     {"patient %p is at a station that left the ward (\"waiting in station\")"},
     Fate::LEAVES},
    {"its station suspended by a script with a second patient sent",
     "station.suspended = true",
     {"any more; patient %p leaves the ward", "any more; patient second leaves the ward"},
     Fate::LEAVES,
     Second::SENT},
};

// The Lua helpers of the rows.
constexpr const char* kHelpers = R"(
    -- A patient at the door for the treatment, with a patience that outlasts any wait of the test.
    function admitFor(step)
        local made = ward.admit({ look = 'MAN', steps = { step }, patience = 600000 })
        made:setName('second')
        return made
    end
    -- A treatment of the ward that the station does not give.
    function otherTreatment(station)
        for _, name in ipairs(ward.stationNames or {}) do
            if name ~= station:getName() then return name end
        end
    end
    -- The row's second patient for the treatment of "patient", queued or sent to "station".
    function addSecond(kind)
        second = admitFor(patient.curStepValue)
        if kind == 'sent' then
            ward.sendToStation(second, station)
            ward.orderWork(station)
        else
            second:enterQueue(level:getObject('reception').queue)
            second:setState('walking to queue')
        end
    end
    -- A station of the ward whose patient waits for the nurse's ordered work: "station" and
    -- "patient" set, true; false when none.
    function findWaiting()
        for _, name in ipairs(ward.stationNames or {}) do
            local at = level:getObject(name)
            local occupant = at and at:getOccupant(0)
            if occupant and at.workOrdered and occupant:getState() == 'waiting in station' then
                station, patient = at, occupant
                return true
            end
        end
        return false
    end
    -- Each treatment's start, as "station:patient".
    treatments = {}
    local WorkStation = getClass('WorkStation')
    local ownStart = WorkStation.onTreatmentStart
    WorkStation.onTreatmentStart = function(self, task)
        local occupant = self:getOccupant(0)
        treatments[#treatments + 1] = self:getName() .. ':' .. (occupant and occupant:getName() or '?')
        return ownStart(self, task)
    end
    function treatedAt(stationName, patientName)
        for _, entry in ipairs(treatments) do
            if entry == stationName .. ':' .. patientName then return true end
        end
        return false
    end
    function treatmentsAt(stationName)
        local count = 0
        for _, entry in ipairs(treatments) do
            if entry:sub(1, #stationName + 1) == stationName .. ':' then count = count + 1 end
        end
        return count
    end
)";

class WardPatientsStranded : public WardPatientsTest, public ::testing::WithParamInterface<Stranding>
{
};

TEST_P(WardPatientsStranded, ThePatientGoesOnAndTheShiftEnds)
{
    const Stranding& row = GetParam();
    CareLevel* shift = runShift("", kHelpers);
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(stepUntil(
        [&]
        {
            if (truthOf("findWaiting()"))
                return true;
            run("sendOne()");
            return false;
        },
        120000))
        << row.what << ": no patient waited at a station\n"
        << takeLog();
    const std::string name = run("return patient:getName()").toString();
    const std::string stationName = run("return station:getName()").toString();
    if (row.second == Second::QUEUED)
        run("addSecond('queued')");
    else if (row.second == Second::SENT)
        run("addSecond('sent')");
    const int before = run("return treatmentsAt(station:getName())").toInt();
    takeLog();
    const size_t logStart = log.size();
    run(row.deed);

    // The ward goes on: the patient is treated at last, or leaves.
    const bool settled = stepUntil(
        [&]
        {
            run("sendOne()");
            if (row.fate == Fate::TREATED)
                return truthOf("treatedAt('" + stationName + "', '" + name + "')") &&
                       (!row.stationTreatsAgain ||
                        run("return treatmentsAt('" + stationName + "')").toInt() > before);
            return truthOf("patient.state == 'leaving' or patient.state == 'leavingOnEnter' or "
                           "patient.obsolete or patient.parent == nil");
        },
        kUsualTail);
    EXPECT_TRUE(settled) << row.what << ": patient " << name << " at " << stationName << " is "
                         << run("return tostring(patient.state)").toString() << "\n"
                         << takeLog();
    EXPECT_TRUE(endsWithin(*shift, kUsualTail))
        << row.what << ": the shift stays in state " << shift->flow().getShiftState() << "\n"
        << takeLog();
    const std::string written = takeLog().substr(logStart);
    for (std::string line : row.lines)
    {
        if (size_t at = line.find("%p"); at != std::string::npos)
            line.replace(at, 2, name);
        EXPECT_EQ(countOf(written, line), 1) << row.what << ": \"" << line << "\"\n" << written;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WardPatientsStranded, ::testing::ValuesIn(kStrandings),
                         [](const ::testing::TestParamInfo<Stranding>& info)
                         { return testsupport::caseName(info.param.what); });

// A second bandage table under another name, where the ward has room for it (the children's ward
// keeps its scale there).
constexpr const char* kSecondBandageTable = R"(
    for _, entry in ipairs(levelDesc.objects) do
        if entry.name == 'bandage' then
            local copy = { name = 'bandage2' }
            for stage, d in ipairs(entry) do
                local c = {}
                for k, v in pairs(d) do c[k] = v end
                local dx, dy = 520 - d.x, 720 - d.y
                c.name, c.x, c.y = 'bandage2', 520, 720
                c.characterPos = { d.characterPos[1] + dx, d.characterPos[2] + dy }
                c.exitPos = { d.exitPos[1] + dx, d.exitPos[2] + dy }
                c.workPos = { d.workPos[1] + dx, d.workPos[2] + dy }
                copy[stage] = c
            end
            levelDesc.objects[#levelDesc.objects + 1] = copy
            break
        end
    end
)";

// The player sends each waiting patient to a station that gives its treatment, by any name.
constexpr const char* kSenderByTreatment = R"(
    function sendByTreatment()
        for _, patient in ipairs(level.patients) do
            if ward.canPick(patient) then
                for _, name in ipairs({ patient.curStepValue, patient.curStepValue .. '2' }) do
                    local at = level:getObject(name)
                    if at and not at.workOrdered and (patient.station == at or at:canPlace(patient)) then
                        if level:onClick(patient) and level:getSelectedObject() == patient then
                            at:onClick()
                        end
                        return
                    end
                end
            end
        end
    end
)";

// A bandage table that leaves the ward or stands still while its patient is on its way there or
// waits there: the patient goes back to wait and is treated at the second table of the same
// treatment; nobody finds the waiting line full.
struct SecondTable
{
    const char* what;
    // The row acts once the patient waits at the table; else while it is on its way there.
    bool placed;
    const char* deed;
    // The one line written, "%p" standing for the patient's name.
    const char* line;
};

void PrintTo(const SecondTable& row, std::ostream* out)
{
    *out << row.what;
}

const SecondTable kSecondTables[] = {
    {"the table removed while its patient is on its way", false,
     "level:getObject('bandage'):removeFromParent()",
     "the station bandage left the ward; patient %p, on its way there, goes back to wait for \"bandage\" at "
     "another station"},
    {"the table suspended while its patient is on its way", false,
     "level:getObject('bandage').suspended = true",
     "the station bandage stands still; patient %p, on its way there, goes back to wait for \"bandage\" at "
     "another station"},
    {"the table suspended while its patient waits there", true, "level:getObject('bandage').suspended = true",
     "the station bandage stands still; patient %p, placed there, goes back to wait for \"bandage\" at "
     "another station"},
};

class WardPatientsSecondTable : public WardPatientsTest, public ::testing::WithParamInterface<SecondTable>
{
};

TEST_P(WardPatientsSecondTable, ThePatientIsTreatedAtTheOtherTable)
{
    const SecondTable& row = GetParam();
    CareLevel* shift = runShift(kSecondBandageTable, kHelpers);
    ASSERT_NE(shift, nullptr) << takeLog();
    ASSERT_TRUE(truthOf("level:getObject('bandage2') ~= nil")) << takeLog();
    run(kSenderByTreatment);
    auto* table = dynamic_cast<WorkStation*>(shift->objects().findSpriteExt("bandage"));
    ASSERT_NE(table, nullptr);
    // Only the first table takes patients until one is on its way there, or waits there.
    run("level:getObject('bandage2').suspended = true");
    CareCharacter* patient = nullptr;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            const std::vector<Character*> there = row.placed ? table->getOccupants() : table->getIncoming();
            auto* first = there.empty() ? nullptr : dynamic_cast<CareCharacter*>(there.front());
            if (first && (!row.placed || first->getPatientState() == PatientState::WAITING_IN_STATION))
            {
                patient = first;
                return true;
            }
            run("sendOne()");
            return false;
        },
        120000))
        << row.what << "\n"
        << takeLog();
    host->getGlobals()["walker"] = patient->getLuaTable();
    run("level:getObject('bandage2').suspended = false");
    const std::string name = run("return walker:getName()").toString();
    takeLog();
    const size_t logStart = log.size();
    run(row.deed);

    EXPECT_TRUE(stepUntil(
        [&]
        {
            run("sendByTreatment()");
            return truthOf("treatedAt('bandage2', '" + name + "')");
        },
        kUsualTail))
        << row.what << ": patient " << name << " is " << run("return tostring(walker.state)").toString()
        << "\n"
        << takeLog();
    EXPECT_TRUE(endsWithin(*shift, kUsualTail, "sendByTreatment()")) << row.what << "\n" << takeLog();
    const std::string written = takeLog().substr(logStart);
    std::string line = row.line;
    line.replace(line.find("%p"), 2, name);
    EXPECT_EQ(countOf(written, line), 1) << row.what << "\n" << written;
    EXPECT_EQ(countOf(written, "finds the waiting line full"), 0) << row.what << "\n" << written;
}

INSTANTIATE_TEST_SUITE_P(Rows, WardPatientsSecondTable, ::testing::ValuesIn(kSecondTables),
                         [](const ::testing::TestParamInfo<SecondTable>& info)
                         { return testsupport::caseName(info.param.what); });

} // namespace
} // namespace gametest
