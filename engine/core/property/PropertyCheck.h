#pragma once
// Misuse of a property tree (reading a missing child, a value that is not a value) is a programming
// error: it goes to the engine's assertion handler, and the caller goes on with its documented fallback.
#include "engine/core/system/Assert.h"

// Evaluates to the condition, reporting it when false.
#define TOVAN2_PROPERTY_CHECK(condition, text)                                                               \
    ((condition)                                                                                             \
         ? true                                                                                              \
         : (::Tovan2::assertFailed(#condition, TOVAN_ASSERT_FUNCTION, __FILE__, (text), __LINE__), false))
