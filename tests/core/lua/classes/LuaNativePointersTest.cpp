// Native values that scripts hold as light userdata: how they are handed out, and the check every
// one of them passes when a script hands it back (as an argument, as the object of a method,
// inside {__cpp = …}, through __index, to the object text), before anything behind it is touched.
#include "tests/core/lua/classes/ClassBridgeSupport.h"

#include "engine/core/lua/binding/LuaWrapper.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using ClassBridgeTesting::TestThing;
using Tovan2::Interface;
using Tovan2::LuaVar;

// An object without a Lua face, with a text of its own.
class Named : public Tovan2::BaseObject, public Tovan2::ToStringable
{
public:
    explicit Named(std::string text) : name(std::move(text)) {}
    std::string toString() const override { return name; }

    std::string name;
};

// A value that is no object at all, as image frames are.
struct Bare
{
    virtual ~Bare() = default;
    int value = 7;
};

// One way a value comes back; "%s" stands for it.
struct Use
{
    const char* what;
    const char* code;
};

const Use kUses[] = {
    {"argument", "nameOf(%s)"},
    {"argument in a table", "nameOf({__cpp = %s})"},
    {"argument through __index", "nameOf(setmetatable({}, {__index = {__cpp = %s}}))"},
    {"object of a method", "Named.getName(%s)"},
    {"object of a method in a table", "Named.getName({__cpp = %s})"},
    {"value read by native code", "interfaceOf(%s)"},
    {"table read by native code", "interfaceOf({__cpp = %s})"},
    {"object text", "text(%s)"},
    {"object text of a table", "text({__cpp = %s})"},
};

class LuaNativePointersTest : public ClassBridgeTesting::ClassBridgeTest
{
protected:
    void SetUp() override
    {
        ClassBridgeTest::SetUp();
        LuaVar globals = host.getGlobals();
        Tovan2::bindFunction(globals, "nameOf", [](Named* named) { return named ? named->name : "none"; });
        Tovan2::bindFunction(globals, "interfaceOf",
                             [](LuaVar value)
                             {
                                 auto* named = dynamic_cast<Named*>(value.toInterface());
                                 return named ? named->name : "none";
                             });
        Tovan2::bindFunction(globals, "text", &Tovan2::LuaObject::toString);
        LuaVar namedClass = host.newTable();
        Tovan2::bindMethod(namedClass, "getName", [](Named* self) { return self->name; });
        globals["Named"] = namedClass;
    }

    // Runs `return <code>`; what it gave (tracebacks swallowed) and what it logged.
    std::string resultOf(const std::string& code, std::string& log)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        LuaVar result = host.doString("return " + code);
        log = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        return result.isNil() ? "none" : result.asStdString();
    }

    void setPointer(const char* name, void* pointer)
    {
        lua_pushlightuserdata(L, pointer);
        lua_setglobal(L, name);
    }

    static std::string withValue(const char* code, const char* value)
    {
        char text[256];
        std::snprintf(text, sizeof text, code, value);
        return text;
    }
};

TEST_F(LuaNativePointersTest, EveryWayBackIsCheckedBeforeUse)
{
    registerAll();
    // Memory apart from the reference counts: the object's end frees it at once.
    std::shared_ptr<Named> live(new Named("live"));
    std::shared_ptr<Named> ended(new Named("ended"));
    host.getGlobals()["live"] = static_cast<Interface*>(live.get());
    host.getGlobals()["ended"] = static_cast<Interface*>(ended.get());
    ended.reset();
    int local = 0;
    setPointer("forged", &local);
    {
        auto doomed = std::make_shared<TestThing>(&host);
        host.getGlobals()["deadName"] = doomed->getLuaTable().getCpp();
    }
    ASSERT_TRUE(host.getGlobal("deadName").isLightUserdata());
    // The address of a living object's table is no name of it.
    auto thing = std::make_shared<TestThing>(&host);
    thing->getLuaTable().push();
    setPointer("faceAddress", const_cast<void*>(lua_topointer(L, -1)));
    lua_pop(L, 1);

    struct Value
    {
        const char* name;
        const char* logged; // what the log says; empty for nothing
    };
    const Value values[] = {
        {"live", ""},
        {"ended", "is gone"},
        {"deadName", "is gone"},
        {"forged", "unknown native address"},
        {"faceAddress", "unknown native address"},
        {"null", ""},
    };
    for (const Value& value : values)
    {
        for (const Use& use : kUses)
        {
            const std::string code = withValue(use.code, value.name);
            std::string log;
            const std::string result = resultOf(code, log);
            EXPECT_EQ(result == "live", std::strcmp(value.name, "live") == 0) << code << " gave " << result;
            if (*value.logged)
                EXPECT_NE(log.find(value.logged), std::string::npos) << code << "\n" << log;
            else
                EXPECT_EQ(log, "") << code;
        }
    }
}

