/*
 * Checks single resources and sections without a running manager: load is called directly with a
 * null manager, and the tests read back the loaded flag, the error code and the descriptive text.
 * A failed load sets the flag and an error together, and most of the tests build on that pair.
 * Sounds, streams and particle libraries hand their data to a kit, so fake kits stand in here to
 * record what reaches them and to refuse it on request. The last test covers the order and
 * completeness rules that sections give to the loader.
 */
#include "engine/core/resources/ResourceObject.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/resources/ResourceKits.h"
#include "engine/core/resources/ResourceScript.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/core/resources/ResourceSound.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/core/resources/ResourceTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using resourcetest::CountingResource;
using Tovan2::PropertyStore;
using Tovan2::ResourceObject;

// Goes through each code from -1 to 7 and one value beyond either end: -2 and 8 both give the text
// for unknown codes, so any number may be passed in without a range check first.
TEST(ResourceObject, ErrorCodesHaveTheirFixedTexts)
{
    const std::pair<int, const char*> cases[] = {
        {-1, "None."},
        {0, "Unspecified."},
        {1, "Out of memory."},
        {2, "Prerequisites not fulfilled."},
        {3, "File not found."},
        {4, "Filename is empty."},
        {5, "Invalid format."},
        {6, "A sub-resource didn't load."},
        {7, "The file or the dimensions is too big."},
        {8, "Unknown."},
        {-2, "Unknown."},
    };
    for (const auto& entry : cases)
        EXPECT_STREQ(ResourceObject::getErrorText(entry.first), entry.second) << entry.first;
}

TEST(ResourceObject, DescribesFileLoadStateAndError)
{
    CountingResource resource;
    // Backslashes become slashes and the leading one is dropped, so the path ends up relative:
    // sounds/a.wav.
    resource.setFile("\\sounds\\a.wav");
    EXPECT_EQ(resource.getFile(), "sounds/a.wav");
    // The description grows with the state: first only the quoted file, then the loaded mark, then
    // the error text with its code in brackets.
    EXPECT_EQ(resource.describe(), "\"sounds/a.wav\"");
    resource.markLoaded();
    EXPECT_EQ(resource.describe(), "\"sounds/a.wav\" Loaded.");
    resource.setError(3);
    EXPECT_EQ(resource.describe(), "\"sounds/a.wav\" Loaded. Error: File not found. [3]");
    EXPECT_NE(resource.toString().find("CountingResource"), std::string::npos);
}

// The match is exact and minds the case: "ZIP" is not "zip" and gets 1, the same as an arbitrary
// word. Properties and Lua tables are read by separate methods, so each text goes through both to
// keep their results alike.
TEST(ResourceObject, ArchiveTextsSetTheFileMode)
{
    const std::pair<const char*, uint32_t> cases[] = {{"file", 0},       {"zip", 2}, {"encryptfile", 4},
                                                      {"encryptzip", 6}, {"ZIP", 1}, {"other", 1}};
    for (const auto& entry : cases)
    {
        PropertyStore store;
        ASSERT_TRUE(store.parseText(std::string("<root><Sound id=\"s\" file=\"a.wav\" archive=\"") +
                                    entry.first + "\"/></root>"));
        CountingResource fromProperties;
        fromProperties.loadFromProperties(*store.getNode("s"));
        EXPECT_EQ(fromProperties.getFileMode(), entry.second) << entry.first;

        // Declared before the table, so that the table's value is released while its Lua state
        // still exists.
        Tovan2::LuaState host;
        Tovan2::LuaVar table =
            host.doString(std::string("return {file = 'a.wav', archive = '") + entry.first + "'}");
        CountingResource fromLua;
        fromLua.loadFromLua(table);
        EXPECT_EQ(fromLua.getFileMode(), entry.second) << entry.first;
        EXPECT_EQ(fromLua.getFile(), "a.wav");
    }
}

// Two resources without a file are not the same file, although their empty names are equal.
// Otherwise all unnamed resources would pass for one another.
TEST(ResourceObject, SameFileNeedsANonEmptyName)
{
    auto a = std::make_shared<CountingResource>();
    auto b = std::make_shared<CountingResource>();
    EXPECT_FALSE(a->isSameFile(b));
    a->setFile("x.png");
    b->setFile("x.png");
    EXPECT_TRUE(a->isSameFile(b));
}

