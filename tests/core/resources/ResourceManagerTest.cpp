/*
 * Checks how ResourceManagerBase queues sections, finds resources and reports failures, mostly
 * without a loader thread. In SYNCHRONOUS mode nothing loads by itself: runLoaderPass loads one
 * resource, and isLoadingDone moves the queue on as well as answering, so tests decide exactly
 * when work happens. Lookups go past the queue and load what they need at once. Further groups
 * read section descriptions from XML files and Lua tables through an ObjectFactory, drive the
 * manager from Lua scripts, and cover a threaded manager whose thread does not start.
 */
#include "engine/core/resources/ResourceManagerBase.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/resources/ResourceFactory.h"
#include "engine/core/resources/ResourceScript.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/core/resources/ResourceTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

using resourcetest::addCounting;
using resourcetest::CountingResource;
using resourcetest::makeSection;
using Tovan2::ResourceManagerBase;
using Tovan2::ResourceObject;
using Mode = ResourceManagerBase::eLoaderMode;

// Gives each test a fresh synchronous manager with no Lua state and no object factory, so sections
// are built by hand.
class ResourceManagerTest : public ::testing::Test
{
protected:
    // Runs loader passes until the queue is done; the number of passes.
    int finishLoading()
    {
        // Counts the calls that answered false; the one that answers true is not included. The
        // limit of 1000 turns a queue that never empties into failed expectations in the test
        // instead of an endless loop.
        int polls = 0;
        while (!manager.isLoadingDone() && polls < 1000)
            ++polls;
        return polls;
    }

    ResourceManagerBase manager{nullptr, nullptr, Mode::SYNCHRONOUS};
};

// Asking twice for a section that is still waiting succeeds both times but adds no second entry,
// so the pending count is 1 and the weight 2, one for each resource.
TEST_F(ResourceManagerTest, SectionIsQueuedOnceAndLoadsOneResourcePerPass)
{
    auto section = makeSection("level");
    auto a = addCounting(*section, "a");
    auto b = addCounting(*section, "b");
    manager.addSection(section);

    EXPECT_TRUE(manager.loadSection("level", false));
    EXPECT_TRUE(manager.loadSection("level", false));
    EXPECT_EQ(manager.getPendingCount(), 1);
    EXPECT_EQ(manager.getQueuedWeight(), 2);

    EXPECT_TRUE(manager.runLoaderPass());
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(b->loads, 0);
    EXPECT_TRUE(manager.runLoaderPass());
    // The two passes before loaded a and b, so this one finds nothing to load and says so.
    EXPECT_FALSE(manager.runLoaderPass());
    EXPECT_TRUE(manager.isLoadingDone());
    EXPECT_EQ(manager.getFinishedWeight(), 2);
    // False here means that there is nothing to wait for. A section that is completely loaded is
    // not queued again.
    EXPECT_FALSE(manager.loadSection("level", false));
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(b->loads, 1);
}

// The second argument of loadSection is the answer wanted when no such section exists, which is
// why the same name gives true and then false. Releasing or unloading an unknown name is allowed
// and does nothing.
TEST_F(ResourceManagerTest, UnknownSectionGivesTheCallersAnswer)
{
    EXPECT_TRUE(manager.loadSection("nothing", true));
    EXPECT_FALSE(manager.loadSection("nothing", false));
    EXPECT_EQ(manager.getPendingCount(), 0);
    EXPECT_EQ(manager.getSection("nothing"), nullptr);
    EXPECT_EQ(manager.findResource("a", "nothing"), nullptr);
    manager.releaseSection("nothing");
    manager.unloadSection("nothing");
}

// An on-demand section never enters the queue. Each resource is loaded and completed by the first
// lookup that asks for it, so b stays untouched while a is ready for use.
TEST_F(ResourceManagerTest, OnDemandSectionQueuesNothingAndLoadsWhatIsLookedUp)
{
    auto section = makeSection("menu", true);
    auto a = addCounting(*section, "a");
    auto b = addCounting(*section, "b");
    manager.addSection(section);
    EXPECT_FALSE(manager.loadSection("menu", false));
    EXPECT_EQ(manager.getPendingCount(), 0);
    EXPECT_EQ(manager.findResource("a", "menu"), a);
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(a->completions, 1);
    EXPECT_EQ(b->loads, 0);
}

