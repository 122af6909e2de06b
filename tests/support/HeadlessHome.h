#pragma once
// The game's saved data and settings in a temporary folder of the test's own, headless and without
// sound output. The environment is given back before the folder goes, so that whatever a later test
// saves does not make the folder again.
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <string>

namespace testsupport
{

class HeadlessHome
{
public:
    // The folder's name starts with the prefix, which names the test that made it.
    explicit HeadlessHome(const std::string& prefix) : m_folder(prefix) {}
    HeadlessHome(const HeadlessHome&) = delete;
    HeadlessHome& operator=(const HeadlessHome&) = delete;

    const std::string& path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
    ScopedEnv m_dataHome{"LARKSPUR_DATA_HOME", m_folder.path() + "/data"};
    ScopedEnv m_configHome{"LARKSPUR_CONFIG_HOME", m_folder.path() + "/config"};
    ScopedEnv m_headless{"LARKSPUR_HEADLESS", "1"};
    ScopedEnv m_audio{"SDL_AUDIODRIVER", "dummy"};
};

} // namespace testsupport
