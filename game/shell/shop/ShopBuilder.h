#pragma once
// Builds the upgrade shop the ward gives way to: the game application installs it as the level's
// shop builder, handing it where the pointer is.
#include "game/level/shift/ShiftScreens.h"
#include "game/shell/shop/ShopLevel.h"

class ShopBuilder : public iShopBuilder
{
public:
    explicit ShopBuilder(ShopLevel::PointerSource pointer = nullptr) : m_pointer(std::move(pointer)) {}

    // A ShopLevel set up from the description; never null.
    Tovan2::SmartPtr<Tovan2::GameNode> buildShop(const Tovan2::LuaVar& levelDescription) override;

private:
    ShopLevel::PointerSource m_pointer;
};
