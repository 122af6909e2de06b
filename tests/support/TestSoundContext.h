#pragma once
// The test scene context with the sound services: a sound manager, the game window's state and
// width, and a resource manager, each a field.
#include "engine/media/sound/SoundServices.h"
#include "tests/support/TestSceneContext.h"

namespace testsupport
{

class TestSoundContext : public TestSceneContext, public Tovan2::iSoundServices
{
public:
    TestSoundContext() : m_installed(this) {}

    Tovan2::SoundManager* getSoundManager() const override { return soundManager; }
    bool isGameWindowActive() const override { return windowActive; }
    int getGameWindowWidth() const override { return windowWidth; }
    Tovan2::ResourceManagerBase* getResources() const override { return resources; }

    Tovan2::SoundManager* soundManager = nullptr;
    bool windowActive = true;
    int windowWidth = 800;
    Tovan2::ResourceManagerBase* resources = nullptr;

private:
    Tovan2::ScopedService<Tovan2::iSoundServices> m_installed;
};

} // namespace testsupport
