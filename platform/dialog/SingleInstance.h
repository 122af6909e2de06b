#pragma once
// One running copy of a program per user and display: the first copy holds a listening socket in
// Linux's abstract socket namespace (it goes with the process, so a crashed copy never blocks the
// next start); a second copy finds the name taken, asks the first to come to the front and ends.
#include <string>

namespace platform::dialog
{

class SingleInstance
{
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Result
    {
        First,       // this copy holds the name
        OtherRaised, // another copy holds it and was asked to come to the front
        Unavailable, // no socket at all: this copy runs on its own
    };

    // Claims the name (the user's id and the display are added to it).
    Result claim(const std::string& name);
    // True once for every request a later copy has sent since the last call; never blocks.
    bool takeRaiseRequest();
    bool isFirst() const { return m_listener >= 0; }

private:
    int m_listener = -1;
};

} // namespace platform::dialog
