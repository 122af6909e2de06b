// The ward's registry of its patients on the game's own data: a patient a script takes out of the
// ward and puts back is one of the ward's again, so the shift does not reach its finish with it
// standing there untreated: here nobody treats it, and the shift's end sends it home with the
// others, in the one line that names them.
#include "tests/game/level/shift/WardDataTest.h"

#include "engine/core/system/LogCapture.h"

#include <string>
#include <vector>

namespace gametest
{
namespace
{

class WardDataRegistry : public WardDataTest
{
};

TEST_F(WardDataRegistry, APatientTakenOutAndPutBackIsSentHomeBeforeTheFinish)
{
    profile->setShiftIdAndFile(1, 1);
    CareLevel* shift = buildShiftWithDisplay("script/shifts/shift1_1.lua");
    ASSERT_NE(shift, nullptr) << takeLog();
    endBeginCard(shift);
    ASSERT_TRUE(stepUntil([&] { return truth("#level.patients > 0"); }, 60000)) << takeLog();
    // Something of the ward keeps it (a line, a station, a task) while a script takes it out.
    const std::vector<Patient*> arrived = shift->collectPatients(false);
    ASSERT_FALSE(arrived.empty());
    const Tovan2::SmartPtr<Patient> kept(arrived.front());
    host->getGlobals()["putBack"] = kept->getLuaTable();
    run("putBack:removeFromParent()");
    step(kFrame);
    step(kFrame);
    ASSERT_EQ(kept->getParent(), nullptr);
    run("level.gameLayer:addChild(putBack)");
    ASSERT_NE(kept->getParent(), nullptr);
    const std::string name = text("putBack.name");
    // No one else comes, and nobody treats the patients.
    shift->clock().setLevelDuration(0);
    Tovan2::LogCapture lines;
    ASSERT_TRUE(stepUntil([&] { return shift->flow().getShiftState() >= CareLevel::FINISHING; }, 120000))
        << takeLog();
    // Nobody is left standing in the ward.
    for (Patient* patient : shift->collectPatients(false))
        EXPECT_TRUE(patient->isObsolete() || patient->getPatientState() == PatientState::LEAVING)
            << patient->getName() << " stands in the ward, " << patient->getState();
    int sentHome = 0;
    int atFinish = 0;
    std::string all;
    for (const std::string& line : lines.takeLines())
    {
        all += line + "\n";
        if (line.find("the patients still in the ward leave:") != std::string::npos)
        {
            ++sentHome;
            EXPECT_NE(line.find(name + " ("), std::string::npos) << line;
        }
        atFinish += line.find("the shift finishes with") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(sentHome, 1) << all;
    EXPECT_EQ(atFinish, 0) << all;
}

} // namespace
} // namespace gametest
