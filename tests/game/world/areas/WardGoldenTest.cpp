// A small ward drawn through the Direct3D back end over the software device and held against
// tests/game/world/areas/golden/ward_rooms.png: the room being played with a desk, its queue's
// first patient and a bed, the hero half-way along a walk with its shadow, and the neighbouring
// room dimmed by its overlays. LARKSPUR_UPDATE_GOLDEN=1 writes the reference instead (look at it
// before committing it).
#include "engine/render/graphics/Graphics.h"
#include "engine/render/images/Image.h"
#include "game/world/areas/Room.h"
#include "game/world/characters/Character.h"
#include "game/world/grid/Grid.h"
#include "game/world/queue/Queue.h"
#include "game/world/queue/QueuePosition.h"
#include "game/world/stations/Desk.h"
#include "game/world/stations/Station.h"
#include "game/world/tasks/WalkToTask.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/support/game/WorldGoldenFrame.h"
#include "tests/support/game/WorldObjectsTest.h"

#include <functional>

namespace gametest
{
namespace
{

// A figure facing right: a body of the colour, a yellow nose on its right side and dark feet.
PixelFunction figure(uint32_t body)
{
    return [body](int x, int y) -> uint32_t
    {
        if (y >= 26)
            return x < 3 || x >= 13 ? 0x00000000u : 0xFF303030u;
        if (y >= 6 && y < 10 && x >= 12)
            return 0xFFF0D020u;
        return x < 3 || x >= 13 ? 0x00000000u : body;
    };
}

// The hero's frame is wider than the figure, to leave room for its shadow.
constexpr int HERO_WIDTH = 24;

// The figure in the middle of the hero's frame.
uint32_t heroPixel(int x, int y)
{
    return x >= 4 && x < 20 ? figure(0xFF30A0A0u)(x - 4, y) : 0x00000000u;
}

// A soft dark oval at the bottom of a frame as large as the hero's: a character's shadow takes the
// character's anchor, so both pictures share their size.
uint32_t shadowPixel(int x, int y)
{
    const float dx = (x - 11.5f) / 12.0f;
    const float dy = (y - 27.0f) / 3.0f;
    return dx * dx + dy * dy <= 1.0f ? 0x80000000u : 0x00000000u;
}

// A brown counter with a lighter top.
uint32_t deskPixel(int, int y)
{
    return y < 4 ? 0xFFC09060u : 0xFF805030u;
}

// A bed: a white pillow on the left, a blue blanket, dark legs.
uint32_t bedPixel(int x, int y)
{
    if (y >= 16)
        return x < 2 || x >= 34 ? 0xFF404040u : 0x00000000u;
    return x < 10 ? 0xFFF8F8F8u : 0xFF4080E0u;
}

class WardGolden : public WorldObjectsTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        WorldObjectsTest::registerClasses(objectFactory);
        objectFactory.addFactory("Room", Room::createFactory());
        objectFactory.addFactory("Character", Character::createFactory());
        objectFactory.addFactory("Station", Station::createFactory());
        objectFactory.addFactory("Desk", Desk::createFactory());
        objectFactory.addSharedFactory("Queue", Queue::createFactory());
    }

    void SetUp() override
    {
        WorldObjectsTest::SetUp();
        ASSERT_EQ(setup.init(), Tovan2::Renderer::ERROR_NONE);
        context->sceneRenderer = setup.renderer.get();
        grid = keep(new Grid());
        grid->create(10, 8, 16, 16);
        level.grid = grid;
        // The level's order: the floor, the world objects, then the rooms' overlays on top.
        ward = keep(new Tovan2::GameNode("ward"));
        root->addChild(ward);
        floor = keep(new Tovan2::GameNode("floor"));
        ward->addChild(floor);
        layer = keep(new SpriteExt("Game layer"));
        ward->addChild(layer);
        level.sortedLayers.push_back(layer);
        level.gameLayer = layer;
        areaLayer = keep(new Tovan2::GameNode("Area layer"));
        ward->addChild(areaLayer);
    }

    void TearDown() override
    {
        level.grid = nullptr;
        level.sprites.clear();
        context->sceneRenderer = nullptr;
        WorldObjectsTest::TearDown();
    }

    // An image drawn by the pixel function, made by the Direct3D renderer and listed by the level.
    void picture(const std::string& section, const std::string& name, int width, int height,
                 const PixelFunction& pixel)
    {
        addGoldenPicture(setup.renderer.get(), resources, level, folder, section, name, width, height, 1,
                         pixel);
    }

    // A plain filled rectangle under the world objects: the floors and walls.
    void paint(float x, float y, float width, float height, const Tovan2::Color& color)
    {
        auto* patch = keep(new Tovan2::Sprite(x, y, width, height));
        patch->setDrawMode(Tovan2::GraphicsSettings::DrawColor);
        patch->setColor(color);
        floor->addChild(patch);
    }

