/*
 * Turns pitch factors into limited channel frequencies and screen positions into stereo pans, and
 * plays sounds by id through the resource manager.
 */
#include "engine/media/sound/SoundValues.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundServices.h"
#include "platform/sound/SoundConstants.h"

#include <cmath>

namespace Tovan2
{

int soundFrequency(int defaultFrequency, float pitch)
{
    // In double, so that no factor overflows the int before the limits apply.
    const double frequency = std::trunc(static_cast<double>(defaultFrequency) * pitch);
    // Written as a negated comparison so that NaN also ends at the minimum. A default of 44100
    // with pitch 1.5 passes both limits and gives 66150.
    if (!(frequency > platform::sound::MIN_FREQUENCY))
        return platform::sound::MIN_FREQUENCY;
    if (frequency > platform::sound::MAX_FREQUENCY)
        return platform::sound::MAX_FREQUENCY;
    return static_cast<int>(frequency);
}

float calcSoundPan(float x)
{
    const float width = static_cast<float>(getSoundServices().getGameWindowWidth());
    // Testing the left edge and then the width leaves only positions strictly between them, so an
    // unknown width of 0 never reaches the division. At a width of 800, x = 200 gives 1.7 * 0.25 -
    // 0.85 = -0.425.
    if (x <= 0.0f)
        return -0.85f;
    if (x >= width)
        return 0.85f;
    return 2.0f * 0.85f * x / width - 0.85f;
}

void playSoundById(const std::string& id, float volume, float pan, float pitchFactor)
{
    iEngineContext* context = getEngineContext();
    ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    // Without an engine context or resource manager the request is dropped silently.
    if (!resources)
        return;
    if (std::shared_ptr<Sound> sound = resources->getContentAs<Sound>(id))
        sound->play(volume, pan, pitchFactor, false);
}

void playPannedSound(const std::string& id, float x)
{
    playSoundById(id, 1.0f, calcSoundPan(x), 1.0f);
}

} // namespace Tovan2
