// SDL's device looking for an output through ALSA, on this machine's sound card or none.
#include "platform/sound/AudioDevice.h"
#include "platform/sound/Mixer.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace platform::sound;

// Without a sound card, ALSA would fill the terminal with its configuration's complaints; the sound
// manager's one line says that the game runs without sound.
TEST(SdlAudioDevice, AlsaWritesNothingToTheTerminal)
{
    const testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    Mixer mixer;
    SdlAudioDevice device(512);
    testing::internal::CaptureStderr();
    device.open(mixer);
    device.close();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
}

} // namespace
