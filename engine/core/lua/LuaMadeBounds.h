#pragma once
// Bounds on what scripts make in the engine, which the cap of the interpreter's heap does not see:
// the objects made from their descriptions (nodes, modifiers, tasks), the tasks a task system holds,
// the score floaters on show, and the length of every text a script hands to the engine (a name,
// a label's text). Each bound lies far above what the game itself makes. Past it the making is
// refused with one fault line naming the script line, a report of that place like any other
// (LuaReportBudget), and the game goes on. The bounds are the engine's own: no setting and no
// script changes them.
//
// A bound is a script's own: what is made is counted against the script whose call asked for it
// (the heap's holder: the chunk of the function the engine called), so a script at its bound is
// refused and every other script still makes what it needs. All the scripts together have twice a
// bound, which one script alone never fills: only several at theirs (a script that makes chunk after
// chunk under new names) meet it. What the game makes for itself is never counted nor refused: what
// native code makes outside any script's call, and what it makes inside one under GameOwn (the
// player's screens, the minigame at play).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct lua_State;

namespace Tovan2
{

class LuaState;

// What is counted, by what it costs.
enum class LuaMade
{
    Object,  // made from a description and alive (a node, a modifier, a task, a resource)
    Task,    // waiting or running in one task system
    Floater, // a score floater on show
    Reward,  // a minigame's reward on show (its sound, sparkle and bonus heart)
};

// Raised inside a bound call whose value was refused (already reported): the call does nothing.
class LuaRefusedValue : public std::runtime_error
{
public:
    LuaRefusedValue() : std::runtime_error("a value the engine refused") {}
};

// Counts one made thing of a kind while it lives. An empty ticket counts nothing.
class LuaMadeTicket
{
public:
    LuaMadeTicket() = default;
    ~LuaMadeTicket() { release(); }
    LuaMadeTicket(LuaMadeTicket&& other) noexcept;
    LuaMadeTicket& operator=(LuaMadeTicket&& other) noexcept;
    LuaMadeTicket(const LuaMadeTicket&) = delete;
    LuaMadeTicket& operator=(const LuaMadeTicket&) = delete;

    // Whether the making was admitted (counted, or the game's own and not counted).
    explicit operator bool() const { return m_admitted; }

private:
    friend class LuaMadeBounds;
    struct Counts;
    // The game's own making: admitted, counted nowhere.
    static LuaMadeTicket gameOwn();
    // The counts outlive the host: an object may outlive the interpreter that made it.
    LuaMadeTicket(std::shared_ptr<Counts> counts, LuaMade kind, uint32_t source);
    void release();

    std::shared_ptr<Counts> m_counts;
    LuaMade m_kind = LuaMade::Object;
    uint32_t m_source = 0;
    bool m_admitted = false;
};

class LuaMadeBounds
{
public:
    static constexpr size_t kKinds = 4;
    // Each seventy times or more what the game's own scripts make at most (in the data check's
    // whole play: 284 objects alive, 15 tasks in a system, 5 floaters on show, a longest text of
    // 104 bytes), and few enough that a frame over all of them stays short.
    // Live objects made from descriptions.
    static const size_t kMaxObjects;
    // Tasks in one task system.
    static const size_t kMaxTasks;
    // Score floaters on show (each shows 3 s).
    static const size_t kMaxFloaters;
    // Minigame rewards on show (each shows 2 s); a minigame's own play rewards a few a second.
    static const size_t kMaxRewards;
    // The bytes of one text handed to the engine (a label shows no more of its text either).
    static const size_t kMaxTextBytes;

    // While one lives, what the host's engine makes is the game's own: not counted against any
    // script, never refused (the player's screens and the minigame at play, built in a script's call).
    class GameOwn
    {
    public:
        explicit GameOwn(LuaState* host);
        ~GameOwn();
        GameOwn(const GameOwn&) = delete;
        GameOwn& operator=(const GameOwn&) = delete;

    private:
        LuaMadeBounds* m_bounds;
    };

    explicit LuaMadeBounds(LuaState& host);
    ~LuaMadeBounds();
    LuaMadeBounds(const LuaMadeBounds&) = delete;
    LuaMadeBounds& operator=(const LuaMadeBounds&) = delete;

    static size_t boundOf(LuaMade kind);

    // One more of the kind, counted against the script that asks while the ticket lives; an empty
    // ticket, and the refusal's report, when that script has as many as the bound alive (or the
    // scripts together twice as many). The game's own making is admitted and not counted.
    LuaMadeTicket admit(LuaMade kind);
    // For a holder that counts its own (a task system its tasks): whether one more may join the
    // `held` it has; false with the refusal's report at the bound. The game's own always may.
    bool admit(LuaMade kind, size_t held);
    // Whether what is made now is the game's own: outside any script's call, or under GameOwn.
    bool isGameOwn() const;
    // Whether a text of the length may be handed to the engine; false with the report past the
    // bound.
    bool admitText(size_t length);
    // The same for a text read on an interpreter of a host (a description's field); an
    // interpreter of no host has no bound.
    static bool admitText(lua_State* state, size_t length);

    // Alive of the kind, made by all the scripts (the game's own not counted).
    size_t live(LuaMade kind) const;
    // Alive of the kind, made by the script of a heap's holder (LuaHeap::holderNamed).
    size_t liveOf(LuaMade kind, uint32_t source) const;
    // The most alive at once since the host began.
    size_t peak(LuaMade kind) const;

private:
    bool refuseText(size_t length);
    static bool refuseText(lua_State* state, size_t length);
    void refuse(LuaMade kind, bool together);
    // The script's report of its current line.
    void report(const std::string& text);

    LuaState& m_host;
    std::shared_ptr<LuaMadeTicket::Counts> m_counts;
    int m_gameOwn = 0;
};

} // namespace Tovan2
