#include "platform/sound/AudioDevice.h"

#include "platform/sound/Mixer.h"

#include <SDL.h>
#include <dlfcn.h>

namespace platform::sound
{

namespace
{

void SDLCALL pull(void* user, Uint8* stream, int bytes)
{
    static_cast<Mixer*>(user)->mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

void ignoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...)
{
}

// ALSA prints a screenful of its configuration's complaints to the terminal when SDL looks for a
// device on a machine without a sound card; the sound manager already says in one line that the
// game runs without sound. SDL loads the library by name, so this handle is the one it gets, and
// it stays loaded for the handler's sake.
void quietAlsaErrors()
{
    static const bool done = []
    {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        auto* setHandler =
            alsa ? reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
        if (setHandler)
            setHandler(ignoreAlsaError);
        return true;
    }();
    (void)done;
}

} // namespace

bool SdlAudioDevice::open(Mixer& mixer)
{
    close();
    quietAlsaErrors();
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
