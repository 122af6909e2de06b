#pragma once
// Runs a function on a thread with a small stack, so that a parse that recurses deeper than its
// limits allow crashes at once instead of passing on the main thread's large stack.
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <pthread.h>

namespace Tovan2::test
{

constexpr size_t SMALL_STACK_BYTES = 256 * 1024;

inline void runOnSmallStack(const std::function<void()>& function, size_t stackBytes = SMALL_STACK_BYTES)
{
    struct Call
    {
        static void* run(void* function)
        {
            (*static_cast<const std::function<void()>*>(function))();
            return nullptr;
        }
    };
    pthread_attr_t attributes;
    pthread_t thread;
    if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, stackBytes) != 0 ||
        pthread_create(&thread, &attributes, &Call::run, const_cast<std::function<void()>*>(&function)) != 0)
        std::abort();
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
}

} // namespace Tovan2::test
