#pragma once
// The game application's answers to what the layers below ask of it: the window (full screen, the
// pointer), the cheats a scene registered and the game's own texts. Each is read from the
// application's manager of the moment, so a manager made or torn down later answers as it is.
#include "game/shell/dialogs/OwnTexts.h"
#include "game/shell/scenes/SceneCheats.h"
#include "game/world/context/WindowQueries.h"

namespace Tovan2
{
class Application;
} // namespace Tovan2

class AppQueries final : public iWindowQueries, public iSceneCheats, public iOwnTexts
{
public:
    explicit AppQueries(const Tovan2::Application& application) : m_application(application) {}

    bool isFullscreen() const override;
    bool getMousePosition(Tovan2::Point_t<int>& at) const override;
    void removeCheatsOf(const Tovan2::GameNode* owner) override;
    bool hasOwnTexts() const override;
    bool findOwnText(const std::string& id, std::string& text) const override;

private:
    const Tovan2::Application& m_application;
};
