#pragma once
// A button that opens an address with the desktop's default program, the web browser, when it is
// clicked and its click goes to a native callback (the dialog's handler); a Lua "onClick" runs
// instead and opens nothing. The address comes only from the button's description. The
// description may also name a picture file, loaded directly rather than from a resource section,
// whose frames (four by default, stacked) give the button its look.
#include "engine/widgets/buttons/Button.h"
#include "platform/os/UrlOpener.h"

#include <string>

namespace Tovan2
{

class ButtonURL : public Button
{
public:
    // No target, callback or image; an empty address.
    ButtonURL();
    ~ButtonURL() override;

    // ---- node face ----

    // The button's keys, then "url", "file" and "frames" (default 4).
    void loadFromProperties(const PropertyNode* node) override;
    // The button's keys, then "url" (else "URL"), "file" and "frames" (default 4).
    void set(const LuaVar& description) override;
    // The button's reset and an empty address.
    void reset() override;
    // The button's keys, then "URL" when there is an address.
    void saveToLua(LuaVar& table) override;

    // ---- GUI callback face ----

    // Opens the address (a full-screen game is minimised first, unless the address is refused),
    // then runs the native callback as any button does.
    void invokeNative(BaseObject* argument) override;

    // ---- plain operations ----

    const std::string& getURL() const { return m_url; }
    void setURL(const std::string& url) { m_url = url; }
    // Replaces the opener, for tests that must not start a browser.
    void setUrlOpener(const platform::os::UrlOpener& opener) { m_opener = opener; }
    // Loads the picture file as the button's image, cut into that many stacked frames; on failure
    // the image stays as it was. False then.
    bool loadImageFile(const std::string& file, int frames);

    // The class "ButtonURL" (base "Button", registered first when missing).
    static void registerLuaClass(LuaState& host);

    // Makes address buttons for the object factory.
    static std::shared_ptr<Factory> createFactory();

    static constexpr int DEFAULT_FRAMES = 4;
    static constexpr int MAX_FRAMES = 4096;

private:
    std::string m_url;
    platform::os::UrlOpener m_opener;
};

} // namespace Tovan2
