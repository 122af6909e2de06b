// The catalogue read from an interpreter with the class system and a small family of native
// classes bound the way the engine binds its own.
#include "tools/luadoc/LuaClassCatalogue.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using luadoc::Catalogue;
using luadoc::ClassEntry;
using luadoc::PropertyEntry;

class LuaClassCatalogueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::runCoreLuaScript(m_host));
        // Shape <- Box, as the engine declares them; Box inherits Shape's "width" setter.
        m_shape = Tovan2::createCppClass(m_host, "Shape", "");
        m_box = Tovan2::createCppClass(m_host, "Box", "Shape");
        ASSERT_TRUE(m_shape.isTable());
        ASSERT_TRUE(m_box.isTable());
        Tovan2::bindFunction(m_shape, "draw", []() {});
        Tovan2::bindFunction(m_shape, "hide", []() {});
        Tovan2::bindFunction(m_box, "draw", []() {});
        Tovan2::bindFunction(m_box, "open", []() {});
        // Refused operations are no methods of the class.
        Tovan2::bindInvalidCall(m_box, "destroy");
        run("local Shape, Box = getClass('Shape'), getClass('Box')\n"
            "Shape.__getters.name = function(self) return 'shape' end\n"
            "Shape.__setters.width = function(self, value) end\n"
            "Box.__getters.width = function(self) return 1 end\n"
            "Box.__getters.parent = function(self) return nil end\n"
            "Box.__setters.tag = function(self, value) end\n");
        Tovan2::bindInvalidSetter(m_box, "setParent", "parent");
    }

    void run(const std::string& code)
    {
        m_host.doString(code);
        ASSERT_EQ(lua_gettop(m_host.getInterpreter()), 0) << code;
    }

    Catalogue read()
    {
        lua_State* state = m_host.getInterpreter();
        const int top = lua_gettop(state);
        Catalogue catalogue = luadoc::readCatalogue(state);
        EXPECT_EQ(lua_gettop(state), top) << "the catalogue left values on the stack";
        return catalogue;
    }

    static const ClassEntry* find(const Catalogue& catalogue, const std::string& name)
    {
        for (const ClassEntry& entry : catalogue.classes)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }

    Tovan2::LuaState m_host;
    Tovan2::LuaVar m_shape;
    Tovan2::LuaVar m_box;
};

TEST_F(LuaClassCatalogueTest, ListsNativeClassesWithTheirBaseAndOwnMethodsOnly)
{
    run("local Script = class('ScriptBox', 'Box')\nfunction Script:extra() end\n");
    const Catalogue catalogue = read();
    std::vector<std::string> names;
    for (const ClassEntry& entry : catalogue.classes)
        names.push_back(entry.name);
    // Script classes belong to the data, not to the bindings.
    EXPECT_EQ(names, (std::vector<std::string>{"Box", "Shape"}));

    const ClassEntry* box = find(catalogue, "Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->base, "Shape");
    // "hide" is Shape's; "destroy" and the read-only property's "setParent" refuse every call;
    // "__index", "class", "classname" are the system's. The methods come sorted.
    EXPECT_EQ(box->methods, (std::vector<std::string>{"draw", "open"}));
    const ClassEntry* shape = find(catalogue, "Shape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->base, "");
    EXPECT_EQ(shape->methods, (std::vector<std::string>{"draw", "hide"}));
}

TEST_F(LuaClassCatalogueTest, PropertyAccessFollowsTheClassChain)
{
    const Catalogue catalogue = read();
    const ClassEntry* box = find(catalogue, "Box");
    ASSERT_NE(box, nullptr);
    struct Expected
    {
        const char* name;
        bool readable;
        bool writable;
    };
    // width: Box's getter with Shape's setter; parent: a getter whose setter refuses; tag: a
    // setter alone. Shape's "name" is not Box's own and is not listed again.
    const Expected expected[] = {{"parent", true, false}, {"tag", false, true}, {"width", true, true}};
    ASSERT_EQ(box->properties.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(box->properties[i].name, expected[i].name);
        EXPECT_EQ(box->properties[i].readable, expected[i].readable);
        EXPECT_EQ(box->properties[i].writable, expected[i].writable);
    }
    const ClassEntry* shape = find(catalogue, "Shape");
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->properties.size(), 2u);
    EXPECT_EQ(shape->properties[0].name, "name");
    EXPECT_TRUE(shape->properties[0].readable);
    EXPECT_FALSE(shape->properties[0].writable);
    EXPECT_EQ(shape->properties[1].name, "width");
    EXPECT_FALSE(shape->properties[1].readable);
    EXPECT_TRUE(shape->properties[1].writable);
}

TEST_F(LuaClassCatalogueTest, GlobalsGiveBoundAndScriptFunctionsAndObjects)
{
    testsupport::TempFolder folder("luadoc-test");
    ASSERT_TRUE(folder.made()) << folder.error();
    const std::string script = folder.path() + "/helpers.lua";
    std::ofstream(script) << "function helper() end\nutil = { trim = function(s) return s end }\n";
    m_host.doFile(script, 0);
    Tovan2::LuaVar globals = m_host.getGlobals();
    Tovan2::bindFunction(globals, "gotoPlace", [](std::string) {});
    Tovan2::LuaVar engine = Tovan2::LuaVar::newTable(&m_host);
    globals["engineTools"] = engine;
    Tovan2::bindFunction(engine, "beep", []() {});
    run("theBox = setmetatable({}, getClass('Box'))\n");

    const Catalogue catalogue = read();
    auto source = [&](const std::string& name) -> std::string
    {
        for (const luadoc::FunctionEntry& function : catalogue.functions)
            if (function.name == name)
                return function.source;
        return "<absent>";
    };
    EXPECT_EQ(source("gotoPlace"), "");
    EXPECT_EQ(source("engineTools.beep"), "");
    EXPECT_EQ(source("helper"), script);
    EXPECT_EQ(source("util.trim"), script);
    // The class system's own functions are the data folder's too.
    EXPECT_NE(source("class"), "<absent>");
    EXPECT_NE(source("class"), "");
    // The interpreter's library is not the engine's.
    EXPECT_EQ(source("print"), "<absent>");
    EXPECT_EQ(source("string.format"), "<absent>");
    EXPECT_TRUE(std::is_sorted(catalogue.functions.begin(), catalogue.functions.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));

    ASSERT_EQ(catalogue.objects.size(), 1u);
    EXPECT_EQ(catalogue.objects[0].name, "theBox");
    EXPECT_EQ(catalogue.objects[0].className, "Box");
    // Shared by every object, from the class system.
    EXPECT_NE(std::find(catalogue.commonMethods.begin(), catalogue.commonMethods.end(), "copySetupTable"),
              catalogue.commonMethods.end());
}

TEST(LuaClassCatalogueWithoutClasses, GivesNothing)
{
    Tovan2::LuaState host;
    const Catalogue catalogue = luadoc::readCatalogue(host.getInterpreter());
    EXPECT_TRUE(catalogue.classes.empty());
    EXPECT_TRUE(catalogue.functions.empty());
    EXPECT_EQ(luadoc::readCatalogue(nullptr).classes.size(), 0u);
}

} // namespace
