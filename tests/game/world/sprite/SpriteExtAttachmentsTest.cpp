// What hangs on a world sprite: the shadow, animation and description masks, the hit test, the
// overhead balloon, the floater point, the anchor points, and what a clone takes along.
#include "engine/render/masks/Mask.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "game/world/context/ShellServices.h"
#include "tests/game/world/sprite/WorldSpriteTest.h"
#include "tests/support/game/TestSounds.h"

#include <vector>

namespace gametest
{
namespace
{

// A shell stand-in that records the pops it is asked for.
class RecordingShell : public iShellServices
{
public:
    // One recorded request. The delay is not kept, since no test here asks for it.
    struct Pop
    {
        Tovan2::GameNode* node;
        bool popOut;
        bool popIn;
    };

    // Constructing the recorder also installs it as the shell service. A test therefore has a
    // shell simply by declaring one, and none if it does not.
    RecordingShell() : m_installed(this) {}
    // Only records: the node is neither scaled nor retired here, so a test sees it exactly as the
    // sprite handed it over.
    void popNode(Tovan2::GameNode* node, int /*delayMs*/, bool popOut, bool popIn) override
    {
        pops.push_back({node, popOut, popIn});
    }
    void animateDialogShow(Tovan2::Dialog* /*dialog*/) override {}

    std::vector<Pop> pops;

private:
    // Ties the installation to the recorder's own lifetime. As the last member it is initialised
    // after pops, so the list exists before a request can arrive.
    Tovan2::ScopedService<iShellServices> m_installed;
};

class SpriteExtAttachmentsTest : public WorldSpriteTest
{
protected:
    // Enters a layer in the level both as a sorted layer and as the game layer. The shadows in
    // these tests are made with such a layer in place, and it becomes the parent of the bed's
    // shadow.
    SpriteExt* layerWithShadows()
    {
        SpriteExt* layer = sprite(std::string(), "Game layer");
        level.sortedLayers.push_back(layer);
        level.gameLayer = layer;
        return layer;
    }
};

TEST_F(SpriteExtAttachmentsTest, TheShadowComesGoesAndFollows)
{
    image("BED", 3, 20, 30);
    // Two shadow frames against three of the bed, so that the frame counts differ and the wrapping
    // can be seen.
    image("BED_SHADOW", 2, 20, 8);
    // There is no "BED_EMPTY_SHADOW", and the last part of the test relies on that.
    image("BED_EMPTY", 1, 20, 30);
    SpriteExt* layer = layerWithShadows();
    SpriteExt* bed = keep(new SpriteExt("bed"));
    layer->addChild(bed);
    bed->setLocation(40.0f, 60.0f);
    bed->setBaseAnimation("BED");
    // Nothing asked for the shadow: setting the base animation found "BED_SHADOW" by adding the
    // ending to the image name.
    SpriteExt* shadow = bed->getShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getName(), "bed - Shadow");
    EXPECT_EQ(shadow->getParent(), layer);
    EXPECT_EQ(shadow->getCurrentImageName(), "BED_SHADOW");
    EXPECT_FLOAT_EQ(shadow->getFloor(), -8.0f);
    EXPECT_FLOAT_EQ(shadow->getX(), 40.0f);
    EXPECT_FLOAT_EQ(shadow->getY(), 60.0f);

    // Frames wrap on the shadow's own count; place, height, alpha and visibility follow.
    bed->setFrame(2);
    // The bed's frame 2 is taken modulo the shadow's two frames, which gives 0.
    EXPECT_EQ(shadow->getFrame(), 0);
    bed->setFrame(1);
    EXPECT_EQ(shadow->getFrame(), 1);
    bed->setWorldPosition(50.0f, 70.0f, 20.0f);
    EXPECT_FLOAT_EQ(shadow->getX(), 50.0f);
    // The height of 20 is taken off the y of 70, so the shadow is drawn at 50.
    EXPECT_FLOAT_EQ(shadow->getY(), 50.0f);
    bed->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(shadow->getAlpha(), 0.5f);
    bed->setVisible(false);
    EXPECT_FALSE(shadow->isVisible());
    // The shadow must take over the value and not merely the fact of the call, so passing false
    // may not retire it.
    bed->setObsolete(false);
    EXPECT_FALSE(shadow->isObsolete());

