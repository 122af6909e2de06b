// The level's registry of its patients: every patient made while the level is current joins once,
// wherever it then stands (or if nothing placed it), and leaves when obsolete or destroyed; each
// admission, treatment step done and departure counts as the ward's progress, motion does not.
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

} // namespace