// After a failed load the resource is both loaded and in error. Unloading resets both, back to -1
// for no error, so that a later load starts afresh.
TEST(ResourceObject, UnloadClearsFlagAndError)
{
    CountingResource resource(5);
    resource.load(nullptr);
    EXPECT_TRUE(resource.isLoaded());
    EXPECT_EQ(resource.getError(), 5);
    resource.unload(nullptr);
    EXPECT_FALSE(resource.isLoaded());
    EXPECT_EQ(resource.getError(), -1);
}

// A script counts as loaded from the start, which is why a section made up of scripts is never
// queued. It is reloadable unless its description says otherwise.
TEST(ResourceScript, IsCompleteFromItsCreationAndReadsReloadable)
{
    Tovan2::ResourceScript script;
    EXPECT_TRUE(script.isLoaded());
    EXPECT_TRUE(script.isReloadable());
    PropertyStore store;
    ASSERT_TRUE(store.parseText("<root><Script id=\"s\" file=\"a.lua\" reloadable=\"false\"/></root>"));
    script.loadFromProperties(*store.getNode("s"));
    EXPECT_FALSE(script.isReloadable());
}

// Without a sound or particle kit these kinds cannot make their content.
TEST(KitResources, LoadWithoutAKitRecordsUnspecifiedOrFileNotFound)
{
    Tovan2::ResourceSound sound;
    sound.setFile("no/such/file.wav");
    // The missing file is noticed before the missing kit matters, so the error is about the file.
    sound.load(nullptr);
    EXPECT_TRUE(sound.isLoaded());
    EXPECT_EQ(sound.getError(), ResourceObject::ERROR_FILE_NOT_FOUND);

    // No file name was set at all; for a stream this is reported in the same way as a file that is
    // not there.
    Tovan2::ResourceStream stream;
    stream.load(nullptr);
    EXPECT_EQ(stream.getError(), ResourceObject::ERROR_FILE_NOT_FOUND);
    // The defaults differ by kind: 0 for a stream, 1 for a sound.
    Tovan2::ResourceStream defaults;
    EXPECT_EQ(defaults.getPanning(), 0.0f);
    EXPECT_EQ(Tovan2::ResourceSound().getPanning(), 1.0f);
}

// A sound kit that keeps what it is given; it refuses no bytes at all and files whose first byte is 'x'.
class FakeSoundKit : public Tovan2::iSoundKit
{
public:
    // Keeps only the number of bytes received, which is enough to show that the file's content
    // arrived in full.
    struct Sample : Tovan2::BaseObject
    {
        size_t bytes = 0;
    };

    std::shared_ptr<Tovan2::BaseObject> createSound(float, float, float) override
    {
        return std::make_shared<Sample>();
    }
    int loadSound(Tovan2::BaseObject& sound, const std::string&,
                  const Tovan2::MemoryBuffer_t<unsigned char>& data) override
    {
        // The cast relies on being given nothing but objects that this kit's createSound has made.
        static_cast<Sample&>(sound).bytes = size_t(data.size());
        // Counted before the decision, so refused data counts as a call too. Tests use this to
        // tell a refusal by the kit from a file that never reached it.
        ++loads;
        // The size is checked first, so the first byte is not read from an empty buffer. Here -1
        // means refused and 0 accepted.
        return data.size() == 0 || data.data()[0] == 'x' ? -1 : 0;
    }
    int getLengthMs(const Tovan2::BaseObject&) override { return 250; }
    std::shared_ptr<Tovan2::BaseObject> createStream(const std::string&, uint32_t, float, float) override
    {
        return std::make_shared<Sample>();
    }
    bool readSyncPoints(Tovan2::BaseObject&, const std::string&, uint32_t) override
    {
        return syncPointsReadable;
    }

    // Tests set this to false to imitate a sync point file that exists but cannot be read.
    bool syncPointsReadable = true;
    int loads = 0;
};

