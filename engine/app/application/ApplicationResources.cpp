/*
 * Tells the object factory how to make each kind of resource, one shared factory per kind name.
 * Script and mask resources need nothing further, while the sound, particle, image and font
 * factories capture what their resources work with. These captures are bare pointers used whenever
 * a resource is made, long after the registration has returned, so their targets have to last as
 * long as the factories are used.
 */
#include "engine/app/application/Application.h"

#include "engine/app/resources/ResourceManager.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/resources/ResourceFactory.h"
#include "engine/core/resources/ResourceScript.h"
#include "engine/core/resources/ResourceSound.h"
#include "engine/media/particles/ParticleManager.h"
#include "engine/media/sound/SoundResourceKit.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/render/masks/Mask.h"
#include "engine/text/fonts/ResourceFont.h"

namespace Tovan2
{

void Application::registerResourceClasses()
{
    // Leaving this early also means that no sound kit is made for a factory that doesn't exist.
    if (!m_objectFactory)
        return;
    ObjectFactory& factory = *m_objectFactory;
    factory.addSharedFactory("Section", std::make_shared<ResourceSectionFactory>(&factory));
    factory.addSharedFactory("Script", makeResourceFactory<ResourceScript>("ResourceScript"));
    factory.addSharedFactory("Mask", makeResourceFactory<Mask>("Mask"));
    // getSoundKit makes the kit on first use, so from here on it exists even if no sound manager
    // is ever created.
    iSoundKit* soundKit = &getSoundKit();
    factory.addSharedFactory(
        "Sound", std::make_shared<ResourceFactory<ResourceSound>>(
                     "ResourceSound", [soundKit] { return std::make_shared<ResourceSound>(soundKit); }));
    factory.addSharedFactory(
        "Stream", std::make_shared<ResourceFactory<ResourceStream>>(
                      "ResourceStream", [soundKit] { return std::make_shared<ResourceStream>(soundKit); }));
    // Particle files load through the particle manager the manifest made, if any, when they load.
    factory.addSharedFactory("Particle",
                             std::make_shared<ResourceFactory<ResourceParticle>>(
                                 "ResourceParticle", [this]
                                 { return std::make_shared<ResourceParticle>(m_particleManager.get()); }));
    // Read once, unlike the particle manager: the image and font factories keep the renderer of
    // this moment, and a renderer set later reaches them when this method runs again.
    Renderer* renderer = m_renderer.get();
    if (!renderer)
    {
        factory.addSharedFactory("Image", nullptr);
        factory.addSharedFactory("Font", nullptr);
        factory.addSharedFactory("ResourceFont", nullptr);
        return;
    }
    factory.addSharedFactory(
        "Image", std::make_shared<ResourceFactory<ResourceImage>>(
                     "ResourceImage", [renderer] { return std::make_shared<ResourceImage>(renderer); }));
    // Section files name the font kind "Font"; "ResourceFont" is its class name.
    for (const char* name : {"Font", "ResourceFont"})
        factory.addSharedFactory(
            name, std::make_shared<ResourceFactory<ResourceFont>>(
                      "ResourceFont", [renderer] { return std::make_shared<ResourceFont>(renderer); }));
}

} // namespace Tovan2