    // The room from the keys, in the area layer with its overlays, shown or dimmed.
    Room* room(const std::string& keys, bool shown)
    {
        Room* made = create<Room>("{class = 'Room', " + keys + "}");
        if (!made)
            return nullptr;
        areaLayer->addChild(made);
        made->createBlackouts(areaLayer);
        made->fadeVisibility(shown);
        return made;
    }

    // A world object of the layer standing at (x, y) on its feet.
    template <class T> T* standing(T* made, const std::string& base, float x, float y)
    {
        keep(made);
        made->setName(base);
        layer->addChild(made);
        made->setBaseAnimation(base);
        made->setAnchor(Tovan2::AnchorPoint::Bottom);
        made->setLocation(x, y);
        level.sprites[base] = made;
        return made;
    }

    d3dtest::D3DSetup setup{160, 120};
    Grid* grid = nullptr;
    Tovan2::GameNode* ward = nullptr;
    Tovan2::GameNode* floor = nullptr;
    SpriteExt* layer = nullptr;
    Tovan2::GameNode* areaLayer = nullptr;
};

TEST_F(WardGolden, TheRoomPlayedIsLitTheOtherDimmedAndTheHeroWalks)
{
    picture("objects", "DESK", 40, 16, &deskPixel);
    picture("objects", "BED", 36, 20, &bedPixel);
    picture("objects", "PATIENT", 16, 30, figure(0xFFD06080u));
    picture("characters", "HERO_WALK_RIGHT", HERO_WIDTH, 30, &heroPixel);
    picture("characters", "HERO_WALK_RIGHT_SHADOW", HERO_WIDTH, 30, &shadowPixel);

    // Two rooms side by side, their walls 32 high above their floors.
    paint(8, 16, 88, 32, Tovan2::Color(0.55f, 0.55f, 0.6f));
    paint(8, 48, 88, 64, Tovan2::Color(0.9f, 0.85f, 0.7f));
    paint(96, 16, 56, 32, Tovan2::Color(0.5f, 0.5f, 0.55f));
    paint(96, 48, 56, 64, Tovan2::Color(0.8f, 0.8f, 0.85f));
    Room* exam =
        room("name = 'exam', id = 1, areas = {{8, 48, 88, 64}}, roomHeight = 32, queueIn = 'DESK'", true);
    Room* lab = room("name = 'lab', id = 2, areas = {{96, 48, 56, 64}}, roomHeight = 32", false);
    ASSERT_NE(exam, nullptr);
    ASSERT_NE(lab, nullptr);

    // The desk's queue starts in front of it; its first patient waits there.
    Desk* desk = standing(create<Desk>("{class = 'Desk', queueDesc = {class = 'Queue', "
                                       "positions = {{{36, 90}, {36, 106}}}}}"),
                          "DESK", 36.0f, 70.0f);
    desk->onLevelInitialized();
    Queue* queue = getDeskQueue(exam->getQueueIn());
    ASSERT_EQ(queue, desk->getQueue());
    ASSERT_NE(queue, nullptr);
    std::shared_ptr<QueuePosition> front = queue->findBestFreePosition();
    ASSERT_NE(front, nullptr);
    const Tovan2::Point_t<float> place = front->getTarget().getPosition();
    standing(keep(new SpriteExt()), "PATIENT", place.x, place.y);
    standing(create<Station>("{class = 'Station'}"), "BED", 76.0f, 74.0f);

    // The hero half-way from the left wall to the lab's door.
    Character* hero = standing(keep(new Character()), "HERO", 20.0f, 100.0f);
    hero->setWorldPosition(20.0f, 100.0f, 0.0f);
    // Facing the way it goes, so that the walk's first frame already finds its picture.
    hero->setDirection(Character::DIRECTION_RIGHT);
    auto walk = std::make_shared<WalkToTask>(hero, Target::atPoint(120.0f, 100.0f));
    ASSERT_TRUE(walk->start());
    for (int i = 0; i < 16; ++i)
        ASSERT_FALSE(walk->update(16));
    EXPECT_NEAR(walk->getWalked(), 51.2f, 1e-3f);
    EXPECT_EQ(hero->getCurrentImageName(), "HERO_WALK_RIGHT");
    EXPECT_EQ(hero->getDirection(), Character::DIRECTION_RIGHT);
    ASSERT_NE(hero->getShadow(), nullptr);
    step(0);

    expectWorldFrame(setup, *ward, "tests/game/world/areas/golden", "ward_rooms");
}

} // namespace
} // namespace gametest
