#include "platform/os/UrlOpener.h"

#include "platform/os/Os.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace platform::os
{

namespace
{

bool hasControlCharacter(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The address as it may appear in the log: control characters would let data forge log lines.
std::string printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    return out;
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The host of the authority part (between "://" and the first "/", "?" or "#"), without user
// information and port.
std::string hostOf(const std::string& url, size_t authorityStart)
{
    const size_t end = url.find_first_of("/?#", authorityStart);
    std::string authority =
        url.substr(authorityStart, end == std::string::npos ? std::string::npos : end - authorityStart);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[')
    {
        const size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

} // namespace

bool startDetached(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty())
        return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The child gets no terminal input, an empty signal mask and default signal handling, whatever
    // the game's threads had set up.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // Signals a program may ignore for itself (a broken pipe, a file size limit) must not stay
    // ignored in what it starts.
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGCHLD);
    sigaddset(&signals, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;

    // The opener may run as long as the program it starts; its exit status is of no interest.
    std::thread(
        [pid]
        {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
    return true;
}

bool isOpenableUrl(const std::string& url)
{
    if (url.empty() || url[0] == '-' || hasControlCharacter(url))
        return false;
    size_t authorityStart = 0;
    if (startsWithNoCase(url, "http://"))
        authorityStart = 7;
    else if (startsWithNoCase(url, "https://"))
        authorityStart = 8;
    else
        return false;
    return !hostOf(url, authorityStart).empty();
}

UrlOpener::UrlOpener(ProgramLauncher launcher) : m_launcher(std::move(launcher)) {}

UrlOpenResult UrlOpener::open(const std::string& url) const
{
    if (!isOpenableUrl(url))
    {
        debugOutput("Refused to open the address \"" + printable(url) +
                    "\": only http and https addresses are opened.\n");
        return UrlOpenResult::Refused;
    }
    if (!m_launcher || !m_launcher({"xdg-open", url}))
    {
        debugOutput("Could not start xdg-open for the address \"" + url + "\".\n");
        return UrlOpenResult::StartFailed;
    }
    return UrlOpenResult::Opened;
}

} // namespace platform::os
