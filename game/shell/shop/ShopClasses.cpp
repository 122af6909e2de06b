/*
 * Pairs the Lua class name of each shop dialog with its factory function in one list, built on
 * first use, and registers that list with the object factory.
 */
#include "game/shell/shop/ShopClasses.h"
#include "game/shell/shop/ShopClassList.h"

#include "engine/core/object/FactoryList.h"
#include "game/shell/shop/DialogShopBuy.h"
#include "game/shell/shop/DialogShopInfo.h"

const Tovan2::FactoryList& shopFactoryList()
{
    static const Tovan2::FactoryList list(
        {
            {DialogShopBuy::LUA_CLASS, &DialogShopBuy::createFactory},
            {DialogShopInfo::LUA_CLASS, &DialogShopInfo::createFactory},
        },
        {});
    return list;
}

void registerShopClasses(Tovan2::ObjectFactory& factory)
{
    shopFactoryList().registerAll(factory);
}
