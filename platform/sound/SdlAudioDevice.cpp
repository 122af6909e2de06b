#include "platform/sound/AudioDevice.h"

#include "platform/sound/Mixer.h"

#include <SDL.h>

namespace platform::sound
{

namespace
{

void SDLCALL pull(void* user, Uint8* stream, int bytes)
{
    static_cast<Mixer*>(user)->mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

} // namespace

bool SdlAudioDevice::open(Mixer& mixer)
{
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{};
    want.freq = mixer.getOutputRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(m_bufferFrames);
    want.callback = pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioDevice::close()
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace platform::sound