// The lookup takes b ahead of a, which is first in the queue. When the loader later gets to b it
// sees that it is loaded, so both end with exactly one load.
TEST_F(ResourceManagerTest, LookupBeforeTheLoaderLoadsAtOnceAndTheLoaderSkipsIt)
{
    auto section = makeSection("level");
    auto a = addCounting(*section, "a");
    auto b = addCounting(*section, "b");
    manager.addSection(section);
    ASSERT_TRUE(manager.loadSection("level", true));

    EXPECT_EQ(manager.findResource("b", "level"), b);
    EXPECT_EQ(b->loads, 1);
    finishLoading();
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(b->loads, 1);
}

// A failed resource is marked as loaded and keeps its error code. The mark is what prevents
// another attempt, and the error is what makes lookups return null, so callers never receive a
// resource without content.
TEST_F(ResourceManagerTest, FailedLoadIsRecordedNeverReturnedAndNeverRetried)
{
    auto section = makeSection("level");
    auto broken = addCounting(*section, "broken", ResourceObject::ERROR_INVALID_FORMAT);
    manager.addSection(section);
    manager.loadSection("level", true);
    finishLoading();
    EXPECT_EQ(broken->loads, 1);
    EXPECT_TRUE(broken->isLoaded());
    EXPECT_EQ(broken->getError(), ResourceObject::ERROR_INVALID_FORMAT);
    EXPECT_EQ(manager.findResource("broken", "level"), nullptr);
    EXPECT_EQ(manager.findResource("broken"), nullptr);
    EXPECT_EQ(broken->loads, 1);
    EXPECT_EQ(broken->completions, 0);
    const auto errors = manager.takeLoadErrors();
    ASSERT_EQ(errors.size(), 1u);
    // The recorded message carries the error text followed by the code in brackets, in the form
    // that ResourceObject::describe gives.
    EXPECT_NE(errors[0].find("Invalid format. [5]"), std::string::npos) << errors[0];
    // Taking the errors also empties the list, so each failure is handed out once.
    EXPECT_TRUE(manager.takeLoadErrors().empty());
}

// Clearing resets the weights and forgets the queue but unloads nothing: a keeps its single load.
// The section itself stays known, so b can still be found and is then loaded by the lookup.
TEST_F(ResourceManagerTest, ClearLoadProgressEmptiesTheQueueAndTheRestLoadsOnDemand)
{
    auto section = makeSection("level");
    auto a = addCounting(*section, "a");
    auto b = addCounting(*section, "b");
    manager.addSection(section);
    manager.loadSection("level", true);
    ASSERT_TRUE(manager.runLoaderPass());
    manager.clearLoadProgress();
    EXPECT_EQ(manager.getQueuedWeight(), 0);
    EXPECT_EQ(manager.getFinishedWeight(), 0);
    EXPECT_EQ(manager.getPendingCount(), 0);
    EXPECT_TRUE(manager.isLoadingDone());
    EXPECT_EQ(b->loads, 0);
    EXPECT_EQ(manager.findResource("b"), b);
    EXPECT_EQ(b->loads, 1);
    EXPECT_EQ(a->loads, 1);
}

// The finished weight grows by whole sections, not by single resources. This keeps progress behind
// the loads actually made until a section ends.
TEST_F(ResourceManagerTest, WeightsCountResourcesOfQueuedAndFinishedSections)
{
    for (const char* name : {"one", "two"})
    {
        auto section = makeSection(name);
        addCounting(*section, "a");
        addCounting(*section, "b");
        addCounting(*section, "c");
        manager.addSection(section);
        manager.loadSection(name, true);
    }
    EXPECT_EQ(manager.getQueuedWeight(), 6);
    // Four passes load all of "one" and the first resource of "two", yet the finished weight is 3
    // and not 4.
    for (int i = 0; i < 4; ++i)
        manager.runLoaderPass();
    // This question may itself load another resource. That does not disturb the next check, as
    // "two" would still have one left.
    EXPECT_FALSE(manager.isLoadingDone());
    EXPECT_EQ(manager.getFinishedWeight(), 3);
    finishLoading();
    EXPECT_EQ(manager.getFinishedWeight(), 6);
}

