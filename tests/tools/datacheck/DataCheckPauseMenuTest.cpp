// The data check presses the pause menu of each shift's play as a player does and judges each button
// by what it does: on a copy of the real data folder whose own description of the menu is broken,
// the buttons that do not act are faults naming the shift and the button (on the shipped data each
// acts: DataCheckPlayTest).
#include "tools/datacheck/DataCheck.h"

#include "tests/tools/datacheck/DataFolderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const char* const kMenuShift = "script/shifts/shift2_1.lua";

class DataCheckPauseMenuTest : public datachecktest::DataFolderCheckTest
{
protected:
    std::vector<std::string> checkShift()
    {
        m_plays.shifts = std::set<std::string>{kMenuShift};
        return check();
    }

    static bool hasLine(const std::vector<std::string>& faults, const std::string& part)
    {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& line)
                           {
                               return line.rfind(std::string("shift ") + kMenuShift + ":", 0) == 0 &&
                                      line.find(part) != std::string::npos;
                           });
    }
};

// The menu as the data describes it, with its settings and restart buttons switched off: pressed,
// neither does anything, and each is a fault of the shift. The shift is still played whole.
TEST_F(DataCheckPauseMenuTest, AMenuButtonThatDoesNotActIsAFaultNamingTheShiftAndTheButton)
{
    append("script/shell/menus.lua",
           "for _, c in ipairs(dialogs.DIALOG_MENU.components) do\n"
           "  if c.name == 'BUTTON_SETTINGS' or c.name == 'BUTTON_RESTART' then c.enabled = false end\n"
           "end");
    const std::vector<std::string> faults = checkShift();
    for (const char* part :
         {"the pause menu (by Escape), button \"BUTTON_SETTINGS\": no dialog DIALOG_SETTINGS opened",
          "the pause menu (by the display's menu button), button \"BUTTON_RESTART\": no restart question"})
        EXPECT_TRUE(hasLine(faults, part)) << part << " in none of " << testing::PrintToString(faults);
    EXPECT_FALSE(hasLine(faults, "BUTTON_HELP")) << testing::PrintToString(faults);
    ASSERT_EQ(m_playedShifts.size(), 1u);
    EXPECT_TRUE(m_playedShifts[0].played.results);
    EXPECT_TRUE(m_playedShifts[0].played.shop);
}

} // namespace
