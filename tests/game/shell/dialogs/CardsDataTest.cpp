// The game's own cards, built from the data folder's script, sections and texts: every child the
// dialogs look up is there with its kind and every picture is found, the start card and the
// results card show the player's room, the results card leads on with captioned buttons, and the
// hint balloon fits every hint text with its check box and OK inside its frame.
#include "tests/game/shell/dialogs/CardsDataTest.h"
#include "engine/widgets/switches/Switch.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace cardsdata;

enum class Kind
{
    Sprite,
    Label,
    Button,
    Switch,
};

bool isKind(Tovan2::GameNode* node, Kind kind)
{
    switch (kind)
    {
    case Kind::Sprite:
        return dynamic_cast<Tovan2::Sprite*>(node) != nullptr;
    case Kind::Label:
        return dynamic_cast<Tovan2::Label*>(node) != nullptr;
    case Kind::Button:
        return dynamic_cast<Tovan2::Button*>(node) != nullptr;
    case Kind::Switch:
        return dynamic_cast<Tovan2::Switch*>(node) != nullptr;
    }
    return false;
}

// Every picture below the node that is neither text nor a dialog shows an image.
void expectPictures(Tovan2::GameNode* node, const std::string& path)
{
    for (Tovan2::GameNode* child = node->firstChild(); child; child = child->getSibling())
    {
        const std::string here = path + "/" + (child->getName().empty() ? "?" : child->getName());
        auto* sprite = dynamic_cast<Tovan2::Sprite*>(child);
        if (sprite && !dynamic_cast<Tovan2::Label*>(child))
        {
            EXPECT_NE(sprite->getImage(), nullptr) << here << " finds no picture";
        }
        expectPictures(child, here);
    }
}

class CardsData : public CardsDataTest
{
protected:
    void SetUp() override
    {
        CardsDataTest::SetUp();
        if (HasFatalFailure())
            return;
        loadGameData(&renderer);
    }

    std::shared_ptr<Tovan2::Image> picture(const std::string& name, const std::string& section)
    {
        auto resource = resources->getContentAs<Tovan2::ResourceImage>(name, section);
        return resource ? resource->getImage() : nullptr;
    }

    static std::string textOfChild(Tovan2::GameNode* node, const std::string& name)
    {
        auto* label = node ? dynamic_cast<Tovan2::Label*>(node->findChild(name, true)) : nullptr;
        return label ? label->getText().str() : std::string("(no label)");
    }
};