// One row of the lookup table: the text asked for and where it should be found.
struct LookupCase
{
    const char* query;
    const char* expected; // the section whose resource is found; empty for none
};

// The whole query is tried as a resource name first, and among several sections with that name the
// one added last wins. Only when this finds nothing is the query split at the colon into a
// resource and a section name.
TEST_F(ResourceManagerTest, OneNameLookupsFindTheLastSectionOrTheNameAndSectionForm)
{
    auto first = makeSection("first", true);
    auto second = makeSection("second", true);
    auto odd = makeSection("odd", true);
    addCounting(*first, "shared");
    addCounting(*second, "shared");
    addCounting(*first, "only");
    // A resource whose whole name has a colon wins over the split form.
    addCounting(*odd, "only:second");
    manager.addSection(first);
    manager.addSection(second);
    manager.addSection(odd);

    // "shared" is in both sections, so the later one, second, answers. "only:nothing" finds
    // nothing: a named section that does not exist is not replaced by a search through the others,
    // although first has an "only".
    const LookupCase cases[] = {
        {"shared", "second"},   {"only", "first"},    {"shared:first", "first"},
        {"only:second", "odd"}, {"only:nothing", ""}, {"missing", ""},
    };
    for (const LookupCase& entry : cases)
    {
        auto found = manager.findResource(entry.query);
        if (!*entry.expected)
        {
            EXPECT_EQ(found, nullptr) << entry.query;
            continue;
        }
        const std::string query = entry.query;
        // Works out the name under which the expected section stores the resource. For
        // "shared:first" that is "shared", while the one in odd really has the colon in its name
        // and needs the whole query.
        const std::string name = query.find(':') == std::string::npos || std::string(entry.expected) == "odd"
                                     ? query
                                     : query.substr(0, query.find(':'));
        EXPECT_EQ(found, manager.getSection(entry.expected)->find(name)) << entry.query;
    }
}

// The section added first stays the one in use and takes over the resources of the second, whose
// on-demand setting is dropped. Callers should go on with the section that addSection returns,
// since it need not be the one they passed.
TEST_F(ResourceManagerTest, AddingASectionOfAKnownNameMergesAndTheLaterResourceWins)
{
    auto early = makeSection("s");
    auto kept = addCounting(*early, "kept");
    addCounting(*early, "both");
    auto late = makeSection("s", true);
    auto replacing = addCounting(*late, "both");
    auto added = addCounting(*late, "added");
    EXPECT_EQ(manager.addSection(early), early);
    EXPECT_EQ(manager.addSection(late), early);
    EXPECT_FALSE(early->isOnDemand());
    EXPECT_EQ(early->find("kept"), kept);
    EXPECT_EQ(early->find("both"), replacing);
    EXPECT_EQ(early->find("added"), added);
}

// Releasing drops the loaded content but keeps the section and its names, so it can be queued
// again. Unloading removes the section altogether.
TEST_F(ResourceManagerTest, ReleaseUnloadsAndUnloadForgets)
{
    auto section = makeSection("s");
    auto a = addCounting(*section, "a");
    manager.addSection(section);
    manager.loadSection("s", true);
    finishLoading();
    manager.releaseSection("s");
    EXPECT_FALSE(a->isLoaded());
    EXPECT_NE(manager.getSection("s"), nullptr);
    EXPECT_TRUE(manager.hasResource("a", "s"));
    // Queued once more on purpose, so that the unload that follows has a waiting entry to remove
    // from the queue.
    EXPECT_TRUE(manager.loadSection("s", false));
    manager.unloadSection("s");
    EXPECT_EQ(manager.getPendingCount(), 0);
    EXPECT_EQ(manager.getSection("s"), nullptr);
    EXPECT_FALSE(manager.hasResource("a", "s"));
}

