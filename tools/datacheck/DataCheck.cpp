/*
 * Checks the data of a started game by building it as the game would and gathering each problem as
 * one line of text. Descriptions from the definitions and the Lua tables take the same path: their
 * names are looked up, the object is built while the log is captured, and the built object is
 * examined. Shift scripts are first loaded and run, then their "levelDesc" goes the same way and
 * its level leads on to the minigames its steps name. Findings gather in m_faults through fault()
 * and faults(). The longer loops ask stopped() before an entry, so a termination signal ends the
 * run between two entries.
 */
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/DescriptionWalk.h"

#include "engine/app/data/DataManager.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/app/resources/ResourceManager.h"
#include "engine/app/strings/BasicProperties.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/resources/ResourceSection.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogCapture.h"
#include "engine/core/system/LogFault.h"
#include "engine/scene/managers/SceneManager.h"
#include "game/care/disease/Step.h"
#include "game/care/stations/MiniGameDescription.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/CareLevel.h"
#include "game/level/Level.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/CareApp.h"
#include "platform/os/Termination.h"
#include "tools/datacheck/MiniGameStage.h"
#include "tools/datacheck/RequiredChildren.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>

namespace datacheck
{

namespace
{

// The string keys of a table, sorted.
const char* const kSortedKeys = R"(return function(t)
    local keys = {}
    if type(t) == "table" then
        for key in pairs(t) do
            if type(key) == "string" then keys[#keys + 1] = key end
        end
    end
    table.sort(keys)
    return keys
end)";

// Loads a shift script with a fresh "levelDesc": its chunk, or the reason it does not load. The
// check calls the chunk itself, as the game does: a call past the scripts' budget is then the
// script's, not this loader's.
const char* const kShiftLoader = R"(return function(path)
    levelDesc = nil
    local chunk, message = loadfile(path)
    if not chunk then return tostring(message) end
    return chunk
end)";

// Maps an attribute of a definition to the kind of resource it names. The kind also decides which
// sibling attribute gives the section: "clicksound" maps to "sound", so its section is read from
// "soundsection", while "font" reads "section". An attribute missing here is not looked up as a
// resource.
const std::map<std::string, std::string> kXmlResourceKeys = {
    {"image", "image"},      {"background", "image"}, {"cursorimage", "image"},
    {"mask", "mask"},        {"font", "font"},        {"sound", "sound"},
    {"clicksound", "sound"}, {"onsound", "sound"},    {"offsound", "sound"},
};

// Copies a Lua list into C++ strings, so a caller can go on running scripts without holding on to
// the list. Lua lists count from 1, hence the bounds; a value that is no table gives an empty
// result.
std::vector<std::string> stringsOf(const Tovan2::LuaVar& list)
{
    std::vector<std::string> strings;
    for (int i = 1; list.isTable() && i <= list.length(); ++i)
        strings.push_back(list.getAt(i).asStdString());
    return strings;
}

} // namespace

DataCheck::~DataCheck() = default;

// The results of an earlier run are dropped first, but the start log and the chosen plays are
// kept, so a second run works from the same settings.
std::vector<std::string> DataCheck::run()
{
    m_faults.clear();
    m_checkedMiniGames.clear();
    m_played.clear();
    m_playedShifts.clear();
    m_pressed.clear();
    // The two counters decide which plays fall to this run's share, so they start from zero again;
    // otherwise a second run would pick other plays than the first.
    m_shows = 0;
    m_gamePlays = 0;
    // Emptying the native names makes checkClass read the registry again on its first call.
    m_nativeClasses.clear();
    m_scriptClasses.clear();
    m_stopped = false;
    // The checks below dereference these four without testing them, so the run ends here when one
    // is null. The data, player and scene managers are tested where they are used instead.
    if (!m_game.getLuaState() || !m_game.getObjectFactory() || !m_game.getResourceManager() ||
        !m_game.getBasicProperties())
    {
        fault("game", "the game has no Lua state, class registry, resource manager or string table");
        return m_faults;
    }
    faults("start", m_startLog);
    checkSectionFiles();
    if (Tovan2::DataManager* data = m_game.getDataManager())
    {
        checkDefinitions(data->getScenes(), "scenes");
        checkDefinitions(data->getDialogs(), "dialogs");
    }
    checkLuaTable("scenes");
    checkLuaTable("dialogs");
    // Shift scripts come before the registered minigames: a minigame named by a treatment step is
    // then checked while its shift's level is current, and the later pass is left with those no
    // step named.
    checkShiftScripts();
    checkRegisteredMiniGames();
    playGame();
    // The loops ask before an entry, not after it, so a signal that came during the last part
    // would go unrecorded without this call.
    stopped();
    // Sorting gives the same order from run to run and also brings equal lines together, which
    // std::unique needs since it removes adjacent repeats alone. A fault met twice at the same
    // place is thus listed once.
    std::sort(m_faults.begin(), m_faults.end());
    m_faults.erase(std::unique(m_faults.begin(), m_faults.end()), m_faults.end());
    return m_faults;
}

