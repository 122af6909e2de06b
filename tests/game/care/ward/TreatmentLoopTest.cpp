// The treatment loop headless, on a shift's level built from its Lua description: a patient
// arrives, shows the icon of its station with the treatment counter and queues at the room's
// desk; the player selects it and clicks the station; the hero walks there and works under the
// work clock; the cure runs under its clock; the disease moves on, the patient is paid its hearts
// (two while the double-heart gauge runs, else one); the check-out takes it and it walks out.
#include "game/care/CareClasses.h"
#include "game/care/characters/Patient.h"
#include "game/care/disease/Disease.h"
#include "game/care/stations/WorkStation.h"
#include "game/world/objects/Object.h"
#include "game/world/sprite/SpriteExt.h"
#include "game/world/tasks/TaskSystem.h"
#include "tests/support/game/LevelTest.h"
#include "tests/support/game/TestCareProgress.h"
#include "tests/support/game/WardScenario.h"

#include <functional>
#include <memory>
#include <string>

namespace gametest
{
namespace
{

constexpr int kFrame = 16;

class TreatmentLoopTest : public LevelTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        LevelTest::registerClasses(objectFactory);
        registerCareClasses(objectFactory);
    }

    void SetUp() override
    {
        LevelTest::SetUp();
        progress = std::make_unique<TestCareProgress>();
        hints = std::make_unique<TestHintServices>();
        xrayIcon = addImage("icons", "ICON_XRAY", 24, 24);
        addImage("icons", "ICON_PLASTER", 24, 24);
        addImage("icons", "ICON_CHECKOUT", 24, 24);
        addImage("icons", "TREATMENT_COUNT", 12, 12, 3);
        run(wardDescriptionScript());
        run(wardRulesScript());
    }

    void TearDown() override
    {
        ward = nullptr;
        levels->context.releaseCurrent();
        step(0);
        hints.reset();
        progress.reset();
        LevelTest::TearDown();
    }

    void build(const std::string& changes = "")
    {
        if (!changes.empty())
            run(changes);
        ward = buildWard(*factory, root.get(), run("return wardDesc"));
        ASSERT_NE(ward, nullptr);
        ASSERT_EQ(levels->context.getCurrent(), ward);
        ASSERT_NE(ward->tasks().getHero(), nullptr);
    }

    // Frames until the condition holds; false when it does not within the limit.
    bool stepUntil(const std::function<bool()>& condition, int limitMs = 60000)
    {
        for (int elapsed = 0; elapsed <= limitMs; elapsed += kFrame)
        {
            if (condition())
                return true;
            step(kFrame);
        }
        return condition();
    }

    Patient* admit(const std::string& steps, const std::string& extra = "")
    {
        Tovan2::LuaVar made = run("local p = ward.admitPatient(" + steps + ")" + extra + " return p");
        return dynamic_cast<Patient*>(made.toInterface());
    }

    std::unique_ptr<TestCareProgress> progress;
    std::unique_ptr<TestHintServices> hints;
    std::shared_ptr<Tovan2::Image> xrayIcon;
    CareLevel* ward = nullptr;
};

struct GaugeCase
{
    const char* name;
    // The level's "kelvoTreatmentDropDuration": the double-heart gauge's time.
    int gaugeMs;
    int hearts;
};

class TreatmentLoopHearts : public TreatmentLoopTest, public testing::WithParamInterface<GaugeCase>
{
};

TEST_P(TreatmentLoopHearts, APatientIsQueuedTreatedCuredPaidCheckedOutAndLeaves)
{
    const GaugeCase& c = GetParam();
    build("wardDesc.values = { kelvoTreatmentDropDuration = " + std::to_string(c.gaugeMs) + " }");
    // The patient goes with the purge once it has left: held weakly.
    Tovan2::WeakRef<Patient> held(admit("{'xray'}", " p.health = 'sick'"));
    auto patient = [&] { return held.peek(); };
    ASSERT_NE(patient(), nullptr);
    EXPECT_EQ(patient()->getState(), "idle");

    // It walks to the reception's queue and waits there under its station's icon.
    ASSERT_TRUE(stepUntil([&] { return patient()->getState() == "waiting in queue"; }));
    ASSERT_NE(patient()->getOverhead(), nullptr);
    EXPECT_EQ(patient()->getOverhead()->getImage(), xrayIcon);
    const int startHealth = patient()->getHealth();

    // The player's click: the patient lies on the x-ray and the hero is ordered there.
    ASSERT_TRUE(run("return ward.treatNext()").toBool());
    auto* xray = dynamic_cast<WorkStation*>(ward->objects().findStation("xray"));
    ASSERT_NE(xray, nullptr);
    EXPECT_EQ(patient()->getState(), "waiting in station");
    EXPECT_EQ(xray->getOccupant(0), patient());
    EXPECT_EQ(xray->getHeartsToReward(), 2);

    // The hero walks there and works under the work clock.
    ASSERT_TRUE(stepUntil([&] { return patient()->getState() == "working in station"; }));
    EXPECT_NE(xray->getClock(), nullptr);
    // The cure follows the work; then the disease has moved on and the patient is idle again.
    ASSERT_TRUE(stepUntil([&] { return xray->isCuring(); }));
    ASSERT_TRUE(stepUntil([&] { return patient()->getState() == "idle"; }));
    ASSERT_NE(patient()->getDisease(), nullptr);
    EXPECT_EQ(patient()->getDisease()->getStep(), 1);
    EXPECT_EQ(patient()->getHealth(), startHealth + c.hearts);

    // The check-out takes it and it walks out of the ward.
    run("ward.sendTreatedPatients()");
    EXPECT_EQ(patient()->getState(), "leaving");
    ASSERT_TRUE(stepUntil([&] { return patient() == nullptr; }));
    EXPECT_EQ(number("ward.treated"), 1);
}

INSTANTIATE_TEST_SUITE_P(Gauge, TreatmentLoopHearts,
                         testing::Values(GaugeCase{"running", 60000, 2}, GaugeCase{"runOut", 50, 1}),
                         [](const testing::TestParamInfo<GaugeCase>& info)
                         { return std::string(info.param.name); });

TEST_F(TreatmentLoopTest, PatientsArrivingOneAfterAnotherAreAllTreatedInTurnAndLeave)
{
    build();
    // Four patients a second apart, one of them with two treatments in two rooms' stations.
    for (int i = 0; i < 4; ++i)
    {
        admit(i == 1 ? "{'xray', 'plaster'}" : "{'xray'}");
        for (int t = 0; t < 1000; t += kFrame)
            step(kFrame);
    }
    // The player's part each frame, as the shift benchmark plays it.
    const bool allLeft = stepUntil(
        [&]
        {
            run("ward.treatNext() ward.sendTreatedPatients()");
            return ward->collectPatients(false).empty();
        },
        120000);
    for (Patient* left : ward->collectPatients(false))
        ADD_FAILURE() << left->getName() << " is still " << left->getState() << " at step "
                      << (left->getDisease() ? left->getDisease()->getStep() : -1);
    EXPECT_TRUE(allLeft);
    EXPECT_EQ(number("ward.treated"), 4);
}

} // namespace
} // namespace gametest
