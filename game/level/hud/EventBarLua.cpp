// The Lua class "EventBar". The icon crosses as an image name (or an engine image resource
// object), never as a bare address.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/LogFault.h"
#include "engine/render/images/ResourceImage.h"
#include "game/level/hud/EventBar.h"

namespace
{

// Nil stands for an icon without a known name, such as one set from an image resource object, so a
// script can't read such an icon back.
Tovan2::LuaVar readIcon(EventBar* self)
{
    const std::string name = self->getIconName();
    if (name.empty())
        return Tovan2::LuaVar();
    // The string is made in the Lua state that holds the bar's own table.
    return Tovan2::LuaVar(self->getLuaTable().getHost(), name);
}

// A string is looked up as an image name and a table must wrap an image resource. Nil changes
// nothing and logs nothing, so assigning what readIcon gave for an unnamed icon does no harm;
// other values are logged and leave the icon as it is.
void writeIcon(EventBar* self, Tovan2::LuaVar value)
{
    if (value.isString())
    {
        self->setIconFromName(value.toString());
        return;
    }
    if (value.isTable())
    {
        // The native object behind the table is checked by the host before it is used.
        if (auto* resource = dynamic_cast<Tovan2::ResourceImage*>(value.toInterface()))
        {
            // Goes past the name bookkeeping: the old name stays stored, but getIconName drops it
            // as soon as the image differs.
            self->setIcon(resource->getImage());
            return;
        }
    }
    if (!value.isNil())
        Tovan2::logFault("EventBar: \"icon\" takes an image name or an image resource; ignored\n");
}

} // namespace

void EventBar::registerLuaClass(Tovan2::LuaState& host)
{
    // The new class names "Sprite" as its base, so that one has to exist first.
    if (!Tovan2::hasLuaClass(host, "Sprite"))
        Tovan2::Sprite::registerLuaClass(host);
    Tovan2::LuaVar barClass = Tovan2::createCppClass(host, "EventBar", "Sprite");
    // Without a class table there is nothing to bind to, and the members are left out.
    if (!barClass.isTable())
        return;
    using Tovan2::bindGetter;
    using Tovan2::bindMethod;
    using Tovan2::bindSetter;
    // The accessors go through the bar's public methods, not its fields, so an assignment from a
    // script refreshes the display and reaches overrides in derived classes.
    bindGetter(barClass, "", "startValue", [](EventBar* self) { return self->getStartValue(); });
    bindSetter(barClass, "", "startValue", [](EventBar* self, float v) { self->setStartValue(v); });
    bindGetter(barClass, "", "targetValue", [](EventBar* self) { return self->getTargetValue(); });
    bindSetter(barClass, "", "targetValue", [](EventBar* self, float v) { self->setTargetValue(v); });
    bindGetter(barClass, "", "value", [](EventBar* self) { return self->getValue(); });
    // An assignment that raises the value plays the gain sound unless soundOnProgress is off.
    bindSetter(barClass, "", "value", [](EventBar* self, float v) { self->setValue(v); });
    bindGetter(barClass, "", "progress", [](EventBar* self) { return self->getProgress(); });
    // Not stored as such: it is turned into a value between start and target, so a script should
    // set those two first.
    bindSetter(barClass, "", "progress", [](EventBar* self, float v) { self->setProgress(v); });
    bindGetter(barClass, "", "showValue", [](EventBar* self) { return self->getShowValue(); });
    bindSetter(barClass, "", "showValue", [](EventBar* self, bool b) { self->setShowValue(b); });
    bindGetter(barClass, "", "showTarget", [](EventBar* self) { return self->getShowTarget(); });
    bindSetter(barClass, "", "showTarget", [](EventBar* self, bool b) { self->setShowTarget(b); });
    bindGetter(barClass, "", "showDescription", [](EventBar* self) { return self->getShowDescription(); });
    bindSetter(barClass, "", "showDescription", [](EventBar* self, bool b) { self->setShowDescription(b); });
    bindGetter(barClass, "", "showAsInteger", [](EventBar* self) { return self->getShowAsInteger(); });
    bindSetter(barClass, "", "showAsInteger", [](EventBar* self, bool b) { self->setShowAsInteger(b); });
    bindGetter(barClass, "", "icon", &readIcon);
    bindSetter(barClass, "", "icon", &writeIcon);
    // Takes a string-table id, not the text itself. No getter is bound with it, as the bar keeps
    // only the resulting text.
    bindSetter(barClass, "", "description", [](EventBar* self, std::string id) { self->setDescription(id); });
    bindSetter(barClass, "", "soundOnProgress", [](EventBar* self, bool b) { self->setSoundOnProgress(b); });
    // Both take an amount and end in setValue, so an amount of 0 does nothing and a negative
    // incValue lowers the value without a sound.
    bindMethod(barClass, "incValue", [](EventBar* self, float amount) { self->incValue(amount); });
    bindMethod(barClass, "decValue", [](EventBar* self, float amount) { self->decValue(amount); });
    bindMethod(barClass, "activate", [](EventBar* self) { self->activate(); });
    bindMethod(barClass, "deactivate", [](EventBar* self) { self->deactivate(); });
}

// A bar looks for its scene in its constructor, so the scene must be current by the time the
// factory makes one, or its animations won't run.
std::shared_ptr<Tovan2::Factory> EventBar::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<EventBar>>();
}
