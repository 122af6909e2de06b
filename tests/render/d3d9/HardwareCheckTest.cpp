// The start-up hardware check over simulated adapters: each outcome's code and number, the error
// box built from the string table, retried texture creations, and the steps left out without
// buffering.
#include <gtest/gtest.h>

#include <map>

#include "engine/render/renderer/d3d9/HardwareCheck.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestEngineContext.h"

namespace
{

using namespace d3dtest;
using Tovan2::HardwareCheck;

// Records the boxes instead of showing them.
class RecordingCheck : public HardwareCheck
{
public:
    using HardwareCheck::HardwareCheck;
    // Takes the place of the real box, so a failing run goes on without waiting for somebody to
    // close it.
    void showError(const std::string& text, const std::string& caption) override
    {
        boxes.push_back({text, caption});
    }
    struct Box
    {
        std::string text, caption;
    };
    // Kept in the order of the calls, so a test can check the number of boxes as well as their
    // words.
    std::vector<Box> boxes;
};

// A simulated system for the length of one test.
class SimulatedSystem
{
public:
    // The simulated system is a global setting, so this object has to exist before the check runs.
    explicit SimulatedSystem(d3d::SystemDesc system) { d3d::setSimulatedSystem(std::move(system)); }
    // Goes back to no simulated system, not to the one set before, so two of these objects must
    // not overlap in time.
    ~SimulatedSystem() { d3d::setSimulatedSystem(std::nullopt); }
    // A copy would clear the setting in its destructor while the first object still counts on it.
    SimulatedSystem(const SimulatedSystem&) = delete;
    SimulatedSystem& operator=(const SimulatedSystem&) = delete;
};

// The starting point for the tests here: an adapter that passes the check as it stands, so a
// failure comes from what a test changes afterwards.
d3d::AdapterDesc fitAdapter()
{
    return adapterWith(mode(1024, 768), {mode(800, 600)});
}

using testsupport::operator<<;

// A change to a system that would otherwise pass, and the result the check must then give.
struct Outcome
{
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*change)(d3d::SystemDesc& system);
    bool usingBuffering;
    // The code expected from getFailure; empty means that the check passes.
    const char* failure;
};

// In failedTextureCreations the index picks the kind of texture (0 render target, 1 managed, 2
// system memory) and the value is how many creations fail first. Nine failures of the system
// texture still pass and ten do not, so the check tries ten times, while a single failure of the
// managed texture is final. Rows with buffering off show that the same fault no longer matters
// when its step is left out.
const Outcome outcomes[] = {
    {"fit", [](d3d::SystemDesc&) {}, true, ""},
    {"fitWithoutBuffering", [](d3d::SystemDesc&) {}, false, ""},
    {"displayUnreadable", [](d3d::SystemDesc& s) { s.displayReadable = false; }, true, "ND"},
    {"frameBufferDriver", [](d3d::SystemDesc& s) { s.displayDeviceName = "framebuf"; }, true, "ND"},
    {"noDirect3DObject", [](d3d::SystemDesc& s) { s.creationFails = true; }, true, "HS2"},
    {"noAdapter", [](d3d::SystemDesc& s) { s.adapters.clear(); }, true, "HS3"},
    {"noHardwareDevice", [](d3d::SystemDesc& s) { s.adapters[0].hardwareDevice = false; }, true, "HS4"},
    {"no32BitMode", [](d3d::SystemDesc& s) { s.adapters[0].modes.clear(); }, true, "HS5"},
    {"smallTextures", [](d3d::SystemDesc& s) { s.adapters[0].caps.maxTextureWidth = 512; }, true, "HS6"},
    {"palettised", [](d3d::SystemDesc& s) { s.adapters[0].current.format = d3d::Format::P8; }, true, "HS7"},
    {"noRenderTargetTextures", [](d3d::SystemDesc& s) { s.adapters[0].renderTargetTextures = false; }, true,
     "HS8"},
    {"noTestDevice", [](d3d::SystemDesc& s) { s.adapters[0].deviceCreationFails = true; }, true, "HS9"},
    {"clearFails", [](d3d::SystemDesc& s) { s.adapters[0].clearFails = true; }, true, "HS10"},
    {"bestLevelOfTwoAdapters",
     [](d3d::SystemDesc& s)
     {
         // The first adapter alone would end in HS4. The second gets as far as the texture size,
         // and the code of the adapter that got further is the one reported.
         s.adapters[0].hardwareDevice = false;
         s.adapters.push_back(fitAdapter());
         // The height alone is too small here, where the smallTextures row lowers the width;
         // either one gives HS6.
         s.adapters[1].caps.maxTextureHeight = 256;
     },
     true, "HS6"},
    {"secondAdapterFit",
     [](d3d::SystemDesc& s)
     {
         // The check must go on to the second adapter instead of stopping at the first one's HS4.
         s.adapters[0].hardwareDevice = false;
         s.adapters.push_back(fitAdapter());
     },
     true, ""},
    {"renderTargetNeverMade", [](d3d::SystemDesc& s) { s.adapters[0].failedTextureCreations[0] = 10; }, true,
     "WD1"},
    {"renderTargetLeftOutWithoutBuffering",
     [](d3d::SystemDesc& s) { s.adapters[0].failedTextureCreations[0] = 10; }, false, ""},
    {"systemTextureNeverMade", [](d3d::SystemDesc& s) { s.adapters[0].failedTextureCreations[2] = 10; }, true,
     "WD3"},
    {"systemTextureOnTheTenthTry", [](d3d::SystemDesc& s) { s.adapters[0].failedTextureCreations[2] = 9; },
     true, ""},
    {"updateFails", [](d3d::SystemDesc& s) { s.adapters[0].updateTextureFails = true; }, true, "WD7"},
    {"updateLeftOutWithoutBuffering", [](d3d::SystemDesc& s) { s.adapters[0].updateTextureFails = true; },
     false, ""},
    {"managedTextureTriedOnce", [](d3d::SystemDesc& s) { s.adapters[0].failedTextureCreations[1] = 1; }, true,
     "WD8"},
    {"copyDownFails", [](d3d::SystemDesc& s) { s.adapters[0].renderTargetDataFails = true; }, true, "WD11"},
    {"copyDownLeftOutWithoutBuffering",
     [](d3d::SystemDesc& s) { s.adapters[0].renderTargetDataFails = true; }, false, ""},
};

