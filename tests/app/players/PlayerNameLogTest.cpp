// A player's name in the log: a name the list refuses is named in one line, shown visibly whatever
// it holds.
#include "engine/app/players/PlayerManager.h"
#include "engine/core/system/LogCapture.h"
#include "tests/app/players/PlayersTestSupport.h"
#include "tests/support/HostileNames.h"

#include <string>
#include <vector>

namespace Tovan2::playerstest
{
namespace
{

using PlayerNameLogTest = SavedDataTest;

// Each name ends with a tab, which a name may not keep, so that the list refuses it.
TEST_F(PlayerNameLogTest, ARefusedNameIsShownOnItsOneLine)
{
    PlayerManager manager("1.0");
    for (const testsupport::HostileName& c : testsupport::kHostileNames)
    {
        SCOPED_TRACE(c.what);
        auto player = std::make_shared<ProgressPlayer>();
        player->setName(c.name + "\t");
        LogCapture capture;
        EXPECT_FALSE(manager.addPlayer(player));
        const std::vector<std::string> lines = capture.takeLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "A profile cannot be named \"" + c.shown +
                                "\\t\": a name needs a visible character, and none that shows nothing.");
    }
    EXPECT_EQ(manager.getPlayerCount(), 0);
}

} // namespace
} // namespace Tovan2::playerstest
