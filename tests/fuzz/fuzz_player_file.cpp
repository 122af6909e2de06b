// fuzz-links: engine_app
// Arbitrary bytes as the player list and as the current profile's own file, both stored scrambled
// in a saved-data folder of its own: loading must never crash, whatever cannot be used is kept aside,
// and what was loaded must save as a list that loads again, whole, without being kept aside.
#include "engine/app/players/PlayerManager.h"
#include "engine/core/object/ObjectFactory.h"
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

void registerFactories(ObjectFactory& factory)
{
    for (const char* name : {"AbstractPlayer", "Player", "CarePlayer"})
        factory.addSharedFactory(name, std::make_shared<PlayerFactory<FuzzPlayer>>());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    savedfuzz::useOwnSavedDataHome("fuzz-players");
    savedfuzz::context(registerFactories);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    savedfuzz::context(registerFactories);
    const std::string folder = savedfuzz::freshPlayersFolder();

    PlayerManager manager("1.0");
    savedfuzz::writeScrambled(manager.listFilePath() + ".!", data, size);
    // The own file of the profile that the seeds make current.
    savedfuzz::writeScrambled(manager.playerFilePath("A") + ".!", data, size);
    manager.loadPlayerList();
    if (manager.getPlayerCount() > 0 && !manager.getCurrentPlayer())
        std::abort();
    manager.savePlayerList();

    savedfuzz::freshPlayersFolder();
    manager.savePlayerList();
    PlayerManager again("1.0");
    again.loadPlayerList();
    if (savedfuzz::anyBackupIn(folder) || again.getPlayerCount() != manager.getPlayerCount())
        std::abort();
    return 0;
}