class HardwareOutcomes : public ::testing::TestWithParam<Outcome>
{
};

TEST_P(HardwareOutcomes, GiveTheirCode)
{
    d3d::SystemDesc system = systemOf({fitAdapter()});
    // Changed before it is handed over: SimulatedSystem takes its own copy, so a later change to
    // this variable would have no effect.
    GetParam().change(system);
    SimulatedSystem simulated(system);
    // With no engine context there is no string table, so even a failing run must leave the list
    // of boxes empty.
    RecordingCheck check(nullptr);
    const bool passed = check.run(GetParam().usingBuffering);
    // The result and the code must agree: a run passes exactly when the expected code is empty.
    EXPECT_EQ(passed, std::string(GetParam().failure).empty());
    EXPECT_EQ(check.getFailure(), GetParam().failure);
    EXPECT_TRUE(check.boxes.empty()) << "no string table, no box";
    if (passed)
    {
        // Asked only after a pass, when the check must have settled on an adapter.
        EXPECT_GE(check.getAdapter(), 0);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each to be
// unique, which new rows of the table have to respect.
INSTANTIATE_TEST_SUITE_P(Cases, HardwareOutcomes, ::testing::ValuesIn(outcomes),
                         [](const ::testing::TestParamInfo<Outcome>& info)
                         { return std::string(info.param.name); });

TEST(HardwareCheckLibrary, AMissingLibraryIsWrongDirectX)
{
    // The adapter is fit, so the library is the one thing left that can fail.
    SimulatedSystem simulated(systemOf({fitAdapter()}));
    // The path holds as long as this object lives, so it has to be set before the run.
    LibraryPath path("/nonexistent/libplatform_d3d9.so");
    RecordingCheck check(nullptr);
    EXPECT_FALSE(check.run(true));
    EXPECT_EQ(check.getFailure(), "DX");
}

TEST(HardwareCheckLibrary, ALibraryWithoutTheCreationFunctionIsHS1)
{
    SimulatedSystem simulated(systemOf({fitAdapter()}));
    // This library loads but has no Direct3D creation function, which separates HS1 from the DX of
    // a library that cannot be loaded.
    LibraryPath path("libz.so.1");
    RecordingCheck check(nullptr);
    EXPECT_FALSE(check.run(true));
    EXPECT_EQ(check.getFailure(), "HS1");
}

TEST(HardwareCheckMessage, TheBoxComesFromTheStringTable)
{
    const std::map<std::string, std::string> strings = {
        {"CTEXT_ERROR", "Error"},
        {"CTEXT_ERROR_HELP", "Please update your graphics driver. Code:"},
        {"CTEXT_ERROR_NO_HARDWARESUPPORT", "Your graphics card cannot run the game."},
        {"CTEXT_ERROR_NO_DRIVER", "No display driver is installed."},
    };
    testsupport::TestEngineContext context;
    // Captures the table by reference, which works because the table is declared before the
    // context and so outlives it.
    context.textLookup = [&](const std::string& id, std::string& out)
    {
        auto found = strings.find(id);
        // An unknown id is reported by the return value, and the output string stays as it was.
        if (found == strings.end())
            return false;
        out = found->second;
        return true;
    };

    d3d::SystemDesc system = systemOf({fitAdapter()});
    system.adapters[0].caps.maxTextureWidth = 512;
    {
        // The block ends this simulated system before the next is set; otherwise its destructor
        // would clear the second one.
        SimulatedSystem simulated(system);
        RecordingCheck check(&context);
        EXPECT_FALSE(check.run(true));
        // Stops the test here if there is no box, since the next lines read the first element.
        ASSERT_EQ(check.boxes.size(), 1u);
        EXPECT_EQ(check.boxes[0].caption, "Error");
        // The text is the reason, an empty line, the help text, a space and the code: HS6 picks
        // the sentence on missing hardware support, ND the one on the driver.
        EXPECT_EQ(check.boxes[0].text,
                  "Your graphics card cannot run the game.\n\nPlease update your graphics driver. Code: HS6");
    }
    // The texture width is still 512, so this also shows that the display driver is checked first:
    // the code is ND, not HS6.
    system.displayDeviceName = "framebuf";
    {
        SimulatedSystem simulated(system);
        RecordingCheck check(&context);
        EXPECT_FALSE(check.run(true));
        ASSERT_EQ(check.boxes.size(), 1u);
        EXPECT_EQ(check.boxes[0].text,
                  "No display driver is installed.\n\nPlease update your graphics driver. Code: ND");
    }
}

} // namespace
