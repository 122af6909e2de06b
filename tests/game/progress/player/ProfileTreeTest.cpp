// The saved profile node: its exact keys, kinds and order against a committed text dump, the round
// trip, and nodes that were edited, cut short or made hostile.
#include "game/progress/player/ProfileValues.h"
#include "tests/game/progress/player/ProfileTest.h"
#include "tests/support/SourceFiles.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace progresstest
{
namespace
{

// Relative to the source tree; sourcePath turns it into a path that can be opened.
constexpr const char* GOLDEN_FILE = "tests/game/progress/golden/profile-tree.txt";

// One line per property: its kind, name, type keyword and (for values) text, nested by depth.
void dumpProperty(const Tovan2::PropertyPtr& property, int depth, std::string& out)
{
    // Two spaces for each level of depth. A property of none of the three kinds below, a null
    // pointer included, adds this indentation and nothing else, so a missing property at depth 0
    // dumps as empty text.
    out += std::string(static_cast<size_t>(depth) * 2, ' ');
    if (auto node = std::dynamic_pointer_cast<Tovan2::PropertyNode>(property))
    {
        out += "node '" + node->getName() + "' " + node->getType() + "\n";
        // Children are written in the order the node gives them, not sorted, so that a changed
        // order of the saved keys shows up as a difference.
        for (const Tovan2::PropertyPtr& child : node->getChildren())
            dumpProperty(child, depth + 1, out);
    }
    else if (auto vector = std::dynamic_pointer_cast<Tovan2::PropertyVector>(property))
    {
        out += "vector '" + vector->getName() + "'\n";
        for (const Tovan2::PropertyPtr& element : vector->getElements())
            dumpProperty(element, depth + 1, out);
    }
    else if (auto value = std::dynamic_pointer_cast<Tovan2::PropertyValue>(property))
    {
        // An empty type is spelled out, so a value that lost its type differs visibly from a typed
        // one.
        out += "value '" + value->getName() + "' " +
               (value->getType().empty() ? "untyped" : value->getType()) + " = " + value->getText() + "\n";
    }
}

// Saves into a fresh node that outlives the profile, so a caller may pass a temporary profile and
// edit the node afterwards.
std::shared_ptr<Tovan2::PropertyNode> saved(const CarePlayer& profile)
{
    auto node = std::make_shared<Tovan2::PropertyNode>(std::string(), "AbstractPlayer");
    profile.saveToProperties(*node);
    return node;
}

// Two profiles count as equal in these tests when their dumps are equal, which covers what is
// saved and nothing else.
std::string dump(const CarePlayer& profile)
{
    std::string out;
    dumpProperty(saved(profile), 0, out);
    return out;
}

// Binary mode keeps the line ends as they are on disk, so the text can be compared byte for byte.
// A file that cannot be opened gives empty text, and the comparison then fails and prints the new
// dump.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A profile with something in every key: two rooms of upgrades and the trophy counters of room 10,
// both hint lists, a chosen shift, presents, won trophies, notices, statistics, shift records and
// collectibles.
std::shared_ptr<CarePlayer> fullProfile()
{
    auto profile = std::make_shared<CarePlayer>(Tovan2::UTF8String("Ann"));
    Tovan2::PropertyNode hints;
    Tovan2::PropertyVectorPtr dontShow = hints.addVector("dont_show_hints");
    for (int32_t id : {8, 3, 8})
        dontShow->add(new Tovan2::PropertyValue(std::string(), id, true));
    // The first hint list is filled by loading a node that holds this one key; the second is
    // filled below through setNeverShowHint.
    profile->loadFromProperties(hints);
    profile->setName(Tovan2::UTF8String("Ann"));

    // The fixture's level names no object as starting at zero here, so a first purchase goes from
    // 1 to 2. The tests below expect 2 for bed, aquarium and the trophy counter.
    profile->incUpgradeLevel("bed", 3);
    profile->incUpgradeLevel("aquarium", 3);
    profile->incUpgradeLevel("plant", 1);
    profile->incUpgradeLevel("TROPHY2", Player::TROPHY_COUNTER_ROOM);
    profile->setNeverShowHint(25);
    profile->setNeverShowHint(4);
    // The wins have to come in story order. Shifts 1 to 5 of room 1 open room 2 at shift 1, and
    // the win after the loop opens its shift 2, so the profile ends at room 2, shift 2.
    for (int32_t shift = 1; shift <= 5; ++shift)
        profile->unlockNext(1, shift);
    profile->unlockNext(2, 1);
    // Leaves the level id at -1, as a chosen shift has no story position.
    profile->setShiftIdAndFile(2, 2);
    profile->setShowHints(false);
    profile->setLosingStreak(2);
    // Differs from the 1 of a new profile, so a case that expects 1 after loading proves that the
    // default was taken and not this value.
    profile->setDifficulty(0);
    profile->setMoney(140);
    profile->addPresent("flowers");
    profile->addPresent("flowers");
    profile->addPresent("cake");
    profile->getTrophyManager()->awardTrophy(1, 1);
    profile->getTrophyManager()->awardTrophy(14, 1);
    profile->getTrophyManager()->getTrophy("TROPHY1")->shown = true;
    profile->getMgTutStat() = {"xray", "bandaid"};
    profile->getSeenSparkles() = {"plant"};
    profile->getSeenUnlockDialog() = {"laser", "chart"};
    GameStatistics& stats = profile->getGameStats();
    stats.goldenPatients = 3;
    stats.patientsHealed = 9;
    stats.firstAtWorkStation = 1;
    // Has a fraction on purpose: the saved tree keeps whole pixels, and 123 is read back.
    stats.pixelsTraveled = 123.75f;
    stats.seenCredits = true;
    // Index 4 is the entry that the damaged lists further down aim at.
    stats.maxMinigameLevel[4] = 2;
    stats.allUpgrades[2] = true;
    ShiftStatistics& first = profile->getShiftStats(1, 1);
    first.highestHeartScore = 90;
    first.minigameGrade = 2;
    first.numTimedShiftFinished = 2;
    first.completedLevel = 1;
    profile->getShiftStats(5, 4).foundGuineaPig = true;
    // The first and the last of the ten objects, so that a list cut short or shifted by one would
    // be noticed.
    profile->foundBrindleObject(1);
    profile->foundBrindleObject(10);
    return profile;
}

TEST_F(ProfileTest, SavedTreeMatchesTheGoldenDump)
{
    const std::string text = dump(*fullProfile());
    const std::string path = testsupport::sourcePath(GOLDEN_FILE);
    // With this variable set, the dump is written before it is compared. The stream is a
    // temporary, so it is closed at the end of the statement and the read below sees the whole
    // text. Look through the changed file before committing it, as the comparison cannot fail on a
    // dump it has just written.
    if (std::getenv("LARKSPUR_UPDATE_GOLDEN"))
        std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, readText(path)) << "the saved keys, kinds or order changed; the dump is\n" << text;
}

TEST_F(ProfileTest, SavedTreeReadsBackToTheSameProfile)
{
    std::shared_ptr<CarePlayer> original = fullProfile();
    auto copy = std::make_shared<CarePlayer>();
    // Loads into a profile without a name, so that the name checked below can only come from the
    // node.
    copy->loadFromProperties(*saved(*original));
    EXPECT_FALSE(copy->hasDamagedEntries());
    // Saving, loading and saving again must give the same text. This alone would not notice a
    // value that is missing from both dumps, hence the single checks that follow.
    EXPECT_EQ(dump(*copy), dump(*original));
    // The values behind the dump, read through the profile.
    EXPECT_EQ(copy->getName().str(), "Ann");
    EXPECT_EQ(copy->upgradeLevel("TROPHY2", Player::TROPHY_COUNTER_ROOM), 2);
    EXPECT_EQ(copy->upgradeLevel("bed", 3), 2);
    EXPECT_EQ(copy->getUnlockedRoom(), 2);
    // Room 2, shift 2 is what the six wins in fullProfile lead to.
    EXPECT_EQ(copy->getUnlockedShift(), 2);
    EXPECT_FALSE(copy->getShowHints());
    // Hint 3 is in the loaded list and hint 25 in the one filled by setNeverShowHint; both must
    // block.
    EXPECT_FALSE(copy->canShowHint(3));
    EXPECT_FALSE(copy->canShowHint(25));
    EXPECT_EQ(copy->getMoney(), 140);
    // Counts pieces and not kinds: two flowers and one cake.
    EXPECT_EQ(copy->getPresentsCount(), 3);
    EXPECT_TRUE(copy->getTrophyManager()->isAwarded(14));
    EXPECT_EQ(copy->getSeenSparkles(), CarePlayer::StringSet{"plant"}) << "sparkles seen stay seen";
    EXPECT_EQ(copy->getGameStats().pixelsTraveled, 123.0f);
    EXPECT_EQ(copy->getShiftStats(1, 1).highestHeartScore, 90);
    EXPECT_TRUE(copy->getShiftStats(5, 4).foundGuineaPig);
    EXPECT_TRUE(copy->hasFoundBrindleObject(10));
    EXPECT_FALSE(copy->hasFoundBrindleObject(9));
}

TEST_F(ProfileTest, MissingKeysKeepTheNewProfilesValues)
{
    Tovan2::PropertyNode node;
    node.add(new Tovan2::PropertyValue("name", std::string("Cy"), true));
    // Built without the third argument that the other values pass, and read just the same.
    node.add(new Tovan2::PropertyValue("money", 12));
    CarePlayer profile;
    profile.loadFromProperties(node);
    EXPECT_FALSE(profile.hasDamagedEntries());
    CarePlayer fresh(Tovan2::UTF8String("Cy"));
    fresh.setMoney(12);
    // Name and money are the two keys given. Each other key must save as in a new profile, so a
    // missing key is neither damage nor a zero.
    EXPECT_EQ(dump(profile), dump(fresh));
    EXPECT_TRUE(profile.getMgTutStat().empty()) << "every minigame tutorial shows again";
}

// Dumps a single property from depth 0, so that parts of two trees can be compared wherever they
// stood.
std::string dumpOf(const Tovan2::PropertyPtr& property)
{
    std::string out;
    dumpProperty(property, 0, out);
    return out;
}

// Trophies saved by a profile that had its trophy manager, read where "trophyDesc" makes none.
TEST_F(ProfileTest, TrophiesWithoutAManagerGoBackIntoTheFileAsSaved)
{
    // Saved while the fixture's description still makes a manager, so the node holds real
    // trophies.
    const std::shared_ptr<Tovan2::PropertyNode> original = saved(*fullProfile());
    // Kept under a second global because the loop overwrites trophyDesc and needs the original
    // back in each round.
    run("gameTrophies = trophyDesc");
    // Two ways to end up without a manager: no description at all, and one whose class is not a
    // trophy manager.
    for (const char* description : {"trophyDesc = nil", "trophyDesc = { class = 'GameNode' }"})
    {
        run(description);
        CarePlayer profile;
        // Stops the test here if a manager was made, since the checks below would then show
        // nothing about keeping unread trophies.
        ASSERT_EQ(profile.getTrophyManager(), nullptr) << description;
        // Both streams are captured and joined, so the test does not depend on which of them the
        // log uses.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        profile.loadFromProperties(*original);
        const std::string log =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_TRUE(profile.hasDamagedEntries()) << description;
        EXPECT_NE(log.find("A saved player profile is damaged"), std::string::npos) << log;
        // The profile could not read the trophies, yet it must write them out unchanged, or the
        // next save would lose them.
        const std::shared_ptr<Tovan2::PropertyNode> written = saved(profile);
        EXPECT_EQ(dumpOf(written->getProperty("trophy_manager")),
                  dumpOf(original->getProperty("trophy_manager")))
            << description;

        // With the description back, a new profile has its manager again and reads the trophies
        // that went through the profile without one.
        run("trophyDesc = gameTrophies");
        CarePlayer restored;
        restored.loadFromProperties(*written);
        EXPECT_FALSE(restored.hasDamagedEntries()) << description;
        EXPECT_TRUE(restored.getTrophyManager()->isAwarded(14)) << description;
        EXPECT_TRUE(restored.getTrophyManager()->getTrophy("TROPHY1")->shown) << description;
    }
    // Clears the helper global; trophyDesc was already restored in the last round.
    run("gameTrophies = nil");
}

TEST_F(ProfileTest, ProfileWithoutAManagerAndNoTrophiesIsSound)
{
    run("trophyDesc = nil");
    // This profile has no manager either, so its trophy node is written empty. Reading it back
    // must not count as damage, unlike the filled node in the test above.
    const std::shared_ptr<Tovan2::PropertyNode> node = saved(CarePlayer(Tovan2::UTF8String("Cy")));
    CarePlayer profile;
    profile.loadFromProperties(*node);
    EXPECT_FALSE(profile.hasDamagedEntries()) << "an empty trophy node holds nothing to lose";
    EXPECT_EQ(dump(profile), dumpOf(node));
}

// A change made to the saved node of the full profile, and what the loaded profile then holds.
struct DamageCase
{
    const char* name;
    // Works on the saved node before it is loaded, so it can produce trees that the profile itself
    // would not write.
    std::function<void(Tovan2::PropertyNode&)> edit;
    std::function<void(ProfileTest&, const CarePlayer&)> check;
    // Whether loading must note and log damage. False stands for odd input that is accepted or
    // passed over in silence, such as a short row of shift records.
    bool damaged;
};

// The empty second argument is the type, so the text arrives untyped and the reader of the key has
// to judge it by itself.
void replaceValue(Tovan2::PropertyNode& node, const std::string& key, const std::string& text)
{
    node.add(new Tovan2::PropertyValue(key, std::string(), text));
}

// Removes the old list first, so the returned one starts empty and holds just what the caller
// adds.
Tovan2::PropertyVectorPtr replaceVector(Tovan2::PropertyNode& node, const std::string& key)
{
    node.remove(key);
    return node.addVector(key);
}

class DamagedTreeTest : public ProfileTest, public testing::WithParamInterface<DamageCase>
{
};

// Each case starts from a full profile, so a check can also show that the sound neighbours of the
// damaged entry were still read. The edit has to happen between saving and loading.
TEST_P(DamagedTreeTest, LoadsWhatIsSoundAndNotesTheRest)
{
    const DamageCase& c = GetParam();
    std::shared_ptr<Tovan2::PropertyNode> node = saved(*fullProfile());
    c.edit(*node);
    CarePlayer profile;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    profile.loadFromProperties(*node);
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    c.check(*this, profile);
    EXPECT_EQ(profile.hasDamagedEntries(), c.damaged);
    // The log is looked at only for cases that expect damage; for the others the flag alone
    // decides.
    if (c.damaged)
    {
        EXPECT_NE(log.find("A saved player profile is damaged"), std::string::npos) << log;
    }
    // Whatever it read, the profile saves a sound tree again.
    auto again = std::make_shared<CarePlayer>();
    // What was repaired or left out must not come back: the second load has to find nothing to
    // complain about.
    again->loadFromProperties(*saved(profile));
    EXPECT_FALSE(again->hasDamagedEntries());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, DamagedTreeTest,
    testing::Values(
        DamageCase{"RoomsOutOfRange",
                   [](Tovan2::PropertyNode& n)
                   {
                       replaceValue(n, "unlockedRoom", "9");
                       replaceValue(n, "unlockedShift", "-3");
                       replaceValue(n, "roomId", "0");
                       replaceValue(n, "shiftId", "77");
                       replaceValue(n, "difficulty", "5");
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       // Numbers outside their range go to the nearer end: room 9 to 5, shift -3
                       // to 1, room id 0 to 1, shift id 77 to 5 and difficulty 5 to 2.
                       EXPECT_EQ(p.getUnlockedRoom(), 5);
                       EXPECT_EQ(p.getUnlockedShift(), 1);
                       EXPECT_EQ(p.getRoomId(), 1);
                       EXPECT_EQ(p.getShiftId(), 5);
                       EXPECT_EQ(p.getDifficulty(), 2);
                   },
                   true},
        DamageCase{"UnsetRoomAndNegativeDifficulty",
                   [](Tovan2::PropertyNode& n)
                   {
                       // For the chosen room -1 is a valid value that means none, and it is kept.
                       // The damage expected here comes from the difficulty.
                       replaceValue(n, "roomId", "-1");
                       replaceValue(n, "difficulty", "-1");
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       EXPECT_EQ(p.getRoomId(), -1);
                       EXPECT_EQ(p.getDifficulty(), 0);
                   },
                   true},
        DamageCase{"MoneyThatIsNoNumber", [](Tovan2::PropertyNode& n) { replaceValue(n, "money", "lots"); },
                   [](ProfileTest&, const CarePlayer& p)
                   { EXPECT_EQ(p.getMoney(), 0) << "the new profile's"; },
                   true},
        DamageCase{"MoneyBeyondAnyCount",
                   [](Tovan2::PropertyNode& n) { replaceValue(n, "money", "99999999999999999999"); },
                   [](ProfileTest&, const CarePlayer& p) { EXPECT_EQ(p.getMoney(), INT32_MAX); }, true},
        DamageCase{"NegativeMoney", [](Tovan2::PropertyNode& n) { replaceValue(n, "money", "-40"); },
                   [](ProfileTest&, const CarePlayer& p) { EXPECT_EQ(p.getMoney(), 0); }, true},
        DamageCase{"NegativeUpgradeLevel",
                   [](Tovan2::PropertyNode& n) {
                       // Rooms are listed in the order 1, 3, 10, so index 1 is room 3, the one
                       // with the bed.
                       replaceValue(*n.getVector("unlocked_upgrades")->getNode(1)->getNode("bed"), "value",
                                    "-7");
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       // A negative level is dropped and not clamped to 0, so the object falls
                       // back to its first step, which is 1 here.
                       EXPECT_EQ(p.upgradeLevel("bed", 3), 1) << "not bought";
                       EXPECT_EQ(p.upgradeLevel("aquarium", 3), 2);
                   },
                   true},
        DamageCase{"HexadecimalNumbers",
                   [](Tovan2::PropertyNode& n) { replaceValue(n, "losingStreak", "0x1F"); },
                   [](ProfileTest&, const CarePlayer& p) { EXPECT_EQ(p.getLosingStreak(), 31); }, false},
        DamageCase{"UpgradesThatAreAValue",
                   [](Tovan2::PropertyNode& n) { replaceValue(n, "unlocked_upgrades", "3"); },
                   [](ProfileTest&, const CarePlayer& p) { EXPECT_TRUE(p.getUnlockedUpgrades().empty()); },
                   true},
        DamageCase{"UpgradeRoomsNotOfTheGame",
                   [](Tovan2::PropertyNode& n)
                   {
                       // Three entries that must be skipped one by one: a room name that is no
                       // number, a number that is no room, and a value where a room node belongs.
                       Tovan2::PropertyVectorPtr rooms = n.getVector("unlocked_upgrades");
                       rooms->addNode("abc", "Room")
                           ->addNode("bed", "Upgrade")
                           ->add(new Tovan2::PropertyValue("value", 4, true));
                       rooms->addNode("7", "Room")
                           ->addNode("bed", "Upgrade")
                           ->add(new Tovan2::PropertyValue("value", 4, true));
                       // The name "4" would be a valid room, so only the kind of the entry is
                       // wrong.
                       rooms->add(new Tovan2::PropertyValue("4", 1, true));
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       EXPECT_EQ(p.getUnlockedUpgrades().size(), 3u) << "rooms 1, 3 and 10 only";
                       // Still the saved 2, not the 4 from one of the skipped rooms.
                       EXPECT_EQ(p.upgradeLevel("bed", 3), 2);
                   },
                   true},
        DamageCase{"UpgradeWithoutLevel",
                   [](Tovan2::PropertyNode& n)
                   { n.getVector("unlocked_upgrades")->getNode(1)->getNode("bed")->remove("value"); },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       // An upgrade node without its value counts as damage, but it costs only
                       // this object; aquarium in the same room keeps its 2.
                       EXPECT_EQ(p.upgradeLevel("bed", 3), 1) << "not bought";
                       EXPECT_EQ(p.upgradeLevel("aquarium", 3), 2);
                   },
                   true},
        DamageCase{"HugeHintList",
                   [](Tovan2::PropertyNode& n)
                   {
                       Tovan2::PropertyVectorPtr hints = replaceVector(n, "never_show_hints");
                       // Ids equal positions, so the checks can tell which part of the list was
                       // kept.
                       for (int32_t id = 0; id < 5000; ++id)
                           hints->add(new Tovan2::PropertyValue(std::string(), id, true));
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       EXPECT_EQ(p.getNeverShowHints().size(), profile::MAX_LIST_ENTRIES);
                       // The first 1000 entries are kept, ids 0 to 999. The rest is cut off, so
                       // hint 1000 may be shown again.
                       EXPECT_FALSE(p.canShowHint(999));
                       EXPECT_TRUE(p.canShowHint(1000));
                   },
                   true},
        DamageCase{"HintOfTheWrongKind",
                   [](Tovan2::PropertyNode& n) { n.getVector("never_show_hints")->addVector("x"); },
                   [](ProfileTest&, const CarePlayer& p) { EXPECT_EQ(p.getNeverShowHints().size(), 2); },
                   true},
        DamageCase{"PresentsOfTheWrongKind",
                   [](Tovan2::PropertyNode& n)
                   {
                       // A bare value and a node without a count. Neither becomes a present, and
                       // flowers and cake remain as the two kinds.
                       n.getVector("presents")->add(new Tovan2::PropertyValue("soap", 5, true));
                       n.getVector("presents")->addNode("socks", "Present");
                   },
                   [](ProfileTest&, const CarePlayer& p) { EXPECT_EQ(p.getPresents().size(), 2u); }, true},
        DamageCase{"TrophiesThatAreAList",
                   [](Tovan2::PropertyNode& n)
                   {
                       // Removed first so that the key holds a list alone, where a node is
                       // expected.
                       n.remove("trophy_manager");
                       n.addVector("trophy_manager");
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   { EXPECT_FALSE(p.getTrophyManager()->isAwarded(1)); },
                   true},
        DamageCase{"UnknownTrophiesAreSkipped",
                   [](Tovan2::PropertyNode& n)
                   { n.getNode("trophy_manager")->getVector("trophies")->addNode("TROPHY99", "Trophy"); },
                   [](ProfileTest&, const CarePlayer& p)
                   { EXPECT_TRUE(p.getTrophyManager()->isAwarded(14)); },
                   false},
        DamageCase{"NoticeNamesOfTheWrongKind",
                   [](Tovan2::PropertyNode& n)
                   {
                       // Two degrees of the same fault: a value in place of the whole list leaves
                       // the set empty, while one wrong entry inside a list costs just that entry.
                       replaceValue(n, "mgTutStat", "xray");
                       n.getVector("seenSparkles")->addNode("lamp", "Node");
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       EXPECT_TRUE(p.getMgTutStat().empty());
                       EXPECT_EQ(p.getSeenSparkles(), CarePlayer::StringSet{"plant"});
                   },
                   true},
        DamageCase{"SixRowsOfShiftRecords",
                   [](Tovan2::PropertyNode& n)
                   {
                       Tovan2::PropertyVectorPtr rooms = n.getVector("shiftStats");
                       // A row after the saved ones has no room to belong to. It is passed over
                       // without being noted as damage, and the records of the real rooms stay.
                       Tovan2::PropertyVectorPtr extra = rooms->addVector(std::string());
                       extra->addNode(std::string(), "Data")
                           ->add(new Tovan2::PropertyValue("completedLevel", 2, true));
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   { EXPECT_EQ(p.getShiftStats(1, 1).highestHeartScore, 90); },
                   false},
        DamageCase{"ShortRowOfShiftRecords",
                   [](Tovan2::PropertyNode& n)
                   {
                       Tovan2::PropertyVectorPtr rooms = replaceVector(n, "shiftStats");
                       Tovan2::PropertyVectorPtr row = rooms->addVector(std::string());
                       // Writes three records for room 1 with the scores 10, 11 and 12 and leaves
                       // out everything after them.
                       for (int32_t s = 0; s < 3; ++s)
                       {
                           ShiftStatistics record;
                           record.highestHeartScore = 10 + s;
                           record.save(*row->addNode(std::string(), "Data"));
                       }
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       EXPECT_EQ(p.getShiftStats(1, 3).highestHeartScore, 12);
                       // Records that the file does not reach keep the -1 of a shift without a
                       // score. A short list is not damage.
                       EXPECT_EQ(p.getShiftStats(1, 4).highestHeartScore, -1);
                       EXPECT_FALSE(p.getShiftStats(5, 4).foundGuineaPig);
                   },
                   false},
        DamageCase{
            "ShiftRowThatIsAValue",
            [](Tovan2::PropertyNode& n)
            {
                Tovan2::PropertyVectorPtr rooms = replaceVector(n, "shiftStats");
                // The wrong kind at both depths: first a value where a row belongs, then a row
                // whose entry is a value where a record belongs.
                rooms->add(new Tovan2::PropertyValue(std::string(), 1, true));
                rooms->addVector(std::string())->add(new Tovan2::PropertyValue(std::string(), 1, true));
            },
            [](ProfileTest&, const CarePlayer& p) { EXPECT_EQ(p.getShiftStats(1, 1).highestHeartScore, -1); },
            true},
        DamageCase{"ThreeCollectibleFlags",
                   [](Tovan2::PropertyNode& n)
                   {
                       Tovan2::PropertyVectorPtr flags = replaceVector(n, "br");
                       // Three flags for objects 1 to 3. The text "found" is neither true nor
                       // false and still reads as true without a note of damage.
                       for (const char* text : {"true", "false", "found"})
                           flags->add(new Tovan2::PropertyValue(std::string(), std::string("Boolean"),
                                                                std::string(text)));
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       EXPECT_TRUE(p.hasFoundBrindleObject(1));
                       EXPECT_FALSE(p.hasFoundBrindleObject(2));
                       EXPECT_TRUE(p.hasFoundBrindleObject(3));
                       // Objects 1 and 3; those that the list does not reach count as not found.
                       EXPECT_EQ(p.getNumBrindleObjectsFound(), 2);
                   },
                   false},
        DamageCase{
            "ElevenCollectibleFlags", [](Tovan2::PropertyNode& n) { n.getVector("br")->addBool(true); },
            [](ProfileTest&, const CarePlayer& p) { EXPECT_EQ(p.getNumBrindleObjectsFound(), 2); }, false},
        DamageCase{"OversizeStatisticsArrays",
                   [](Tovan2::PropertyNode& n)
                   {
                       // One entry more than the arrays hold. Here the extra entry is noted as
                       // damage, unlike an extra row of shift records or an extra collectible
                       // flag.
                       n.getVector("maxMinigameLevel")->add(new Tovan2::PropertyValue(std::string(), 4));
                       n.getVector("allUpgrades")->addBool(true);
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       EXPECT_EQ(p.getGameStats().maxMinigameLevel[4], 2);
                       // Only the entry set in fullProfile counts; the surplus true at the end
                       // must not be added.
                       EXPECT_EQ(p.getNumRoomsUpgraded(), 1);
                   },
                   true},
        DamageCase{"StatisticsOfTheWrongKind",
                   [](Tovan2::PropertyNode& n)
                   {
                       // Wrong kinds in both directions: a value where a list belongs, and a list
                       // where a value belongs.
                       replaceValue(n, "maxMinigameLevel", "2");
                       n.remove("patientshealed");
                       n.addVector("patientshealed");
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       EXPECT_EQ(p.getGameStats().maxMinigameLevel[4], -1);
                       EXPECT_EQ(p.getGameStats().patientsHealed, 0);
                       // A neighbouring statistic keeps its saved value, so the statistics are not
                       // thrown away as a whole.
                       EXPECT_EQ(p.getGameStats().goldenPatients, 3);
                   },
                   true},
        DamageCase{"StatisticsEntryThatIsNoValue",
                   [](Tovan2::PropertyNode& n)
                   {
                       Tovan2::PropertyVectorPtr rooms = replaceVector(n, "allUpgrades");
                       // The node takes up position 0 and the true after it position 1.
                       rooms->addNode("odd", "Node");
                       rooms->addBool(true);
                   },
                   [](ProfileTest&, const CarePlayer& p) {
                       // The unreadable entry keeps its place as false. Were it skipped instead,
                       // the true would slide to index 0 and belong to another room. The entries
                       // not listed here are false by aggregate initialization.
                       EXPECT_EQ(p.getGameStats().allUpgrades, (std::array<bool, 5>{false, true}));
                   },
                   true},
        DamageCase{
            "WalkThatIsNoDistance", [](Tovan2::PropertyNode& n) { replaceValue(n, "pixelstraveled", "-40"); },
            [](ProfileTest&, const CarePlayer& p) { EXPECT_EQ(p.getGameStats().pixelsTraveled, 0.0f); },
            true},
        DamageCase{"TrophyWithoutAFlag",
                   [](Tovan2::PropertyNode& n)
                   { n.getNode("trophy_manager")->getVector("trophies")->getNode(13)->remove("shown"); },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       // The flag was removed from the entry at index 13, which is the fourteenth
                       // trophy. It stays awarded, and the missing flag reads as false.
                       EXPECT_TRUE(p.getTrophyManager()->isAwarded(14));
                       EXPECT_FALSE(p.getTrophyManager()->getTrophy("TROPHY14")->shown);
                   },
                   true},
        DamageCase{"TrophyEntryThatIsNoNode",
                   [](Tovan2::PropertyNode& n)
                   {
                       n.getNode("trophy_manager")
                           ->getVector("trophies")
                           ->add(new Tovan2::PropertyValue("TROPHY2", std::string("true")));
                   },
                   [](ProfileTest&, const CarePlayer& p)
                   {
                       EXPECT_TRUE(p.getTrophyManager()->isAwarded(1));
                       // The name alone awards nothing: an entry has to be a node, even if its
                       // text says "true".
                       EXPECT_FALSE(p.getTrophyManager()->isAwarded(2));
                   },
                   true},
        DamageCase{"TrophyListThatIsAValue",
                   [](Tovan2::PropertyNode& n)
                   { replaceValue(*n.getNode("trophy_manager"), "trophies", "TROPHY1"); },
                   [](ProfileTest&, const CarePlayer& p)
                   { EXPECT_FALSE(p.getTrophyManager()->isAwarded(1)); },
                   true}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// One saved value made hostile, and what the loaded profile takes instead.
struct HostileCase
{
    const char* name;
    // Puts the text where the value was.
    std::function<void(Tovan2::PropertyNode&, const std::string&)> put;
    std::string text;
    // Turns what was read into one int, so that sizes and yes-or-no answers fit the same check. It
    // runs on the loaded profile and again on one loaded from its save.
    std::function<int32_t(const CarePlayer&)> read;
    int32_t expected;
};

std::function<void(Tovan2::PropertyNode&, const std::string&)> atKey(const std::string& key)
{
    // The key is captured by value because the function is called long after atKey has returned.
    return [key](Tovan2::PropertyNode& n, const std::string& text) { replaceValue(n, key, text); };
}

// The list under the key made of the texts, with the hostile text in place of "?".
std::function<void(Tovan2::PropertyNode&, const std::string&)> inList(const std::string& key,
                                                                      std::vector<std::string> texts)
{
    // Both the key and the texts are copied into the function, since it outlives the arguments.
    // Entries keep their positions, so the hostile text lands exactly where the "?" stood.
    return [key, texts](Tovan2::PropertyNode& n, const std::string& text)
    {
        Tovan2::PropertyVectorPtr list = replaceVector(n, key);
        for (const std::string& entry : texts)
            list->add(new Tovan2::PropertyValue(std::string(), std::string("Integer"),
                                                entry == "?" ? text : entry));
    };
}

std::function<void(Tovan2::PropertyNode&, const std::string&)> asFlowersCount()
{
    return [](Tovan2::PropertyNode& n, const std::string& text)
    {
        // The present is looked up by its name, so the case does not depend on the order of the
        // list. Entries that are not nodes are passed over.
        for (int32_t i = 0; i < n.getVector("presents")->size(); ++i)
            if (Tovan2::PropertyNodePtr present = n.getVector("presents")->getNode(i))
                if (present->getName() == "flowers")
                    replaceValue(*present, "value", text);
    };
}

int32_t flowers(const CarePlayer& p)
{
    const auto found = p.getPresents().find("flowers");
    // A marker no count can be mistaken for. The cases expect it because a present with an
    // unusable count is dropped and not kept with 0.
    return found == p.getPresents().end() ? -99 : found->second;
}

// Reads the index at which TWELVE_LEVELS has its "?"; the two have to be changed together.
int32_t bestLevel4(const CarePlayer& p)
{
    return p.getGameStats().maxMinigameLevel[4];
}

const std::string TWELVE_LEVELS_KEY = "maxMinigameLevel";
// A full-length list in which only the entry at index 4 is hostile, so that the length itself
// gives no reason to note damage.
const std::vector<std::string> TWELVE_LEVELS = {"-1", "-1", "-1", "-1", "?",  "-1",
                                                "-1", "-1", "-1", "-1", "-1", "-1"};

class HostileValueTest : public ProfileTest, public testing::WithParamInterface<HostileCase>
{
};

TEST_P(HostileValueTest, IsReplacedLoggedAndTheFileNotedAsDamaged)
{
    const HostileCase& c = GetParam();
    std::shared_ptr<Tovan2::PropertyNode> node = saved(*fullProfile());
    // Changes one place in an otherwise sound tree, so the damage noted below can only come from
    // the hostile text.
    c.put(*node, c.text);
    CarePlayer profile;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    profile.loadFromProperties(*node);
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.read(profile), c.expected);
    EXPECT_TRUE(profile.hasDamagedEntries()) << "so that the file is kept aside before the next save";
    EXPECT_NE(log.find("A saved player profile is damaged"), std::string::npos) << log;
    // The value shown escaped and short: one line, never the whole of a huge text.
    const std::string shown = profile::shownValue(c.text);
    EXPECT_NE(log.find(shown), std::string::npos) << log;
    // Matters most for the text of 100001 bytes, which must not reach the log in full.
    EXPECT_LT(shown.size(), 50u);
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    // What it took saves as a sound value.
    CarePlayer again;
    again.loadFromProperties(*saved(profile));
    EXPECT_FALSE(again.hasDamagedEntries());
    // The replacement has to be stable: once saved, it is read as the same value and not replaced
    // again.
    EXPECT_EQ(c.read(again), c.expected);
}

// What replaces a text depends on the key. A difficulty of 3 goes to the nearest value, 2, while
// one that is no whole number becomes 1, as in a new profile. A level id outside the story is
// never moved to its end but becomes -1, not known. A best level of 9 becomes 4, and one below -1
// becomes -1. Hint ids that cannot be used are left out, so 4.5 blocks neither hint 4 nor hint 0.
INSTANTIATE_TEST_SUITE_P(
    Values, HostileValueTest,
    testing::Values(
        HostileCase{"DifficultyAsAWord", atKey("difficulty"), "hard", &CarePlayer::getDifficulty, 1},
        HostileCase{"DifficultyWithAFraction", atKey("difficulty"), "1.5", &CarePlayer::getDifficulty, 1},
        HostileCase{"DifficultyEmpty", atKey("difficulty"), "", &CarePlayer::getDifficulty, 1},
        HostileCase{"DifficultyAboveTheHardest", atKey("difficulty"), "3", &CarePlayer::getDifficulty, 2},
        HostileCase{"LevelAsAWord", atKey("levelId"), "five", &CarePlayer::getLevelId, -1},
        HostileCase{"LevelPastTheStory", atKey("levelId"), "27", &CarePlayer::getLevelId, -1},
        HostileCase{"LevelBelowNotKnown", atKey("levelId"), "-2", &CarePlayer::getLevelId, -1},
        HostileCase{"LevelBeyondAnyCount", atKey("levelId"), "99999999999999999999", &CarePlayer::getLevelId,
                    -1},
        HostileCase{"LosingStreakBelowZero", atKey("losingStreak"), "-3", &CarePlayer::getLosingStreak, 0},
        HostileCase{"LosingStreakAsAWord", atKey("losingStreak"), "many", &CarePlayer::getLosingStreak, 0},
        HostileCase{"GoldenPatientsBelowZero", atKey("goldenpatients"), "-5",
                    [](const CarePlayer& p) { return p.getGameStats().goldenPatients; }, 0},
        HostileCase{"PatientsHealedWithAControlByte", atKey("patientshealed"), "1\n2",
                    [](const CarePlayer& p) { return p.getGameStats().patientsHealed; }, 0},
        HostileCase{"WorkStationWaitsAsAHugeText", atKey("firstatworkstation"),
                    std::string(100000, '7') + "x",
                    [](const CarePlayer& p) { return p.getGameStats().firstAtWorkStation; }, 0},
        HostileCase{"WorkStationWaitsWithQuotes", atKey("firstatworkstation"), "\"1\"\\",
                    [](const CarePlayer& p) { return p.getGameStats().firstAtWorkStation; }, 0},
        HostileCase{"PresentCountOfZero", asFlowersCount(), "0", flowers, -99},
        HostileCase{"PresentCountBelowZero", asFlowersCount(), "-4", flowers, -99},
        HostileCase{"PresentCountAsAWord", asFlowersCount(), "two", flowers, -99},
        HostileCase{"HintIdAsAWord", inList("dont_show_hints", {"8", "?"}), "abc",
                    [](const CarePlayer& p) { return p.getDontShowHints().size(); }, 1},
        HostileCase{"HintIdBelowZero", inList("never_show_hints", {"?", "25"}), "-1",
                    [](const CarePlayer& p) { return p.getNeverShowHints().size(); }, 1},
        HostileCase{"HintIdWithAFraction", inList("never_show_hints", {"?"}), "4.5",
                    [](const CarePlayer& p) { return p.canShowHint(4) && p.canShowHint(0) ? 1 : 0; }, 1},
        HostileCase{"BestLevelAboveTheTop", inList(TWELVE_LEVELS_KEY, TWELVE_LEVELS), "9", bestLevel4, 4},
        HostileCase{"BestLevelBelowNeverPlayed", inList(TWELVE_LEVELS_KEY, TWELVE_LEVELS), "-7", bestLevel4,
                    -1},
        HostileCase{"BestLevelAsAWord", inList(TWELVE_LEVELS_KEY, TWELVE_LEVELS), "top", bestLevel4, -1}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, ShownValuesAreEscapedAndCutWholeCharactersOnly)
{
    // Control bytes become a backslash, an x and two hex digits; a quote or a backslash gets a
    // backslash in front.
    EXPECT_EQ(profile::shownValue("ab\x01\x7F\"\\"), "ab\\x01\\x7F\\\"\\\\");
    // 39 bytes, then a character of two bytes that would end past the cut.
    const std::string text = std::string(39, 'a') + "\xC3\xA9" + "tail";
    // The cut is at 40 bytes. The two-byte character would take up bytes 40 and 41, so it is left
    // out whole and the dots follow after 39 bytes.
    EXPECT_EQ(profile::shownValue(text), std::string(39, 'a') + "...");
    // Exactly 40 bytes still fit, so nothing is cut and no dots are added.
    EXPECT_EQ(profile::shownValue(std::string(40, 'a')), std::string(40, 'a'));
}

} // namespace
} // namespace progresstest
