// fuzz-links: engine_app
// Arbitrary bytes as the player list and as the current profile's own file, both stored scrambled
// in a saved-data folder of its own: loading must never crash, whatever cannot be used is kept aside,
// and what was loaded must save as a list that loads again, whole, without being kept aside.
#include "engine/app/players/PlayerManager.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/object/ObjectFactory.h"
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

// A profile with progress in the list and notes in its own file.
class FuzzPlayer : public AbstractPlayer
{
public:
    void loadFromProperties(const PropertyNode& node) override
    {
        AbstractPlayer::loadFromProperties(node);
        if (PropertyValuePtr value = node.getValue("hearts"))
            m_hearts = value->toInt();
    }
    void saveToProperties(PropertyNode& node) const override
    {
        AbstractPlayer::saveToProperties(node);
        node.add(new PropertyValue("hearts", m_hearts, true));
        node.setType("Player");
    }
    void saveOwnFile(PropertyNode& node) const override
    {
        if (!m_notes.empty())
            node.add(new PropertyValue("notes", m_notes));
    }
    void loadOwnFile(const PropertyNode& node) override
    {
        if (PropertyValuePtr value = node.getValue("notes"))
            m_notes = value->getText();
    }

private:
    int32_t m_hearts = 0;
    std::string m_notes;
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
        for (const char* name : {"AbstractPlayer", "Player", "CarePlayer"})
            fresh->factory->addSharedFactory(name, std::make_shared<PlayerFactory<FuzzPlayer>>());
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-players-XXXXXX").string();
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

    PlayerManager manager("1.0");
    writeScrambled(manager.listFilePath() + ".!", data, size);
    // The own file of the profile that the seeds make current.
    writeScrambled(manager.playerFilePath("A") + ".!", data, size);
    manager.loadPlayerList();
    if (manager.getPlayers().size() > 0 && !manager.getCurrentPlayer())
        std::abort();
    manager.savePlayerList();

    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    manager.savePlayerList();
    PlayerManager again("1.0");
    again.loadPlayerList();
    if (anyBackupIn(folder) || again.getPlayers().size() != manager.getPlayers().size())
        std::abort();
    return 0;
}
