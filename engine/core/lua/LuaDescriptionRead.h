#pragma once
// One description table being read into a node, for the lifetime of this object. While it is open,
// the first read of the table that fails (one of its metamethods raised an error) ends it: its
// further reads give nil without running its metamethods again, so that a broken description does
// not run its failing code once more for every key the reader asks for. Reads nest, innermost last;
// a reader keeps its read on its own stack frame.
#include <string>

namespace Tovan2
{

class LuaState;
class LuaVar;

class LuaDescriptionRead
{
public:
    // `readerName` names what is being set up, for the log line of a failed read; it is read only
    // then, so it may change meanwhile, and it must outlive this read.
    LuaDescriptionRead(const LuaVar& description, const std::string& readerName);
    ~LuaDescriptionRead();
    LuaDescriptionRead(const LuaDescriptionRead&) = delete;
    LuaDescriptionRead& operator=(const LuaDescriptionRead&) = delete;

    // Ends the read at once, as a failed read does, without a log line of its own.
    void end();
    bool hasEnded() const;

private:
    LuaState* m_host = nullptr;
    int m_slot = -1;
};

} // namespace Tovan2
