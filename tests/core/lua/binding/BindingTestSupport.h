#pragma once
// Shared pieces of the binding tests: native test classes with a Lua face made by hand (a table
// whose "__cpp" is the object), owned by the test through shared pointers so that the host can
// tell when they end, and a compact text form of Lua values for tables of cases.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/object/BaseObject.h"
#include "tests/core/lua/LuaTestSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace BindingTesting
{

class Node : public Tovan2::BaseObject
{
public:
    void setX(float value) { x = value; }
    float getX() const { return x; }
    void setLocation(float px, float py)
    {
        x = px;
        y = py;
    }
    const std::string& getName() const { return name; }
    void setName(const std::string& text) { name = text; }

    float x = 0;
    float y = 0;
    std::string name = "node";
};

class Other : public Tovan2::BaseObject
{
};

// "nil", numbers as %g, strings as they are, booleans, and tables by their "name" field or else
// as {e1,e2,...} of their elements.
inline std::string describe(const Tovan2::LuaVar& value)
{
    if (value.isNil())
        return "nil";
    if (value.isNumber())
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value.toNumber());
        return text;
    }
    if (value.isString())
        return value.toString();
    if (value.isBoolean())
        return value.toBool() ? "true" : "false";
    if (value.isTable())
    {
        Tovan2::LuaVar name = value.getFieldByNames("name");
        if (name.isString())
            return name.toString();
        std::string text = "{";
        for (int i = 1; i <= value.length(); ++i)
            text += (i > 1 ? "," : "") + describe(value.getAt(i));
        return text + "}";
    }
    return value.typeName();
}

class BindingTest : public LuaTesting::LuaTest
{
protected:
    // A table that stands for the object: {name = name, __cpp = object}.
    Tovan2::LuaVar objectTable(Tovan2::Interface* object, const std::string& tableName)
    {
        Tovan2::LuaVar table = host.newTable();
        table["name"] = tableName;
        table["__cpp"] = object;
        return table;
    }
    void setGlobal(const std::string& name, const Tovan2::LuaVar& value) { host.getGlobals()[name] = value; }

    // A new object that the test owns until it ends.
    template <class T> T& owned()
    {
        auto object = std::make_shared<T>();
        m_owned.push_back(object);
        return *object;
    }

    // Runs the chunk with the standard output captured; true when it wrote a traceback.
    bool runReportsError(const std::string& code, Tovan2::LuaVar* result = nullptr)
    {
        testing::internal::CaptureStdout();
        Tovan2::LuaVar value = host.doString(code);
        std::string output = testing::internal::GetCapturedStdout();
        if (result)
            *result = value;
        return output.find("stack traceback") != std::string::npos;
    }

private:
    std::vector<std::shared_ptr<Tovan2::BaseObject>> m_owned;
};

} // namespace BindingTesting
