#pragma once
// The test engine context with the scene layer's services: an animation tree, a current scene and
// the sound services' defaults, each a field or an override of a subclass.
#include "engine/core/context/Services.h"
#include "engine/scene/context/SceneContext.h"
#include "tests/support/TestEngineContext.h"

namespace testsupport
{

class TestSceneContext : public TestEngineContextOf<Tovan2::iSceneContext>
{
public:
    TestSceneContext() : m_installed(this) {}

    std::shared_ptr<Tovan2::AnimTree> getAnimTree() const override { return animTree; }
    Tovan2::iAnimationGroupHost* getCurrentScene() override { return currentScene; }

    std::shared_ptr<Tovan2::AnimTree> animTree;
    Tovan2::iAnimationGroupHost* currentScene = nullptr;

private:
    Tovan2::ScopedService<Tovan2::iSceneContext> m_installed;
};

} // namespace testsupport
