/*
 * Checks that a PropertyStore tree survives the trip to disk and back, whether the file is plain,
 * scrambled or an entry in an archive, and that a failed load or save does no harm. Most tests
 * write a file into a temporary folder, load or save it through a store, and compare the result as
 * the text describeTree gives. The write-failure hook, the registered archive and the default file
 * mode belong to the whole process, so the fixture resets them after each test. Later tests fork
 * children to meet real system limits and read the process's own memory figures from /proc, which
 * ties them to Linux.
 */
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystemTestHooks.h"
#include "engine/core/property/PropertyStore.h"
#include "platform/os/FileSizeLimit.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/core/property/PropertyTestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tovan2
{
namespace
{

using test::describeTree;

// Uses CRLF line ends, one of them inside a text value, and mixes entries that have ids with
// vector entries that have none, so a reader that treats line ends or unnamed entries differently
// by source shows up in the comparison.
const char* const kSample = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                            "<root>\r\n"
                            "  <Sprite id=\"logo\" image=\"title\">\r\n"
                            "    <Integer id=\"alpha\">3</Integer>\r\n"
                            "    <String id=\"text\">two\r\n  lines</String>\r\n"
                            "  </Sprite>\r\n"
                            "  <Vector id=\"v\"><Float>0.5</Float><Boolean>false</Boolean></Vector>\r\n"
                            "</root>\r\n";

class PropertyFileTest : public test::TempDataFolder
{
protected:
    // A failed ASSERT leaves a test early, past any clean-up at its end, so the process-wide
    // settings are put back here, before the base class does its own clean-up.
    void TearDown() override
    {
        detail::setAtomicWriteFailHook(nullptr);
        setRegisteredArchive(nullptr);
        setDefaultFileMode(0);
        TempDataFolder::TearDown();
    }

    // Works on its own copy of the bytes. Applying it twice gives the first text back, which the
    // scrambled save test uses to look inside the saved file.
    static std::string scrambled(std::string bytes)
    {
        scrambleData(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<int64_t>(bytes.size()));
        return bytes;
    }

    // Each call loads into a new store, so nothing from an earlier load can blend into the result.
    // A failed load is recorded without ending the test, and the tree is described as it then
    // stands.
    static std::string loadTree(const std::string& path, uint32_t mode, bool condense = true)
    {
        PropertyStore store;
        store.setCondenseWhitespace(condense);
        EXPECT_TRUE(store.loadFile(path, mode)) << path;
        return describeTree(store);
    }

    // Sets no mode, so the store keeps mode 1 and follows the default mode until the caller sets
    // another. Nothing reaches the disk before save().
    static PropertyStore sampleStore(const std::string& path)
    {
        PropertyStore store(path);
        auto player = store.addNode("player", "Player");
        player->add(new PropertyValue("name", std::string("Ann")));
        player->add(new PropertyValue("hearts", 120));
        player->addVector("shifts")->addBool(true);
        return store;
    }
};

TEST_F(PropertyFileTest, SameFileReadsTheSamePlainAndScrambled)
{
    writeFile("plain.xml", kSample);
    writeFile("hidden.xml.!", scrambled(kSample));
    for (bool condense : {true, false})
    {
        const std::string plain = loadTree("plain.xml", 0, condense);
        // The caller gives the plain name; scrambled mode itself looks for the name with ".!"
        // added.
        EXPECT_EQ(loadTree("hidden.xml", FILEMODE_SCRAMBLED, condense), plain) << condense;
        EXPECT_NE(plain.find("2:Integer:alpha=3"), std::string::npos) << plain;
    }
    // With condensing off, the CRLF in the sample's text comes back as a single line feed and the
    // two blanks after it stay.
    EXPECT_NE(loadTree("plain.xml", 0, false).find("text=two\n  lines"), std::string::npos);
}

TEST_F(PropertyFileTest, SameFileReadsTheSameFromTheArchive)
{
    writeFile("plain.xml", kSample);
    ASSERT_TRUE(filestest::writeZip(
        "data.dat", {{"defs/plain.xml", kSample}, {"defs/hidden.xml.!", scrambled(kSample)}}));
    FileArchive archive("data.dat", FILEMODE_ARCHIVE);
    // The loads below name only a path inside the archive, and FILEMODE_ARCHIVE sends them to
    // whichever archive is registered.
    setRegisteredArchive(&archive);
    const std::string plain = loadTree("plain.xml", 0);
    EXPECT_EQ(loadTree("defs/plain.xml", FILEMODE_ARCHIVE), plain);
    EXPECT_EQ(loadTree("defs/hidden.xml", FILEMODE_ARCHIVE | FILEMODE_SCRAMBLED), plain);
    PropertyStore store("defs/hidden.xml");
    // isLoadable takes no mode argument and goes by the store's own, so it must be set first.
    store.setMode(FILEMODE_ARCHIVE | FILEMODE_SCRAMBLED);
    EXPECT_TRUE(store.isLoadable("defs/hidden.xml"));
    EXPECT_FALSE(store.isLoadable("defs/absent.xml"));
    // The archive is a local object and is destroyed before TearDown runs, so the registration
    // must end while it still exists.
    setRegisteredArchive(nullptr);
}

TEST_F(PropertyFileTest, SaveAndLoadBackPlain)
{
    PropertyStore store = sampleStore("player.xml");
    ASSERT_TRUE(store.save());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file begins with the declaration.
    EXPECT_EQ(readFile("player.xml").rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>", 0), 0u);
    EXPECT_EQ(loadTree("player.xml", 0), describeTree(store));
}

TEST_F(PropertyFileTest, SaveScrambledWritesTheHiddenNameOnly)
{
    PropertyStore store = sampleStore("player.plr");
    store.setMode(FILEMODE_SCRAMBLED);
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(std::filesystem::exists("player.plr"));
    const std::string bytes = readFile("player.plr.!");
    EXPECT_EQ(bytes.find("<root>"), std::string::npos);
    // Scrambling the saved bytes once more undoes it, which shows that the missing tag above was
    // hidden and not left out.
    EXPECT_NE(scrambled(bytes).find("<root>"), std::string::npos);
    EXPECT_EQ(loadTree("player.plr", FILEMODE_SCRAMBLED), describeTree(store));
}

TEST_F(PropertyFileTest, DefaultModeDecidesForModeOne)
{
    setDefaultFileMode(FILEMODE_SCRAMBLED);
    PropertyStore store = sampleStore("scores.xml");
    // Mode 1 is what a store has until setMode is called. It stands for the default mode, and
    // getEffectiveMode gives the mode it resolves to.
    EXPECT_EQ(store.getMode(), 1u);
    EXPECT_EQ(store.getEffectiveMode(), FILEMODE_SCRAMBLED);
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(std::filesystem::exists("scores.xml.!"));
    PropertyStore back("scores.xml");
    // This store also has mode 1, so it finds "scores.xml.!" only because the default is still
    // scrambled.
    EXPECT_TRUE(back.loadFiles());
    EXPECT_EQ(describeTree(back), describeTree(store));
}

// A save that fails at any step leaves the file saved before exactly as it was.
TEST_F(PropertyFileTest, FailedSaveKeepsTheOldFile)
{
    using detail::AtomicWriteStep;
    // Static so that the hook's lambda can read it without capturing anything.
    static AtomicWriteStep failing;
    for (AtomicWriteStep step : {AtomicWriteStep::Create, AtomicWriteStep::Write, AtomicWriteStep::Sync,
                                 AtomicWriteStep::Close, AtomicWriteStep::Rename})
    {
        for (uint32_t mode : {0u, FILEMODE_SCRAMBLED})
        {
            PropertyStore store = sampleStore("save.xml");
            store.setMode(mode);
            // This save runs without the hook and must succeed, as it makes the old file that the
            // failing save has to leave alone.
            ASSERT_TRUE(store.save());
            const std::string onDisk = mode ? "save.xml.!" : "save.xml";
            const std::string before = readFile(onDisk);

            // Makes the tree differ from the one on disk. Without a change, a file wrongly
            // overwritten would have the same bytes as one that was kept.
            store.getNode("player")->add(new PropertyValue("hearts", 999));
            failing = step;
            detail::setAtomicWriteFailHook([](AtomicWriteStep s) { return s == failing; });
            testing::internal::CaptureStderr();
            EXPECT_FALSE(store.save()) << int(step);
            EXPECT_NE(testing::internal::GetCapturedStderr().find("couldn't be saved"), std::string::npos);
            // Cleared at once, because the next round begins with a save that must succeed.
            detail::setAtomicWriteFailHook(nullptr);

            EXPECT_EQ(readFile(onDisk), before) << int(step) << " " << mode;
            // The saved file must be the only entry in the folder, so a temporary file left behind
            // would make the count 2.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1)
                << "no temporary file left";
            // The two modes save under different names. A "save.xml" left from mode 0 would be
            // counted beside "save.xml.!" in the next round.
            std::filesystem::remove(onDisk);
        }
    }
}

// A save that fails says why in the log: the system's words for the error, what they mean and the
// step; the file saved before stays as it was. Each save runs in a child, where the limit it meets
// (a file-size limit, a folder it may not write to) holds for that process alone.
TEST_F(PropertyFileTest, FailedSaveSaysWhy)
{
    // The error does double duty: it picks the limit the child is put under, and its system text
    // is what the log must contain.
    struct Case
    {
        const char* what;
        const char* folder;
        bool oldFile;
        int error;
        const char* meaning;
    };
    const Case cases[] = {
        {"over the file-size limit", "limited", true, EFBIG, "file-size limit"},
        {"in a read-only folder", "locked", true, EACCES, "no permission"},
        {"in a folder that is not there", "gone", false, ENOENT, "folder is not there"},
    };
    const std::string root = std::filesystem::current_path().string();
    // Reachable by the unprivileged user the read-only case runs as.
    std::filesystem::permissions(root, std::filesystem::perms(0755));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string folder = root + "/" + c.folder;
        const std::string path = folder + "/save.xml";
        std::string before;
        if (c.oldFile)
        {
            // Only the cases with an old file get a folder, so "gone" stays absent and its save
            // meets ENOENT.
            std::filesystem::create_directory(folder);
            PropertyStore first = sampleStore(path);
            first.setMode(0);
            ASSERT_TRUE(first.save());
            before = readFile(path);
        }
        if (c.error == EACCES)
            std::filesystem::permissions(folder, std::filesystem::perms(0555));
        // The log lies beside the folder, not in it: it can be created when the folder is
        // read-only or absent, and it does not upset the count of the folder's entries.
        const std::string logFile = root + "/" + c.folder + ".log";
        // The child must leave through _exit on each path, or it would go on as a second copy of
        // the test program and run the fixture's clean-up on the parent's folder.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Opened before the limit is set and before the user changes, while the child still
            // has the parent's rights. Descriptor 2 then points to it, so what the save writes to
            // stderr can be read by the parent.
            const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(log, 2);
            if (c.error == EFBIG)
            {
                // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process.
                // This comes before the limit so that the write fails with EFBIG and the save can
                // report it.
                platform::os::keepRunningPastFileSizeLimit();
                const rlimit limit{1024, 1024};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // The superuser writes anywhere: the read-only case runs as nobody.
            if (c.error == EACCES && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(3);
            PropertyStore store = sampleStore(path);
            store.setMode(0);
            // The 8000 characters alone take the file well over the 1024-byte limit, so the write
            // is sure to meet it.
            store.getNode("player")->add(new PropertyValue("notes", std::string(8000, 'n')));
            // Exit code 0 means the save failed as expected and 1 that it went through; 3 above
            // means the user could not be changed.
            _exit(store.save() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit code has a meaning only if the child ended by itself, so an end by signal is
        // ruled out first.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed and the program went on";
        const std::string log = readFile(logFile);
        const std::string reason = std::string("couldn't be saved: ") + std::strerror(c.error);
        EXPECT_NE(log.find(reason), std::string::npos) << log;
        EXPECT_NE(log.find(c.meaning), std::string::npos) << log;
        EXPECT_NE(log.find("What was saved before is kept"), std::string::npos) << log;
        if (c.oldFile)
        {
            // Gives write permission back, without which an ordinary user could not delete the old
            // file when the temporary folder is removed.
            std::filesystem::permissions(folder, std::filesystem::perms(0755));
            EXPECT_EQ(readFile(path), before);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
                << "no temporary file left";
        }
    }
}

// The process's peak resident memory, reset to what it holds now; in KiB.
long residentKiB(const char* field)
{
    // A line looks like "VmRSS:", a tab, then "5120 kB". The field is passed with its colon, so
    // skipping its 6 characters and the tab leaves atol at the number, and it stops at the unit. A
    // field that is not found gives -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length + 1);
    return -1;
}

bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // The stream buffers the text, so without the flush the kernel would get it only when the
    // stream closes, after the result had been taken, and a refusal would go unnoticed.
    clear.flush();
    return bool(clear);
}

// A saved file is read with every list limited: a list of a million entries, anywhere in the file,
// costs no more memory to read than the part kept (the file comes in pieces, and what follows a
// list's last kept entry is dropped as it is read). Each list says how many it left unread.
TEST_F(PropertyFileTest, AListOfAMillionEntriesCostsNoMoreToReadThanItsKeptPart)
{
    // The file is head, then entry repeated, then tail. The function in list finds the repeated
    // list again in the loaded tree.
    struct Case
    {
        const char* what;
        const char* head;
        const char* entry;
        const char* tail;
        std::function<PropertyVectorPtr(const PropertyStore&)> list;
    };
    // Passes a missing node on as a null list, so a wrong tree ends at the ASSERT on the list and
    // not in a crash.
    const auto child = [](const PropertyNodePtr& node, const char* name)
    { return node ? node->getVector(name) : nullptr; };
    const Case cases[] = {
        {"a profile's tutorial records",
         R"(<root><Players id="players"><Vector id="playernames"><Player name="p"><Vector id="mgTutStat">)",
         "<String>minigame</String>", "</Vector></Player></Vector></Players></root>",
         [&](const PropertyStore& store)
         {
             PropertyVectorPtr players = child(store.getNode("players"), "playernames");
             return players ? child(players->getNode(0), "mgTutStat") : nullptr;
         }},
        {"a player list of short profiles", R"(<root><Players id="players"><Vector id="playernames">)",
         R"(<Player name="player" hearts="3"/>)", "</Vector></Players></root>",
         [&](const PropertyStore& store) { return child(store.getNode("players"), "playernames"); }},
        {"a score table's entries",
         R"(<root><HighScoreTables id="highscoretables"><Vector id="scoretables">)"
         R"(<ScoreTable id="t"><Vector id="entries">)",
         R"(<Node score="123456"/>)", "</Vector></ScoreTable></Vector></HighScoreTables></root>",
         [&](const PropertyStore& store)
         {
             PropertyVectorPtr tables = child(store.getNode("highscoretables"), "scoretables");
             return tables ? child(tables->getNode(0), "entries") : nullptr;
         }},
        {"score tables", R"(<root><HighScoreTables id="highscoretables"><Vector id="scoretables">)",
         R"(<ScoreTable id="t" maxentries="10" uid="0"/>)", "</Vector></HighScoreTables></root>",
         [&](const PropertyStore& store) { return child(store.getNode("highscoretables"), "scoretables"); }},
    };
    const size_t count = 1000000;
    const size_t kept = 1000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            // This block ends before the baseline is taken, so the text is released by then. For
            // the tutorial records it is 25 bytes times a million, about 25 MB.
            std::string xml = c.head;
            xml.reserve(xml.size() + count * std::strlen(c.entry) + 100);
            for (size_t i = 0; i < count; ++i)
                xml += c.entry;
            writeFile("saved.xml.!", scrambled(xml + c.tail));
        }
        PropertyStore store;
        // An empty path limits every list in the file, not one list at a given place.
        store.limitChildren({}, kept);
        // The order matters: the peak is first brought down to the present use, then the baseline
        // is read, so the difference after the load comes from the load and not from building the
        // file.
        ASSERT_TRUE(resetPeakResident());
        const long before = residentKiB("VmRSS:");
        ASSERT_TRUE(store.loadFile("saved.xml", FILEMODE_SCRAMBLED));
        const long peak = residentKiB("VmHWM:") - before;
        // The bound is 64 MiB. At about 400 bytes a node, a million entries held at once would
        // take some 400 MB, so reading the whole list cannot pass.
        EXPECT_LT(peak, 64 * 1024) << "KiB above the baseline while reading";
        const PropertyVectorPtr list = c.list(store);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->size(), int32_t(kept));
        EXPECT_EQ(list->getEntriesLeftUnread(), count - kept);
        // The store's total equals the list's own count, 999,000, because no other list in the
        // file goes over the limit.
        EXPECT_EQ(store.getChildrenLeftUnread(), count - kept);
    }
}

// Lists nested in the kept entries of lists multiply what a read keeps: a thousand score tables of a
// thousand entries each, every list within its cap, hold two million nodes. A read through the cut
// keeps a bounded tree, so such a file is refused before it is built.
TEST_F(PropertyFileTest, ListsNestedInKeptEntriesCannotMultiplyWhatAReadKeeps)
{
    const size_t tables = 1000;
    const size_t entries = 1000;
    {
        std::string xml = R"(<root><HighScoreTables id="highscoretables"><Vector id="scoretables">)";
        std::string table = R"(<ScoreTable id="t"><Vector id="entries">)";
        for (size_t i = 0; i < entries; ++i)
            table += R"(<Node score="1"/>)";
        table += "</Vector></ScoreTable>";
        xml.reserve(tables * table.size() + 200);
        for (size_t i = 0; i < tables; ++i)
            xml += table;
        writeFile("saved.xml.!", scrambled(xml + "</Vector></HighScoreTables></root>"));
    }
    PropertyStore store;
    // Neither level goes over this limit, with 1000 tables and 1000 entries in each, so no list is
    // cut and the refusal must come from the size of the whole tree.
    store.limitChildren({}, 1000);
    ASSERT_TRUE(resetPeakResident());
    const long before = residentKiB("VmRSS:");
    EXPECT_FALSE(store.loadFile("saved.xml", FILEMODE_SCRAMBLED));
    const long peak = residentKiB("VmHWM:") - before;
    EXPECT_LT(peak, 64 * 1024) << "KiB above the baseline while reading";
    EXPECT_FALSE(store.getNode("highscoretables"));
}

TEST_F(PropertyFileTest, SaveWithoutAPathFails)
{
    PropertyStore store;
    // Gives the store something to save, so the failure is due to the missing path and not to an
    // empty tree.
    store.add(new PropertyValue("a", 1));
    EXPECT_FALSE(store.save());
}

TEST_F(PropertyFileTest, MalformedPlainFileNamesFileLineAndColumn)
{
    // In the second line the start tag fills columns 3 to 18 and the value is column 19, so the
    // end tag that does not match begins at column 20.
    writeFile("broken.xml", "<root>\n  <Integer id=\"a\">1</Intger>\n</root>\n");
    PropertyStore store("broken.xml");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.loadFiles());
    const std::string output = testing::internal::GetCapturedStderr();
    // The store was given a relative name, but the message must show the full path.
    const std::string expected = "[Error loading XML file.] " + m_folder.string() +
                                 "/broken.xml(2) : column 20: \"Error reading end tag.\"";
    EXPECT_NE(output.find(expected), std::string::npos) << output;
    EXPECT_EQ(store.size(), 0);
}

