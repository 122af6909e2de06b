#pragma once
// What scripts can reach, read from a running interpreter rather than from the C++ sources: every
// class the engine declared to the script class system ("__classes" of "engine/core.lua") with its
// base, the methods and properties it declares itself, the methods every object shares, the global
// functions (bound ones, and those the data folder's scripts define) and the global objects.
#include <string>
#include <vector>

struct lua_State;

namespace luadoc
{

struct PropertyEntry
{
    std::string name;
    // Through the class's chain: a getter, and a setter that scripts may call.
    bool readable = false;
    bool writable = false;
};

struct ClassEntry
{
    std::string name;
    std::string base; // empty for a class without one
    // Functions of the class table itself, sorted; those that refuse every call are left out.
    std::vector<std::string> methods;
    // Properties named in the class's own "__getters" or "__setters", sorted.
    std::vector<PropertyEntry> properties;
};

struct FunctionEntry
{
    std::string name;   // "gotoScene", "tovan.messageBox"
    std::string source; // the script file that defines it; empty for a native function
};

// A global whose value is an object of a class ("scenesNode").
struct ObjectEntry
{
    std::string name;
    std::string className;
};

struct Catalogue
{
    std::vector<ClassEntry> classes;        // sorted by name
    std::vector<std::string> commonMethods; // sorted
    std::vector<FunctionEntry> functions;   // sorted by name
    std::vector<ObjectEntry> objects;       // sorted by name
};

// Reads the catalogue; the interpreter's stack is left as it was. Empty when the class system is
// not set up.
Catalogue readCatalogue(lua_State* state);

} // namespace luadoc
