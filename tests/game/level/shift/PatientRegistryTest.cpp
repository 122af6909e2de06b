// The level's registry of its patients: every patient made while the level is current joins once,
// wherever it then stands (or if nothing placed it), and leaves when obsolete or destroyed; one
// taken out of the tree and put back rejoins; each admission, treatment step done and departure
// counts as the ward's progress, motion does not. At the shift's finish the patients still in the
// ward are named in one line and sent home.
#include "engine/core/system/LogCapture.h"
#include "game/care/disease/Disease.h"
#include "tests/game/level/shift/ShiftTest.h"

#include <memory>
#include <vector>

namespace
{

class PatientRegistryTest : public gametest::ShiftTest
{
protected:
    size_t count(const CareLevel& level)
    {
        std::vector<Tovan2::SmartPtr<Patient>> patients;
        level.patients().collect(patients);
        return patients.size();
    }
};

TEST_F(PatientRegistryTest, KnowsEveryPatientWhereverItIsAndCountsProgressNotMotion)
{
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    const PatientRegistry& registry = level->patients();
    Patient* inLayer = addPatient(level, "inLayer");
    Patient* elsewhere = addPatient(level, "elsewhere");
    ASSERT_NE(inLayer, nullptr);
    ASSERT_NE(elsewhere, nullptr);
    // Moved under a plain node of the level, out of the game layer.
    Tovan2::SmartPtr<Tovan2::GameNode> box(new Tovan2::GameNode("box"));
    level->addChild(box.get());
    box->addChild(elsewhere);
    // Made and held by a script's native part, placed nowhere.
    Tovan2::SmartPtr<Tovan2::FactoryNode> loose =
        factory->createFromLua(run("return {class = 'Patient', name = 'loose', x = 10, y = 10}"));
    ASSERT_NE(dynamic_cast<Patient*>(loose.get()), nullptr);
    // A drop preview is nobody the ward admitted.
    Tovan2::SmartPtr<Character> preview = inLayer->makeDropCopy();
    level->patients().update();
    EXPECT_EQ(count(*level), 3u);
    EXPECT_TRUE(registry.hasPatient(false));
    EXPECT_FALSE(registry.hasPatient(true));
    uint64_t progress = registry.getProgress();
    EXPECT_EQ(progress, 3u);

    // Walking is no progress.
    inLayer->setLocation(300.0f, 300.0f);
    level->patients().update();
    EXPECT_EQ(registry.getProgress(), progress);

    // Each step done counts once; a disease given later counts nothing.
    auto disease = std::make_shared<Disease>();
    disease->set(run("return {steps = {'a', 'b'}}"));
    elsewhere->setDisease(disease);
    level->patients().update();
    EXPECT_EQ(registry.getProgress(), progress);
    elsewhere->getDisease()->advance();
    level->patients().update();
    EXPECT_EQ(registry.getProgress(), ++progress);
    elsewhere->getDisease()->advance();
    level->patients().update();
    level->patients().update();
    EXPECT_EQ(registry.getProgress(), ++progress);

    // Obsolete, or destroyed, it leaves.
    inLayer->setObsolete(true);
    EXPECT_EQ(count(*level), 2u);
    level->patients().update();
    EXPECT_EQ(registry.getProgress(), ++progress);
    loose = nullptr;
    level->patients().update();
    EXPECT_EQ(registry.getProgress(), ++progress);
    EXPECT_EQ(count(*level), 1u);
    elsewhere->setSpecial(true);
    EXPECT_TRUE(registry.hasPatient(true));
}

// Taken out of the tree by a script that keeps it, a patient leaves; put back anywhere in a tree, it
// rejoins, once, and leaves again when taken out again.
TEST_F(PatientRegistryTest, APatientTakenOutAndPutBackRejoins)
{
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    const PatientRegistry& registry = level->patients();
    Tovan2::SmartPtr<Patient> kept(addPatient(level, "kept"));
    ASSERT_NE(kept.get(), nullptr);
    Tovan2::GameNode* layer = kept->getParent();
    ASSERT_NE(layer, nullptr);
    level->patients().update();
    uint64_t progress = registry.getProgress();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // As a script's removeFromParent: obsolete, then out of the tree at the frame's purge.
        kept->setObsolete(true);
        step(16);
        EXPECT_EQ(kept->getParent(), nullptr);
        level->patients().update();
        level->patients().update();
        EXPECT_EQ(count(*level), 0u);
        EXPECT_EQ(registry.getProgress(), ++progress);
        layer->addChild(kept.get());
        level->patients().update();
        level->patients().update();
        EXPECT_EQ(count(*level), 1u);
        EXPECT_EQ(registry.getProgress(), ++progress);
    }
}

TEST_F(PatientRegistryTest, AtTheFinishThePatientsStillInTheWardAreNamedAndSentHome)
{
    CareLevel* level = makeShift(wardDescription());
    ASSERT_NE(level, nullptr);
    Patient* standing = addPatient(level, "standing");
    Patient* leaving = addPatient(level, "leaving");
    Patient* queued = addPatient(level, "queued");
    ASSERT_TRUE(standing && leaving && queued);
    leaving->setState(PatientState::LEAVING);
    queued->setState(PatientState::WAITING_IN_QUEUE);
    Tovan2::LogCapture lines;
    EXPECT_EQ(level->patients().sendHomeAtFinish(), 2);
    const std::vector<std::string> logged = lines.takeLines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("2 patients still in the ward; they are sent home: standing, queued"),
              std::string::npos)
        << logged[0];
    for (Patient* patient : {standing, leaving, queued})
        EXPECT_EQ(patient->getPatientState(), PatientState::LEAVING) << patient->getName();
    // On their way out, nobody is named again.
    EXPECT_EQ(level->patients().sendHomeAtFinish(), 0);
    EXPECT_TRUE(lines.takeLines().empty());
}

} // namespace
