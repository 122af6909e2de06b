#pragma once
// The engine's one Lua 5.1 interpreter and the services around it. All Lua work runs on the
// main thread. Lua errors never reach native code: every call into Lua runs in protected mode
// under the host's error handler, and a failed call yields nil while the caller goes on.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/lua/LuaCallBudget.h"
#include "engine/core/lua/LuaHeap.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaReportBudget.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaNativePointers.h"
#include "engine/core/lua/classes/LuaObjectHandles.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace Tovan2
{

class Interface;
class LuaObject;

class LuaState
{
public:
    // A script that doFiles can run again.
    struct ScriptEntry
    {
        std::string name;
        int sourceKind; // 0 a file read by name, 1 code text

        bool operator==(const ScriptEntry& other) const
        {
            return sourceKind == other.sourceKind && name == other.name;
        }
    };

    enum SourceKind
    {
        SourceFile = 0,
        SourceText = 1,
    };

    // Creates the interpreter and runs setup.
    LuaState();
    // Closes the interpreter. Handles of this host that outlive it go inert (see LuaVar).
    virtual ~LuaState();

    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // Creates the interpreter with the standard libraries and the engine's globals. False when the
    // interpreter cannot be created; the host then has none. Does nothing once an interpreter exists.
    bool setup();

    // The interpreter, or null when creation failed.
    lua_State* getInterpreter() const { return m_state; }
    // The host of an interpreter (or of one of its coroutines) that a host made; null otherwise.
    static LuaState* fromInterpreter(lua_State* state);

    // The time budget of every call into the scripts, and the scripts' memory with its cap.
    LuaCallBudget& callBudget() { return m_callBudget; }
    const LuaCallBudget& callBudget() const { return m_callBudget; }
    LuaHeap& heap() { return m_heap; }
    const LuaHeap& heap() const { return m_heap; }
    // The budget of the reports the scripts of this host cause.
    LuaReportBudget& reports() { return m_reports; }
    // The bounds on what the scripts of this host make in the engine.
    LuaMadeBounds& made() { return m_made; }
    const LuaMadeBounds& made() const { return m_made; }
    // Whether a bound function called by a script runs now.
    bool isInBoundCall() const { return m_callDepth > 0; }
    // Whether the traceback being written is of the error the call budget's hook raised: it is then
    // the debug library's own, not a script's replacement (which would run with hooks off).
    bool writesLibraryTraceback() const { return m_libraryTraceback; }
    // The link that handles of this host share; cleared when the host closes.
    LuaHostLink* getLink() const { return m_link; }

    // The names of native objects as the scripts of this host see them.
    LuaObjectHandles& getObjectHandles() { return m_objects; }
    const LuaObjectHandles& getObjectHandles() const { return m_objects; }
    // [-0, +1] Pushes the string "__cpp", the key of an object table's native object.
    void pushCppKey() const;

    // The addresses of native values handed to the scripts of this host (see LuaNativePointers).
    LuaNativePointers& getNativePointers() { return m_pointers; }
    const LuaNativePointers& getNativePointers() const { return m_pointers; }

    // The one check of a light userdata that a script hands to native code, before anything
    // behind it is touched: a name is looked up among the names of living objects (face), an
    // address among the recorded ones (object, null for a live value that is no Interface). A
    // name or address whose object is gone, and an address never handed out, are logged and give
    // false with neither set; the null pointer gives true with neither.
    bool checkObject(const void* pointer, LuaObject*& face, Interface*& object) const;
    // The same as one pointer: the object, or null.
    Interface* findObject(const void* pointer) const;
    // [-0, +1] Pushes the object as a light userdata: a Lua-visible object's name, or the address
    // of an object owned by shared pointers, recorded, so that checkObject finds it while it lives.
    // Any other object's address is not recorded, since nothing tells when it ends: checkObject
    // refuses it. Nil for null.
    void pushNativePointer(Interface* object);

    // Runs a script file; records it for doFiles first when remember is 1. The first result, or nil.
    LuaVar doFile(const std::string& name, int remember);
    // Runs the text as a chunk. The first result, or nil.
    LuaVar doString(const std::string& code);
    // Runs every recorded script again, in recording order; results are dropped.
    void doFiles();
    // Loads and runs a chunk from a file (SourceFile) or from text (SourceText), source text only (a
    // precompiled chunk is refused, see LuaTextChunks). A missing file whose name ends in ".lua" is
    // tried once more with "c" appended. Load failures give nil after a fault line naming the source
    // and the error, run-time errors give nil after the traceback.
    LuaVar execute(const std::string& source, int sourceKind);

    const ROVodiru<ScriptEntry>& getScripts() const { return m_scripts; }

    LuaVar getGlobals();
    // globals[name], read with metamethods.
    LuaVar getGlobal(const std::string& name);
    // The global table "tovan"; a new empty table is stored there first when it holds no table.
    LuaVar getEngineTable();
    LuaVar newTable();
    // The result of the Lua global function "getClass" called with the name.
    LuaVar getClass(const std::string& className);
    // Runs a full collection; the kilobytes freed.
    int collectGarbage();

    // The text of a Lua type tag ("no variable" for -1, "unknown" outside -1 … 8).
    static const char* typeName(int type);

    // Writes the Lua traceback headed by the message to the standard output, through the script's
    // debug.traceback; writes nothing when there is none. Never raises; the stack is left as found.
    void traceback(const std::string& message);
    static void traceback(lua_State* state, const char* message);

    // The message handler of every protected call, the "_ALERT" global and the panic function. Each
    // writes the traceback headed by "\r\n" and the message it was given, and returns no value.
    static int errorHandler(lua_State* state);
    static int alertHandler(lua_State* state);
    static int panicHandler(lua_State* state);
    // The "print" replacement: converts every argument with the global "tostring" (raising the
    // usual Lua error when that does not give a string) and writes nothing.
    static int print(lua_State* state);
    // The engine table's "messageBox": a string, or a table {msg|[1], head|[2]}, shown in the
    // engine's message box; the answer code (0 OK, 2 Yes, 3 No, 1 otherwise).
    static int messageBox(const LuaVar& value);

    // Protected primitives. None of them raises a Lua error: a failing metamethod writes the
    // traceback and the operation gives nil or does nothing. Indices may be relative.

    // Pushes the error handler.
    void pushErrorHandler();
    // [-1, +1] Replaces the key on top by t[key] (ordinary indexing), t at tableIndex. Indexing nil,
    // or a value without a metatable, gives nil without a report.
    void getTable(int tableIndex);
    // [-2, +0] t[key] = value (ordinary assignment), key and value on top, t at tableIndex.
    void setTable(int tableIndex);
    // [-1, +2|0] Like lua_next on the table at tableIndex; false at the end, for a value that is not
    // a table, and for a key the traversal cannot continue from.
    bool next(int tableIndex);
    // The caller has pushed a function and argumentCount arguments. Calls it in protected mode with
    // the error handler; consumes function and arguments and gives the results: nil for none or for a
    // failed call, the value for one, a table {1 … k} of them for more. With firstOnly the result is
    // the first value alone (nil for none), as a callback's answer is read.
    LuaVar pcall(int argumentCount, bool firstOnly = false);
    // lua_pcall under a stamp and the call budget: the call takes the next stamp as it begins, and a
    // failed call is told to the installed iScriptErrorHook (ScriptErrorHook.h). The arguments are
    // lua_pcall's.
    int protectedCall(int argumentCount, int resultCount, int handlerIndex);
    // Whether the latest protected call to end failed because its function ran past the call budget,
    // now or before (it is not called again): its caller may go on as if the script had none.
    bool lastCallWasStopped() const { return m_lastCallStopped; }
    // The stamp of the latest protected call begun on this host; 0 before the first.
    uint64_t callStamp() const { return m_callStamp; }
    // [-0, +1] Pushes the string of a key that native code uses often, kept in the registry after
    // its first use: the text must stay valid and unchanged (a literal), since its address is
    // what is looked up.
    void pushKey(const char* literal);

    // The bound calls in progress on this host (see LuaWrapperBase), innermost last, so that a
    // report can end the innermost call without a result. enterCall gives the depth to hand back
    // to leaveCall, which restores it: a Lua error that skips a frame leaves the depth too high
    // only until an outer call leaves. Deeper nesting than kMaxTrackedCalls is not tracked.
    int enterCall()
    {
        int depth = m_callDepth++;
        if (depth < kMaxTrackedCalls)
            m_callFailed[depth] = false;
        return depth;
    }
    // Marks the innermost call as failed; false when there is none.
    bool failCall()
    {
        int depth = m_callDepth - 1;
        if (depth < 0)
            return false;
        if (depth < kMaxTrackedCalls)
            m_callFailed[depth] = true;
        return true;
    }
    // True when the call entered at that depth was marked failed.
    bool leaveCall(int depth)
    {
        m_callDepth = depth;
        return depth < kMaxTrackedCalls && m_callFailed[depth];
    }

    // The description reads open on this host (LuaDescriptionRead), innermost last. open gives the
    // slot that close hands back; closing a slot also closes any read above it still open.
    // The reader's name is read for the log line of a failed read and must outlive the read.
    int openDescriptionRead(const void* table, const std::string* readerName);
    void closeDescriptionRead(int slot);
    // The read's table gives nil from now on; nothing for a slot that is not open.
    void endDescriptionRead(int slot);
    bool isDescriptionReadEnded(int slot) const;

private:
    static constexpr int kMaxTrackedCalls = 256;

    struct DescriptionRead
    {
        const void* table;
        const std::string* readerName;
        bool ended;
    };

    // Whether an open read of the table has ended: the table's reads give nil.
    bool isEndedDescription(const void* table) const;
    // After a failed read of the table: its innermost open read ends, with a log line.
    void failDescription(const void* table);

    friend int beginMethodFieldCall(LuaState& host, const LuaVar& value, const char* key);
    friend void finishMethodFieldCall(LuaState& host, int base, int argumentCount);

    void pushHelper(int ref);
    // The interpreter's allocation function; the user datum is the host.
    static void* allocate(void* host, void* block, size_t oldSize, size_t newSize);

    LuaHeap m_heap;
    LuaCallBudget m_callBudget{m_heap};
    bool m_lastCallStopped = false;
    bool m_libraryTraceback = false;
    lua_State* m_state = nullptr;
    LuaReportBudget m_reports{*this};
    LuaMadeBounds m_made{*this};
    LuaHostLink* m_link;
    LuaObjectHandles m_objects;
    LuaNativePointers m_pointers;
    ROVodiru<ScriptEntry> m_scripts;
    // Registry references of native helpers that are pushed often.
    int m_errorHandlerRef = -2;
    int m_getTableRef = -2;
    int m_setTableRef = -2;
    int m_nextRef = -2;
    int m_cppKeyRef = -2;
    std::vector<std::pair<const char*, int>> m_keys;
    int m_callDepth = 0;
    uint64_t m_callStamp = 0;
    bool m_callFailed[kMaxTrackedCalls] = {};
    std::vector<DescriptionRead> m_descriptionReads;
    // How many open reads have ended; reads look for their table only while some have.
    int m_endedDescriptionReads = 0;
};

} // namespace Tovan2
