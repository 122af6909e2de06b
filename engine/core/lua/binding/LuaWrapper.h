#pragma once
// The kinds of binding object and the ways to bind native functions, methods and properties as
// Lua functions.
//
//   LuaVar tovan = host.getEngineTable();
//   bindFunction(tovan, "messageBox", &LuaState::messageBox);          // int(const LuaVar&)
//   bindMethod(nodeClass, "setLocation", &GameNode::setLocation)       // self, x, y
//       ->addParameter("").addParameter("x").addParameter("y");       // node:setLocation{x = 1, y = 2}
//   bindSetter(nodeClass, "setX", "x", &GameNode::setX);               // node.x = 5
//   bindGetter(nodeClass, "getX", "x", [](GameNode* node) { return node->GameNode::getX(); });
//   bindInvalidSetter(nodeClass, "setParent", "parent");
//
// A method's first value is its object (a table whose "__cpp" names the native object, or that
// name itself), cast to the method's class; when there is none of that class, or it has died,
// the call reports MissingObject and returns nothing. A target reports a bad argument with
// LuaWrapperBase::argumentError(code) and the call then returns nothing. Targets may throw: the
// exception ends the call as argumentError(UnusableArguments). In debug builds a target that
// leaves the Lua stack other than it found it, apart from its result, is reported by the bound
// name. Argument and result types: see LuaConvert.h. Callables must have one fixed signature (no
// generic lambdas).
#include "engine/core/lua/binding/LuaConvert.h"
#include "engine/core/lua/binding/LuaWrapperBase.h"

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Tovan2
{

// A binding object that reads sizeof...(Args) values (at most 5; for a method the first is the
// object) and pushes a result unless R is void. Argument types are plain values (no references).
// The bound target itself lives in the derived LuaWrapperTarget, so that the call reaches it
// directly.
template <class R, class... Args> class LuaWrapperCall : public LuaWrapperBase
{
    static_assert(sizeof...(Args) <= kMaxValues, "a bound function reads at most five values");
    static_assert((std::is_same<Args, std::decay_t<Args>>::value && ...), "argument types are plain values");

public:
    // With objectRequired the first value must be an object of the first argument's class.
    LuaWrapperCall(LuaState* host, bool objectRequired)
        : LuaWrapperBase(host), m_objectRequired(objectRequired)
    {
    }

    bool isObjectRequired() const { return m_objectRequired; }

protected:
    // Reads and converts the values, calls the target with them and pushes its result.
    template <class F> int callTarget(F& target, lua_State* state, int base)
    {
        constexpr int count = static_cast<int>(sizeof...(Args));
        int handles[count > 0 ? count : 1];
        if constexpr (count > 0)
            readArguments(state, base, count, handles);
        else
            (void)base;
        // The values made while reading stay below; only the results may come on top of them.
        const int top = lua_gettop(state);
        const int results = invoke(target, handles, std::index_sequence_for<Args...>{});
        checkStackBalance(state, top, results);
        return results;
    }

private:
    template <size_t I> auto argument(LuaState& host, int index)
    {
        using T = std::tuple_element_t<I, std::tuple<Args...>>;
        if constexpr (LuaConvertDetail::IsObjectPointer<T>::value)
            return LuaStack::toObjectOf<std::remove_pointer_t<T>>(host, index, m_casts[I]);
        else
            return LuaArgument<T>::get(host, index);
    }

    template <class F, size_t... I> int invoke(F& target, const int* handles, std::index_sequence<I...>)
    {
        LuaState& host = *getHost();
        (void)handles;
        // Braced initialisation converts in position order.
        std::tuple<Args...> values{argument<I>(host, handles[I])...};
        if constexpr (sizeof...(Args) > 0)
        {
            using First = std::tuple_element_t<0, std::tuple<Args...>>;
            if constexpr (std::is_pointer<First>::value)
            {
                if (m_objectRequired && !std::get<0>(values))
                {
                    argumentError(MissingObject);
                    return 0;
                }
            }
        }
        if constexpr (std::is_void<R>::value)
        {
            std::apply(target, std::move(values));
            return 0;
        }
        else
        {
            pushLuaResult(host, std::apply(target, std::move(values)));
            return 1;
        }
    }

    bool m_objectRequired;
    LuaObjectCastCache m_casts[sizeof...(Args) > 0 ? sizeof...(Args) : 1];
};

// The binding object of one target callable F of the signature R(Args...).
template <class F, class R, class... Args> class LuaWrapperTarget final : public LuaWrapperCall<R, Args...>
{
public:
    LuaWrapperTarget(LuaState* host, F target, bool objectRequired)
        : LuaWrapperCall<R, Args...>(host, objectRequired), m_target(std::move(target))
    {
    }

    int call(lua_State* state, int base) override { return this->callTarget(m_target, state, base); }

private:
    F m_target;
};

// The kinds by the number of values read and whether they give a result.
using LuaWrapper = LuaWrapperCall<void>;
template <class R> using LuaWrapperRet = LuaWrapperCall<R>;
template <class A1> using LuaWrapper1 = LuaWrapperCall<void, A1>;
template <class A1, class A2> using LuaWrapper2 = LuaWrapperCall<void, A1, A2>;
template <class A1, class A2, class A3> using LuaWrapper3 = LuaWrapperCall<void, A1, A2, A3>;
template <class A1, class A2, class A3, class A4> using LuaWrapper4 = LuaWrapperCall<void, A1, A2, A3, A4>;
template <class A1, class A2, class A3, class A4, class A5>
using LuaWrapper5 = LuaWrapperCall<void, A1, A2, A3, A4, A5>;
template <class R, class A1> using LuaWrapperRet1 = LuaWrapperCall<R, A1>;
template <class R, class A1, class A2> using LuaWrapperRet2 = LuaWrapperCall<R, A1, A2>;
template <class R, class A1, class A2, class A3> using LuaWrapperRet3 = LuaWrapperCall<R, A1, A2, A3>;
template <class R, class A1, class A2, class A3, class A4>
using LuaWrapperRet4 = LuaWrapperCall<R, A1, A2, A3, A4>;

namespace LuaBindDetail
{

template <class... T> struct TypeList
{
};

// The signature of a callable: Result and Params.
template <class R, class... A> struct PlainSignature
{
    using Result = R;
    using Params = TypeList<A...>;
};

template <class F, class = void> struct CallableSignature;
template <class R, class... A> struct CallableSignature<R (*)(A...)> : PlainSignature<R, A...>
{
};
template <class R, class... A> struct CallableSignature<R (*)(A...) noexcept> : PlainSignature<R, A...>
{
};
template <class R, class... A> struct CallableSignature<R(A...)> : PlainSignature<R, A...>
{
};
template <class R, class... A> struct CallableSignature<R(A...) noexcept> : PlainSignature<R, A...>
{
};

// A member function: Result, the class, and the parameters without the object.
template <class M> struct MemberSignature;
#define TOVAN2_LUA_MEMBER_SIGNATURE(QUALIFIERS)                                                              \
    template <class C, class R, class... A>                                                                  \
    struct MemberSignature<R (C::*)(A...) QUALIFIERS> : PlainSignature<R, A...>                              \
    {                                                                                                        \
        using Class = C;                                                                                     \
    };
TOVAN2_LUA_MEMBER_SIGNATURE()
TOVAN2_LUA_MEMBER_SIGNATURE(const)
TOVAN2_LUA_MEMBER_SIGNATURE(noexcept)
TOVAN2_LUA_MEMBER_SIGNATURE(const noexcept)
#undef TOVAN2_LUA_MEMBER_SIGNATURE

// Function objects with one call operator.
template <class F>
struct CallableSignature<F, std::void_t<decltype(&F::operator())>> : MemberSignature<decltype(&F::operator())>
{
};

template <class F> struct IsMemberFunction : std::is_member_function_pointer<std::decay_t<F>>
{
};

// Wraps the callable in the stored target of LuaWrapperCall<R, decayed Params...>, pushes the
// closure and gives its binding object.
template <class R, class... A, class F>
LuaWrapperBase* pushTarget(LuaState& host, TypeList<A...>, F&& callable, bool objectRequired)
{
    auto target = [callable = std::forward<F>(callable)](std::decay_t<A>... values) mutable -> R
    { return std::invoke(callable, std::forward<A>(values)...); };
    using Wrapper = LuaWrapperTarget<decltype(target), R, std::decay_t<A>...>;
    return LuaWrapperBase::push<Wrapper>(host, std::move(target), objectRequired);
}

template <class F> struct MethodTarget
{
    using Signature = MemberSignature<std::decay_t<F>>;
    using Class = typename Signature::Class;
};

template <class C, class R, class... A, class M>
LuaWrapperBase* pushMemberFunction(LuaState& host, TypeList<A...>, M method)
{
    return pushTarget<R>(host, TypeList<C*, A...>{}, method, true);
}

template <class R, class First, class... A, class F>
LuaWrapperBase* pushMethodCallable(LuaState& host, TypeList<First, A...> params, F&& callable)
{
    static_assert(std::is_pointer<std::decay_t<First>>::value,
                  "the first parameter of a method is the pointer to its object");
    return pushTarget<R>(host, params, std::forward<F>(callable), true);
}

} // namespace LuaBindDetail

// Leaves on the stack a new closure bound to a new binding object over the target, and returns
// that object (null, nothing pushed, without an interpreter). A member function is bound as a
// method; anything else reads its values as they come.
template <class F> LuaWrapperBase* pushLuaWrapper(LuaState& host, F&& target)
{
    using namespace LuaBindDetail;
    using Callable = std::decay_t<F>;
    if constexpr (IsMemberFunction<F>::value)
    {
        using Signature = MemberSignature<Callable>;
        return pushMemberFunction<typename Signature::Class, typename Signature::Result>(
            host, typename Signature::Params{}, target);
    }
    else
    {
        using Signature = CallableSignature<Callable>;
        return pushTarget<typename Signature::Result>(host, typename Signature::Params{},
                                                      std::forward<F>(target), false);
    }
}

// As pushLuaWrapper, for a callable whose first parameter is the object pointer: a call without
// an object of that class reports MissingObject and returns nothing.
template <class F> LuaWrapperBase* pushLuaMethod(LuaState& host, F&& target)
{
    using namespace LuaBindDetail;
    if constexpr (IsMemberFunction<F>::value)
    {
        return pushLuaWrapper(host, std::forward<F>(target));
    }
    else
    {
        using Signature = CallableSignature<std::decay_t<F>>;
        return pushMethodCallable<typename Signature::Result>(host, typename Signature::Params{},
                                                              std::forward<F>(target));
    }
}

namespace LuaBindDetail
{
// Pops the closure on top of the host's stack into table[name]; with a property name also into
// the class table's "__getters" (getter) or "__setters" table under that name. An empty method
// name stores no class-table entry. A given binding object is named after where it is stored.
void storeClosure(const LuaVar& table, const std::string& name, LuaWrapperBase* wrapper);
void storeProperty(const LuaVar& classTable, const std::string& methodName, const std::string& property,
                   bool getter, LuaWrapperBase* wrapper);
} // namespace LuaBindDetail

// Binds the target and stores the closure as table[name] (ordinary assignment). The binding
// object is returned for parameter declarations; null when the table's host has no interpreter.
template <class F> LuaWrapperBase* bindFunction(const LuaVar& table, const std::string& name, F&& target)
{
    LuaState* host = table.getHost();
    LuaWrapperBase* wrapper = host ? pushLuaWrapper(*host, std::forward<F>(target)) : nullptr;
    if (wrapper)
        LuaBindDetail::storeClosure(table, name, wrapper);
    return wrapper;
}

template <class F> LuaWrapperBase* bindMethod(const LuaVar& table, const std::string& name, F&& target)
{
    LuaState* host = table.getHost();
    LuaWrapperBase* wrapper = host ? pushLuaMethod(*host, std::forward<F>(target)) : nullptr;
    if (wrapper)
        LuaBindDetail::storeClosure(table, name, wrapper);
    return wrapper;
}

// A property read: one closure stored as classTable[methodName] and as "__getters"[property].
template <class F>
LuaWrapperBase* bindGetter(const LuaVar& classTable, const std::string& methodName,
                           const std::string& property, F&& getter)
{
    LuaState* host = classTable.getHost();
    LuaWrapperBase* wrapper = host ? pushLuaMethod(*host, std::forward<F>(getter)) : nullptr;
    if (wrapper)
        LuaBindDetail::storeProperty(classTable, methodName, property, true, wrapper);
    return wrapper;
}

// A property write: one closure stored as classTable[methodName] and as "__setters"[property].
template <class F>
LuaWrapperBase* bindSetter(const LuaVar& classTable, const std::string& methodName,
                           const std::string& property, F&& setter)
{
    LuaState* host = classTable.getHost();
    LuaWrapperBase* wrapper = host ? pushLuaMethod(*host, std::forward<F>(setter)) : nullptr;
    if (wrapper)
        LuaBindDetail::storeProperty(classTable, methodName, property, false, wrapper);
    return wrapper;
}

// Stores LuaWrapperBase::invalidCall as table[name].
void bindInvalidCall(const LuaVar& table, const std::string& name);
// The setter of a read-only property: invalidCall as classTable[methodName] and "__setters"[property].
void bindInvalidSetter(const LuaVar& classTable, const std::string& methodName, const std::string& property);

} // namespace Tovan2
