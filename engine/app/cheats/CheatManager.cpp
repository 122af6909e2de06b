#include "engine/app/cheats/CheatManager.h"

#include "engine/app/input/InputHandler.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/system/KeyCodes.h"

namespace Tovan2
{

namespace
{

constexpr int kToggleKey = key::F1 + 7; // F8

} // namespace

CheatManager::CheatManager(InputHandler* inputHandler, SceneManager* sceneManager)
    : m_sceneManager(sceneManager)
{
    if (inputHandler)
        inputHandler->registerListener(this);
}

CheatManager::~CheatManager() = default;

bool CheatManager::onKeyDown(const KeyboardMessageData* data)
{
    const int engineKey = data ? data->key.engineKey : key::None;
    if (engineKey == kToggleKey && data->control)
    {
        m_typed.clear();
        m_state = m_state == STATE_OFF ? STATE_ON : STATE_OFF;
        return false; // the nodes see Ctrl+F8 as an ordinary key press
    }
    m_swallowedCharacter = 0;
    if (m_state == STATE_OFF)
        return false;
    if (engineKey == key::Return || engineKey == key::Escape)
    {
        m_state = STATE_OFF;
        // The key also types a character (13 or 27) that buttons fire on: it belongs to the cheat.
        m_swallowedCharacter = engineKey == key::Return ? 13 : 27;
        return true;
    }
    if (data)
        m_typed += data->key.text;
    // No cheat is ever registered, so the text cannot start any name: it goes at once.
    if (m_cheats.find(m_typed) == m_cheats.end())
        m_typed.clear();
    return true;
}

bool CheatManager::onChar(const KeyboardMessageData* data)
{
    if (m_swallowedCharacter == 0 || !data || data->key.code != m_swallowedCharacter)
        return false;
    m_swallowedCharacter = 0;
    return true;
}

void CheatManager::removeCheatsOf(const GameNode* owner)
{
    for (auto it = m_cheats.begin(); it != m_cheats.end();)
    {
        if (it->second && it->second->owner == owner)
            it = m_cheats.erase(it);
        else
            ++it;
    }
}

} // namespace Tovan2