// The same for particle libraries.
class FakeParticleKit : public Tovan2::iParticleKit
{
public:
    std::shared_ptr<Tovan2::BaseObject> createLibrary() override
    {
        return std::make_shared<Tovan2::BaseObject>();
    }
    int loadLibrary(Tovan2::BaseObject&, const std::string&,
                    const Tovan2::MemoryBuffer_t<unsigned char>& data) override
    {
        ++loads;
        // Refuses only empty data; a first byte of 'x' makes no difference here.
        return data.size() == 0 ? -1 : 0;
    }

    int loads = 0;
};

TEST(KitResources, SoundsAndStreamsGoThroughTheirKit)
{
    testsupport::TempFolder folder;
    testsupport::CurrentFolder current(folder.path());
    filestest::writeBytes(folder / "good.wav", "RIFF....");
    filestest::writeBytes(folder / "bad.wav", "xxxx");
    filestest::writeBytes(folder / "sync.xml", "<root/>");
    // Declared before the resources that hold a pointer to it, so it is destroyed after them.
    FakeSoundKit kit;

    Tovan2::ResourceSound good(&kit);
    good.setFile("good.wav");
    good.setFileMode(0);
    good.load(nullptr);
    EXPECT_FALSE(good.hasError()) << good.describe();
    ASSERT_NE(good.getContent(), nullptr);
    // The text "RIFF...." is 8 bytes long, and all of them must reach the kit.
    EXPECT_EQ(static_cast<FakeSoundKit::Sample&>(*good.getContent()).bytes, 8u);
    // The 250 ms is the kit's fixed length, so toString asks the kit about the loaded content.
    // After the unload there is no content to ask about and the text says NULL.
    EXPECT_NE(good.toString().find(" Object: 250 ms; Volume: 1.0; "), std::string::npos) << good.toString();
    good.unload(nullptr);
    EXPECT_EQ(good.getContent(), nullptr);
    EXPECT_NE(good.toString().find(" Object: NULL;"), std::string::npos);

    Tovan2::ResourceSound refused(&kit);
    refused.setFile("bad.wav");
    refused.load(nullptr);
    // The file exists and was read, but the kit refused it for its first 'x', so the error is not
    // the one for missing files.
    EXPECT_EQ(refused.getError(), ResourceObject::ERROR_UNSPECIFIED);

    PropertyStore store;
    ASSERT_TRUE(store.parseText("<root><Stream id=\"s\" file=\"good.wav\" syncpointsfile=\"sync.xml\"/>"
                                "<Stream id=\"m\" file=\"good.wav\" syncpointsfile=\"none.xml\"/></root>"));
    Tovan2::ResourceStream stream(&kit);
    stream.loadFromProperties(*store.getNode("s"));
    // Stays false for both streams. The first has a sync file that the kit cannot read, which is
    // an error. The second names a sync file that does not exist, and that alone does not make the
    // stream fail.
    kit.syncPointsReadable = false;
    stream.load(nullptr);
    EXPECT_EQ(stream.getError(), ResourceObject::ERROR_SUBRESOURCE);
    Tovan2::ResourceStream withoutSyncPoints(&kit);
    withoutSyncPoints.loadFromProperties(*store.getNode("m"));
    withoutSyncPoints.load(nullptr);
    EXPECT_FALSE(withoutSyncPoints.hasError()) << withoutSyncPoints.describe();
}

