/*
 * Exercises reading, writing, iterating, copying and merging of Lua values through native handles
 * and the references that indexing a handle gives. Values are built either through handles or by
 * running a chunk; native code then acts on them, and the outcome is checked from the native side
 * or by running Lua again. The fixture's host owns the interpreter and L is its raw stack.
 * Teardown expects that stack to be empty, so a test that pushes values itself has to see them
 * consumed or pop them. Where an operation is expected to report an error, stdout is captured
 * around it and searched for the message.
 */
#include "tests/core/lua/LuaTestSupport.h"

#include "engine/core/object/BaseObject.h"

#include <set>
#include <string>

namespace
{

using LuaTesting::LuaTest;
using Tovan2::LuaTableIterator;
using Tovan2::LuaTableRef;
using Tovan2::LuaVar;

TEST_F(LuaTest, ChangingIndexMakesATable)
{
    // The handle starts as nil and is not const, so indexing it for a write turns the handle
    // itself into a table.
    LuaVar handle(&host);
    handle["x"] = 5;
    EXPECT_TRUE(handle.isTable());
    EXPECT_EQ(handle["x"].toInt(), 5);

    LuaVar unset;
    // A default handle has no interpreter to create a table in, so it is bound to the host before
    // it is indexed.
    unset.reset(&host);
    unset[1] = "one";
    EXPECT_EQ(unset.getAt(1).toString(), "one");
}

TEST_F(LuaTest, ReadingIndexChangesNothing)
{
    // The const matters: it selects the index that leaves the handle alone. Without it the handle
    // would become a table, as in the test above.
    const LuaVar handle(&host);
    EXPECT_TRUE(handle["x"].isNil());
    LuaTableRef field = handle["x"];
    field = 5; // a write into nil goes nowhere
    EXPECT_TRUE(handle.isNil());
    EXPECT_TRUE(field.isNil());
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaTest, FieldAssignments)
{
    LuaVar table = LuaVar::newTable(&host);
    Tovan2::BaseObject object;
    table["b"] = true;
    table["i"] = 3;
    table["d"] = 2.5;
    table["s"] = "text";
    // The explicit length keeps the zero byte inside the string. Built from the bare literal, the
    // string would end after "a".
    table["str"] = std::string("a\0b", 3);
    table["p"] = static_cast<Tovan2::Interface*>(&object);
    // A null object pointer is stored as nil, so the key does not exist on the Lua side.
    table["null"] = static_cast<Tovan2::Interface*>(nullptr);
    table["h"] = LuaVar(&host, "handle");
    // A handle without an interpreter is likewise written as nil.
    table["none"] = LuaVar();
    // Assigning one reference to another copies the value behind it into the field; it does not
    // make the left side refer to "s".
    table["copy"] = table["s"];
    table[LuaVar(&host, 10)] = 10;
    // Published as a global so that the chunk below can check the fields with Lua's own
    // comparisons.
    host.getGlobals()["t"] = table;

    EXPECT_TRUE(host.doString("return t.b == true and t.i == 3 and t.d == 2.5 and t.s == 'text' and "
                              "t.str == 'a\\0b' and type(t.p) == 'userdata' and t.null == nil and "
                              "t.h == 'handle' and t.none == nil and t.copy == 'text' and t[10] == 10")
                    .toBool());
    EXPECT_FLOAT_EQ(table["d"].toFloat(), 2.5f);
    EXPECT_EQ(table["str"].toString(), std::string("a\0b", 3));

    table["s"].setNil();
    EXPECT_TRUE(table["s"].isNil());
    // On a missing field this creates the table. The second call further down finds a table and
    // must keep it, so "v" is still 1, whereas setNewTable replaces it and "v" is gone.
    table["n"].ensureTable();
    table["n"]["v"] = 1;
    table["n"].ensureTable();
    EXPECT_EQ(table["n"]["v"].toInt(), 1);
    table["n"].setNewTable();
    EXPECT_TRUE(table["n"]["v"].isNil());
    EXPECT_EQ(table["n"].size(), 0);

    lua_pushinteger(L, 99);
    // Takes the value from the top of the stack and pops it, which the empty stack on the next
    // line confirms.
    table["fromStack"].assignFromStack();
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(table["fromStack"].toInt(), 99);
}

TEST_F(LuaTest, NestedIndexCreatesTables)
{
    LuaVar table = LuaVar::newTable(&host);
    // Neither "a" nor "b" exists yet; the write creates the missing levels on its way down to "c".
    table["a"]["b"]["c"] = 1;
    table["list"][1] = "first";
    LuaVar key = LuaVar::newTable(&host);
    key["name"] = "inner";
    // The key is itself a reference into another table. Its current value, "inner", is what gets
    // used as the key.
    table["byField"][key["name"]] = 2;
    EXPECT_EQ(host.doString("return function(t) return t.a.b.c end").call(table).toInt(), 1);
    EXPECT_EQ(table["list"][1].toString(), "first");
    EXPECT_EQ(table["byField"]["inner"].toInt(), 2);
}

TEST_F(LuaTest, MetamethodsApplyToReadsAndWrites)
{
    host.doString("log = {} proxy = setmetatable({}, {"
                  "__index = function(t, k) return 'got ' .. k end,"
                  "__newindex = function(t, k, v) log[#log + 1] = k .. '=' .. tostring(v) end})");
    // The proxy table stays empty, because "__newindex" logs the write and stores nothing. Later
    // accesses therefore still reach the metamethods.
    LuaVar proxy = host.getGlobal("proxy");
    EXPECT_EQ(proxy["name"].toString(), "got name");
    proxy["x"] = 1;
    EXPECT_EQ(host.doString("return log[1]").toString(), "x=1");
    // Strings index through their metatable.
    EXPECT_TRUE(LuaVar(&host, "abc")["len"].isCallable());
}

TEST_F(LuaTest, FailingMetamethodsGiveNilAndATraceback)
{
    host.doString("bad = setmetatable({}, {"
                  "__index = function() error('read failed') end,\n"
                  "__newindex = function() error('write failed') end})");
    LuaVar bad = host.getGlobal("bad");
    lua_pushinteger(L, 1); // a caller's value below must survive
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bad["x"].isNil());
    bad["x"] = 5;
    EXPECT_EQ(bad.getAt(3).type(), LUA_TNIL);
    // The object pointer is looked up under "__cpp" with ordinary indexing, so this too runs the
    // failing "__index" and has to end in null.
    EXPECT_EQ(bad.toInterface(), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("read failed"), std::string::npos) << out;
    EXPECT_NE(out.find("write failed"), std::string::npos) << out;
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tointeger(L, 1), 1);
    lua_pop(L, 1);
}