TEST_F(CardsData, EveryCardHasTheChildrenItIsBuiltFromAndFindsEveryPicture)
{
    struct Card
    {
        const char* name;
        std::function<bool(Tovan2::Dialog*)> isClass;
        std::vector<std::pair<const char*, Kind>> children;
    };
    const Card cards[] = {
        {DialogShiftBegin::DIALOG_NAME,
         [](Tovan2::Dialog* d) { return dynamic_cast<DialogShiftBegin*>(d); },
         {{"MAP", Kind::Sprite}, {"HEAD", Kind::Sprite}}},
        {DialogShiftEnd::DIALOG_NAME,
         [](Tovan2::Dialog* d) { return dynamic_cast<DialogShiftEnd*>(d); },
         {{"LABEL_PATIENTS", Kind::Label},
          {"LABEL_PATIENTSVALUE", Kind::Label},
          {"LABEL_SCORE", Kind::Label},
          {"LABEL_SCOREVALUE", Kind::Label},
          {"LABEL_TARGETSCORE", Kind::Label},
          {"LABEL_TARGETSCOREVALUE", Kind::Label},
          {"LABEL_EXPERTSCORE", Kind::Label},
          {"LABEL_EXPERTSCOREVALUE", Kind::Label},
          {"LABEL_SHIFT", Kind::Label},
          {"LABEL_MINIGAME", Kind::Label},
          {"LABEL_MINIGAMEVALUE", Kind::Label},
          {"LABEL_GUINEAPIG", Kind::Label},
          {"LABEL_GUINEAPIGVALUE", Kind::Label},
          {"LABEL_SPECIAL", Kind::Label},
          {"LABEL_SPECIALVALUE", Kind::Label},
          {"SPRITE_CHECKTARGETSCORE", Kind::Sprite},
          {"SPRITE_CHECKEXPERTSCORE", Kind::Sprite},
          {"PIC", Kind::Sprite},
          {"BUTTON_REPLAY", Kind::Button},
          {"BUTTON_CONTINUE", Kind::Button},
          {"BUTTON_YES", Kind::Button},
          {"BUTTON_NO", Kind::Button},
          {"ROOM", Kind::Label},
          {"SHIFT", Kind::Label},
          {"MAP", Kind::Sprite},
          {"HEAD", Kind::Sprite},
          {"HIGH_SCORE", Kind::Sprite},
          {"HIGH_SCORE_STAR", Kind::Sprite}}},
        {DialogHint::DIALOG_NAME,
         [](Tovan2::Dialog* d) { return dynamic_cast<DialogHint*>(d); },
         {{"SWITCH", Kind::Switch},
          {"BUTTON_OK", Kind::Button},
          {"TIP_TEXT", Kind::Label},
          {"TIP_HEADER", Kind::Label},
          {"DONT_SHOW", Kind::Label}}},
        {"DIALOG_UNLOCKED",
         [](Tovan2::Dialog* d) { return dynamic_cast<DialogUnlocked*>(d); },
         {{"UNLOCK", Kind::Sprite},
          {"HEADER", Kind::Label},
          {"MESSAGE", Kind::Label},
          {"TIP", Kind::Label},
          {"BUTTON_OK", Kind::Button},
          {"STAR", Kind::Sprite}}},
    };
    for (const Card& card : cards)
    {
        SCOPED_TRACE(card.name);
        Tovan2::Dialog* dialog = scene->getDialog(card.name);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(card.isClass(dialog));
        for (const auto& [name, kind] : card.children)
        {
            Tovan2::GameNode* child = dialog->findChild(name, true);
            EXPECT_NE(child, nullptr) << name << " is missing";
            EXPECT_TRUE(isKind(child, kind)) << name << " is of another kind";
        }
        expectPictures(dialog, card.name);
    }
    // The results card's resident (the ward's is a doctor) and its marks.
    for (const char* name : {"RESIDENT_doctor", "WIN", "FAIL"})
        EXPECT_NE(picture(name, "shift"), nullptr) << name;
    // The balloon's arrow corners, found by the painter in the balloon's own section.
    for (const char* corner : {"TOP_LEFT", "TOP_RIGHT", "BOT_LEFT", "BOT_RIGHT"})
        EXPECT_NE(picture(std::string(DialogHint::ARROW_IMAGE_PREFIX) + corner + "_ARROW", "cards"), nullptr);
}

TEST_F(CardsData, TheStartAndResultsCardsShowThePlayersRoomAndShift)
{
    struct Case
    {
        int room;
        int shift;
    };
    for (const Case c : {Case{2, 3}, Case{5, 1}})
    {
        SCOPED_TRACE("room " + std::to_string(c.room) + ", shift " + std::to_string(c.shift));
        player().setShiftIdAndFile(c.room, c.shift);
        auto* start = showDialog<DialogShiftBegin>(DialogShiftBegin::DIALOG_NAME);
        ASSERT_NE(start, nullptr);
        auto* map = dynamic_cast<Tovan2::Sprite*>(start->findChild("MAP", true));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getImage(), picture("CARD_MAP_" + std::to_string(c.room), "cards"));
        EXPECT_EQ(textOfChild(start->findChild("HEAD", true), "CAPTION"), "Shift " + std::to_string(c.shift));
        scene->removeDialog(start);

        DialogShiftEnd* card = openCard(results(900, 800, 1200));
        ASSERT_NE(card, nullptr);
        map = dynamic_cast<Tovan2::Sprite*>(card->findChild("MAP", true));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getImage(), picture("CARD_MAP_SMALL_" + std::to_string(c.room), "cards"));
        EXPECT_EQ(textOfChild(card, "ROOM"), "Room " + std::to_string(c.room) + ": " +
                                                 texts["SEL_ROOM" + std::to_string(c.room) + "_NAME"]);
        scene->removeDialog(card);
        advance(100);
    }
}