TEST_F(LuaNativePointersTest, OtherValuesUnderCppAreNoObjects)
{
    for (const char* value : {"12345", "0x7fff0000", "'0x1000'", "true", "{}", "io.stdout", "print"})
    {
        for (const Use& use : kUses)
        {
            if (!std::strstr(use.code, "__cpp"))
                continue;
            const std::string code = withValue(use.code, value);
            std::string log;
            EXPECT_NE(resultOf(code, log), "live") << code;
            EXPECT_EQ(log, "") << code;
        }
    }
}

TEST_F(LuaNativePointersTest, ObjectsAreHandedOutAsValuesTheHostKnows)
{
    registerAll();
    LuaVar globals = host.getGlobals();
    // A Lua-visible object travels as its name, the light userdata under its table's "__cpp".
    auto thing = std::make_shared<TestThing>(&host);
    globals["thing"] = static_cast<Interface*>(static_cast<Tovan2::LuaObject*>(thing.get()));
    LuaVar name = host.getGlobal("thing");
    ASSERT_TRUE(name.isLightUserdata());
    thing->getLuaTable().getCpp().push();
    name.push();
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);
    EXPECT_EQ(dynamic_cast<TestThing*>(name.toInterface()), thing.get());

    // An object owned by shared pointers travels as its recorded address.
    auto named = std::make_shared<Named>("shared");
    globals["named"] = static_cast<Interface*>(named.get());
    EXPECT_EQ(host.getGlobal("named").toInterface(), static_cast<Interface*>(named.get()));

    // Nothing tells when an object that no shared pointer owns ends: scripts may hold its address,
    // but it is refused when it comes back.
    Named unowned("unowned");
    globals["unowned"] = static_cast<Interface*>(&unowned);
    EXPECT_TRUE(host.getGlobal("unowned").isLightUserdata());
    std::string log;
    EXPECT_EQ(resultOf("nameOf(unowned)", log), "none");
    EXPECT_NE(log.find("unknown native address"), std::string::npos) << log;

    globals["none"] = static_cast<Interface*>(nullptr);
    EXPECT_TRUE(host.getGlobal("none").isNil());
}

TEST_F(LuaNativePointersTest, RecordedValuesThatAreNoObjects)
{
    Tovan2::LuaNativePointers& pointers = host.getNativePointers();
    std::shared_ptr<Bare> bare(new Bare());
    void* address = pointers.record(bare);
    ASSERT_EQ(address, bare.get());
    EXPECT_EQ(pointers.findShared<Bare>(address), bare);
    EXPECT_EQ(pointers.findShared<Named>(address), nullptr);
    // A live value that is no object is no object to the binding, and no error either.
    setPointer("bare", address);
    std::string log;
    EXPECT_EQ(resultOf("nameOf(bare)", log), "none");
    EXPECT_EQ(log, "");

    // An object is found by any class it has; a value of another kind by its own class only.
    auto named = std::make_shared<Named>("named");
    void* namedAddress = pointers.record(named);
    EXPECT_EQ(namedAddress, static_cast<void*>(static_cast<Interface*>(named.get())));
    EXPECT_EQ(pointers.findShared<Tovan2::BaseObject>(namedAddress), named);
    EXPECT_EQ(pointers.findShared<Bare>(namedAddress), nullptr);

    bare.reset();
    EXPECT_EQ(pointers.findShared<Bare>(address), nullptr);
    EXPECT_EQ(resultOf("nameOf(bare)", log), "none");
    EXPECT_NE(log.find("is gone"), std::string::npos) << log;
}

TEST_F(LuaNativePointersTest, EndedRecordsDoNotPileUp)
{
    Tovan2::LuaNativePointers& pointers = host.getNativePointers();
    auto kept = std::make_shared<Named>("kept");
    void* keptAddress = pointers.record(kept);
    for (int i = 0; i < 2000; ++i)
        pointers.record(std::make_shared<Named>("brief"));
    EXPECT_LT(pointers.size(), 500u);
    EXPECT_EQ(pointers.findShared<Named>(keptAddress), kept);
}

} // namespace
