// fuzz-links: engine_app
// Arbitrary bytes as the high-score file, stored scrambled in a saved-data folder of its own: loading
// must never crash, never hold more than the limits, keep aside whatever it could not use, and save a
// file that loads again, whole, without being kept aside.
#include "engine/app/highscores/HighScoreManager.h"
#include "engine/core/object/Factory.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"

#include "tests/fuzz/SavedFileFuzzing.h"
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

void registerFactories(ObjectFactory& factory)
{
    factory.addSharedFactory("ScoreEntry", std::make_shared<EntryFactory>());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    savedfuzz::useOwnSavedDataHome("fuzz-scores");
    savedfuzz::context(registerFactories);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    savedfuzz::context(registerFactories);
    const std::string folder = savedfuzz::freshPlayersFolder();

    HighScoreManager manager("online", "1.0");
    manager.setEntryClasses({"ScoreEntry"});
    savedfuzz::writeScrambled(manager.scoresFilePath() + ".!", data, size);
    // Reads, keeps aside what it cannot use, and writes the file back at once.
    manager.loadScores();
    if (int32_t(manager.getTables().size()) > MAX_SCORE_TABLES)
        std::abort();
    const size_t entries = entryCount(manager);

    savedfuzz::freshPlayersFolder();
    manager.saveScores();
    HighScoreManager again("online", manager.getVersion());
    again.setEntryClasses({"ScoreEntry"});
    again.loadScores();
    if (savedfuzz::anyBackupIn(folder) || again.getTables().size() != manager.getTables().size() ||
        entryCount(again) != entries)
        std::abort();
    return 0;
}