TEST_F(PropertyFileTest, MalformedScrambledFileIsLoggedAndAddsNothing)
{
    // The file breaks off on its third line, after a complete entry on the second. That entry must
    // not reach the store, and the row is counted in the unscrambled text.
    writeFile("broken.xml.!", scrambled("<root>\n<Integer id=\"a\">1</Integer>\n<oops"));
    PropertyStore store;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.loadFile("broken.xml", FILEMODE_SCRAMBLED));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("broken.xml(3) : column"), std::string::npos) << output;
    EXPECT_EQ(store.size(), 0);
}

TEST_F(PropertyFileTest, EmptyPlainFileIsAnError)
{
    writeFile("empty.xml", "");
    PropertyStore store;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.loadFile("empty.xml", 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error document empty"), std::string::npos);
}

TEST_F(PropertyFileTest, MissingPlainFileFallsBackToTheScrambledOne)
{
    writeFile("only.xml.!", scrambled(kSample));
    PropertyStore store;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(store.loadFile("only.xml", 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "The file 'only.xml' could not be found. Trying the encrypted version..."),
              std::string::npos);
    EXPECT_TRUE(store.hasProperty("logo"));
}

TEST_F(PropertyFileTest, MissingFilesAreReported)
{
    PropertyStore store;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.loadFile("absent.xml", 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[XML file not found.] absent.xml"),
              std::string::npos);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.loadFile("absent.xml", FILEMODE_SCRAMBLED));
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("The ENCRYPTED file 'absent.xml' couldn't be loaded."),
        std::string::npos);
}

