#pragma once
// One frame of a world layer drawn through the Direct3D back end over the software device, on the
// game tests' green ground, read back and held against the reference picture of the name in the
// folder (LARKSPUR_UPDATE_GOLDEN=1 writes the reference instead).
#include "engine/core/node/GameNode.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/GoldenImage.h"
#include "tests/render/scenes/NodeWalk.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/game/TestLevelServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// The colour of a picture's pixel, alpha in the top byte.
using PixelFunction = std::function<uint32_t(int x, int y)>;

// An image resource "name" in the section, frames of width × height stacked downwards and drawn
// by the pixel function, made by the renderer from a file in the folder and listed by the level;
// a test failure when it does not load.
inline void addGoldenPicture(Tovan2::Renderer* renderer, Tovan2::ResourceManagerBase& resources,
                             TestLevelServices& level, const testsupport::TempFolder& folder,
                             const std::string& section, const std::string& name, int width, int height,
                             int frames, const PixelFunction& pixel)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height * frames);
    for (int y = 0; y < height * frames; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = pixel(x, y);
    const std::string file = name + "_" + section + "_golden.png";
    filestest::writeBytes(folder / file, picturetest::pngFromArgb(width, height * frames, pixels));
    auto resource = std::make_shared<Tovan2::ResourceImage>(renderer, file, "", frames, 0);
    Tovan2::ResourceSectionPtr known = resources.getSection(section);
    if (!known)
        known = resources.addSection(std::make_shared<Tovan2::ResourceSection>(section));
    known->store(name, resource);
    level.addResourceEntry(section, name);
    auto loaded = resources.getContentAs<Tovan2::ResourceImage>(name, section);
    ASSERT_TRUE(loaded && loaded->getImage()) << name;
}

} // namespace gametest