TEST_F(LuaTest, IndexingValuesThatAreNotTables)
{
    testing::internal::CaptureStdout();
    LuaVar number(&host, 5);
    EXPECT_TRUE(number["x"].isNil()); // not indexable: nil, without a report
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A second capture, so that the silence of the read above is checked apart from the messages
    // of the two failed writes below.
    testing::internal::CaptureStdout();
    number["x"] = 1; // a lost write is reported
    LuaVar table = LuaVar::newTable(&host);
    // A handle bound to the host but given no value is nil, and Lua refuses nil as a key.
    table[LuaVar(&host)] = 1; // nil key
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("attempt to index"), std::string::npos) << out;
    EXPECT_NE(out.find("table index is nil"), std::string::npos) << out;
    EXPECT_TRUE(number.isNumber());
    EXPECT_EQ(table.countElements(), 0);
}

TEST_F(LuaTest, Iteration)
{
    LuaVar table = host.doString("return {10, 20, 30, x = 'y'}");
    // Lua does not define the order of a traversal, so the entries are compared as a set. String
    // keys and values appear in quotes, numbers do not.
    std::set<std::string> seen;
    for (LuaTableIterator it = table.begin(); it != table.end(); ++it)
        seen.insert(it.key().toDebugString() + "=" + (*it).toDebugString());
    EXPECT_EQ(seen, (std::set<std::string>{"1=10", "2=20", "3=30", "\"x\"=\"y\""}));

    // A range-based loop yields the values, not the keys: three list items and "x" make four.
    int count = 0;
    for (LuaVar value : table)
        count += value.isNil() ? 0 : 1;
    EXPECT_EQ(count, 4);

    // Fields may be assigned during a traversal, also to nil.
    for (LuaTableIterator it = table.begin(); it != table.end(); ++it)
        table[it.key()] = LuaVar(&host);
    EXPECT_EQ(table.countElements(), 0);

    // Two iterators at their ends are equal even when they come from different tables. A number, a
    // handle without a host and a missing field all give an iterator that has already ended.
    EXPECT_TRUE(LuaVar::newTable(&host).begin() == LuaVar::newTable(&host).end());
    EXPECT_TRUE(LuaVar(&host, 5).begin().atEnd());
    EXPECT_TRUE(LuaVar().begin().atEnd());
    EXPECT_TRUE(table["missing"].begin().atEnd());
}

