#pragma once
// The fixture of the care character tests: the care fixture with the balloon images (station
// icons, the treatment counter of four frames, a gauge icon with its fill, the double-heart
// icon), a level that has introduced the treatment counter, and care characters made from
// descriptions in the game layer.
#include "game/care/characters/CareCharacter.h"
#include "tests/support/game/CareTest.h"

#include <string>

namespace gametest
{

class CareCharactersTest : public CareTest
{
protected:
    static constexpr int COUNTER_FRAMES = 4;

    void SetUp() override
    {
        CareTest::SetUp();
        ASSERT_NE(addImage("icons", "TREATMENT_COUNT", 16, 16, COUNTER_FRAMES), nullptr);
        for (const char* icon : {"ICON_XRAY", "ICON_BED", "ICON_CHECKOUT", "ICON_TREAT", "ICON_TREAT_FILL",
                                 "ICON_OTHER", "ICON_OTHER_FILL"})
            ASSERT_NE(addImage("icons", icon, 40, 50), nullptr) << icon;
        ASSERT_NE(addImage("icons", "ICON_DOUBLE_HEART", 20, 20), nullptr);
        care.introduced.insert("treatmentCounter");
    }

    // A care character made by the factory of the class from a description, in the game layer and
    // published under its name.
    CareCharacter* careCharacter(const std::string& name, const std::string& keys = "",
                                 const std::string& className = "Character")
    {
        return inGameLayer<CareCharacter>("{class = '" + className + "', name = '" + name + "', " + keys +
                                          "}");
    }

    // A character with a disease of the steps (a Lua list of texts) due from the index.
    CareCharacter* patientWith(const std::string& name, const std::string& steps, int step = 0)
    {
        return careCharacter(name, "diseaseDesc = {class = 'Disease', steps = {" + steps +
                                       "}, step = " + std::to_string(step) + "}");
    }
};

} // namespace gametest
