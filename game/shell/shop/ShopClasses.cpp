#include "game/shell/shop/ShopClasses.h"

#include "engine/core/object/ObjectFactory.h"
#include "game/shell/shop/DialogShopBuy.h"
#include "game/shell/shop/DialogShopInfo.h"

void registerShopClasses(Tovan2::ObjectFactory& factory)
{
    factory.addFactory(DialogShopBuy::LUA_CLASS, DialogShopBuy::createFactory());
    factory.addFactory(DialogShopInfo::LUA_CLASS, DialogShopInfo::createFactory());
}
