/*
 * Sets up what a results card needs and offers helpers to open it, move time on and read it back.
 * SetUp leaves a usable default, and a test may call describeCard again with replacements or start
 * a level before it opens the card. Opening fetches the card from the scene, hands over the
 * results, adds it to the tree and shows it, in that order and without running a frame. Tests then
 * call advance and read texts, opacities, sounds and new particle effects. TearDown clears the Lua
 * globals and the current level before the base fixture goes.
 */
#pragma once
// Fixture of the results card's tests: the player dialogs' fixture with the card registered, a
// player "Ann" in room 2, shift 3, a level context with a shift level that counts its continues
// and its "onShiftFinishEnd" (in the Lua global "finishEnds", its name in "finishedLevel"), the card's
// sounds, check pictures and particle libraries, scenes "game" and "selection" to lead on to, the card's
// texts, and the description "DIALOG_SHIFTEND" with every child on a 400 × 300 card. advance(ms) runs 10 ms
// frames, so times count from the card's show.
#include "engine/media/particles/ParticleEffect.h"
#include "game/level/CareLevel.h"
#include "game/level/LevelContext.h"
#include "game/shell/dialogs/DialogShiftEnd.h"
#include "tests/game/shell/dialogs/PlayerDialogsTest.h"
#include "tests/support/game/TestParticles.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shiftendtest
{

// A shift level whose continue only counts.
class CountingLevel : public CareLevel
{
public:
    // Overrides the level's own reaction, so a test can see that the card asked to go on without
    // anything further happening.
    void showUnlockOrContinue() override { ++continues; }

    int continues = 0;
};

class ShiftEndTest : public playerdialogs::PlayerDialogsTest
{
protected:
    static constexpr int FRAME_MS = 10;

    void SetUp() override
    {
        PlayerDialogsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The class has to be known to the factory before the scene is asked for the card, since
        // the description names it just as a string.
        factory->addFactory(DialogShiftEnd::LUA_CLASS, DialogShiftEnd::createFactory());
        for (const char* id : {"SND_SHIFT_END", "SND_SHIFT_END_V", "SND_SHIFT_END_X"})
            sounds->add("sound", id);
        picture("WIN", 16, 16, dialogtest::solid(0xFF20A040u));
        picture("FAIL", 16, 16, dialogtest::solid(0xFFD03030u));
        picture("RESIDENT_nurse", 40, 40, dialogtest::solid(0xFFF0C8A0u));
        // The name that remains when a resident's kind is empty; results() fills in "nurse", which
        // uses the picture above.
        picture("RESIDENT_", 40, 40, dialogtest::solid(0xFF808080u));
        particles = std::make_unique<gametest::TestParticles>(*resources);
        ASSERT_TRUE(particles->isReady());
        ASSERT_NE(particles->add("particles", "MINIGAME_GOOD"), nullptr);
        ASSERT_NE(particles->add("particles", "GOT_GOLD"), nullptr);
        run("scenes.game = { class = 'SceneCare' }; scenes.selection = { class = 'SceneCare' }");
        // The assignment drops whatever the map held, so the grade texts must be added after it.
        // An id missing here is looked up as an empty text, not as an error.
        texts = {
            {"CTEXT_DIGIT_GROUPING_SYMBOL", ","},
            {"SEL_ROOM_FORMAT", "Room %d: %s"},
            {"SEL_ROOM2_NAME", "Children's ward"},
            {"SEL_ROOM_SHIFT", "Shift %d"},
            {"SEL_ROOM_FOUND", "Found"},
            {"SEL_ROOM_NOT_FOUND", "Not found"},
            {"SEL_ROOM_SPECIAL_FMT", "%d/%d"},
            {"TEXT_SHIFTEND_NEXTSHIFT", "Next shift open"},
            {"TEXT_SHIFTEND_RETRYSHIFT", "Try again"},
        };
        for (int grade = 1; grade <= 7; ++grade)
            texts["SEL_ROOM_GRADE" + std::to_string(grade)] = "grade " + std::to_string(grade);
        describeCard();
        addPlayers({"Ann"});
        // Needs the player added on the line before, because player() dereferences the current one
        // without a check.
        player().setShiftIdAndFile(2, 3);
    }

    void TearDown() override
    {
        // The global "lvl" refers to the level's Lua table, so it is removed before the level
        // itself is released.
        run("levelDesc = nil; lvl = nil");
        // Just the tests that called startLevel have a current level to release.
        if (levels.getCurrent())
            levels.releaseCurrent();
        PlayerDialogsTest::TearDown();
        particles.reset();
    }

    // A picture of the section "shift".
    void picture(const std::string& name, int width, int height, const dialogtest::PixelFunction& pixel)
    {
        addPicture(name, width, height, pixel);
        // The section does not exist at first; the first picture creates it and later ones find it
        // again.
        Tovan2::ResourceSectionPtr shift = resources->getSection("shift");
        if (!shift)
            shift = resources->addSection(std::make_shared<Tovan2::ResourceSection>("shift"));
        shift->store(name, section->find(name));
    }

    // The card's description: its children in rows, with the given children left out or replaced.
    void describeCard(const std::map<std::string, std::string>& replaced = {}, const std::string& fields = "")
    {
        // The name is kept apart from the rest so that a child can be looked up in the
        // replacements and keeps its name whatever its new description says.
        struct Row
        {
            const char* name;
            const char* description;
        };
        // HIGH_SCORE and HIGH_SCORE_STAR share a place, as do the button pairs REPLAY and YES,
        // CONTINUE and NO; a press at a screen point there can meet either.
        const Row rows[] = {
            {"ROOM",
             "class = 'Label', font = 'MONO', section = 'default', x = 20, y = 5, text = 'room title'"},
            {"SHIFT",
             "class = 'Label', font = 'MONO', section = 'default', x = 20, y = 25, text = 'shift title'"},
            {"MAP", "class = 'Sprite', x = 300, y = 10, width = 60, height = 40"},
            {"HEAD", "class = 'Sprite', x = 150, y = 10, width = 100, height = 20"},
            {"PIC", "class = 'Sprite', x = 320, y = 120"},
            {"HIGH_SCORE", "class = 'Sprite', x = 250, y = 80, width = 30, height = 30"},
            {"HIGH_SCORE_STAR", "class = 'Sprite', x = 250, y = 80, width = 30, height = 30"},
            {"LABEL_PATIENTS",
             "class = 'Label', font = 'MONO', section = 'default', x = 20, y = 60, text = 'Patients'"},
            {"LABEL_PATIENTSVALUE", "class = 'Label', font = 'MONO', section = 'default', x = 200, y = 60"},
            {"LABEL_SCORE",
             "class = 'Label', font = 'MONO', section = 'default', x = 20, y = 85, text = 'Hearts'"},
            {"LABEL_SCOREVALUE", "class = 'Label', font = 'MONO', section = 'default', x = 200, y = 85"},
            {"LABEL_TARGETSCORE",
             "class = 'Label', font = 'MONO', section = 'default', x = 20, y = 110, text = 'Target'"},
            {"LABEL_TARGETSCOREVALUE",
             "class = 'Label', font = 'MONO', section = 'default', x = 200, y = 110"},
            {"SPRITE_CHECKTARGETSCORE", "class = 'Sprite', x = 260, y = 112"},
            {"LABEL_EXPERTSCORE",
             "class = 'Label', font = 'MONO', section = 'default', x = 20, y = 135, text = 'Expert'"},
            {"LABEL_EXPERTSCOREVALUE",
             "class = 'Label', font = 'MONO', section = 'default', x = 200, y = 135"},
            {"SPRITE_CHECKEXPERTSCORE", "class = 'Sprite', x = 260, y = 137"},
            {"LABEL_MINIGAME",
             "class = 'Label', font = 'MONO', section = 'default', x = 20, y = 160, text = 'Minigames'"},
            {"LABEL_MINIGAMEVALUE", "class = 'Label', font = 'MONO', section = 'default', x = 200, y = 160"},
            {"LABEL_GUINEAPIG",
             "class = 'Label', font = 'MONO', section = 'default', x = 20, y = 185, text = 'Guinea pig'"},
            {"LABEL_GUINEAPIGVALUE", "class = 'Label', font = 'MONO', section = 'default', x = 200, y = 185"},
            {"LABEL_SPECIAL",
             "class = 'Label', font = 'MONO', section = 'default', x = 20, y = 210, text = 'Hidden'"},
            {"LABEL_SPECIALVALUE",
             "class = 'Label', font = 'MONO', section = 'default', x = 200, y = 210, text = '-'"},
            {"LABEL_SHIFT", "class = 'Label', font = 'MONO', section = 'default', x = 20, y = 235"},
            {"BUTTON_REPLAY", "class = 'Button', x = 40, y = 265, width = 80, height = 24"},
            {"BUTTON_CONTINUE", "class = 'Button', x = 280, y = 265, width = 80, height = 24"},
            {"BUTTON_YES", "class = 'Button', x = 40, y = 265, width = 80, height = 24"},
            {"BUTTON_NO", "class = 'Button', x = 280, y = 265, width = 80, height = 24"},
        };
        std::string components;
        for (const Row& row : rows)
        {
            // A replacement stands for the whole description, so it must give the class again. An
            // empty one leaves the child out: {"PIC", ""} makes a card without that sprite. A name
            // that is not among the rows has no effect.
            auto found = replaced.find(row.name);
            const std::string body = found != replaced.end() ? found->second : row.description;
            if (!body.empty())
                components += "  { name = '" + std::string(row.name) + "', " + body + " },\n";
        }
        // The extra fields are placed directly before "components", so a text that is not empty
        // must end with a comma of its own.
        run("dialogs.DIALOG_SHIFTEND = { class = 'DialogShiftEnd', width = 400, height = 300, "
            "playShowHideSound = false, " +
            fields + " components = {\n" + components + "} }");
    }

    // The card made by the scene, given the results, added and shown.
    DialogShiftEnd* openCard(const ShiftResult& results) { return open(&results); }
    // The same without results: only its description's numbers.
    DialogShiftEnd* openBareCard() { return open(nullptr); }

    // The flag for a new best is taken as given and not worked out from the score. Members not set
    // here keep the defaults of ShiftResult, and a test may change the returned copy before
    // opening the card.
    static ShiftResult results(int score, int target, int expert, bool newBest = false)
    {
        ShiftResult made;
        made.score = score;
        made.newHighScore = newBest;
        made.patients = 12;
        made.targetScore = target;
        made.expertScore = expert;
        made.residentKind = "nurse";
        made.minigameGrade = 2;
        made.miniGamePlayed = true;
        return made;
    }

    void advance(int ms)
    {
        // Rounds up to whole frames: 25 runs three frames, which is 30 ms, and 0 runs none.
        for (int elapsed = 0; elapsed < ms; elapsed += FRAME_MS)
            frame(FRAME_MS);
    }

    // A current shift level whose "onShiftFinishEnd" counts in "finishEnds" and names itself in
    // "finishedLevel".
    CountingLevel* startLevel(const std::string& name = "ward")
    {
        // Nothing here deletes the level; it is handed to the level context and given up through
        // releaseCurrent in TearDown. The returned pointer is for looking at it until then.
        auto* level = new CountingLevel();
        levels.makeCurrent(level);
        level->getLuaTable().push();
        // Takes the table pushed on the line before off the Lua stack again, so the stack is left
        // as it was.
        lua_setglobal(L, "lvl");
        // "or 0" keeps the count when a test starts a second level, so the ends add up while
        // "finishedLevel" tells whose came last. The name goes into single quotes unescaped and
        // must not hold an apostrophe.
        run("finishEnds = finishEnds or 0; lvl.testName = '" + name +
            "'\n"
            "lvl.onShiftFinishEnd = function(self) finishEnds = finishEnds + 1; finishedLevel = "
            "self.testName end");
        return level;
    }

    // Gives 0 as well when no level was started and the global does not exist.
    int finishEnds() { return static_cast<int>(run("return finishEnds or 0").toNumber()); }

    Player& player() { return *dynamic_cast<Player*>(players->getCurrentPlayer().get()); }

    // A missing sprite gives -1, which no real opacity equals, so the comparison in the test fails
    // instead of the test crashing.
    static float alphaOf(Tovan2::Sprite* sprite) { return sprite ? sprite->getAlpha() : -1.0f; }
    static std::string textOf(Tovan2::Sprite* sprite)
    {
        // The cast gives null both for a missing child and for one that is not a label; the text
        // in brackets then shows up in the failed comparison.
        auto* label = dynamic_cast<Tovan2::Label*>(sprite);
        return label ? label->getText().str() : std::string("(no label)");
    }
    Tovan2::Sprite* extra(DialogShiftEnd* card, DialogShiftEnd::Extra which)
    {
        // Null when the extra is absent or is not a sprite; alphaOf and textOf accept that.
        return dynamic_cast<Tovan2::Sprite*>(card->findChild(DialogShiftEnd::extraName(which), true));
    }

    // How often each sound id was started so far.
    std::map<std::string, int> playCounts() const
    {
        // An id that has not sounded has no entry, so counts["..."] on the result gives 0 while
        // at() would throw.
        std::map<std::string, int> counts;
        for (const std::string& id : playing())
            ++counts[id];
        return counts;
    }

    // The particle effects below the node, held so that none is mistaken for a later one.
    using Effects = std::vector<Tovan2::SmartPtr<Tovan2::GameNode>>;
    static void collectEffects(Tovan2::GameNode* node, Effects& out)
    {
        // Walks the whole tree below the node, parents before their children. The node itself is
        // not collected, and null counts as a node without children.
        for (Tovan2::GameNode* child = node ? node->firstChild() : nullptr; child;
             child = child->getSibling())
        {
            // The stored pointer keeps the effect alive after it has left the tree, so its address
            // cannot be reused by a new one and newEffects can compare by identity.
            if (dynamic_cast<Tovan2::ParticleEffect*>(child))
                out.emplace_back(child);
            collectEffects(child, out);
        }
    }
    // The effects below the node that are not among the earlier ones.
    static Effects newEffects(Tovan2::GameNode* node, const Effects& earlier)
    {
        // Meant for a before and after: collect the effects, let the card run, then ask for those
        // not in the first list. The order of the tree is kept.
        Effects all;
        collectEffects(node, all);
        Effects fresh;
        for (const Tovan2::SmartPtr<Tovan2::GameNode>& effect : all)
            if (std::find(earlier.begin(), earlier.end(), effect) == earlier.end())
                fresh.push_back(effect);
        return fresh;
    }

private:
    DialogShiftEnd* open(const ShiftResult* results)
    {
        // Null when the description is missing or makes another class, which lets the test check
        // the result with ASSERT_NE.
        auto* card = dynamic_cast<DialogShiftEnd*>(scene->getDialog(DialogShiftEnd::DIALOG_NAME));
        if (!card)
            return nullptr;
        // Handed over before show(), so the card has its numbers from the moment it appears.
        // openBareCard passes null and skips this.
        if (results)
            card->setResults(*results);
        scene->addChild(card);
        card->show();
        return card;
    }

protected:
    LevelContext levels;
    // Declared after the context it points to. Members are destroyed in reverse order, so the
    // service is withdrawn before the context goes.
    Tovan2::ScopedService<iCurrentLevel> installedLevels{&levels};
    std::unique_ptr<gametest::TestParticles> particles;
};

} // namespace shiftendtest
