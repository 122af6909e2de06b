// The presents a player meets over real play: the shipped shifts, one after the other as the game
// scene builds them, played by the rules' own clicks (and their minigames by the quick players);
// every present is counted where the game hands it, in the profile's count of its kind. Over the
// whole session each kind comes about as often as its share of the weights.
#include "tests/game/level/shift/WardDataRealProfileTest.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace gametest
{
namespace
{

// The shares' bound in standard deviations of a binomial count: a fair draw leaves one share
// outside it with a probability of about 6e-5, so all three stay inside with one above 0.999.
constexpr double kStandardDeviations = 4.0;
// Enough presents that a draw one off (an integer pick from 1 to the weights' total against
// weights counted from 0, which leaves the flowers 2 in 9) takes a share outside its bound; about
// fifty shifts.
constexpr int kPresentsWanted = 500;

struct PresentKind
{
    const char* id;
    double weight;
};

// The presents go to the real profile, as in the game.
class WardDataPresentsTest : public WardDataRealProfileTest
{
protected:
    // The shift of the room played from its begin card to its results; false when it did not end.
    bool playShift(int room, int n)
    {
        profile->setShiftIdAndFile(room, n);
        CareLevel* shift =
            buildShift("script/shifts/shift" + std::to_string(room) + "_" + std::to_string(n) + ".lua");
        if (!shift)
            return false;
        endBeginCard(shift);
        const bool ended = stepUntil(
            [&]
            {
                run("sendWaitingPatient()");
                if (shift->story().isInStoryMode())
                    clickStory(shift);
                return shift->flow().getShiftState() >= CareLevel::FINISHING;
            },
            400000);
        // The next shift is built in place of this one, as the game scene does.
        levels->context.releaseCurrent();
        step(0);
        scene->removeAllDialogs();
        return ended;
    }

    int presentsHanded() const { return profile->getPresentsCount(); }
};

TEST_F(WardDataPresentsTest, OverALongSessionEachPresentComesByItsWeight)
{
    // The weights as the ward's scripts give them.
    const PresentKind kinds[] = {{"flowers", number("ward.presents[1].weight")},
                                 {"chocolates", number("ward.presents[2].weight")},
                                 {"card", number("ward.presents[3].weight")}};
    ASSERT_EQ(text("ward.presents[1].id .. ward.presents[2].id .. ward.presents[3].id"),
              "flowerschocolatescard");
    ASSERT_EQ(number("#ward.presents"), 3);
    const double total = kinds[0].weight + kinds[1].weight + kinds[2].weight;

    // The session goes through the rooms' shifts in order, and round again, until enough presents
    // were handed.
    int shifts = 0;
    for (int round = 0; presentsHanded() < kPresentsWanted && round < 20; ++round)
        for (int room = 1; room <= 5 && presentsHanded() < kPresentsWanted; ++room)
            for (int n = 1; n <= 5 && presentsHanded() < kPresentsWanted; ++n)
            {
                SCOPED_TRACE("shift " + std::to_string(room) + "_" + std::to_string(n));
                ASSERT_TRUE(playShift(room, n)) << takeLog();
                ++shifts;
            }
    const int handed = presentsHanded();
    ASSERT_GE(handed, kPresentsWanted);
    std::printf("%d presents in %d shifts:", handed, shifts);
    for (const PresentKind& kind : kinds)
    {
        const auto found = profile->getPresents().find(kind.id);
        const int count = found == profile->getPresents().end() ? 0 : found->second;
        const double share = kind.weight / total;
        const double expected = share * handed;
        const double bound = kStandardDeviations * std::sqrt(handed * share * (1.0 - share));
        std::printf(" %s %d (%.1f expected, bound %.1f)", kind.id, count, expected, bound);
        EXPECT_LE(std::abs(count - expected), bound) << kind.id << ": " << count << " of " << handed;
    }
    std::printf("\n");
    EXPECT_EQ(wardScriptErrors(), std::vector<std::string>());
}

} // namespace
} // namespace gametest