// A decoder whose identity is its file name.
class NamedLoader : public Tovan2::Loader
{
public:
    explicit NamedLoader(std::string name) : name(std::move(name)) {}
    // Opening, decoding and closing do nothing, because sharing depends only on isSameFile.
    bool open() override { return true; }
    bool decode() override { return true; }
    bool close() override { return true; }
    bool isSameFile(const Loader& other) const override
    {
        // The cast gives null for a loader of another class, so loaders of different kinds never
        // count as the same file, even with equal names.
        auto* named = dynamic_cast<const NamedLoader*>(&other);
        return named && named->name == name;
    }
    std::string name;
};

// shareLoader returns the loader already known for the same file, or else the one passed in. The
// manager does not keep loaders alive: once the test drops its pointer, a new loader for a.png is
// accepted as the first of its file.
TEST_F(ResourceManagerTest, LoadersOfTheSameFileAreSharedWhileAlive)
{
    auto first = std::make_shared<NamedLoader>("a.png");
    EXPECT_EQ(manager.shareLoader(first), first);
    EXPECT_EQ(manager.shareLoader(std::make_shared<NamedLoader>("a.png")), first);
    auto other = std::make_shared<NamedLoader>("b.png");
    EXPECT_EQ(manager.shareLoader(other), other);
    first.reset();
    auto again = std::make_shared<NamedLoader>("a.png");
    EXPECT_EQ(manager.shareLoader(again), again);
}

// Reads sections from descriptions, with the working folder set to a temporary one so that plain
// file names resolve there. The folder is declared before the object that makes it current, which
// needs its path.
class SectionFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The section factory gets a pointer to this same factory, because the items inside a
        // section are objects to be created by their class name too.
        factory.addSharedFactory("Section", std::make_shared<Tovan2::ResourceSectionFactory>(&factory));
        factory.addSharedFactory("Script",
                                 Tovan2::makeResourceFactory<Tovan2::ResourceScript>("ResourceScript"));
    }

    testsupport::TempFolder folder;
    testsupport::CurrentFolder current{folder.path()};
    Tovan2::LuaState host;
    Tovan2::ObjectFactory factory{nullptr};
};

// Both files describe "boot", so their resources are merged in the order in which the files were
// added: "old" ends with new.lua from two.xml. The missing and the broken file in between are
// passed over and do not stop the later one from being read.
TEST_F(SectionFileTest, SectionsComeFromEveryReadableFileAndMerge)
{
    filestest::writeBytes(folder / "one.xml", R"(<root><Vector id="Sections">
        <Section name="boot"><Script id="main" file="script\Main.lua"/><Script id="old" file="old.lua"/>
          <String id="note">plain values are no resources</String><Unknown id="x"/></Section>
        <Section name="menu" ondemand="true"><Script id="m" file="m.lua"/></Section>
        <Script id="notASection"/>
      </Vector></root>)");
    filestest::writeBytes(folder / "two.xml", R"(<root><Vector id="Sections">
        <Section name="boot"><Script id="old" file="new.lua" reloadable="false"/></Section>
      </Vector></root>)");
    filestest::writeBytes(folder / "broken.xml", "<root><Vector id=\"Sections\">");

    ResourceManagerBase manager(nullptr, &factory, Mode::SYNCHRONOUS);
    for (const char* file : {"one.xml", "missing.xml", "broken.xml", "two.xml"})
        manager.addSectionFile(file);
    manager.reloadSections();

    auto boot = manager.getSection("boot");
    ASSERT_NE(boot, nullptr);
    // Only main and old remain: the String is a plain value and the Unknown has no factory, so
    // neither becomes a resource.
    EXPECT_EQ(boot->getResources().size(), 2u);
    EXPECT_EQ(boot->find("main")->getFile(), "script/Main.lua");
    EXPECT_EQ(boot->find("old")->getFile(), "new.lua");
    auto menu = manager.getSection("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isOnDemand());
    // The true passed here has no effect, since it is the answer for unknown sections only.
    EXPECT_EQ(manager.getSection("notASection"), nullptr);
    // Scripts are complete at once, so a section of scripts needs no loading.
    EXPECT_FALSE(manager.loadSection("boot", true));
}

// The class field picks the factory. Of the three items only the first is kept: the second has no
// id to be stored under, and the number 5 is not a description at all.
TEST_F(SectionFileTest, SectionsFromLuaDescriptions)
{
    Tovan2::LuaVar description = host.doString(
        "return {class = 'Section', name = 'lua', ondemand = true,"
        " items = {{class = 'Script', id = 'a', file = 'a.lua'}, {class = 'Script', file = 'no id'}, 5}}");
    auto section =
        std::dynamic_pointer_cast<Tovan2::ResourceSection>(factory.createObjectFromLua(description));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->getName(), "lua");
    EXPECT_TRUE(section->isOnDemand());
    ASSERT_EQ(section->getResources().size(), 1u);
    EXPECT_EQ(section->find("a")->getFile(), "a.lua");
}

