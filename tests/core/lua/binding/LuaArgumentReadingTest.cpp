// How a bound function reads its values: by position, by name from one table, the whole call in
// one table, and the fall-backs of each count of values.
#include "tests/core/lua/binding/BindingTestSupport.h"

using namespace Tovan2;
using BindingTesting::describe;

namespace
{

// Holds a set of bound recorders whose names start with r and their parameter count. Each one
// writes the values it received into seen, so a test runs a line of Lua and then compares one
// short string.
class ArgumentReadingTest : public BindingTesting::BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        LuaVar globals = host.getGlobals();
        // Takes pointers because an initializer list would copy each LuaVar. They point at the
        // parameters of the calling lambda, which stay alive until record returns. Every binding
        // keeps its own copy of record with the fixture's this inside, so none may be called after
        // the fixture is gone.
        auto record = [this](std::initializer_list<const LuaVar*> values)
        {
            seen.clear();
            for (const LuaVar* value : values)
                seen += (seen.empty() ? "" : " ") + describe(*value);
        };
        bindFunction(globals, "r1", [record](LuaVar a) { record({&a}); });
        bindFunction(globals, "r2", [record](LuaVar a, LuaVar b) { record({&a, &b}); });
        // Declarations go by position, so the empty first name only skips the object and lets the
        // second one name the argument.
        bindFunction(globals, "r2n",
                     [record](LuaVar a, LuaVar b) {
                         record({&a, &b});
                     })
            ->addParameter("")
            .addParameter("dX|dx");
        bindFunction(globals, "r3", [record](LuaVar a, LuaVar b, LuaVar c) { record({&a, &b, &c}); });
        bindFunction(globals, "r3n",
                     [record](LuaVar a, LuaVar b, LuaVar c) {
                         record({&a, &b, &c});
                     })
            ->addParameter("")
            .addParameter("x")
            .addParameter("y");
        // Every position has a name and a default here, in contrast to "partly" in a later test,
        // which leaves its last position undeclared.
        bindFunction(globals, "r3d",
                     [record](LuaVar a, LuaVar b, LuaVar c) {
                         record({&a, &b, &c});
                     })
            ->addParameter("self", LuaVar(&host, "S"))
            .addParameter("x", LuaVar(&host, 10))
            .addParameter("y", LuaVar(&host, 20));
        bindFunction(globals, "r5",
                     [record](LuaVar a, LuaVar b, LuaVar c, LuaVar d, LuaVar e) {
                         record({&a, &b, &c, &d, &e});
                     });
        // The metatable sends missing keys to the globals, so obj:r2(5) finds the global r2 and
        // passes obj as its first value. The name field makes describe print the table as obj.
        host.doString("obj = setmetatable({name = 'obj'}, {__index = _G})");
    }

    std::string seen;
};

