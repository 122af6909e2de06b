#pragma once
// Misuse of a property tree (reading a missing child, a value that is not a value) is a programming
// error: it is reported, and the caller goes on with its documented fallback.

namespace Tovan2::detail
{

void propertyCheckFailed(const char* expression, const char* function);

} // namespace Tovan2::detail

// Evaluates to the condition, reporting it when false.
#define TOVAN2_PROPERTY_CHECK(condition)                                                                     \
    ((condition) ? true : (::Tovan2::detail::propertyCheckFailed(#condition, __func__), false))
