#pragma once
// One running copy of a program per user and display: the first copy holds a listening socket in
// Linux's abstract socket namespace (it goes with the process, so a crashed copy never blocks the
// next start); a second copy finds the name taken, asks the first to come to the front and ends.
// Abstract names carry no permissions, so both sides check who is at the other end: a socket held
// by another user is no copy of ours, and its connections raise nothing.
#include <string>
#include <sys/types.h>

namespace platform::dialog
{

// The socket's name (without the leading NUL): the program's name, the user and the display, or
// the login session when there is no display. A name too long for a socket address keeps its
// start and ends in a hash of the whole, so two long displays never share a name.
std::string singleInstanceName(const std::string& program, uid_t user, const char* display, pid_t session);

class SingleInstance
{
public:
    // The user whose copies count; the process's own unless a test stands in for another.
    explicit SingleInstance(uid_t user);
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Result
    {
        First,       // this copy holds the name
        OtherRaised, // another copy of the same user holds it and was asked to come to the front
        Unavailable, // no socket, the name is held by another user, or the holder does not take
                     // requests (it hangs): this copy runs on its own
    };

    // Claims the name (the user's id and the display are added to it). Never waits long: a holder
    // that takes no connection does not stop this copy.
    Result claim(const std::string& name);
    // True once for every request a later copy of the same user has sent since the last call;
    // never blocks.
    bool takeRaiseRequest();
    bool isFirst() const { return m_listener >= 0; }

private:
    bool peerIsUser(int fd) const;

    uid_t m_user;
    int m_listener = -1;
};

} // namespace platform::dialog
