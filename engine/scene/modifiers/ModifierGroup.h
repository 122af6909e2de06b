#pragma once
// A modifier whose contents run side by side. Its children (the followers) start, with the time
// left over, only when every content has finished. A group is done as soon as its contents list
// is empty, so the purge takes it out once all its contents are gone and its followers move up.
#include "engine/scene/modifiers/Modifier.h"

#include <memory>
#include <string>

namespace Tovan2
{

class ModifierGroup : public Modifier
{
public:
    explicit ModifierGroup(const std::string& name = std::string());
    // Releases the contents before the modifier's own members.
    ~ModifierGroup() override;

    // The contents first, then (with what they leave over) the children.
    int tickChildren(int ms, int32_t pass) override;
    // Always: the group's own tick never holds back its contents and followers.
    bool isFinished() override;
    bool hasContents() override;
    // True when the contents list is empty.
    bool getIsDone() override;
    // The modifier's behaviour, then (unless removed) every content.
    void clientDestroyed(GameNode* node) override;
    // Its own client when it has one, else the parent's answer.
    SmartPtr<GameNode> inheritableClient() override;
    // Appends to the contents, stamped with the pass number of the group's tree.
    Ptr add(const Ptr& modifier) override;
    // Unless removed: the group itself by name, then its contents; then the children.
    Ptr findChild(const std::string& name) override;
    // From the contents when found there, else from the children.
    bool removeChild(Modifier* modifier) override;
    // In the contents when existing is there, else in the children.
    bool insertAfter(Modifier* existing, const Ptr& modifier) override;

    const List& getContents() const { return m_contents; }
    // Null outside the list.
    Ptr getContent(int index) const;
    // Releases every content at once; nothing is spliced, their followers go with them.
    void removeContents();

    // The class "ModifierGroup" ("isGroup" = true in the class table).
    static void registerLuaClass(LuaState& host);

protected:
    List* getContentsList() override { return &m_contents; }

private:
    List m_contents;
};

} // namespace Tovan2