TEST_F(LuaTest, IteratorEquality)
{
    LuaVar a = host.doString("return {1}");
    LuaVar b = host.doString("return {1}");
    // The table has one entry, so a single step reaches the end.
    LuaTableIterator endA = a.begin();
    ++endA;
    LuaTableIterator endB = b.begin();
    ++endB;
    EXPECT_TRUE(endA == endB); // both at their ends
    // Both stand on key 1 with value 1, but in different tables, so they differ.
    EXPECT_FALSE(a.begin() == b.begin());
    EXPECT_TRUE(a.begin() == a.begin());
    EXPECT_FALSE(a.begin() == endA);
    ++endA; // advancing the end stays at the end
    EXPECT_TRUE(endA == a.end());
}

TEST_F(LuaTest, AddingKeysDuringTraversalEndsItWithoutCrash)
{
    LuaVar table = host.doString("local t = {} for i = 1, 8 do t['k' .. i] = i end return t");
    // Bounds the loop, so that a traversal that never ended would fail the check below instead of
    // hanging the run.
    int steps = 0;
    testing::internal::CaptureStdout();
    for (LuaTableIterator it = table.begin(); !it.atEnd() && steps < 100; ++it, ++steps)
    {
        // Clear the current key and force a rehash that drops it: the traversal cannot go on.
        table[it.key()] = LuaVar(&host);
        // The step number is part of the key, so a further step would add 64 new keys rather than
        // overwrite the earlier ones.
        for (int i = 0; i < 64; ++i)
            table[std::string("new") + std::to_string(steps) + "_" + std::to_string(i)] = i;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_LT(steps, 100);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaTest, DeepCopy)
{
    LuaVar source = host.doString("return {inner = {value = 1}, n = 2}");
    LuaVar shallow;
    // The number is how many levels of tables are copied. With 1 the top table is new and "inner"
    // is still the source's own; -1 copies all levels, and 0 copies none and hands over the source
    // table itself.
    shallow.deepCopy(source, 1);
    // The destination had no host and takes over the source's.
    EXPECT_EQ(shallow.getHost(), &host);
    EXPECT_FALSE(shallow == source);
    EXPECT_TRUE(shallow["inner"].value() == source["inner"].value());
    EXPECT_EQ(shallow["n"].toInt(), 2);

    LuaVar deep;
    deep.deepCopy(source, -1);
    EXPECT_FALSE(deep["inner"].value() == source["inner"].value());
    EXPECT_EQ(deep["inner"]["value"].toInt(), 1);

    LuaVar none;
    none.deepCopy(source, 0);
    EXPECT_TRUE(none == source);
    LuaVar number;
    number.deepCopy(LuaVar(&host, 4), -1);
    EXPECT_EQ(number.toInt(), 4);

    // Keys are shared, not copied.
    LuaVar tableKey = host.doString("k = {} return {[k] = {1}}");
    LuaVar copy;
    copy.deepCopy(tableKey, -1);
    // Tables are found as keys by identity, so the lookup with the original k succeeds just
    // because the key was not copied.
    EXPECT_EQ(copy[host.getGlobal("k")].size(), 1);
}

TEST_F(LuaTest, DeepCopyOfSelfContainingTables)
{
    LuaVar cycle = host.doString("local t = {name = 'top'} t.self = t t.child = {parent = t} return t");
    LuaVar copy;
    copy.deepCopy(cycle, -1);
    EXPECT_FALSE(copy == cycle);
    // References back to the top must lead to the copy. Leading to the source would tie the two
    // structures together.
    EXPECT_TRUE(copy["self"].value() == copy);
    EXPECT_TRUE(copy["child"]["parent"].value() == copy);

    // 1,001 tables, each nested in the one before: this tries the depth of the nesting, not
    // cycles.
    LuaVar deepChain =
        host.doString("local t = {} local c = t for i = 1, 1000 do c.next = {} c = c.next end return t");
    LuaVar chainCopy;
    chainCopy.deepCopy(deepChain, -1);
    EXPECT_FALSE(chainCopy["next"].value() == deepChain["next"].value());
}

TEST_F(LuaTest, DeepCopyCopiesATableSharedByManyEntriesOnce)
{
    // The tables of a value, each counted once, and whether any of them is one of `of`'s.
    eval(R"(
        function distinct(t, seen)
            seen = seen or {}
            if type(t) ~= 'table' or seen[t] then return 0 end
            seen[t] = true
            local n = 1
            for _, v in pairs(t) do n = n + distinct(v, seen) end
            return n
        end
        function sharesWith(copy, source)
            local seen = {}
            distinct(source, seen)
            local mine = {}
            distinct(copy, mine)
            for t in pairs(mine) do if seen[t] then return true end end
            return false
        end
    )");
    struct Case
    {
        const char* chunk;
        int tables; // in the source and in its copy
    };
    // The counts follow from the chunks: the innermost empty table and 18 around it make 19; the
    // outer table, list, s and x make 4; t, s and the table around s make 3.
    const Case cases[] = {
        // Eighteen levels of a table listed twice by the one above it: 2^19 - 2 references.
        {"local t = {} for i = 1, 18 do t = {t, t} end return t", 19},
        {"local s = {x = {}} local list = {} for i = 1, 1000 do list[i] = s end return {list = list}", 4},
        {"local s = {} s.self = s local t = {s, s, {s}} return t", 3},
    };
    LuaVar globals = host.getGlobals();
    for (const Case& c : cases)
    {
        globals["source"] = eval(c.chunk);
        LuaVar copy;
        copy.deepCopy(host.getGlobal("source"), -1);
        globals["copy"] = copy;
        // Equal counts show that sharing was kept, since a table copied twice would raise the
        // number. The next check shows that no table of the source was reused.
        EXPECT_EQ(LuaVar(eval("return distinct(copy)")).toInt(), c.tables) << c.chunk;
        EXPECT_FALSE(LuaVar(eval("return sharesWith(copy, source)")).toBool()) << c.chunk;
    }
    // A table shared by two fields stays one table, shared the same way.
    LuaVar pair = eval("local s = {n = 1} return {a = s, b = {s}}");
    LuaVar copy;
    copy.deepCopy(pair, -1);
    EXPECT_TRUE(copy["a"].value() == copy["b"][1].value());
    EXPECT_FALSE(copy["a"].value() == pair["a"].value());
    // A handle without a value stores nil, so the globals let go of both structures.
    globals["source"] = LuaVar();
    globals["copy"] = LuaVar();
}

TEST_F(LuaTest, CopyInto)
{
    struct Case
    {
        bool overwrite;
        bool recursive;
        const char* check; // Lua condition on the destination d
    };
    // Covers the kinds of conflict: "a" is a plain value on both sides, "b" is missing from the
    // destination, "sub" is a table on both sides, and "num" is a table here but a number there.
    const char* source = "return {a = 1, b = 2, sub = {x = 1}, num = {y = 2}}";
    const char* destination = "d = {a = 10, sub = {z = 3}, num = 5} return d";
    // Without recursion a table counts as one value, kept or replaced whole: overwriting "sub"
    // loses z. With recursion tables on both sides are merged key by key, so z = 3 stays and x = 1
    // arrives. A number in the way of a source table gives way in recursive mode even without
    // overwrite, hence d.num.y == 2 in the third case.
    const Case cases[] = {
        {false, false, "d.a == 10 and d.b == 2 and d.sub.z == 3 and d.sub.x == nil and d.num == 5"},
        {true, false, "d.a == 1 and d.b == 2 and d.sub.x == 1 and d.sub.z == nil and d.num.y == 2"},
        {false, true, "d.a == 10 and d.b == 2 and d.sub.z == 3 and d.sub.x == 1 and d.num.y == 2"},
        {true, true, "d.a == 1 and d.sub.z == 3 and d.sub.x == 1 and d.num.y == 2"},
    };
    for (const Case& c : cases)
    {
        // Both sides are rebuilt for each case because the copy changes its destination. The chunk
        // also sets the global d, which the condition reads, to the very table that "to" holds.
        LuaVar from = host.doString(source);
        LuaVar to = host.doString(destination);
        from.copyInto(to, c.overwrite, c.recursive);
        EXPECT_TRUE(host.doString(std::string("return ") + c.check).toBool())
            << c.overwrite << c.recursive << to.toDebugString();
    }
    // Recursive merging of a source that holds itself ends.
    LuaVar cycle = host.doString("local t = {v = 1} t.self = t return t");
    LuaVar target = LuaVar::newTable(&host);
    cycle.copyInto(target, true, true);
    EXPECT_EQ(target["v"].toInt(), 1);
}

TEST_F(LuaTest, MergeFrom)
{
    LuaVar table = host.doString("return {field = 5}");
    LuaVar source = host.doString("return {a = 1, deep = {b = 2}}");
    // The field holds 5, which is replaced by a table although overwriting is off. Recursion gives
    // it a "deep" of its own.
    table["field"].mergeFrom(source, false, true);
    EXPECT_EQ(table["field"]["a"].toInt(), 1);
    EXPECT_EQ(table["field"]["deep"]["b"].toInt(), 2);
    EXPECT_FALSE(table["field"]["deep"].value() == source["deep"].value());
    // The field is missing and gets created. Without recursion "deep" is the source's table,
    // shared by both.
    table["other"].mergeFrom(source, false, false);
    EXPECT_TRUE(table["other"]["deep"].value() == source["deep"].value());
}

} // namespace
