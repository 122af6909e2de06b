#pragma once
// The one keeper of the tutorial hints and the bobbing hint arrows. A hint n shows the text
// "HINT_n" in the hint balloon ("hint") pointing at an object or a screen point; the player's and
// the game's hint switches, the player's lists of hints not to show again and the level's
// readiness decide whether it opens now, waits in a queue (looked at once a frame) or is dropped.
// Arrows are named sprites that pop in, bob and are taken away by name. The game application
// makes one at game start, ticks it as a task, publishes it to Lua as "hintManager" and installs
// it as the hint services of the layers below.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaObject.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/tasks/iTask.h"
#include "game/progress/HintServices.h"
#include "game/shell/hints/HintRequest.h"
#include "game/world/sprite/SpriteExt.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tovan2
{
class GameNode;
class LuaState;
class SharedFactory;
} // namespace Tovan2

class DialogHint;
class Player;

class HintManager : public Tovan2::iTask,
                    public Tovan2::BaseObject,
                    public Tovan2::LuaObject,
                    public iHintServices
{
public:
    static constexpr const char* LUA_CLASS = "HintManager";
    static constexpr const char* TEXT_PREFIX = "HINT_";
    static constexpr const char* HEADING = "HINT_HEAD";
    // The heading of hints numbered from LEVEL_UP_FIRST on (the minigames' level-up hints).
    static constexpr const char* LEVEL_UP_HEADING = "HINT_LEVEL_UP";
    static constexpr int32_t LEVEL_UP_FIRST = 100;
    static constexpr const char* VERTICAL_ARROW = "HINT_ARROW_VER";
    static constexpr const char* HORIZONTAL_ARROW = "HINT_ARROW_HOR";
    static constexpr const char* ARROW_SECTION = "default";
    static constexpr int ARROW_FRAME_MS = 42;
    // The arrows bob this far round their place, once every BOB_MS.
    static constexpr float BOB_AMPLITUDE = 40.0f;
    static constexpr int BOB_MS = 600;

    enum eTip : int32_t
    {
        TipTopLeft = 0,
        TipTopRight = 1,
        TipBottomLeft = 2,
        TipBottomRight = 3,
        TipAuto = 4,
    };
    enum eArrow : int32_t
    {
        ArrowUp = 0,
        ArrowDown = 1,
        ArrowLeft = 2,
        ArrowRight = 3,
    };
    // "topleft", "topright", "bottomleft", "bottomright", "auto", null-ended.
    static const char* const tipNames[];
    // "up", "down", "left", "right", null-ended.
    static const char* const arrowNames[];

    HintManager();
    HintManager(const HintManager&) = delete;
    HintManager& operator=(const HintManager&) = delete;
    // Every arrow taken away at once; the Lua face ends.
    ~HintManager() override;

    // ---- task ----

    // The oldest waiting hint is tried when the level can show one; at most one a frame.
    void update(int32_t ms) override;

    // ---- hints ----

    // Opens hint id now, queues it or drops it; the balloon when it opens now. x and y are the
    // screen point the balloon's tip corner points at (both -1 or less: centred). Without a current
    // player nothing is shown; without a current level a hint opens only when forced.
    DialogHint* showHint(int32_t id, bool onlyOnce, SpriteExt* target, float x, float y, bool showOkButton,
                         int32_t tip, bool force);
    // showHint anchored at the sprite: at its hint-balloon point when x and y are both 0, else at
    // that offset from the top-left corner of its image; the sprite becomes the hint's target.
    // Without a sprite x and y are screen pixels.
    DialogHint* showHintAt(SpriteExt* sprite, int32_t id, bool onlyOnce, bool showOkButton, int32_t tip,
                           bool force, float x, float y);
    // The waiting hints, oldest first.
    const Tovan2::ROVodiru<HintRequest>& getQueue() const { return m_queue; }

    // ---- arrows ----

    // A new arrow of the type (eArrow) under the parent, or under the current level without one,
    // at (x, y): with x and y both 0 on a world sprite, at the sprite's hint-arrow point. Null when
    // there is neither parent nor level.
    SpriteExt* placeArrow(int kind, const std::string& name, Tovan2::GameNode* parent, float x,
                          float y) override;
    // Every arrow of exactly that name (all for an empty name): popped out when animated, else
    // made obsolete at once.
    void removeArrows(const std::string& name, bool animated) override;
    void removeArrow(SpriteExt* arrow, bool animated);
    bool hasArrow(const std::string& name) const override;
    int32_t getArrowCount() const { return m_arrows.size(); }
    SpriteExt* getArrow(int32_t index) const;

    // ---- the lower layers' hint services ----

    // Once only, with OK, the corner by quarter, not forced, at the object's balloon point; onEnd
    // runs when the balloon goes. False when it does not open now.
    bool showHintAt(int hintId, Tovan2::GameNode* node, std::function<void()> onEnd) override;
    // Once only, forced, with OK, centred.
    Tovan2::GameNode* showHint(int hintId) override;

    // ---- Lua ----

    Tovan2::LuaVar& getLuaTable() override;
    void createLuaTable() override;
    // A named game event ({id, x, y, sprite, onlyOnce, force, tip}) turned into its hint.
    void handle(const Tovan2::LuaVar& event);
    // {type, parent, name, x, y}: the arrow's table, or nil.
    Tovan2::LuaVar placeArrowFromLua(const Tovan2::LuaVar& arguments);
    // {arrow | id, animated}.
    void removeArrowsFromLua(const Tovan2::LuaVar& arguments);

    // The class "HintManager" on "LuaObject" with "handle", "placeArrow" and "removeArrows".
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();

private:
    // The player's switch and the game's "usehints" (on when there are no settings).
    static bool hintsSwitchedOn(const Player& player);
    DialogHint* openHint(const HintRequest& request);
    void queue(const HintRequest& request);
    void takeAway(SpriteExt* arrow, bool animated);

    Tovan2::ROVodiru<HintRequest> m_queue;
    Tovan2::ROVodiru<Tovan2::SmartPtr<SpriteExt>> m_arrows;
    Tovan2::LuaVar m_luaTable;
};
