/*
 * Makes a new ShopLevel on each call and gives it the pointer source before the description sets
 * it up.
 */
#include "game/shell/shop/ShopBuilder.h"

Tovan2::SmartPtr<Tovan2::GameNode> ShopBuilder::buildShop(const Tovan2::LuaVar& levelDescription)
{
    Tovan2::SmartPtr<ShopLevel> shop(new ShopLevel());
    shop->setPointerSource(m_pointer);
    shop->set(levelDescription);
    return Tovan2::SmartPtr<Tovan2::GameNode>(shop.get());
}