// The request itself is asked for anew on each call; m_stopped just keeps the fault from being
// added again. With signal 15 the line begins "signal 15: ". Callers have to leave their own loops
// when this returns true.
bool DataCheck::stopped()
{
    if (!platform::os::isTerminationRequested())
        return false;
    if (!m_stopped)
        fault("signal " + std::to_string(platform::os::terminationSignal()),
              "the check was ended before every part was checked");
    m_stopped = true;
    return true;
}

// The place comes first in the line, so the final sort groups the faults of one scene, dialog or
// script.
void DataCheck::fault(const std::string& where, const std::string& what)
{
    m_faults.push_back(where + ": " + what);
}

// Ordinary log lines are passed over. The cut by the mark's length relies on isLoggedFault
// accepting a line just when it begins with that mark.
void DataCheck::faults(const std::string& where, const std::vector<std::string>& logged)
{
    for (const std::string& line : logged)
        if (Tovan2::isLoggedFault(line))
            fault(where, line.substr(std::string(Tovan2::kLogFaultMark).size()));
}

// File names are taken as UTF-8 and, when relative, looked for from the current folder, which has
// to be the data folder.
void DataCheck::checkSectionFiles()
{
    for (const Tovan2::ResourceSectionPtr& section : m_game.getResourceManager()->getSections())
        for (const auto& entry : section->getResources())
        {
            const std::string& file = entry.second ? entry.second->getFile() : std::string();
            std::error_code failure;
            // With the error_code overload a path that cannot be examined gives false instead of
            // throwing, so it is listed as missing and the loop goes on. An entry without a
            // resource, or whose resource has no file, has an empty name here and is skipped.
            if (!file.empty() && !std::filesystem::is_regular_file(std::filesystem::u8path(file), failure))
                fault("section \"" + section->getName() + "\"",
                      "\"" + entry.first + "\" names the missing file \"" + file + "\"");
        }
}

// Looks through and builds each named entry of one global Lua table. A missing table is a single
// fault, not one for each entry the game would want from it.
void DataCheck::checkLuaTable(const char* tableName)
{
    Tovan2::LuaState& lua = *m_game.getLuaState();
    const Tovan2::LuaVar table = lua.getGlobal(tableName);
    if (!table.isTable())
    {
        fault(tableName, "the Lua table is missing");
        return;
    }
    // The names are copied and sorted before the loop, because pairs() has no fixed order and
    // because building an entry runs scripts that might change the table meanwhile.
    for (const std::string& name : stringsOf(lua.doString(kSortedKeys).call(table)))
    {
        if (stopped())
            return;
        const std::string where = std::string(tableName) + "." + name;
        const Tovan2::LuaVar description = table[name];
        if (!description.isTable())
        {
            fault(where, "is not a description table");
            continue;
        }
        // Names are looked up before the build, so a wrong one is reported with its exact place
        // even when the build then gives nothing.
        checkDescription(description, where);
        Tovan2::SmartPtr<Tovan2::FactoryNode> built;
        {
            // The capture has a block of its own around the build, so that its lines are put down
            // to this entry and not mixed with those of the steps that follow.
            Tovan2::LogCapture capture;
            built = m_game.getObjectFactory()->createFromLua(description);
            faults(where, capture.takeLines());
        }
        // The cast gives null both for a build that returned nothing and for an object that is no
        // GameNode; either is reported as building nothing.
        auto* node = dynamic_cast<Tovan2::GameNode*>(built.get());
        if (!node)
            fault(where, "builds nothing");
        else
            checkBuilt(node, where, tableName, name);
        const Tovan2::LuaVar gui = description["gui"];
        if (gui.isTable())
            checkHud(gui, where + ".gui");
    }
}

