// Button sounds played through the resource manager: only with a section, a name and the sound.
#include "tests/media/sound/SoundTestSupport.h"
#include "tests/widgets/buttons/ButtonTestSupport.h"

#include "platform/sound/Mixer.h"

namespace widgettest
{
namespace
{

// Plays button sounds through a real mixer and counts the busy channels to see whether a request
// was heard. SetUp builds a sound folder holding "beep" on the kit and hands its resource manager
// to the widget context, where the button finds it; TearDown undoes this in reverse.
class ButtonSound : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        folder = std::make_unique<soundtest::SoundFolder>(kit);
        folder->addSound("beep", testsupport::makeWav16(1, 44100, testsupport::constantSamples(4410, 1000)));
        context->resources = &folder->resources();
    }

    void TearDown() override
    {
        // The context holds a plain pointer into the folder, so it is cleared before the folder is
        // destroyed.
        context->resources = nullptr;
        folder.reset();
        WidgetTest::TearDown();
    }

    int playingChannels() const { return kit->getMixer()->getPlayingCount(); }

    std::shared_ptr<platform::sound::SoundKit> kit = soundtest::makeKit();
    std::unique_ptr<soundtest::SoundFolder> folder;
};

TEST_F(ButtonSound, ASoundPlaysOnlyWithItsSectionNameAndResource)
{
    struct Case
    {
        const char* description;
        bool plays;
    };
    // The names may be given flat or nested under "sounds". The silent rows each spoil the request
    // in one way: no section, no name, an unknown one of either, or a name that is no string.
    const Case cases[] = {
        {"{clickSound = 'beep', soundSection = 'sfx'}", true},
        {"{sounds = {click = 'beep', section = 'sfx'}}", true},
        {"{clickSound = 'beep'}", false},
        {"{soundSection = 'sfx'}", false},
        {"{clickSound = 'missing', soundSection = 'sfx'}", false},
        {"{clickSound = 'beep', soundSection = 'nowhere'}", false},
        {"{sounds = {click = 5, section = 'sfx'}}", false},
        {"{}", false},
    };
    for (const Case& c : cases)
    {
        auto* button = keep(new Button(0.0f, 0.0f, nullptr, nullptr, makeImage(4)));
        button->set(run(std::string("return ") + c.description));
        // Sounds of earlier rows may still be playing, so only the difference counts.
        const int before = playingChannels();
        button->playSound("click");
        EXPECT_EQ(playingChannels() - before, c.plays ? 1 : 0) << c.description;
    }
}

TEST_F(ButtonSound, APressPlaysTheClickSound)
{
    auto* button = keep(new Button(10.0f, 10.0f, nullptr, nullptr, makeImage(4)));
    button->set(run("return {clickSound = 'beep', soundSection = 'sfx'}"));
    // The press outside goes first, while nothing plays, so the later count of 1 can only come
    // from the press inside.
    MouseMessageData outside = mouseAt(kOutX, kOutY, true);
    button->onMouseLeftDown(&outside);
    EXPECT_EQ(playingChannels(), 0);
    MouseMessageData inside = mouseAt(kInX, kInY, true);
    button->onMouseLeftDown(&inside);
    EXPECT_EQ(playingChannels(), 1);
}

} // namespace
} // namespace widgettest
