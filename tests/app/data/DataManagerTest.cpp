/*
 * Feeds small XML files to a DataManager and checks where their contents end up. Files are added
 * by path and read by reload in that order. The blueprints, dialogs, scenes and setups sections
 * become collections looked up by name, and other entries go to the object factory, which picks a
 * factory by the entry's class. The fixture connects manager, object factory and string table, and
 * some tests swap in a recording factory or leave the object factory out.
 */
#include "tests/app/ApplicationTestSupport.h"

#include "engine/app/data/Blueprint.h"
#include "engine/app/data/DataManager.h"
#include "engine/app/strings/BasicProperties.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tovan2::test
{
namespace
{

// The body goes directly below the root element, so what a test writes at its outer level is a
// top-level entry of the file.
std::string definitions(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n" + body + "\n</root>\n";
}

// Records the name of every entry it is given and makes nothing.
class RecordingFactory : public Factory
{
public:
    explicit RecordingFactory(std::vector<std::string>& names) : m_names(names) {}
    void registerLuaClass(LuaState&) override {}
    FactoryNode* createFromLua(const LuaVar&) override { return nullptr; }
    FactoryNode* createFromProperties(const std::shared_ptr<AbstractProperty>& node) override
    {
        // The name of an entry is its "id" attribute. A null entry is recorded too, so a call
        // without a description can be told from no call at all.
        m_names.push_back(node ? node->getName() : std::string("<none>"));
        return nullptr;
    }

private:
    // Held by reference: the vector must exist for as long as entries are still created through
    // this factory.
    std::vector<std::string>& m_names;
};

// A data manager over an object factory without Lua that knows plain nodes, blueprints and the
// string table, in a temporary folder.
class DataManagerTest : public ApplicationFolderTest
{
protected:
    void SetUp() override
    {
        ApplicationFolderTest::SetUp();
        enter(".");
        m_factory = std::make_unique<ObjectFactory>(nullptr);
        // The manager is given a plain pointer to the object factory, so it is made after the
        // factory and is reset before it in TearDown.
        m_manager = std::make_unique<DataManager>(m_factory.get());
        m_factory->addFactory("GameNode", GameNode::createFactory());
        // The blueprint factory gets a function instead of a pointer and so asks for the manager
        // when it is used. It can be registered before a manager exists.
        m_factory->addFactory("Blueprint", Blueprint::createFactory([this] { return m_manager.get(); }));
        m_strings = std::make_shared<BasicProperties>();
        // From here on, typed entries such as String and Integer that reach the object factory are
        // stored in m_strings.
        registerBasicProperties(*m_factory, m_strings);
    }

    void TearDown() override
    {
        m_manager.reset();
        m_factory.reset();
        ApplicationFolderTest::TearDown();
    }

    // Writes and adds the files in the given order and reloads once at the end, so that
    // definitions can refer to files further down the list.
    void load(const std::vector<std::pair<std::string, std::string>>& files)
    {
        for (const auto& file : files)
        {
            writeFile(file.first, definitions(file.second));
            m_manager->addFile(file.first);
        }
        m_manager->reload();
    }

    // The text of a value child of a definition, or "-" when there is none.
    static std::string textOf(const PropertyNode& collection, const std::string& definition,
                              const std::string& key)
    {
        PropertyNodePtr node = collection.getNode(definition);
        PropertyValuePtr value = node ? node->getValue(key) : nullptr;
        return value ? value->getText() : "-";
    }

    std::unique_ptr<ObjectFactory> m_factory;
    std::unique_ptr<DataManager> m_manager;
    std::shared_ptr<BasicProperties> m_strings;
};

TEST_F(DataManagerTest, LaterFileWinsForTheSameDefinitionName)
{
    load({{"defs/a.xml", R"(<Node id="blueprints"><GameNode id="a"><String id="from">a</String></GameNode>
                            <GameNode id="onlyA"/></Node>
                            <Node id="dialogs"><Node id="d"><String id="from">a</String></Node></Node>)"},
          {"defs/b.xml",
           R"(<Node id="blueprints"><GameNode id="a"><String id="from">b</String></GameNode></Node>
                            <Node id="scenes"><Node id="s"><String id="from">b</String></Node></Node>)"}});
    // Merging goes by definition name, not by whole section: "a" from the second file replaces the
    // first one, while "onlyA" from the same section of the first file stays.
    EXPECT_EQ(textOf(m_manager->getBlueprints(), "a", "from"), "b");
    EXPECT_TRUE(m_manager->getBlueprints().hasProperty("onlyA"));
    EXPECT_EQ(textOf(m_manager->getDialogs(), "d", "from"), "a");
    EXPECT_EQ(textOf(m_manager->getScenes(), "s", "from"), "b");
    // The lookup by name searches the blueprints and returns the stored node itself, not a copy.
    EXPECT_EQ(getChildNode(*m_manager, "a"), m_manager->getBlueprints().getNode("a").get());
    EXPECT_EQ(getChildNode(*m_manager, "none"), nullptr);
}

TEST_F(DataManagerTest, TypedEntriesReachTheStringTableWithOrWithoutAPropertiesSection)
{
    load({{"defs/strings.xml", R"(<String id="X">top</String><Integer id="N">0x20</Integer>
                                  <Node id="properties"><String id="Y">inside</String></Node>)"}});
    EXPECT_EQ(m_strings->getString("X"), "top");
    EXPECT_EQ(m_strings->getString("Y"), "inside");
    // The integer text may be hexadecimal: 0x20 is 2 * 16 = 32.
    EXPECT_EQ(m_strings->getInteger("N"), 32);
}

TEST_F(DataManagerTest, EntriesAreHandedOverInLoadOrderOutsideTheFourSections)
{
    std::vector<std::string> names;
    auto recorder = std::make_shared<RecordingFactory>(names);
    m_factory->addFactory("Thing", recorder);
    // The recorder also takes the place of the factory for plain "Node" entries, so a section that
    // is handed over as an entry shows up by its own name.
    m_factory->addFactory("Node", recorder);
    load({{"defs/a.xml", R"(<Thing id="t1"/><Node id="properties"><Thing id="p1"/></Node>
                            <Node id="setups"><Thing id="s1"/></Node>
                            <Node id="blueprints"><Thing id="b1"/></Node>
                            <Node id="dialogs"><Thing id="d1"/></Node><Node id="scenes"><Thing id="c1"/></Node>)"},
          {"defs/b.xml", R"(<Thing id="t2"/>)"}});
    // The top-level entries of both files come first, in load order, with the properties section
    // counted as one of them. The contents of setups follow, then those of properties. The setups
    // node itself is not handed over, and b1, d1 and c1 are missing because blueprints, dialogs
    // and scenes are just stored.
    const std::vector<std::string> expected = {"t1", "properties", "t2", "s1", "p1"};
    EXPECT_EQ(names, expected);
}

TEST_F(DataManagerTest, DefinitionReceivesASetupOfALaterFile)
{
    // The menu asks for the setup "look", which the next file defines. Setups can therefore be
    // applied only after the files have been sorted, not while each one is read.
    load({{"defs/a.xml", R"(<Node id="dialogs"><Node id="menu"><String id="setup">look</String>
                            <String id="own">mine</String><String id="shared">mine</String></Node></Node>)"},
          {"defs/b.xml", R"(<Node id="setups"><Node id="look"><String id="colour">red</String>
                            <String id="shared">setup</String></Node></Node>)"}});
    EXPECT_EQ(textOf(m_manager->getDialogs(), "menu", "colour"), "red");
    EXPECT_EQ(textOf(m_manager->getDialogs(), "menu", "own"), "mine");
    // Both the dialog and its setup define this value. The definition's own one wins, and the
    // setup fills in just what is missing, such as "colour".
    EXPECT_EQ(textOf(m_manager->getDialogs(), "menu", "shared"), "mine");
    ASSERT_TRUE(m_manager->getSetupNode("look"));
    EXPECT_FALSE(m_manager->getSetupNode("missing"));
}

TEST_F(DataManagerTest, ReloadReplacesDefinitionsButKeepsSetupsUntilReplaced)
{
    load({{"defs/a.xml",
           R"(<Node id="setups"><Node id="old"/><Node id="both"><String id="v">1</String></Node></Node>
                            <Node id="blueprints"><GameNode id="gone"/></Node>)"}});
    ASSERT_TRUE(m_manager->getBlueprints().hasProperty("gone"));
    // The path is still listed in the manager, so reload reads the new content without another
    // addFile.
    writeFile("defs/a.xml",
              definitions(R"(<Node id="setups"><Node id="both"><String id="v">2</String></Node></Node>
                                           <Node id="blueprints"><GameNode id="new"/></Node>)"));
    m_manager->reload();
    EXPECT_FALSE(m_manager->getBlueprints().hasProperty("gone"));
    EXPECT_TRUE(m_manager->getBlueprints().hasProperty("new"));
    // Setups pile up over reloads: "old" is no longer in the file but remains, while "both" is
    // replaced and its value goes from 1 to 2. Blueprints, by contrast, start afresh, which is why
    // "gone" is gone.
    EXPECT_TRUE(m_manager->getSetupNode("old"));
    EXPECT_EQ(textOf(m_manager->getSetups(), "both", "v"), "2");
}

TEST_F(DataManagerTest, AfterReloadTheLoadedListIsEmptyAndDefinitionsLive)
{
    load({{"defs/a.xml",
           R"(<Node id="blueprints"><GameNode id="a"><String id="name">hero</String></GameNode></Node>)"}});
    // The loaded list is emptied by the end of reload. The definitions have to outlive it through
    // the references their own collections hold.
    EXPECT_EQ(m_manager->getLoaded().size(), 0);
    PropertyNodePtr blueprint = m_manager->getBlueprints().getNode("a");
    ASSERT_TRUE(blueprint);
    EXPECT_EQ(textOf(m_manager->getBlueprints(), "a", "name"), "hero");
}

TEST_F(DataManagerTest, CreatesObjectsFromBlueprintsByName)
{
    load({{"defs/a.xml", R"(<Node id="blueprints"><GameNode id="a"><String id="name">hero</String>
                            <Float id="x">4</Float></GameNode></Node>
                            <Node id="dialogs"><Node id="d"><Blueprint id="a"/></Node></Node>)"}});
    SmartPtr<FactoryNode> made = m_manager->createObject("a");
    auto* node = dynamic_cast<GameNode*>(made.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "hero");
    EXPECT_FLOAT_EQ(node->getX(), 4.0f);
    // The smart pointer holds the only reference, so the object goes when the pointer does.
    EXPECT_EQ(made->refCount(), 1);

    // A "Blueprint" entry stands for a copy of the blueprint its id names, handed back unreferenced.
    PropertyNodePtr dialog = m_manager->getDialogs().getNode("d");
    ASSERT_TRUE(dialog);
    SmartPtr<FactoryNode> copy = m_factory->createNode(dialog->getProperty("a"));
    auto* copied = dynamic_cast<GameNode*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, node);
    EXPECT_EQ(copied->getName(), "hero");
    // The copy must arrive without a reference of its own, which leaves the one taken by the smart
    // pointer. A count of 2 would mean that the copy outlives its last user.
    EXPECT_EQ(copy->refCount(), 1);

    EXPECT_FALSE(m_manager->createObject("none"));
    EXPECT_EQ(Blueprint::createFactory([this] { return m_manager.get(); })->createFromLua(LuaVar()), nullptr);
}

TEST_F(DataManagerTest, MissingBlueprintGivesTheFactoryNoDescription)
{
    std::vector<std::string> names;
    m_factory->addFactory("Thing", std::make_shared<RecordingFactory>(names));
    load({{"defs/a.xml", R"(<Node id="blueprints"><Thing id="t"/></Node>)"}});
    // The recorder makes nothing, so the result is empty even for a blueprint that exists. The
    // recorded name is what shows that the factory was asked.
    EXPECT_FALSE(m_manager->createObject("t"));
    EXPECT_EQ(names, std::vector<std::string>{"t"});
    names.clear();
    EXPECT_FALSE(m_manager->createObject("absent"));
    EXPECT_TRUE(names.empty());
}

TEST_F(DataManagerTest, BlueprintThatCopiesItselfIsCutShort)
{
    // An entry of class Blueprint stands for a copy of the blueprint its id names, and here that
    // is the entry itself. Making "loop" needs a copy of "loop", which needs another, so the chain
    // has to be noticed, logged and ended with an empty result.
    load({{"defs/a.xml", R"(<Node id="blueprints"><Blueprint id="loop"/>
                            <Blueprint id="ping"/></Node>)"}});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_manager->createObject("loop"));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("blueprint loop contains a copy of itself"), std::string::npos) << output;
    // Without a data manager the factory makes nothing.
    Blueprint::_Factory orphan([] { return static_cast<DataManager*>(nullptr); });
    EXPECT_EQ(orphan.createFromProperties(std::make_shared<PropertyNode>("a", "Blueprint")), nullptr);
}

TEST_F(DataManagerTest, BrokenOrMissingFilesLeaveTheOthersLoaded)
{
    // The blueprint "x" stands before the point where the file breaks off. It must not be kept, so
    // a file that fails to parse contributes nothing, not even the part already read.
    writeFile("defs/broken.xml", "<root><Node id=\"blueprints\"><GameNode id=\"x\"></root");
    // The length is given explicitly because the text begins with a zero byte. As a plain C string
    // it would end there and the file would be empty.
    writeFile("defs/binary.xml", std::string("\0\xff\xfe<", 4));
    m_manager->addFile("defs/broken.xml");
    m_manager->addFile("defs/binary.xml");
    m_manager->addFile("defs/missing.xml");
    writeFile("defs/good.xml",
              definitions(R"(<Unknown id="u"/><Node id="blueprints"><GameNode id="ok"/></Node>)"));
    // The good file is added last, so reload has to get past three failing ones to reach it.
    m_manager->addFile("defs/good.xml");
    testing::internal::CaptureStderr();
    m_manager->reload();
    const std::string output = testing::internal::GetCapturedStderr();
    // The factory names the class it does not know; the load goes on.
    EXPECT_NE(output.find("Type not found: Unknown"), std::string::npos) << output;
    EXPECT_TRUE(m_manager->getBlueprints().hasProperty("ok"));
    EXPECT_FALSE(m_manager->getBlueprints().hasProperty("x"));
    EXPECT_EQ(m_manager->getLoaded().size(), 0);
}

TEST_F(DataManagerTest, WithoutObjectFactoryFilesAreSortedOnly)
{
    DataManager manager(nullptr);
    writeFile("defs/a.xml", definitions(R"(<String id="X">x</String>
        <Node id="blueprints"><GameNode id="a"/></Node>)"));
    manager.addFile("defs/a.xml");
    manager.reload();
    // Sorting into sections needs no object factory. Handing entries over and creating objects do,
    // so the two checks below find nothing made.
    EXPECT_TRUE(manager.getBlueprints().hasProperty("a"));
    EXPECT_FALSE(manager.createObject("a"));
    EXPECT_FALSE(m_strings->hasString("X"));
}

// The application's own data manager serves its "Blueprint" factory.
TEST_F(DataManagerTest, ApplicationRegistersBlueprintOverItsDataManager)
{
    Application app("properties/application.xml");
    setApplication(&app);
    // The order counts: registerClasses adds its factories to the object factory set here, so one
    // must be in place. The data manager may come afterwards, because the blueprint factory looks
    // it up when used.
    app.setObjectFactory(std::make_unique<ObjectFactory>(nullptr));
    app.registerClasses();
    app.createDataManager();
    writeFile(
        "defs/app.xml",
        definitions(
            R"(<Node id="blueprints"><GameNode id="a"><String id="name">n</String></GameNode></Node>)"));
    app.getDataManager()->addFile("defs/app.xml");
    app.getDataManager()->reload();
    auto entry = std::make_shared<PropertyNode>("a", "Blueprint");
    SmartPtr<FactoryNode> made = app.getObjectFactory()->createNode(entry);
    auto* node = dynamic_cast<GameNode*>(made.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "n");
    // The object is released before the managers it was made with are destroyed, and the
    // application stops being the current one before it goes out of scope.
    made = nullptr;
    app.destroyManagers();
    setApplication(nullptr);
}

} // namespace
} // namespace Tovan2::test
