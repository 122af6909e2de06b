#pragma once
// Counts the heap allocations the current thread makes while a counter lives, through the hooks of
// the sanitizer allocator (the test builds run under AddressSanitizer, which sees malloc and new
// alike). Without the sanitizer there is nothing to count with: available() is false.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace testsupport
{

class AllocationCounter
{
public:
    static bool available()
    {
#if defined(__SANITIZE_ADDRESS__)
        return true;
#else
        return false;
#endif
    }

    AllocationCounter()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The hooks stay for the process; they count only on a thread with a live counter.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
        (void)installed;
#endif
        counting() = true;
        allocations() = 0;
    }
    ~AllocationCounter()
    {
        counting() = false;
    }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long count() const
    {
        return allocations();
    }

private:
    static bool& counting()
    {
        static thread_local bool value = false;
        return value;
    }
    static long& allocations()
    {
        static thread_local long value = 0;
        return value;
    }
    static void onMalloc(const volatile void*, size_t)
    {
        if (counting())
            ++allocations();
    }
    static void onFree(const volatile void*) {}
};

} // namespace testsupport