TEST_F(ArgumentReadingTest, ValuesByPositionNameAndTable)
{
    struct Case
    {
        const char* call;
        const char* seen;
    };
    // Elements are read at the parameter's own position: in obj:r3{1, 2} the object takes position
    // 1, so b reads element 2 and c reads the absent element 3, giving "obj 2 nil". A count that
    // fits no form gives nil everywhere, as obj:r3(1) does with two values for three parameters.
    const Case cases[] = {
        // One value.
        {"r1()", "nil"},
        {"r1(5)", "5"},
        {"r1(5, 6)", "5"},
        {"r1(obj)", "obj"},
        {"r1({7, 8})", "{7,8}"},
        // Two values: object and argument.
        {"obj:r2(5)", "obj 5"},
        {"r2(5)", "nil nil"},
        {"r2()", "nil nil"},
        {"obj:r2({1, 2})", "obj {1,2}"},
        {"obj:r2(1, 2, 3)", "obj {1,2,3}"},
        {"r2(1, 2, 3)", "1 2"},
        {"r2{obj, 4}", "obj 4"},
        {"r2{4}", "4 nil"},
        {"r2{}", "{} nil"},
        // Declared names "dX|dx": the whole text first, then the alternatives in order.
        {"obj:r2n{dx = 3}", "obj 3"},
        {"obj:r2n{dX = 1, dx = 2}", "obj 1"},
        {"obj:r2n{['dX|dx'] = 9, dX = 1}", "obj 9"},
        {"obj:r2n{other = 1}", "obj {}"},
        {"r2n{obj, 4}", "obj 4"},
        {"r2n{dx = 3}", "nil 3"},
        // Three values.
        {"obj:r3(1, 2)", "obj 1 2"},
        {"obj:r3(1, 2, 3)", "obj 1 2"},
        {"obj:r3(1)", "nil nil nil"},
        {"r3(obj, 1)", "nil nil nil"},
        {"obj:r3{1, 2}", "obj 2 nil"},
        {"r3{obj, 1, 2}", "obj 1 2"},
        {"obj:r3n{x = 1, y = 2}", "obj 1 2"},
        {"obj:r3n{1, 2}", "obj 2 nil"},
        {"obj:r3n{y = 2}", "obj nil 2"},
        {"r3n{obj, x = 1, y = 2}", "obj 1 2"},
        {"r3n{obj, 5, 6}", "obj 5 6"},
        {"obj:r3n(1, 2)", "obj 1 2"},
        // Declared defaults fill what is missing.
        {"r3d()", "S 10 20"},
        {"obj:r3d{x = 1}", "obj 1 20"},
        {"r3d{x = 1}", "S 1 20"},
        {"r3d{self = obj}", "obj 10 20"},
        // Five values.
        {"r5(1, 2, 3, 4, 5, 6)", "1 2 3 4 5"},
        {"r5(1, 2, 3, 4)", "nil nil nil nil nil"},
        {"r5{1, 2, 3, 4, 5}", "1 2 3 4 5"},
        {"obj:r5{2, 3}", "obj 3 nil nil nil"},
    };
    for (const Case& c : cases)
    {
        // The marker keeps a row from passing on the text of the row before when its call never
        // reaches the target.
        seen = "(not called)";
        LuaVar result = host.doString(c.call);
        EXPECT_EQ(seen, c.seen) << c.call;
        EXPECT_TRUE(result.isNil()) << c.call;
    }
}

TEST_F(ArgumentReadingTest, DeclaredDefaultsOnlyWhenEveryPositionIsDeclared)
{
    LuaVar globals = host.getGlobals();
    auto record = [this](LuaVar a, LuaVar b, LuaVar c)
    { seen = describe(a) + " " + describe(b) + " " + describe(c); };
    // Two of three positions are declared. With no values at all, even the declared defaults 1 and
    // 2 stay unused, whereas r3d() yields all of its defaults.
    bindFunction(globals, "partly", record)
        ->addParameter("", LuaVar(&host, 1))
        .addParameter("x", LuaVar(&host, 2));
    host.doString("partly()");
    EXPECT_EQ(seen, "nil nil nil");
    // A table that names nothing: the declared positions take their defaults, and the table,
    // found nowhere, becomes the object.
    host.doString("partly{}");
    EXPECT_EQ(seen, "{} 2 nil");
}

TEST_F(ArgumentReadingTest, FieldsAreReadWithTheTablesMetamethods)
{
    // The proxy holds no fields itself, so 7 can only come from its metamethod, which answers nil
    // for y.
    host.doString("proxy = setmetatable({}, {__index = function(t, k) if k == 'x' then return 7 end end})");
    host.doString("obj:r3n(proxy)");
    EXPECT_EQ(seen, "obj 7 nil");
    // An "__index" that fails is reported and reads as nil; the call goes on.
    host.doString("broken = setmetatable({}, {__index = function() error('boom') end})");
    testing::internal::CaptureStdout();
    host.doString("obj:r3n(broken)");
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(seen, "obj nil nil");
    EXPECT_NE(output.find("boom"), std::string::npos);
}

TEST_F(ArgumentReadingTest, CallsFromACoroutineReadTheirValues)
{
    bindFunction(host.getGlobals(), "SEEN", [this]() { return seen; });
    // The bound functions run on the coroutine's own stack here. co(4) records "obj 4 2" and
    // yields 1; the resume passes 'again' to r2 and returns 'done'. firstSeen is saved in between
    // because the second call overwrites seen.
    LuaVar result = host.doString("local co = coroutine.wrap(function(a) obj:r3n{x = a, y = 2}; "
                                  "local v = coroutine.yield(1); obj:r2(v); return 'done' end)\n"
                                  "local first = co(4)\n"
                                  "local firstSeen = SEEN()\n"
                                  "return {first, firstSeen, co('again'), SEEN()}");
    EXPECT_EQ(describe(result), "{1,obj 4 2,done,obj again}");
}

} // namespace