    // An image without a shadow drops it.
    bed->playAnimationByName("EMPTY", 0, -1, -1);
    EXPECT_EQ(bed->getShadow(), nullptr);
    // The shadow is marked obsolete and not deleted on the spot, which is why the pointer taken
    // earlier can still be asked.
    EXPECT_TRUE(shadow->isObsolete());
}

TEST_F(SpriteExtAttachmentsTest, AScriptNamesTheShadowAndObsoleteSpritesTakeItAlong)
{
    image("TRAY");
    image("ROUND_SHADOW", 1, 20, 5);
    SpriteExt* layer = layerWithShadows();
    SpriteExt* tray = keep(new SpriteExt("tray"));
    layer->addChild(tray);
    global("tray", tray);
    // Set before the image, because choosing the image is what brings up the shadow. No
    // "TRAY_SHADOW" is registered, so a shadow can only come from the name given here.
    run("tray.shadowResource = 'ROUND_SHADOW'");
    tray->setBaseAnimation("TRAY");
    ASSERT_NE(tray->getShadow(), nullptr);
    EXPECT_EQ(tray->getShadow()->getCurrentImageName(), "ROUND_SHADOW");
    EXPECT_EQ(text("tray.shadowResource"), "ROUND_SHADOW");
    // Fetched before the tray is retired, since the tray may no longer give its shadow afterwards.
    SpriteExt* shadow = tray->getShadow();
    tray->setObsolete(true);
    EXPECT_TRUE(shadow->isObsolete());
}

// The left-facing name resolves to the right-facing image, and the shadow's name is built from
// that one. The shadow must mirror as well, or it would face the other way than its sprite.
TEST_F(SpriteExtAttachmentsTest, AMirroredSpriteLendsItsShadowTheMirroring)
{
    image("HERO_WALK_RIGHT");
    image("HERO_WALK_RIGHT_SHADOW", 1, 20, 4);
    layerWithShadows();
    SpriteExt* hero = sprite("HERO");
    hero->setMirrorLeft(true);
    hero->setBaseAnimation("HERO_WALK_LEFT");
    ASSERT_NE(hero->getShadow(), nullptr);
    EXPECT_TRUE(hero->getShadow()->getMirrorLeft());
    EXPECT_EQ(hero->getShadow()->getCurrentImageName(), "HERO_WALK_RIGHT_SHADOW");
}

TEST_F(SpriteExtAttachmentsTest, AnAnimationMaskHoldsUntilTheFirstFrameChange)
{
    image("DESK", 2, 10, 10);
    // The mask covers the left half of the 10 by 10 image, so the points at x = 2 and x = 7 are
    // both in the quad but only the first is in the mask.
    ASSERT_NE(addMask("objects", "DESK_MASK", 10, 10, [](int x, int) { return x < 5; }), nullptr);
    SpriteExt* desk = sprite("DESK");
    ASSERT_NE(desk->getMask(), nullptr);
    EXPECT_TRUE(desk->def_isInside(2.0f, 5.0f));
    EXPECT_FALSE(desk->def_isInside(7.0f, 5.0f)) << "the mask misses on the right half";
    desk->setFrame(1);
    EXPECT_EQ(desk->getMask(), nullptr);
    EXPECT_TRUE(desk->def_isInside(7.0f, 5.0f)) << "without a mask the quad decides";
    // Losing the mask does not open the sprite to every point: x = 12 is still beyond the 10 pixel
    // wide image.
    EXPECT_FALSE(desk->def_isInside(12.0f, 5.0f));
}

// A mask named in the description holds for good, unlike one found through the image name, which
// goes at the first change of frame.
TEST_F(SpriteExtAttachmentsTest, ADescriptionMaskIsNeverReplaced)
{
    image("SHELF", 2, 10, 10);
    std::shared_ptr<Tovan2::Mask> own =
        addMask("objects", "OWN_MASK", 10, 10, [](int, int y) { return y < 5; });
    // Carries the name that would be picked for this image by itself. It stands ready to show up
    // if the description's mask were ever replaced.
    addMask("objects", "SHELF_MASK", 10, 10, [](int x, int) { return x < 5; });
    SpriteExt* shelf = create<SpriteExt>(
        "{class = 'SpriteExt', baseAnimation = 'SHELF', hitmask = 'OWN_MASK', section = 'objects'}");
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->getBaseMask(), own);
    EXPECT_EQ(shelf->getMask(), own);
    // The two events that could replace a mask: a change of frame and a newly started animation.
    shelf->setFrame(1);
    shelf->playAnimationByName("SHELF", 2, -1, -1);
    EXPECT_EQ(shelf->getMask(), own);
}