TEST_F(PropertyFileTest, LoadFilesReadsAllIntoOneStoreAndGoesOnAfterAFailure)
{
    writeFile("a.xml", "<root><Integer id=\"x\">1</Integer><Integer id=\"y\">1</Integer></root>");
    writeFile("c.xml", "<root><Integer id=\"x\">3</Integer></root>");
    PropertyStore store("a.xml");
    // This file is not written, so the load fails in the middle of the list.
    store.addFile("b.xml");
    store.addFile("c.xml");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.loadFiles());
    testing::internal::GetCapturedStderr();
    // The first file gives x=1 and y=1. The last one's x=3 replaces the old x and takes its place
    // at the end, so y now comes first. The call still returned false because of the file between
    // them.
    EXPECT_EQ(describeTree(store), "4:root:{2:Integer:y=1;2:Integer:x=3;}");
}

TEST_F(PropertyFileTest, IsLoadableChangesNothing)
{
    writeFile("good.xml", kSample);
    writeFile("bad.xml", "<root>");
    writeFile("good.plr.!", scrambled(kSample));
    PropertyStore store;
    EXPECT_TRUE(store.isLoadable("good.xml"));
    EXPECT_FALSE(store.isLoadable("bad.xml"));
    EXPECT_FALSE(store.isLoadable("absent.xml"));
    // Only "good.plr.!" exists. Unlike loadFile, isLoadable does not turn to the scrambled file
    // when the plain one is missing.
    EXPECT_FALSE(store.isLoadable("good.plr"));
    store.setMode(FILEMODE_SCRAMBLED);
    EXPECT_TRUE(store.isLoadable("good.plr"));
    EXPECT_FALSE(store.isLoadable("good.xml"));
    EXPECT_EQ(store.size(), 0);
}