// The Lua functions belong to a state that outlives the manager, so they must stay callable after
// it is gone. They then answer false or do nothing.
TEST(ResourceManagerLua, ScriptsQueueAndPollSectionsUntilTheManagerIsGone)
{
    Tovan2::LuaState host;
    auto manager = std::make_unique<ResourceManagerBase>(&host, nullptr, Mode::SYNCHRONOUS);
    auto section = makeSection("level");
    addCounting(*section, "a");
    addCounting(*section, "b");
    manager->addSection(section);

    EXPECT_FALSE(host.doString("return tovan.startLoading('nothing')").toBool());
    EXPECT_TRUE(host.doString("return tovan.startLoading('level')").toBool());
    EXPECT_TRUE(host.doString("return tovan.waitingFor('level')").toBool());
    // The script only asks, while isLoadingDone on this side moves the loading on. A section that
    // never finishes stops the loop at 10 polls and fails the check after it.
    int polls = 0;
    while (host.doString("return tovan.waitingFor('level')").toBool() && polls < 10)
    {
        manager->isLoadingDone();
        ++polls;
    }
    EXPECT_LT(polls, 10);
    host.doString("tovan.clearLoadProgress()");
    EXPECT_EQ(manager->getQueuedWeight(), 0);

    manager.reset();
    EXPECT_FALSE(host.doString("return tovan.startLoading('level')").toBool());
    host.doString("tovan.clearLoadProgress()");
}

} // namespace

namespace
{

// A loader whose thread the system refuses.
class ThreadlessManager : public Tovan2::ResourceManagerBase
{
public:
    ThreadlessManager() : ResourceManagerBase(nullptr, nullptr, eLoaderMode::THREADED) {}
    // Reached because the thread is started by loadSection and not in the base constructor, where
    // a virtual call would not yet get to this override.
    bool start() override { return false; }
};

// When the thread cannot be started, loadSection loads the whole section itself before it returns.
// Both counters are therefore 1 before the first isLoadingDone call, and no caller is left waiting
// for a loader that does not exist.
TEST(ResourceManagerWithoutThread, QueuedSectionsLoadAtOnceAndLoadingIsDone)
{
    ThreadlessManager manager;
    auto section = resourcetest::makeSection("level");
    auto a = resourcetest::addCounting(*section, "a");
    auto b = resourcetest::addCounting(*section, "b");
    manager.addSection(section);
    EXPECT_TRUE(manager.loadSection("level", true));
    EXPECT_FALSE(manager.isRunning());
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(b->loads, 1);
    EXPECT_TRUE(manager.isLoadingDone());
    EXPECT_EQ(manager.getFinishedWeight(), 2);
}

} // namespace
