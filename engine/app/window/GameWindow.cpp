#include "engine/app/window/GameWindow.h"

#include <algorithm>

namespace Tovan2
{

GameWindow::~GameWindow() = default;

void GameWindow::addCursorOwner(int32_t cursorId, const void* owner)
{
    m_cursorOwners[cursorId].push_back(owner);
}

void GameWindow::removeCursorOwner(int32_t cursorId, const void* owner)
{
    auto list = m_cursorOwners.find(cursorId);
    if (list == m_cursorOwners.end())
        return;
    auto found = std::find(list->second.begin(), list->second.end(), owner);
    if (found != list->second.end())
        list->second.erase(found);
}

const std::vector<const void*>& GameWindow::getCursorOwners(int32_t cursorId) const
{
    static const std::vector<const void*> none;
    auto list = m_cursorOwners.find(cursorId);
    return list == m_cursorOwners.end() ? none : list->second;
}

} // namespace Tovan2
