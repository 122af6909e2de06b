#include "platform/dialog/SingleInstance.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::dialog
{

namespace
{

// Room for the name after the abstract address's leading NUL.
constexpr size_t kNameRoom = sizeof(sockaddr_un::sun_path) - 1;
// Connections a busy first copy may have waiting before later copies are refused for a while.
constexpr int kBacklog = 16;
// A first copy with a full queue gets this many short waits to take a connection.
constexpr int kConnectAttempts = 10;
constexpr int kConnectWaitMs = 50;

uint64_t fnv1a(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

socklen_t abstractAddress(const std::string& text, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, text.data(), text.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
}

class Socket
{
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Connects without ever blocking for long: a holder whose queue stays full counts as unreachable.
bool connectBriefly(int fd, const sockaddr_un& address, socklen_t length)
{
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt)
    {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            return true;
        if (errno == EINPROGRESS)
        {
            pollfd waiting{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            return ::poll(&waiting, 1, kConnectAttempts * kConnectWaitMs) == 1 &&
                   ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        if (errno != EAGAIN && errno != EINTR)
            return false;
        ::poll(nullptr, 0, kConnectWaitMs);
    }
    return false;
}

} // namespace

std::string singleInstanceName(const std::string& program, uid_t user, const char* display, pid_t session)
{
    std::string text = program + "-" + std::to_string(user) + "-";
    text += display && *display ? std::string(display) : "session" + std::to_string(session);
    if (text.size() <= kNameRoom)
        return text;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(text)));
    return text.substr(0, kNameRoom - 17) + "-" + hash;
}

SingleInstance::SingleInstance(uid_t user) : m_user(user) {}

SingleInstance::SingleInstance() : SingleInstance(::getuid()) {}

SingleInstance::~SingleInstance()
{
    if (m_listener >= 0)
        ::close(m_listener);
}

bool SingleInstance::peerIsUser(int fd) const
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == m_user;
}

SingleInstance::Result SingleInstance::claim(const std::string& name)
{
    sockaddr_un address;
    const socklen_t length =
        abstractAddress(singleInstanceName(name, m_user, std::getenv("DISPLAY"), ::getsid(0)), address);
    Socket listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listener.get() < 0)
        return Result::Unavailable;
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::listen(listener.get(), kBacklog) == 0)
    {
        m_listener = listener.release();
        return Result::First;
    }
    if (errno != EADDRINUSE)
        return Result::Unavailable;
    // The first copy needs no message: the connection itself is the request. The holder's
    // credentials are known as soon as the connection is queued, before it is taken.
    Socket client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (client.get() < 0 || !connectBriefly(client.get(), address, length))
        return Result::Unavailable;
    return peerIsUser(client.get()) ? Result::OtherRaised : Result::Unavailable;
}

bool SingleInstance::takeRaiseRequest()
{
    if (m_listener < 0)
        return false;
    bool requested = false;
    // Bounded, so a stream of connections cannot hold the window's thread here.
    for (int taken = 0; taken < 4 * kBacklog; ++taken)
    {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        if (peerIsUser(fd))
            requested = true;
        ::close(fd);
    }
    return requested;
}

} // namespace platform::dialog