// The counterpart of checkLuaTable for the property tree: names are checked by checkProperty, and
// the node is made by createNode instead of createFromLua.
void DataCheck::checkDefinitions(const Tovan2::PropertyNode& group, const std::string& table)
{
    for (const Tovan2::PropertyPtr& entry : group.getChildren())
    {
        if (stopped())
            return;
        if (!entry)
            continue;
        const std::string where = "definitions " + table + " \"" + entry->getName() + "\"";
        checkProperty(*entry, where);
        // An entry that is no PropertyNode has had its names checked above but is not built.
        if (!dynamic_cast<const Tovan2::PropertyNode*>(entry.get()))
            continue;
        Tovan2::SmartPtr<Tovan2::FactoryNode> built;
        {
            Tovan2::LogCapture capture;
            built = m_game.getObjectFactory()->createNode(entry);
            faults(where, capture.takeLines());
        }
        auto* node = dynamic_cast<Tovan2::GameNode*>(built.get());
        if (!node)
            fault(where, "builds nothing");
        else
            checkBuilt(node, where, table, entry->getName());
    }
}

// Walks the property tree by recursion, adding "/" and a name to the place at each step, so a
// fault reads like: definitions scenes "x"/button/image. A node's type is checked as a class, its
// plain values as resources or text ids, and a vector passes its elements back into this method.
void DataCheck::checkProperty(const Tovan2::AbstractProperty& property, const std::string& where)
{
    if (const auto* node = dynamic_cast<const Tovan2::PropertyNode*>(&property))
    {
        checkClass(node->getType(), where);
        for (const Tovan2::PropertyPtr& child : node->getChildren())
        {
            if (!child)
                continue;
            // Plain values are judged here, beside their node, because the section of a resource
            // is another attribute of the same node. Nodes and vectors go down one level instead.
            const auto* value = dynamic_cast<const Tovan2::PropertyValue*>(child.get());
            if (!value)
            {
                checkProperty(*child, where + "/" + child->getName());
                continue;
            }
            const std::string& key = value->getName();
            auto resource = kXmlResourceKeys.find(key);
            if (resource != kXmlResourceKeys.end())
                checkResource(resource->second, value->getText(),
                              node->getString(resource->second == "sound" ? "soundsection" : "section"),
                              where + "/" + key);
            else if (key == "textid")
                checkTextId(value->getText(), where + "/" + key);
        }
    }
    else if (const auto* vector = dynamic_cast<const Tovan2::PropertyVector*>(&property))
    {
        // Elements of a vector may have no name; their type then stands in the place, so that it
        // has no empty part.
        for (const Tovan2::PropertyPtr& element : vector->getElements())
            if (element)
                checkProperty(*element,
                              where + "/" +
                                  (element->getName().empty() ? element->getType() : element->getName()));
    }
}

void DataCheck::checkDescription(const Tovan2::LuaVar& description, const std::string& where)
{
    // The check's own walk, native: no script's call, so the scripts' budget does not time it.
    const DescriptionWalk walk = walkDescription(description, MAX_WALKED_TABLES);
    // Each entry brings its own path below the description, which is added to the caller's. Kinds
    // other than "class" and "text" are passed on as resource kinds.
    for (const DescriptionEntry& entry : walk.entries)
    {
        if (stopped())
            return;
        const std::string at = where + entry.at;
        if (entry.kind == "class")
            checkClass(entry.value, at);
        else if (entry.kind == "text")
            checkTextId(entry.value, at);
        else
            checkResource(entry.kind, entry.value, entry.section, at);
    }
    // Reaching the bound does not discard what was found before it: those entries have been
    // checked above, and this fault tells that the look was partial.
    if (walk.cut)
        fault(where, "has more than " + std::to_string(MAX_WALKED_TABLES) +
                         " tables; the names of those past them are not checked");
}

