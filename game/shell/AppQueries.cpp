/*
 * Forwards each question to the application at the moment of the call and keeps no manager pointer
 * of its own, so a missing manager gives a plain "no" or does nothing.
 */
#include "game/shell/AppQueries.h"

#include "engine/app/application/Application.h"
#include "engine/app/cheats/CheatManager.h"
#include "engine/app/strings/BasicProperties.h"
#include "engine/app/window/GameWindow.h"

bool AppQueries::isFullscreen() const
{
    return m_application.isFullscreen();
}

// On false the caller's point keeps its old value, so the result must be checked before it is
// used.
bool AppQueries::getMousePosition(Tovan2::Point_t<int>& at) const
{
    Tovan2::GameWindow* window = m_application.getGameWindow();
    if (!window)
        return false;
    at = window->getMousePosition();
    return true;
}

void AppQueries::removeCheatsOf(const Tovan2::GameNode* owner)
{
    if (Tovan2::CheatManager* cheats = m_application.getCheatManager())
        cheats->removeCheatsOf(owner);
}

bool AppQueries::hasOwnTexts() const
{
    return m_application.getBasicProperties() != nullptr;
}

// An id listed with an empty text still counts as found; false leaves the caller's string as it
// was.
bool AppQueries::findOwnText(const std::string& id, std::string& text) const
{
    const std::shared_ptr<Tovan2::BasicProperties>& texts = m_application.getBasicProperties();
    if (!texts || !texts->hasString(id))
        return false;
    text = texts->getString(id);
    return true;
}
