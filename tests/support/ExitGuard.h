#pragma once
// Turns an end of the test program by exit() while a guard lives into a failing status: code that
// called exit(0) (a script's os.exit, were it open) would otherwise end the program with status 0,
// as if every test had passed.
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace testsupport
{

class ExitGuard
{
public:
    ExitGuard()
    {
        static const bool registered = std::atexit(onExit) == 0;
        (void)registered;
        guarding().store(true);
    }
    ~ExitGuard() { guarding().store(false); }
    ExitGuard(const ExitGuard&) = delete;
    ExitGuard& operator=(const ExitGuard&) = delete;

private:
    static std::atomic<bool>& guarding()
    {
        static std::atomic<bool> flag{false};
        return flag;
    }

    static void onExit()
    {
        if (!guarding().load())
            return;
        std::fputs("the program was ended by exit() inside a test\n", stderr);
        std::_Exit(1);
    }
};

} // namespace testsupport