TEST_F(SpriteExtAttachmentsTest, TheScriptsHitTestIsTriedWhileItIsAFunction)
{
    image("PLANT", 1, 10, 10);
    SpriteExt* plant = sprite("PLANT");
    global("plant", plant);
    // Accepts only x above 100, far outside the 10 by 10 image. The answers are thus the reverse
    // of the quad's and show which test was used.
    run("plant.isInside = function(self, x, y) return x > 100 end");
    EXPECT_FALSE(plant->isInside(5.0f, 5.0f));
    EXPECT_TRUE(plant->isInside(150.0f, 5.0f));
    EXPECT_TRUE(plant->getUseLuaIsInside());
    // A value that is not a function sends the sprite back to its quad and switches the script
    // test off.
    run("plant.isInside = 42");
    EXPECT_TRUE(plant->isInside(5.0f, 5.0f));
    EXPECT_FALSE(plant->getUseLuaIsInside());
    // The switch is final for this sprite: a proper function set afterwards is not called, or (5,
    // 5) would be outside.
    run("plant.isInside = function() return false end");
    EXPECT_TRUE(plant->isInside(5.0f, 5.0f)) << "tried once, then never again";
    // Scripts can ask for the default test directly, whatever has been put in place of isInside.
    EXPECT_TRUE(truth("plant:def_isInside(5, 5)"));
    EXPECT_FALSE(truth("plant:def_isInside(50, 5)"));
}

TEST_F(SpriteExtAttachmentsTest, TheNodesOwnBoundHitTestIsNoScriptHitTest)
{
    image("PLANT", 1, 10, 10);
    SpriteExt* plant = sprite("PLANT");
    global("plant", plant);
    // The class lookup finds the node's bound "isInside", which must not call back into this test.
    EXPECT_TRUE(plant->isInside(5.0f, 5.0f));
    EXPECT_FALSE(plant->isInside(50.0f, 5.0f));
    // The flag falls because only the bound method was found, and that is no test written by a
    // script.
    EXPECT_FALSE(plant->getUseLuaIsInside());
    EXPECT_TRUE(truth("plant:isInside(5, 5)"));

    // A script's test that asks the node's own answer gets the default test from it.
    SpriteExt* pot = sprite("PLANT");
    global("pot", pot);
    // The script's function replaces the method on this one sprite and reaches the original
    // through the metatable. The original must answer with the default test here, because asking
    // the script again would never end.
    run("pot.isInside = function(self, x, y) return x > 100 or getmetatable(self).isInside(self, x, y) end");
    EXPECT_TRUE(pot->isInside(150.0f, 5.0f));
    EXPECT_TRUE(pot->isInside(5.0f, 5.0f));
    // Neither half of the script's condition accepts x = 50: it is not above 100 and lies outside
    // the 10 pixel wide quad.
    EXPECT_FALSE(pot->isInside(50.0f, 5.0f));
    EXPECT_TRUE(pot->getUseLuaIsInside());
    // Only the first result counts.
    run("pot.isInside = function() return false, 'why' end");
    // The text 'why' counts as true in Lua, so reading the last result instead of the first would
    // report a hit.
    EXPECT_FALSE(pot->isInside(5.0f, 5.0f));
}