TEST_F(CardsData, TheResultsCardLeadsOnWithCaptionedButtons)
{
    struct Case
    {
        const char* what;
        int score;
        std::vector<std::pair<const char*, const char*>> shown;
        std::vector<const char*> hidden;
    };
    const Case cases[] = {
        {"passed",
         900,
         {{"BUTTON_REPLAY", "Replay"}, {"BUTTON_CONTINUE", "Next"}},
         {"BUTTON_YES", "BUTTON_NO"}},
        {"failed",
         500,
         {{"BUTTON_YES", "Retry"}, {"BUTTON_NO", "Map"}},
         {"BUTTON_REPLAY", "BUTTON_CONTINUE"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DialogShiftEnd* card = openCard(results(c.score, 800, 1200));
        ASSERT_NE(card, nullptr);
        advance(9000);
        for (const auto& [name, caption] : c.shown)
        {
            auto* button = dynamic_cast<Tovan2::Button*>(card->findChild(name, true));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isVisible() && button->isEnabled()) << name;
            EXPECT_EQ(textOfChild(button, "CAPTION"), caption);
        }
        for (const char* name : c.hidden)
        {
            EXPECT_FALSE(card->findChild(name, true)->isVisible()) << name;
        }
        scene->removeDialog(card);
        advance(100);
    }
}

TEST_F(CardsData, TheHintBalloonFitsEveryHintWithItsRowInsideTheFrame)
{
    // The frame's body stands this far in from the balloon's edges (the arrow corners reach out).
    constexpr float BODY_INSET = 18.0f;
    int hints = 0;
    for (const auto& [id, text] : texts)
    {
        if (id.rfind("HINT_", 0) != 0 || id == "HINT_HEAD" || id == "HINT_LEVEL_UP")
            continue;
        for (bool onlyOnce : {false, true})
        {
            SCOPED_TRACE(id + (onlyOnce ? " without its switch" : ""));
            ++hints;
            auto* hint = dynamic_cast<DialogHint*>(scene->getDialog(DialogHint::DIALOG_NAME));
            ASSERT_NE(hint, nullptr);
            hint->setText(text);
            if (onlyOnce)
                hint->hideDontShowOption();
            const float bottom = hint->getHeight() - BODY_INSET;
            Tovan2::Label* tip = hint->getTipText();
            Tovan2::Button* ok = hint->getOkButton();
            ASSERT_TRUE(tip && ok);
            EXPECT_GT(tip->getHeight(), 0.0f);
            EXPECT_LE(tip->getY() + tip->getHeight(), ok->getY() + 4.0f) << "the tip runs into OK";
            EXPECT_LE(ok->getY() + ok->getHeight(), bottom + 1.0f) << "OK sticks out of the frame";
            if (!onlyOnce)
            {
                Tovan2::Switch* box = hint->getDontShowSwitch();
                EXPECT_LE(tip->getY() + tip->getHeight(), box->getY()) << "the tip runs into the check box";
                EXPECT_LE(box->getY() + box->getHeight(), bottom + 1.0f);
            }
            scene->removeDialog(hint);
        }
    }
    EXPECT_GE(hints, 16) << "the first shift's hints are in the string table";
}

// As in a loaded game at the first shift: the cards' section is only queued behind the shift's
// other pictures, and the loader has not reached it when the shift starts. Big steps stand for the
// long frames of a loaded machine (the engine hands the tasks at most 100 ms a frame).
class CardsQueued : public CardsData
{
protected:
    void SetUp() override
    {
        CardsData::SetUp();
        if (HasFatalFailure())
            return;
        resources->releaseSection("cards");
        resources->prefetchSection("cards");
    }

    CareLevel* level() { return dynamic_cast<CareLevel*>(Level::getCurrent()); }
    int startEnds() { return static_cast<int>(run("return startEnds").toNumber()); }

    Tovan2::Sprite* picturePart(Tovan2::Dialog* card, const char* name)
    {
        return dynamic_cast<Tovan2::Sprite*>(card ? card->findChild(name, true) : nullptr);
    }
};

TEST_F(CardsQueued, AShiftStartShowsTheWholeStartCardForItsTimeBeforeTheLoaderReachesItsPictures)
{
    // Looked up from the data folder, as the game does.
    testsupport::CurrentFolder data(testsupport::sourcePath("data"));
    ASSERT_FALSE(resources->getSection("cards")->find("CARD_MAP_2")->isLoaded());

    for (int stepMs : {10, 100})
    {
        SCOPED_TRACE("frames of " + std::to_string(stepMs) + " ms");
        startLevel();
        run("startEnds = 0; lvl.shiftStartEnd = function(self) startEnds = startEnds + 1 end");
        // The level's default start of a shift: the card opens.
        level()->flow().onShiftStartBegin();
        auto* card = dynamic_cast<DialogShiftBegin*>(scene->findDialog(DialogShiftBegin::DIALOG_NAME));
        ASSERT_NE(card, nullptr);
        // Held, so that its parts can still be looked at once it has left the scene.
        const Tovan2::SmartPtr<DialogShiftBegin> held(card);
        Tovan2::Sprite* map = picturePart(card, "MAP");
        Tovan2::Sprite* head = picturePart(card, "HEAD");
        ASSERT_NE(map, nullptr);
        ASSERT_NE(head, nullptr);
        // The pictures the card shows are there from its first frame, decoded already.
        EXPECT_EQ(map->getImage(), picture("CARD_MAP_2", "cards"));
        EXPECT_NE(map->getImage(), nullptr);
        EXPECT_NE(head->getImage(), nullptr);
        EXPECT_TRUE(resources->getSection("cards")->find("CARD_RIBBON")->isLoaded());
        auto* caption = dynamic_cast<Tovan2::Label*>(head->findChild("CAPTION", true));
        ASSERT_NE(caption, nullptr);
        EXPECT_NE(caption->getFont(), nullptr);
        EXPECT_EQ(caption->getText().str(), "Shift 3");

        // Both pictures stand at full size and opacity from their arrival to their pop, and the
        // shift proper begins only once the card has gone.
        int elapsed = 0;
        int restingFrom = -1;
        int restingTo = -1;
        while (elapsed < DialogShiftBegin::CARD_TIME + 500 &&
               scene->findDialog(DialogShiftBegin::DIALOG_NAME))
        {
            frame(stepMs);
            elapsed += stepMs;
            const bool resting = alphaOf(map) == 1.0f && alphaOf(head) == 1.0f && map->getScaleX() == 1.0f &&
                                 head->getScaleX() == 1.0f && card->isVisible();
            if (resting && restingFrom < 0)
                restingFrom = elapsed;
            if (resting)
                restingTo = elapsed;
            if (scene->findDialog(DialogShiftBegin::DIALOG_NAME))
            {
                EXPECT_EQ(startEnds(), 0) << elapsed;
            }
        }
        EXPECT_EQ(scene->findDialog(DialogShiftBegin::DIALOG_NAME), nullptr);
        EXPECT_GE(elapsed, DialogShiftBegin::CARD_TIME);
        EXPECT_LE(restingFrom, 800);
        EXPECT_GE(restingTo, 2100);
        EXPECT_EQ(startEnds(), 1);
        resources->releaseSection("cards");
        resources->prefetchSection("cards");
    }
}

} // namespace
