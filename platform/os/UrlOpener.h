#pragma once
// Opens a web address with the desktop's default program. Only http and https addresses are
// opened: a button's address comes from data, and handing a file path, a "javascript:" address or
// something that looks like an option to the desktop's opener could start anything at all.
//
// The opener starts "xdg-open" directly with an argument vector (never through a shell) and does
// not wait for it; the started process is reaped in the background so that none is left behind.
#include <functional>
#include <string>
#include <vector>

namespace platform::os
{

// Starts the program named by argv[0] (looked up in PATH) with the arguments; true when it started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// Starts the program without a shell and without waiting for it; a background thread reaps it.
// False (and nothing started) for an empty vector or when the program cannot be started.
bool startDetached(const std::vector<std::string>& argv);

// True for "http://" or "https://" (scheme in any case) followed by a non-empty host, with no
// control character anywhere in the address.
bool isOpenableUrl(const std::string& url);

enum class UrlOpenResult
{
    Opened,
    Refused,     // not an address we open; logged
    StartFailed, // the opener program could not be started; logged
};

class UrlOpener
{
public:
    // The launcher defaults to startDetached; tests pass one that records the argument vector.
    explicit UrlOpener(ProgramLauncher launcher = startDetached);

    // Hands an openable address to "xdg-open"; refuses anything else.
    UrlOpenResult open(const std::string& url) const;

private:
    ProgramLauncher m_launcher;
};

} // namespace platform::os
