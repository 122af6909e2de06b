#pragma once
// Images and image frames reach scripts as their bare addresses (light userdata), recorded in the
// host with a weak reference (LuaNativePointers); an address coming back is checked by the host
// before anything behind it is touched, so a stale or foreign address is found out instead of
// dereferenced.
#include "engine/core/lua/LuaVar.h"

#include <memory>

namespace Tovan2
{

class Image;
class ImageFrame;
class LuaState;

class LuaImagePointers
{
public:
    // What a value that should name an image or frame turned out to be.
    enum eLookup
    {
        Found,    // the live object asked for
        Other,    // a live object of another kind, nil or the null address: the caller takes none
        Unknown,  // an address never handed out, or whose object is gone: not to be used
        NotNative // no light userdata and no table with a native "__cpp"
    };

    // The object as a light userdata on the host, recorded; nil for none.
    static LuaVar toLua(LuaState* host, const std::shared_ptr<Image>& image);
    static LuaVar toLua(LuaState* host, const std::shared_ptr<ImageFrame>& frame);

    // The image behind a light userdata, or behind a table's raw "__cpp".
    static eLookup findImage(const LuaVar& value, std::shared_ptr<Image>& out);
    // The frame behind a light userdata.
    static eLookup findImageFrame(const LuaVar& value, std::shared_ptr<ImageFrame>& out);
};

} // namespace Tovan2
