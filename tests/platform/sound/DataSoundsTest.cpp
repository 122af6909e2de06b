// The sounds and music of the data folder: every file a section names is there and decodes to
// something audible with the game's own decoder, and the sounds the game's code asks for by id are
// named.
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/SoundKit.h"
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

struct SoundEntry
{
    std::string id;
    std::string file;
};

// The <Sound> and <Stream> entries of every section file of the data folder.
std::vector<SoundEntry> soundEntries()
{
    std::vector<SoundEntry> entries;
    // Capture 1 is the tag, 2 the id and 3 the file. The pattern wants id straight after the tag
    // name and file straight after id, so an entry with its attributes in another order, or with
    // one between them, is not found.
    const std::regex entry("<(Sound|Stream)\\s+id=\"([^\"]+)\"\\s+file=\"([^\"]+)\"");
    for (const auto& file : std::filesystem::directory_iterator(testsupport::sourcePath("data/properties")))
    {
        const std::string name = file.path().filename().string();
        // rfind with position 0 looks at the start of the name alone, which makes it a test for a
        // prefix: "sections_a.xml" is read, "my_sections.xml" is passed over.
        if (name.rfind("sections", 0) != 0 || file.path().extension() != ".xml")
            continue;
        const std::string text = testsupport::readSourceFile("data/properties/" + name);
        // The iterator refers to the text and to the pattern without copying them, so both are
        // named variables that live longer than the loop.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator();
             ++it)
            entries.push_back({(*it)[2].str(), (*it)[3].str()});
    }
    return entries;
}

TEST(DataSounds, EveryNamedFileDecodesToSound)
{
    const std::vector<SoundEntry> entries = soundEntries();
    // Without this check an empty list would let the loop below pass without testing a single
    // file.
    ASSERT_FALSE(entries.empty());
    for (const SoundEntry& entry : entries)
    {
        // The names in the section files are relative to the data folder.
        const std::string bytes = testsupport::readSourceFile("data/" + entry.file);
        // An empty result is taken as a missing file. The assertion ends the test at the first
        // one, since there is nothing to decode.
        ASSERT_FALSE(bytes.empty()) << entry.id << ": " << entry.file << " is missing";
        platform::sound::PcmBuffer pcm;
        std::string error;
        // A failed decode ends the test as well, because the checks below would look at a buffer
        // that was not filled.
        ASSERT_TRUE(platform::sound::decodeSound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                 pcm, error))
            << entry.file << ": " << error;
        EXPECT_GT(pcm.frameCount(), 0) << entry.file;
        // A single sample beyond 1000 in either direction is enough. That is about 3 percent of
        // the 16-bit range, so faint noise around zero does not pass as sound.
        const bool audible = std::any_of(pcm.samples.begin(), pcm.samples.end(),
                                         [](int16_t sample) { return sample > 1000 || sample < -1000; });
        EXPECT_TRUE(audible) << entry.file << " is silent";
    }
}

// The check runs one way: an id the code wants must be named in the data, while a named id that is
// not in this list goes unreported.
TEST(DataSounds, TheSoundsTheGameAsksForAreNamed)
{
    // A set, so an id that turns up in several section files counts once and lookups stay simple.
    std::set<std::string> ids;
    for (const SoundEntry& entry : soundEntries())
        ids.insert(entry.id);
    // Ids the code builds from a stem and a number, and the fixed ones.
    std::vector<std::string> wanted = {"SND_SHIFT_START",
                                       "SND_SHIFT_END",
                                       "SND_SHIFT_END_V",
                                       "SND_SHIFT_END_X",
                                       "SND_END_POINTS",
                                       "SND_CHECKPOINT",
                                       "SND_CLICK_OBJECT",
                                       "SND_CLICK_WRONG_OBJECT",
                                       "SND_HIGHLIGHT",
                                       "SND_HAND_PRESENT",
                                       "SND_GAIN_1HEART",
                                       "SND_GOLDEN_HEART",
                                       "SND_LOSE_HEART",
                                       "SND_NEW_PATIENT",
                                       "SND_TREATMENT_BALLOON",
                                       "SND_UPGRADE_BOUGHT",
                                       "SND_MINIGAME_START",
                                       "SND_MINIGAME_CORRECT",
                                       "SND_MINIGAME_INCORRECT",
                                       "SND_MINIGAME_SUCCESSFUL",
                                       "SND_MINIGAME_UNSUCCESSFUL",
                                       "SND_LASER_LOOP",
                                       "SND_FETUS_HEARTBEAT",
                                       "SND_NEEDLE_TWITCH",
                                       "SND_PICK_UP_BANDAID",
                                       "SND_PLACE_BANDAID",
                                       "SND_PICK_UP_BONE",
                                       "SND_PLACE_BONE",
                                       "SND_PRESSURE_RELEASE",
                                       "SND_PUMP_PRESSED",
                                       "SND_SIDE_TOUCHED",
                                       "SND_YOGA_POSITION",
                                       "SOUND_DIALOG_SHOW",
                                       "SOUND_DIALOG_HIDE",
                                       "SOUND_TICK",
                                       "MUSIC_GAME"};
    // The number is joined to the stem without a separator or leading zero: SND_BABY_CRY1 and
    // SND_BABY_CRY2. A new numbered sound needs the upper limit of its loop raised.
    for (int n = 1; n <= 2; ++n)
        wanted.push_back("SND_BABY_CRY" + std::to_string(n));
    for (int n = 1; n <= 3; ++n)
    {
        wanted.push_back("SND_DISPATCH" + std::to_string(n));
        wanted.push_back("SND_HOSPITAL_LOOP" + std::to_string(n));
    }
    // Here the underscore is part of the stem, giving SOUND_SLIDER_1 up to SOUND_SLIDER_5.
    for (int level = 1; level <= 5; ++level)
        wanted.push_back("SOUND_SLIDER_" + std::to_string(level));
    // Missing ids are collected rather than checked one by one, so a single failure prints the
    // whole list.
    std::vector<std::string> missing;
    for (const std::string& id : wanted)
        if (!ids.count(id))
            missing.push_back(id);
    EXPECT_EQ(missing, std::vector<std::string>());
}

} // namespace