TEST_F(SpriteExtAttachmentsTest, TheOverheadSitsAboveAndPopsInAndOut)
{
    // The shell and the sounds must be in place before the overhead is created, since creating it
    // asks both of them at once.
    RecordingShell shell;
    TestSounds sounds(resources);
    sounds.add("sound", "SND_TREATMENT_BALLOON");
    image("PATIENT", 1, 20, 40);
    ASSERT_NE(addImage("icons", "BALLOON_WATER", 16, 12, 2), nullptr);
    SpriteExt* patient = sprite("PATIENT");
    // With the anchor at the bottom the 40 pixel high patient reaches from y = -40 to y = 0, which
    // puts its top at -40 for the checks below.
    patient->setAnchor(Tovan2::AnchorPoint::Bottom);
    global("patient", patient);
    run("patient:createOverhead('BALLOON_WATER')");
    SpriteExt* overhead = patient->getOverhead();
    ASSERT_NE(overhead, nullptr);
    EXPECT_EQ(overhead->getParent(), patient);
    EXPECT_EQ(overhead->getAnchor().type, Tovan2::AnchorPoint::Bottom);
    // The balloon's bottom edge sits 15 above the patient's top: -40 - 15 = -55.
    EXPECT_FLOAT_EQ(overhead->getY(), -40.0f - 15.0f);
    ASSERT_EQ(shell.pops.size(), 1u);
    EXPECT_TRUE(shell.pops[0].popIn);
    // A pop-in starts from nothing and leaves the growing to the shell. The recorder animates
    // nothing, so the scale stays 0 until the test sets it.
    EXPECT_FLOAT_EQ(overhead->getScaleX(), 0.0f);
    ASSERT_EQ(sounds.sounding().size(), 1u);
    EXPECT_EQ(sounds.sounding()[0].id, "SND_TREATMENT_BALLOON:sound");
    EXPECT_TRUE(truth("patient.overhead ~= nil"));
    // The overhead counts for the hit test.
    overhead->setScale(1.0f);
    // At full scale the 12 pixel high balloon covers y from -67 to -55. So -60 hits it, while -50
    // falls into the gap between the balloon and the patient's top at -40.
    EXPECT_TRUE(patient->def_isInside(2.0f, -60.0f));
    EXPECT_FALSE(patient->def_isInside(2.0f, -50.0f));

    // An explicit y holds; the tick gives it the level's alpha.
    run("patient.overheadPositionY = -70");
    // Setting the property is followed by an explicit update, which moves the balloon already
    // shown.
    patient->updateOverheadPosition();
    EXPECT_FLOAT_EQ(overhead->getY(), -70.0f);
    level.overheadAlpha = 0.25f;
    step(10);
    EXPECT_FLOAT_EQ(overhead->getAlpha(), 0.25f);

    run("patient:removeOverhead()");
    // The patient lets go of the balloon at once, although the shell has only just been asked to
    // pop it out.
    EXPECT_EQ(patient->getOverhead(), nullptr);
    ASSERT_EQ(shell.pops.size(), 2u);
    EXPECT_TRUE(shell.pops[1].popOut);
    EXPECT_TRUE(truth("patient.overhead == nil"));
}

TEST_F(SpriteExtAttachmentsTest, TheSameOverheadTwiceIsKeptAndAnimatedAgain)
{
    ASSERT_NE(addImage("icons", "BALLOON_PILL", 16, 12, 3), nullptr);
    SpriteExt* patient = sprite();
    SpriteExt* sibling = keep(new SpriteExt("sibling"));
    patient->addChild(sibling);
    patient->setOverheadFrameTime(100);
    patient->createOverhead("BALLOON_PILL", nullptr, false, false);
    SpriteExt* overhead = patient->getOverhead();
    ASSERT_NE(overhead, nullptr);
    EXPECT_FLOAT_EQ(overhead->getScaleX(), 1.0f) << "no pop: shown at once";
    // The sibling link leads to the next child, so this shows that the balloon was appended behind
    // the child already there.
    EXPECT_EQ(sibling->getSibling(), overhead);
    // Puts a child behind the balloon, so that the second call has something to move it past.
    patient->addChild(keep(new SpriteExt("later")));
    patient->createOverhead("BALLOON_PILL", nullptr, false, false);
    EXPECT_EQ(patient->getOverhead(), overhead);
    EXPECT_EQ(overhead->getSibling(), nullptr) << "appended in front again";
    ASSERT_EQ(sceneGroups.groups.size(), 2u) << "a frame animation per call";
    EXPECT_TRUE(sceneGroups.groups[0]->hasContents());
    EXPECT_TRUE(sceneGroups.groups[1]->hasContents());
    step(100);
    // Both groups still have contents, but one frame time moves the balloon one frame on and not
    // two.
    EXPECT_EQ(overhead->getFrame(), 1);
}

