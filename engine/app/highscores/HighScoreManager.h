#pragma once
// The high-score tables and their file in the saved-data folder. Only what the application calls
// exists so far: creation with the table's name and version, loading and saving.
#include <string>

namespace Tovan2
{

class HighScoreManager
{
public:
    HighScoreManager(const std::string& name, const std::string& version);
    HighScoreManager(const HighScoreManager&) = delete;
    HighScoreManager& operator=(const HighScoreManager&) = delete;
    virtual ~HighScoreManager();

    virtual void loadScores() {}
    virtual void saveScores() {}

    const std::string& getName() const { return m_name; }
    const std::string& getVersion() const { return m_version; }

private:
    std::string m_name;
    std::string m_version;
};

} // namespace Tovan2