// A name is accepted when the registry has it, when it was found to be a script class before, or
// when the Lua function finds a registered native class for it.
void DataCheck::checkClass(const std::string& className, const std::string& where)
{
    // The registry's names are read once: a description may name a class in every one of its
    // entries.
    if (m_nativeClasses.empty())
    {
        const Tovan2::LuaVar names = m_game.getObjectFactory()->getCppClassNames();
        for (Tovan2::LuaTableIterator it(names); !it.atEnd(); ++it)
            if (it.key().isString())
                m_nativeClasses.insert(it.key().asStdString());
    }
    if (m_nativeClasses.count(className) || m_scriptClasses.count(className))
        return;
    // A script class is built by its nearest native class. A script may declare one later, so
    // only a class found is remembered.
    Tovan2::LuaState& lua = *m_game.getLuaState();
    // The answer has to be a string that the registry knows as well; any other answer leaves the
    // class unknown. Unknown names are not remembered, so each place that uses one gets its own
    // fault.
    const Tovan2::LuaVar native = lua.getGlobal("getTopMostCppClassName").call(className);
    if (native.isString() && m_nativeClasses.count(native.asStdString()))
    {
        m_scriptClasses.insert(className);
        return;
    }
    fault(where, "unknown class \"" + className + "\"");
}

// Looks for a resource by name in the section given, or in whichever section has it when none is
// given. The kind is used for the message alone and is not compared with the resource found. An
// empty value names nothing and is passed over.
void DataCheck::checkResource(const std::string& kind, const std::string& value, const std::string& section,
                              const std::string& where)
{
    if (value.empty())
        return;
    std::string name = value;
    std::string sectionName = section;
    // A section written in the value overrides the one passed in. With "star:common" the colon is
    // at 4, so the name is "star" and the section "common". The first colon splits, so "a:b:c"
    // gives "a" and "b:c"; "star:" leaves the section empty, which means a search through them
    // all.
    const size_t colon = value.find(':');
    if (colon != std::string::npos)
    {
        name = value.substr(0, colon);
        sectionName = value.substr(colon + 1);
    }
    Tovan2::ResourceManager& resources = *m_game.getResourceManager();
    if (sectionName.empty())
    {
        for (const Tovan2::ResourceSectionPtr& each : resources.getSections())
            if (each->contains(name))
                return;
        fault(where, kind + " \"" + value + "\" is in no section");
        return;
    }
    Tovan2::ResourceSectionPtr holder = resources.getSection(sectionName);
    if (!holder)
        fault(where, kind + " \"" + value + "\": no section \"" + sectionName + "\"");
    else if (!holder->contains(name))
        fault(where, kind + " \"" + value + "\": section \"" + sectionName + "\" has no \"" + name + "\"");
}

// An empty id counts as no text and is not a fault.
void DataCheck::checkTextId(const std::string& id, const std::string& where)
{
    if (!id.empty() && !m_game.getBasicProperties()->hasString(id))
        fault(where, "text id \"" + id + "\" is not in the string table");
}

// The node must not be null; callers report a failed build themselves. A class is demanded just
// when both the table and the name match, so a dialog may share a scene's name without being held
// to the scene's class.
void DataCheck::checkBuilt(Tovan2::GameNode* node, const std::string& where, const std::string& table,
                           const std::string& name)
{
    for (const NamedClass& named : namedClasses())
        if (table == named.table && name == named.name && !named.isClass(node))
            fault(where, std::string("is not a ") + named.className + " (the game uses it as one)");
    for (const std::string& child : missingChildren(*node))
        fault(where, "lacks the child " + child);
}

// The display is built by itself from the "gui" table and measured against its own list of
// children, not the list that checkBuilt uses.
void DataCheck::checkHud(const Tovan2::LuaVar& gui, const std::string& where)
{
    Tovan2::SmartPtr<Tovan2::FactoryNode> built;
    {
        Tovan2::LogCapture capture;
        built = m_game.getObjectFactory()->createFromLua(gui);
        faults(where, capture.takeLines());
    }
    auto* display = dynamic_cast<Tovan2::GameNode*>(built.get());
    if (!display)
    {
        fault(where, "builds nothing");
        return;
    }
    for (const std::string& child : missingHudChildren(*display))
        fault(where, "lacks the child " + child);
}