// A failed request and a replacing one are told apart by the first balloon: it stays after the
// unknown name, and is retired only once another image is really there to take over.
TEST_F(SpriteExtAttachmentsTest, AMissingOverheadImageKeepsTheShownOne)
{
    ASSERT_NE(addImage("icons", "BALLOON_A", 16, 12), nullptr);
    ASSERT_NE(addImage("icons", "BALLOON_B", 16, 12), nullptr);
    SpriteExt* patient = sprite();
    patient->createOverhead("BALLOON_A", nullptr, false, false);
    SpriteExt* first = patient->getOverhead();
    patient->createOverhead("NO_SUCH_BALLOON", nullptr, false, false);
    EXPECT_EQ(patient->getOverhead(), first);
    patient->createOverhead("BALLOON_B", nullptr, false, false);
    ASSERT_NE(patient->getOverhead(), nullptr);
    EXPECT_NE(patient->getOverhead(), first);
    EXPECT_TRUE(first->isObsolete());
}

// The state of the balloon before its removal and what must follow. Without a pop the balloon has
// to be retired at once.
struct RemoveCase
{
    const char* what;
    bool hidden;
    float alpha;
    bool withShell;
    bool expectPop;
    bool expectVisible;
};

// A pop-out is worth asking for only if there is something to see and a shell to show it. In the
// other cases the balloon becomes obsolete directly, and without a shell a shown one is hidden as
// well.
TEST_F(SpriteExtAttachmentsTest, RemovingAnOverheadPopsOnlyWhatIsShown)
{
    ASSERT_NE(addImage("icons", "BALLOON", 16, 12), nullptr);
    const std::vector<RemoveCase> cases = {
        {"shown, with the shell", false, 1.0f, true, true, true},
        {"hidden", true, 1.0f, true, false, false},
        {"transparent", false, 0.0f, true, false, true},
        {"shown, without the shell", false, 1.0f, false, false, false},
    };
    for (const RemoveCase& c : cases)
    {
        // Lives for one pass only, so the case without a shell really runs with no shell service
        // from the case before.
        std::unique_ptr<RecordingShell> shell = c.withShell ? std::make_unique<RecordingShell>() : nullptr;
        SpriteExt* patient = sprite();
        patient->createOverhead("BALLOON", nullptr, false, false);
        SpriteExt* overhead = patient->getOverhead();
        keep(overhead);
        overhead->setVisible(!c.hidden);
        overhead->setAlpha(c.alpha);
        // The removal makes the patient forget its balloon, so the checks go through the pointer
        // fetched above.
        patient->removeOverhead(true);
        EXPECT_EQ(shell ? !shell->pops.empty() : false, c.expectPop) << c.what;
        // A balloon that pops out must not be obsolete yet, or it would vanish before the pop
        // could be seen.
        EXPECT_EQ(overhead->isObsolete(), !c.expectPop) << c.what;
        EXPECT_EQ(overhead->isVisible(), c.expectVisible) << c.what;
    }
}

// The balloon can hang on another node than its patient, here a layer of its own. The parent is
// set before the balloon is created.
TEST_F(SpriteExtAttachmentsTest, AnOverheadParentTakesTheBalloon)
{
    ASSERT_NE(addImage("icons", "BALLOON", 16, 12), nullptr);
    SpriteExt* patient = sprite();
    SpriteExt* balloons = sprite(std::string(), "Balloon layer");
    global("patient", patient);
    global("balloons", balloons);
    run("patient.overheadParent = balloons; patient:createOverhead{id = 'BALLOON', playSample = false, doPop "
        "= false}");
    ASSERT_NE(patient->getOverhead(), nullptr);
    EXPECT_EQ(patient->getOverhead()->getParent(), balloons);
}

