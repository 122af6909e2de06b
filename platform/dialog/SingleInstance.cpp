#include "platform/dialog/SingleInstance.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::dialog
{

namespace
{

// "\0<name>-<uid>-<display>": abstract, so no file is left behind.
socklen_t abstractAddress(const std::string& name, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const char* display = std::getenv("DISPLAY");
    std::string text = name + "-" + std::to_string(::getuid()) + "-" + (display ? display : "");
    text = text.substr(0, sizeof address.sun_path - 2);
    std::memcpy(address.sun_path + 1, text.data(), text.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
}

} // namespace

SingleInstance::~SingleInstance()
{
    if (m_listener >= 0)
        ::close(m_listener);
}

SingleInstance::Result SingleInstance::claim(const std::string& name)
{
    sockaddr_un address;
    const socklen_t length = abstractAddress(name, address);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Result::Unavailable;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd, 4) == 0)
    {
        m_listener = fd;
        return Result::First;
    }
    const bool taken = errno == EADDRINUSE;
    ::close(fd);
    if (!taken)
        return Result::Unavailable;
    // The first copy needs no message: the connection itself is the request.
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Result::Unavailable;
    const bool reached = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    ::close(fd);
    return reached ? Result::OtherRaised : Result::Unavailable;
}

bool SingleInstance::takeRaiseRequest()
{
    if (m_listener < 0)
        return false;
    bool requested = false;
    for (;;)
    {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        ::close(fd);
        requested = true;
    }
    return requested;
}

} // namespace platform::dialog
