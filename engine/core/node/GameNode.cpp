#include "engine/core/node/GameNode.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaTickErrors.h"
#include "engine/core/node/ChildList.h"

#include <cmath>
#include <vector>

namespace Tovan2
{

namespace
{

// Translations this close to zero count as none.
constexpr float kNoTranslation = 0.001f;

LuaState* contextLuaState()
{
    iEngineContext* context = getEngineContext();
    return context ? context->getLuaState() : nullptr;
}

} // namespace

GameNode::GameNode(const std::string& name) : GameNode(name, contextLuaState()) {}

GameNode::GameNode(const std::string& name, LuaState* host) : m_name(name)
{
    makeLuaTable(host);
}

GameNode::GameNode(const GameNode& other)
    : BaseObject(other), ToStringable(other), iRefCountImpl(other), LuaObject(other), m_x(other.m_x),
      m_y(other.m_y), m_tag(other.m_tag), m_suspended(other.m_suspended), m_visible(other.m_visible),
      m_name(other.m_name)
{
    makeLuaTable(contextLuaState());
}

GameNode::~GameNode()
{
    reportTickErrors();
    ChildList::removeAll(this);
    // A node that dies in a list (one that was never counted) must not leave its parent pointing here.
    if (m_parent)
        ChildList::unlink(this);
    if (iEngineContext* context = getEngineContext())
        context->nodeDestroyed(this);
    detachFromLua();
    m_luaTable.reset(nullptr);
}

void GameNode::createLuaTable()
{
    makeLuaTable(contextLuaState());
}

void GameNode::makeLuaTable(LuaState* host)
{
    m_luaTable = LuaObject::makeLuaTable(host);
    setLuaClass("GameNode");
}

const std::shared_ptr<ClipRegion>& GameNode::getClipRegion()
{
    static const std::shared_ptr<ClipRegion> none;
    return none;
}

void GameNode::draw(Graphics&) {}

float GameNode::getX() const
{
    return m_x;
}

void GameNode::setX(float x)
{
    m_x = x;
}

float GameNode::getY() const
{
    return m_y;
}

void GameNode::setY(float y)
{
    m_y = y;
}

void GameNode::setLocation(float x, float y)
{
    setX(x);
    setY(y);
}

Point_t<float> GameNode::getLocation() const
{
    return Point_t<float>(getX(), getY());
}

Rectangle_t<float> GameNode::getRect() const
{
    return Rectangle_t<float>(getX(), getY(), 0.0f, 0.0f);
}

Point_t<float> GameNode::globalToLocal(float x, float y)
{
    Matrix3x3 matrix;
    if (!getInverseTransformTo(matrix, nullptr, true))
        return Point_t<float>(x, y);
    return matrix.transformPoint(x, y);
}

bool GameNode::getInverseLocalMatrix(Matrix3x3& matrix)
{
    if (std::fabs(m_x) <= kNoTranslation && std::fabs(m_y) <= kNoTranslation)
        return false;
    matrix.m2 = -m_x;
    matrix.m5 = -m_y;
    return true;
}

Point_t<float> GameNode::localToGlobal(float x, float y)
{
    Matrix3x3 matrix;
    if (!getTransformTo(matrix, nullptr, true))
        return Point_t<float>(x, y);
    return matrix.transformPoint(x, y);
}

bool GameNode::getLocalMatrix(Matrix3x3& matrix)
{
    if (std::fabs(m_x) <= kNoTranslation && std::fabs(m_y) <= kNoTranslation)
        return false;
    matrix.m2 = m_x;
    matrix.m5 = m_y;
    return true;
}

BoundingBox GameNode::getBounds(const Matrix3x3&)
{
    return BoundingBox();
}

bool GameNode::isInside(float, float)
{
    return false;
}

int GameNode::getTag() const
{
    return m_tag;
}

void GameNode::setTag(int tag)
{
    m_tag = tag;
}

void GameNode::addChild(GameNode* child)
{
    if (child)
        ChildList::append(child, this);
}

void GameNode::setObsolete(bool obsolete)
{
    m_obsolete = obsolete;
    // Removed: its count of "onTick" errors is told now, under its own class's name.
    if (obsolete)
        reportTickErrors();
}

void GameNode::setVisible(bool visible)
{
    m_visible = visible;
}

bool GameNode::hasTooltip() const
{
    return false;
}

bool GameNode::isInputListener() const
{
    return false;
}

void GameNode::cancelInput() {}

void GameNode::onCommand(const std::string&, GameNode*) {}

void GameNode::parseAnimation(std::shared_ptr<Modifier>& out, AnimTree* tree, const LuaVar& description,
                              int durationMs)
{
    if (iEngineContext* context = getEngineContext())
        context->parseNodeAnimation(*this, out, tree, description, durationMs);
}

void GameNode::tick(int) {}

GameNode* GameNode::findChild(const std::string& name, bool recursive)
{
    GameNode* current = m_firstChild;
    while (current)
    {
        if (!current->m_obsolete)
        {
            if (current->m_name == name)
                return current;
            if (recursive && current->m_firstChild)
            {
                current = current->m_firstChild;
                continue;
            }
        }
        // On to the next sibling, climbing as long as a level is done, but never above this node.
        while (!current->m_nextSibling)
        {
            current = current->m_parent;
            if (!current || current == this)
                return nullptr;
        }
        current = current->m_nextSibling;
    }
    return nullptr;
}

float GameNode::getScreenX()
{
    return getScreenPoint().x;
}

float GameNode::getScreenY()
{
    return getScreenPoint().y;
}

Point_t<float> GameNode::getScreenPoint()
{
    Matrix3x3 matrix;
    getTransformTo(matrix, nullptr, true);
    return Point_t<float>(matrix.m2, matrix.m5);
}

float GameNode::getParentX()
{
    return m_parent ? m_parent->getScreenX() : 0.0f;
}

float GameNode::getParentY()
{
    return m_parent ? m_parent->getScreenY() : 0.0f;
}

bool GameNode::getTransformTo(Matrix3x3& out, GameNode* ancestor, bool includeSelf)
{
    bool applied = false;
    for (GameNode* node = includeSelf ? this : m_parent; node && node != ancestor; node = node->m_parent)
    {
        Matrix3x3 local;
        if (node->getLocalMatrix(local))
        {
            out = Matrix3x3::multiply(local, out);
            applied = true;
        }
    }
    return applied;
}

bool GameNode::getInverseTransformTo(Matrix3x3& out, GameNode* ancestor, bool includeSelf)
{
    bool applied = false;
    for (GameNode* node = includeSelf ? this : m_parent; node && node != ancestor; node = node->m_parent)
    {
        Matrix3x3 inverse;
        if (node->getInverseLocalMatrix(inverse))
        {
            out.multiplyBy(inverse);
            applied = true;
        }
    }
    return applied;
}

BoundingBox GameNode::getSubtreeBounds(bool includeSelf, const Matrix3x3& matrix)
{
    BoundingBox box;
    if (includeSelf)
        box = getBounds(matrix);
    if (!m_firstChild)
        return box;
    Matrix3x3 local;
    getLocalMatrix(local);
    Matrix3x3 childMatrix = Matrix3x3::multiply(matrix, local);
    for (GameNode* child = m_firstChild; child; child = child->m_nextSibling)
        mergeBounds(child->getSubtreeBounds(true, childMatrix), box);
    return box;
}

BoundingBox GameNode::getSubtreeBoundsIn(GameNode* ancestor, GameNode* node, bool includeSelf)
{
    if (!node)
        return BoundingBox();
    Matrix3x3 matrix;
    if (includeSelf || node != ancestor)
        node->getTransformTo(matrix, ancestor, false);
    return node->getSubtreeBounds(includeSelf, matrix);
}

std::string GameNode::toString() const
{
    std::string text = ToStringable::toString();
    if (!m_name.empty())
        text += "\"" + m_name + "\" ";
    return text;
}

std::string GameNode::toDebugString() const
{
    std::string text = ToStringable::toDebugString();
    if (!m_name.empty())
        text += " \"" + m_name + "\"";
    return text;
}

namespace
{

int depthOf(const GameNode* node)
{
    int depth = 0;
    for (; node->getParent(); node = node->getParent())
        ++depth;
    return depth;
}

} // namespace

bool isBeforeInTree(const GameNode* a, const GameNode* b)
{
    if (!a || !b || a == b)
        return false;
    int depthA = depthOf(a);
    int depthB = depthOf(b);
    const GameNode* upA = a;
    const GameNode* upB = b;
    for (; depthA > depthB; --depthA)
        upA = upA->m_parent;
    for (; depthB > depthA; --depthB)
        upB = upB->m_parent;
    // One is the other's ancestor: the ancestor comes first.
    if (upA == upB)
        return upA == a;
    while (upA->m_parent != upB->m_parent)
    {
        upA = upA->m_parent;
        upB = upB->m_parent;
    }
    return upA->m_parent && upA->m_siblingKey < upB->m_siblingKey;
}

GameNode* findNodeWhere(GameNode* first, const std::function<bool(GameNode*)>& predicate)
{
    // The chain is singly linked, so it is gathered first to be searched from the front-most end.
    std::vector<GameNode*> chain;
    for (GameNode* node = first; node; node = node->getSibling())
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        GameNode* node = *it;
        if (!node->isVisible() || node->isObsolete())
            continue;
        if (GameNode* found = findNodeWhere(node->firstChild(), predicate))
            return found;
        if (!predicate || predicate(node))
            return node;
    }
    return nullptr;
}

} // namespace Tovan2