// Unset points are measured from the image: half of 41 by 30, with the fraction cut off, gives
// (20, 15) for the dialog. The three arrow points share that x but use y = 20.
TEST_F(SpriteExtAttachmentsTest, AnchorPointsFallBackToTheQuad)
{
    image("CABINET", 1, 41, 30);
    SpriteExt* cabinet = sprite("CABINET");
    EXPECT_EQ(cabinet->hints().getHintDialogPosition(), Tovan2::Point_t<float>(20.0f, 15.0f));
    EXPECT_EQ(cabinet->hints().getArrowPosition(), Tovan2::Point_t<float>(20.0f, 20.0f));
    EXPECT_EQ(cabinet->hints().getRecommendedPosition(), Tovan2::Point_t<float>(20.0f, 20.0f));
    EXPECT_EQ(cabinet->hints().getHintArrowPosition(), Tovan2::Point_t<float>(20.0f, 20.0f));
    SpriteExt* described =
        create<SpriteExt>("{class = 'SpriteExt', baseAnimation = 'CABINET', "
                          "arrowPosition = {3, 4}, hintDialogPosition = {x = 0, y = 9}, "
                          "hintArrowPosition = {0, 0}, floaterPosition = {x = 5, y = -7}}");
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->hints().getArrowPosition(), Tovan2::Point_t<float>(3.0f, 4.0f));
    // Unset means that both numbers are 0: here x is 0 too, but y = 9 is enough for the point to
    // hold.
    EXPECT_EQ(described->hints().getHintDialogPosition(), Tovan2::Point_t<float>(0.0f, 9.0f));
    EXPECT_EQ(described->hints().getHintArrowPosition(), Tovan2::Point_t<float>(20.0f, 20.0f))
        << "(0, 0) counts as unset";
    root->addChild(described);
    described->setLocation(100.0f, 50.0f);
    // The floater point is relative to the sprite: 100 + 5 and 50 - 7 give (105, 43).
    EXPECT_EQ(described->getFloaterWorldPosition(), Tovan2::Point_t<float>(105.0f, 43.0f));
}

TEST_F(SpriteExtAttachmentsTest, ACloneKeepsTheAnchorPointsAndMeasuresItsOwnImage)
{
    image("CABINET", 1, 41, 30);
    image("WARDROBE", 1, 81, 50);
    SpriteExt* source = create<SpriteExt>("{class = 'SpriteExt', baseAnimation = 'CABINET', "
                                          "arrowPosition = {3, 4}, recommendedPosition = {5, 6}}");
    ASSERT_NE(source, nullptr);
    SpriteExt* clone = keep(new SpriteExt(*source));
    // The source changes its image only after it was copied. Its own fallback becomes (40, 25),
    // half of 81 by 50, so a clone still measuring its source would give that instead of (20, 15).
    source->setBaseAnimation("WARDROBE");
    EXPECT_EQ(source->hints().getHintDialogPosition(), Tovan2::Point_t<float>(40.0f, 25.0f));
    EXPECT_EQ(clone->hints().getArrowPosition(), Tovan2::Point_t<float>(3.0f, 4.0f));
    EXPECT_EQ(clone->hints().getRecommendedPosition(), Tovan2::Point_t<float>(5.0f, 6.0f));
    EXPECT_EQ(clone->hints().getHintDialogPosition(), Tovan2::Point_t<float>(20.0f, 15.0f))
        << "the clone's fallbacks measure the clone, not its source";
    EXPECT_EQ(clone->hints().getHintArrowPosition(), Tovan2::Point_t<float>(20.0f, 20.0f));
}

TEST_F(SpriteExtAttachmentsTest, AClonePlaysOnWithItsOwnOverhead)
{
    image("BOT", 4);
    ASSERT_NE(addImage("icons", "BALLOON", 16, 12), nullptr);
    SpriteExt* bot = sprite("BOT");
    bot->setFloor(7.0f);
    bot->setLevelId(12);
    bot->playAnimationByName("BOT", -1, SpriteExt::FinishStay, -1);
    bot->createOverhead("BALLOON", nullptr, false, false);
    // Two ticks bring the animation to frame 1, so a clone that started over would be noticed by
    // its frame 0.
    step(50);
    step(50);
    ASSERT_EQ(bot->getFrame(), 1);
    SpriteExt* clone = keep(new SpriteExt(*bot));
    EXPECT_EQ(clone->getFrame(), bot->getFrame()) << "the running animation is not restarted";
    EXPECT_EQ(clone->getCycles(), -1);
    EXPECT_EQ(clone->getWhenFinished(), SpriteExt::FinishStay);
    EXPECT_FLOAT_EQ(clone->getFloor(), 7.0f);
    EXPECT_EQ(clone->getLevelId(), 12);
    ASSERT_NE(clone->getOverhead(), nullptr);
    // The clone gets a balloon of its own, and this hangs on the clone. A shared one would be
    // removed from both sprites as soon as either let it go.
    EXPECT_NE(clone->getOverhead(), bot->getOverhead());
    EXPECT_EQ(clone->getOverhead()->getParent(), clone);
    EXPECT_EQ(clone->getOverheadParent(), clone);
    // No shadow image is registered for "BOT", so the copy must not come up with a shadow either.
    EXPECT_EQ(clone->getShadow(), nullptr);
}

} // namespace
} // namespace gametest