// Only a file that is not there is "File not found.". One that is there but empty goes to the kit,
// which refuses it; a device or a FIFO is refused unread, without waiting on it.
TEST(KitResources, AFileThatIsThereButUnusableIsUnspecifiedNotMissing)
{
    testsupport::TempFolder folder;
    testsupport::CurrentFolder current(folder.path());
    filestest::writeBytes(folder / "good.bin", "RIFF....");
    filestest::writeBytes(folder / "empty.bin", "");
    std::filesystem::create_directory(folder / "folder.bin");
    // No one writes to this pipe, so simply opening it for reading would block the test.
    ASSERT_EQ(mkfifo((folder / "pipe.bin").c_str(), 0600), 0);
    // The link leads to a device that delivers zeros without end, so a read up to the end of the
    // file would never return.
    ASSERT_EQ(symlink("/dev/zero", (folder / "zero.bin").c_str()), 0);
    // The expected outcome for one file name. The first error holds for sounds and particle
    // libraries alike.
    struct Case
    {
        const char* file;
        int error;
        bool kitAsked;
        int streamError; // a stream only checks that its file is there; it is opened when played
    };
    // A folder counts as missing, not as unusable. The empty file is the one failure for which the
    // kit is asked, since it is an ordinary file that can be read. For a stream the empty file,
    // the pipe and the device all pass, because it does not look inside them.
    const Case cases[] = {
        {"good.bin", ResourceObject::ERROR_NONE, true, ResourceObject::ERROR_NONE},
        {"missing.bin", ResourceObject::ERROR_FILE_NOT_FOUND, false, ResourceObject::ERROR_FILE_NOT_FOUND},
        {"folder.bin", ResourceObject::ERROR_FILE_NOT_FOUND, false, ResourceObject::ERROR_FILE_NOT_FOUND},
        {"empty.bin", ResourceObject::ERROR_UNSPECIFIED, true, ResourceObject::ERROR_NONE},
        {"pipe.bin", ResourceObject::ERROR_UNSPECIFIED, false, ResourceObject::ERROR_NONE},
        {"zero.bin", ResourceObject::ERROR_UNSPECIFIED, false, ResourceObject::ERROR_NONE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // A new kit for each file, so that its call count starts at 0.
        FakeSoundKit sounds;
        Tovan2::ResourceSound sound(&sounds);
        sound.setFile(c.file);
        sound.setFileMode(0);
        testing::internal::CaptureStderr();
        sound.load(nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(sound.isLoaded());
        EXPECT_EQ(sound.getError(), c.error) << sound.describe();
        EXPECT_EQ(sounds.loads, c.kitAsked ? 1 : 0);
        // True for pipe.bin and zero.bin only. With empty.bin the kit was asked, and missing.bin
        // has a different error. The log is then compared both ways: the message must appear for
        // these two and must not for the others.
        const bool refusedUnread = !c.kitAsked && c.error == ResourceObject::ERROR_UNSPECIFIED;
        EXPECT_EQ(log.find("not a regular file") != std::string::npos, refusedUnread) << log;

        FakeParticleKit particles;
        Tovan2::ResourceParticle library(&particles);
        library.setFile(c.file);
        library.setFileMode(0);
        testing::internal::CaptureStderr();
        library.load(nullptr);
        // Ends the capture and drops the text; the message itself was already checked for the
        // sound.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(library.getError(), c.error) << library.describe();
        EXPECT_EQ(particles.loads, c.kitAsked ? 1 : 0);

        // Uses the sound kit again, which is fine because its call count was checked before.
        Tovan2::ResourceStream stream(&sounds);
        stream.setFile(c.file);
        stream.setFileMode(0);
        stream.load(nullptr);
        EXPECT_EQ(stream.getError(), c.streamError) << stream.describe();
    }
}

// A section is complete when nothing in it waits for the loader, so an empty one is complete from
// the start. nextUnloadedResource follows the stored order and gives null once all are loaded.
TEST(ResourceSection, CompletenessAndOrder)
{
    Tovan2::ResourceSection empty("empty");
    EXPECT_TRUE(empty.isLoaded());

    auto section = resourcetest::makeSection("s");
    auto first = resourcetest::addCounting(*section, "first");
    auto second = resourcetest::addCounting(*section, "second");
    EXPECT_FALSE(section->isLoaded());
    EXPECT_EQ(section->totalWeight(), 2);
    EXPECT_EQ(section->nextUnloadedResource(), first);
    first->load(nullptr);
    EXPECT_EQ(section->nextUnloadedResource(), second);
    second->load(nullptr);
    EXPECT_TRUE(section->isLoaded());
    EXPECT_EQ(section->nextUnloadedResource(), nullptr);

    // Replacing keeps the place.
    auto replacement = resourcetest::addCounting(*section, "first");
    EXPECT_EQ(section->find("first"), replacement);
    EXPECT_EQ(section->getResources().front().first, "first");

    auto onDemand = resourcetest::makeSection("d", true);
    resourcetest::addCounting(*onDemand, "x");
    // Complete although x was never loaded: an on-demand section has nothing for the loader to do,
    // and its resources wait for a lookup.
    EXPECT_TRUE(onDemand->isLoaded());
}

} // namespace
