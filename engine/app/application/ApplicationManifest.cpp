#include "engine/app/application/Application.h"
#include "engine/app/application/ManifestCommands.h"
#include "engine/core/files/FileSystem.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/Assert.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"

namespace Tovan2
{

namespace
{

const char* const kCommandsKey = "commands";
const char* const kNameKey = "name";
const char* const kOnlyEditorKey = "onlyeditor";

// How a command is named in reports: its "name" when it has one.
std::string describeCommand(const PropertyNode& command)
{
    PropertyValuePtr name = command.getValue(kNameKey);
    return name ? "\"" + name->getText() + "\"" : std::string("without a name");
}

} // namespace

bool Application::executeManifest()
{
    PropertyStore manifest;
    if (!manifest.loadFile(m_manifestPath, 0))
        return false;
    PropertyVectorPtr commands = manifest.getVector(kCommandsKey);
    if (!commands)
    {
        logFault("application manifest file %s holds no command list \"%s\"\n", m_manifestPath.c_str(),
                 kCommandsKey);
        assertFailed("px != 0", TOVAN_ASSERT_FUNCTION, __FILE__,
                     "The application manifest has no command list.", __LINE__);
        return false;
    }
    for (int32_t i = 0; i < commands->size(); ++i)
    {
        PropertyNodePtr command = commands->getNode(i);
        if (!command || !isCommandEnabled(*command))
            continue;
        executeCommand(*command);
        if (!stillRunning())
            break;
    }
    // The window's busy cursor covers the commands after the window's creation, and no longer.
    if (m_startupCursor.isActive())
    {
        m_startupCursor.release();
        m_startupCursor.setActive(false);
    }
    return true;
}

bool Application::isCommandEnabled(const PropertyNode& command)
{
    if (!command.hasProperty(kOnlyEditorKey))
        return true;
    // Only a value can say "false"; any other entry under the key marks the command as the editor's.
    PropertyValuePtr onlyEditor = command.getValue(kOnlyEditorKey);
    return onlyEditor && !propertyIsTrue(*onlyEditor);
}

void Application::executeCommand(const PropertyNode& command)
{
    std::string name;
    if (!readRequiredText(command, kNameKey, name))
        return;
    if (manifestCommandWouldReplace(*this, name))
    {
        // Replacing a manager would free it under everything that holds it; the first one stays.
        logFault("manifest command \"%s\" is repeated and skipped: what it made before is in use\n",
                 logName(name).c_str());
        return;
    }
    // Any other name is ignored without a message.
    if (!executeWindowCommand(name, command))
        runManifestCommand(*this, name, command);
}

bool Application::checkInstance()
{
    // Linux has no window to bring forward by class name: the second copy simply ends.
    using platform::os::InstanceLock;
    const std::string path = getSavedDataFolder(getGameId()) + "/instance.lock";
    InstanceLock::Result result = m_instanceLock.acquire(path);
    if (result == InstanceLock::Result::Unavailable)
    {
        // An unwritable saved-data folder must not let two copies run over the same saves.
        const std::string fallback = InstanceLock::fallbackPath(getGameId());
        logPrintf("The instance lock %s cannot be taken; using %s instead\n", path.c_str(), fallback.c_str());
        result = m_instanceLock.acquire(fallback);
        if (result == InstanceLock::Result::Unavailable)
            logPrintf("The instance lock %s cannot be taken either; this copy runs without one\n",
                      fallback.c_str());
    }
    if (result != InstanceLock::Result::HeldElsewhere)
        return false;
    logPrintf("Another copy of %s is running; this one ends\n", getGameId().c_str());
    return true;
}

bool Application::readRequiredText(const PropertyNode& command, const std::string& key, std::string& text)
{
    PropertyValuePtr value = command.getValue(key);
    if (!value)
    {
        reportMissingKey(command, key);
        return false;
    }
    text = value->getText();
    return true;
}

void Application::reportMissingKey(const PropertyNode& command, const std::string& key)
{
    logFault("manifest command %s lacks the required key \"%s\" and is skipped\n",
             describeCommand(command).c_str(), logName(key).c_str());
    assertFailed("px != 0", TOVAN_ASSERT_FUNCTION, __FILE__,
                 "A manifest command lacks the required key \"" + key + "\".", __LINE__);
}

} // namespace Tovan2
