#pragma once
// One frame of a world layer drawn through the Direct3D back end over the software device, on the
// game tests' green ground, read back and held against the reference picture of the name in the
// folder (LARKSPUR_UPDATE_GOLDEN=1 writes the reference instead).
#include "engine/core/node/GameNode.h"
#include "engine/render/graphics/Graphics.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"

#include <gtest/gtest.h>

#include <string>

namespace gametest
{

inline void expectWorldFrame(d3dtest::D3DSetup& setup, Tovan2::GameNode& layer, const std::string& folder,
                             const std::string& name)
{
    Tovan2::Graphics& g = *setup.renderer->getMainContext();
    ASSERT_TRUE(g.beginFrame());
    renderscenes::clearTo(g, Tovan2::Color(0.55f, 0.75f, 0.6f));
    renderscenes::drawNodeTree(layer, g);
    ASSERT_TRUE(g.endFrame());
    setup.renderer->present();
    EXPECT_EQ(renderscenes::checkGoldenFile(folder, name, setup.readBackBuffer()), "");
}

} // namespace gametest