// A missing folder sets the error code and gives an empty list instead of an exception; an error
// on the way ends the list with what was found so far.
std::vector<std::string> DataCheck::shiftScripts()
{
    std::vector<std::string> scripts;
    std::error_code failure;
    for (std::filesystem::directory_iterator it(SHIFT_FOLDER, failure), end; !failure && it != end;
         it.increment(failure))
        if (it->path().extension() == ".lua")
            scripts.push_back(std::string(SHIFT_FOLDER) + "/" + it->path().filename().u8string());
    // The folder's own order is unspecified. This sorts as text, so "shift1_10.lua" comes before
    // "shift1_2.lua".
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// Takes each script through loading, running, the look at its dialogs, the look at its names and
// the build of its level. A script that fails at one stage is reported and left, and the next one
// is still checked.
void DataCheck::checkShiftScripts()
{
    const std::vector<std::string> scripts = shiftScripts();

    // A shift is built for a player, as in the game: its level reads what is recommended to buy
    // after the player's shift. The checker plays each shift script's own room and shift.
    std::shared_ptr<CarePlayer> checker;
    if (Tovan2::PlayerManager* players = m_game.getPlayerManager())
    {
        checker = std::make_shared<CarePlayer>(Tovan2::UTF8String(CHECKING_PLAYER));
        // If the player is refused, the pointer is dropped and the scripts are checked all the
        // same, without a shift being set for them.
        if (players->addPlayer(checker))
            players->selectPlayer(CHECKING_PLAYER);
        else
            checker = nullptr;
    }
    Tovan2::LuaState& lua = *m_game.getLuaState();
    const Tovan2::LuaVar loader = lua.doString(kShiftLoader);
    for (const std::string& script : scripts)
    {
        // Leaves the loop instead of returning, so that "levelDesc" is still cleared below.
        if (stopped())
            break;
        int room = 0;
        int shift = 0;
        const std::string file = std::filesystem::path(script).filename().u8string();
        // For "shift2_4.lua" this reads room 2 and shift 4, and the result 2 says both numbers
        // were found. Another name leaves the player at the shift set before.
        if (checker && std::sscanf(file.c_str(), "shift%d_%d.lua", &room, &shift) == 2)
            checker->setShiftIdAndFile(room, shift);
        // What the script logs while it describes the shift (the room's shop among it) is the
        // shift's too.
        Tovan2::LuaVar failed;
        {
            Tovan2::LogCapture capture;
            const Tovan2::LuaVar chunk = loader.call(script);
            if (chunk.isFunction())
            {
                // Without a handler: the reason, a stop past the scripts' budget among them, is
                // the fault's own text.
                lua_State* state = lua.getInterpreter();
                // The height of the Lua stack is noted before the chunk is pushed and restored
                // after the call, so that a failed script leaves no message behind. The message
                // has to be taken from the top before that happens.
                const int top = lua_gettop(state);
                chunk.push();
                if (lua.protectedCall(0, 0, 0) != 0)
                    failed = Tovan2::LuaVar::fromStack(&lua, -1);
                lua_settop(state, top);
            }
            else
            {
                // The loader gives the message as a string when the file does not load, so it is
                // reported the same way as an error while running.
                failed = chunk;
            }
            // Called even when the script failed, since it may have changed a dialog before it
            // stopped, and inside the capture, so that the line about it is listed for this
            // script.
            judgeOwnDialogs();
            faults(script, capture.takeLines());
        }
        if (failed.isString())
        {
            fault(script, "does not run: " + failed.asStdString());
            continue;
        }
        const Tovan2::LuaVar description = lua.getGlobal("levelDesc");
        if (!description.isTable())
        {
            fault(script, "leaves no table in \"levelDesc\"");
            continue;
        }
        checkDescription(description, script + ": levelDesc");
        Tovan2::SmartPtr<Tovan2::FactoryNode> built;
        // The lines are held back here because checkShiftLevel first has to take out those the
        // level also reports itself. Without a level there is nothing to compare, and they are
        // listed as they are.
        std::vector<std::string> logged;
        {
            Tovan2::LogCapture capture;
            built = m_game.getObjectFactory()->createFromLua(description);
            logged = capture.takeLines();
        }
        auto* level = dynamic_cast<Level*>(built.get());
        if (!level)
        {
            faults(script, logged);
            fault(script, "its \"levelDesc\" builds no level");
            continue;
        }
        // The smart pointer above keeps the level alive through this call, which the questions
        // about the current shift and the minigames' builds need.
        checkShiftLevel(*level, logged, script);
    }
    // The loader clears the global before each script; this does it after the last one, so that
    // later checks do not find an old shift in it.
    lua.doString("levelDesc = nil");
}

void DataCheck::judgeOwnDialogs()
{
    Tovan2::SceneManager* scenes = m_game.getSceneManager();
    if (!scenes)
        return;
    Tovan2::SealedDescriptions& sealed = scenes->sealedDialogs();
    Tovan2::LuaState& lua = *m_game.getLuaState();
    // The line the game writes when a shift's script has described one of its own screens anew.
    const std::vector<std::string> replaced = sealed.reportReplaced(lua.getGlobal("dialogs"));
    // The game's descriptions are put back, so that the next script is judged on its own, as the
    // game runs its own scripts again before each shift.
    if (!replaced.empty() && !lua.getGlobal("dialogs").isTable())
        lua.getGlobals()["dialogs"] = lua.newTable();
    // Read again because a new table may just have been put in place of what the script left
    // there.
    const Tovan2::LuaVar dialogs = lua.getGlobal("dialogs");
    for (const std::string& name : replaced)
        dialogs.rawSetField(name.c_str(), sealed.copyOf(name));
    sealed.forgetReports();
}

// Lists the faults of the level, then those of the log, and then checks the minigames of its
// treatment steps. The level has to be the current one when this is called.
void DataCheck::checkShiftLevel(Level& level, const std::vector<std::string>& logged,
                                const std::string& script)
{
    // What the level found wrong while it built the ward: a shift that cannot be played. Each of
    // these is logged as well; the log's copy is left out.
    std::set<std::string> own;
    // The text rebuilt here has to equal the logged line exactly: a fault "x" is stored as the
    // mark, then "Level: x", and the same line in the log is dropped below. Should the level log
    // it in other words, it would be listed twice.
    for (const std::string& wrong : level.descriptionFaults().getAll())
    {
        fault(script, wrong);
        own.insert(Tovan2::kLogFaultMark + std::string("Level: ") + wrong);
    }
    std::vector<std::string> others;
    for (const std::string& line : logged)
        if (!own.count(line))
            others.push_back(line);
    faults(script, others);

    // Treatments are read from a CareLevel; for another kind of level the check ends with the
    // faults above.
    auto* ward = dynamic_cast<CareLevel*>(&level);
    if (!ward)
        return;
    Tovan2::LuaState& lua = *m_game.getLuaState();
    std::vector<std::string> named;
    // A minigame that several steps name is kept once, in the order of the steps. One that no
    // script describes is reported for each step that names it and is neither asked about nor
    // built.
    for (const std::shared_ptr<Step>& step : ward->getTreatments())
    {
        if (!step || step->getMiniGame().empty())
            continue;
        const std::string& name = step->getMiniGame();
        if (!isMiniGameDescribed(lua, name))
            fault(script, "the treatment step \"" + step->getValue() + "\" names the minigame \"" + name +
                              "\", which no script describes");
        else if (std::find(named.begin(), named.end(), name) == named.end())
            named.push_back(name);
    }
    // Asked while this shift's level is current, before any minigame plays.
    for (const std::string& name : named)
        askMiniGameLevel(script, name);
    for (const std::string& name : named)
        checkMiniGame(name);
}

// Asks through the same static function the work stations use, under the stage's station name, and
// judges the answer by what is logged, as the call hands nothing back here.
void DataCheck::askMiniGameLevel(const std::string& script, const std::string& name)
{
    std::vector<std::string> logged;
    {
        Tovan2::LogCapture capture;
        WorkStation::askMiniGameLevel(MiniGameStage::STATION_NAME, name);
        logged = capture.takeLines();
    }
    // What the station writes about the answer, and any fault besides.
    const std::string station = std::string("WorkStation ") + MiniGameStage::STATION_NAME + ": ";
    const std::string mark = Tovan2::kLogFaultMark;
    // Unlike faults(), this also takes unmarked lines that begin with the station's prefix, since
    // the station may write about a bad answer without the mark. rfind with position 0 tests the
    // start of the line alone, so a prefix further on does not count.
    for (const std::string& line : logged)
    {
        const bool marked = Tovan2::isLoggedFault(line);
        const std::string text = marked ? line.substr(mark.size()) : line;
        if (marked || text.rfind(station, 0) == 0)
            fault(script, text);
    }
}

} // namespace datacheck
