#pragma once
// The player profiles and the player list file. Only what the application calls exists so far:
// creation with the file version, loading and saving the list.
#include <string>

namespace Tovan2
{

class PlayerManager
{
public:
    explicit PlayerManager(const std::string& version);
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;
    virtual ~PlayerManager();

    virtual void loadPlayerList() {}
    virtual void savePlayerList() {}

    const std::string& getVersion() const { return m_version; }

private:
    std::string m_version;
};

} // namespace Tovan2
