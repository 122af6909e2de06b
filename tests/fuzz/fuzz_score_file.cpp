// fuzz-links: engine_app
// Arbitrary bytes as the high-score file, stored scrambled in a saved-data folder of its own: loading
// must never crash, never hold more than the limits, keep aside whatever it could not use, and save a
// file that loads again, whole, without being kept aside.
#include "engine/app/highscores/HighScoreManager.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/object/Factory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

using namespace Tovan2;

class FuzzEntry : public HighScoreEntry
{
public:
    void saveToProperties(PropertyNode& node) const override
    {
        node.setType("ScoreEntry");
        node.add(new PropertyValue("who", who));
    }

    std::string who;
};

class EntryFactory : public SharedFactory
{
public:
    void registerLuaClass(LuaState&) override {}
    std::shared_ptr<BaseObject> createFromLua(const LuaVar&) override { return nullptr; }
    std::shared_ptr<BaseObject> createFromProperties(const std::shared_ptr<AbstractProperty>& node) override
    {
        auto entry = std::make_shared<FuzzEntry>();
        if (auto* properties = dynamic_cast<const PropertyNode*>(node.get()))
            if (PropertyValuePtr who = properties->getValue("who"))
                entry->who = who->getText();
        return entry;
    }
};

class FuzzContext : public iEngineContext
{
public:
    ObjectFactory* getObjectFactory() const override { return factory.get(); }
    std::string getSavedDataGameId() const override { return "fuzz"; }

    std::unique_ptr<ObjectFactory> factory;
};

FuzzContext& context()
{
    static FuzzContext* made = []
    {
        auto* fresh = new FuzzContext;
        fresh->factory = std::make_unique<ObjectFactory>(nullptr);
        fresh->factory->addSharedFactory("ScoreEntry", std::make_shared<EntryFactory>());
        setEngineContext(fresh);
        return fresh;
    }();
    return *made;
}

void writeScrambled(const std::string& path, const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    scrambleData(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool anyBackupIn(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".bak")
            return true;
    return false;
}

size_t entryCount(const HighScoreManager& manager)
{
    size_t count = 0;
    for (const auto& [name, table] : manager.getTables())
    {
        if (table->getEntries().size() > MAX_SCORE_ENTRIES)
            std::abort();
        count += size_t(table->getEntries().size());
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-scores-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    setenv("LARKSPUR_DATA_HOME", pattern.c_str(), 1);
    setenv("LARKSPUR_HEADLESS", "1", 1);
    context();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    context();
    const std::string folder = getSavedDataFolder() + "/players";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);

    HighScoreManager manager("online", "1.0");
    manager.setEntryClasses({"ScoreEntry"});
    writeScrambled(manager.scoresFilePath() + ".!", data, size);
    // Reads, keeps aside what it cannot use, and writes the file back at once.
    manager.loadScores();
    if (int32_t(manager.getTables().size()) > MAX_SCORE_TABLES)
        std::abort();
    const size_t entries = entryCount(manager);

    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    manager.saveScores();
    HighScoreManager again("online", manager.getVersion());
    again.setEntryClasses({"ScoreEntry"});
    again.loadScores();
    if (anyBackupIn(folder) || again.getTables().size() != manager.getTables().size() ||
        entryCount(again) != entries)
        std::abort();
    return 0;
}