TEST_F(PropertyFileTest, CloneAndAssignCarryTheSettings)
{
    PropertyStore store = sampleStore("p.xml");
    store.addFile("q.xml");
    store.setMode(FILEMODE_SCRAMBLED);
    store.setCondenseWhitespace(false);
    store.setKeepComments(true);

    auto copy = std::static_pointer_cast<PropertyStore>(store.clone());
    PropertyStore assigned;
    assigned.assign(copy);
    for (const PropertyStore* s : {copy.get(), &assigned})
    {
        EXPECT_EQ(s->getPath(), "p.xml");
        ASSERT_EQ(s->getFiles().size(), 2);
        EXPECT_EQ(s->getFiles()[1], "q.xml");
        EXPECT_EQ(s->getMode(), FILEMODE_SCRAMBLED);
        EXPECT_FALSE(s->isCondenseWhitespace());
        EXPECT_TRUE(s->isKeepComments());
        EXPECT_TRUE(s->isTypedStyle());
        EXPECT_EQ(describeTree(*s), describeTree(store));
    }
    // A clone has nodes of its own, while assign shares the source's nodes, so a change made to
    // "player" through assigned also shows in copy.
    EXPECT_NE(copy->getNode("player"), store.getNode("player"));
    EXPECT_EQ(assigned.getNode("player"), copy->getNode("player"));
}

} // namespace
} // namespace Tovan2
