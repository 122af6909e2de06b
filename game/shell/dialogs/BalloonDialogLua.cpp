// The Lua class of the speech balloon: its settings as properties and its operations as methods.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/shell/dialogs/BalloonDialog.h"

// Scripts reach the balloon only through the names bound here, so renaming one breaks the level
// scripts that use it.
void BalloonDialog::registerLuaClass(Tovan2::LuaState& host)
{
    // The base must exist first, because the new class refers to it by name only.
    if (!Tovan2::hasLuaClass(host, "SpriteExt"))
        SpriteExt::registerLuaClass(host);
    Tovan2::LuaVar balloonClass = Tovan2::createCppClass(host, LUA_CLASS, "SpriteExt");
    using Tovan2::bindGetter;
    using Tovan2::bindMethod;
    using Tovan2::bindSetter;
    bindGetter(balloonClass, "", "doPopIn", &BalloonDialog::getDoPopIn);
    bindSetter(balloonClass, "", "doPopIn", &BalloonDialog::setDoPopIn);
    bindGetter(balloonClass, "", "doPopOut", &BalloonDialog::getDoPopOut);
    bindSetter(balloonClass, "", "doPopOut", &BalloonDialog::setDoPopOut);
    // Every layoutMessage overwrites both minimum sizes, so a script reads back the last layout's
    // result, and a value it sets lasts only until the next layout.
    bindGetter(balloonClass, "", "minWidth", &BalloonDialog::getMinWidth);
    bindSetter(balloonClass, "", "minWidth", &BalloonDialog::setMinWidth);
    bindGetter(balloonClass, "", "minHeight", &BalloonDialog::getMinHeight);
    bindSetter(balloonClass, "", "minHeight", &BalloonDialog::setMinHeight);
    // The three paddings have setters only; scripts cannot read them back.
    bindSetter(balloonClass, "", "topPadding", &BalloonDialog::setTopPadding);
    bindSetter(balloonClass, "", "sidePadding", &BalloonDialog::setSidePadding);
    bindSetter(balloonClass, "", "bottomPadding", &BalloonDialog::setBottomPadding);
    // The content can be read but not replaced through this property.
    bindGetter(balloonClass, "", "contents", &BalloonDialog::getContents);
    bindSetter(balloonClass, "", "textId", [](BalloonDialog* self, std::string id) { self->setTextId(id); });

    bindMethod(balloonClass, "onShow", &BalloonDialog::onShow);
    // The two End methods are bound too, since the header has the end of a pop call them by name
    // through the balloon's table.
    bindMethod(balloonClass, "onShowEnd", &BalloonDialog::onShowEnd);
    bindMethod(balloonClass, "onHide", &BalloonDialog::onHide);
    bindMethod(balloonClass, "onHideEnd", &BalloonDialog::onHideEnd);
    bindMethod(balloonClass, "setTipPosition", &BalloonDialog::setTipPosition);
}
