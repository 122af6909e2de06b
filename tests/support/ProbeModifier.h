#pragma once
// A modifier that needs a fixed amount of time (forever when negative) and writes what happens to
// it into a shared log ("<label>:<step>" for each tick; with every event also "<label>:start" and
// "<label>:finish"), so that a test compares a whole frame's order of events with one string. A
// hook may act inside the tick, before the probe counts its time.
#include "engine/scene/modifiers/Modifier.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport
{

using Log = std::vector<std::string>;

class ProbeModifier : public Tovan2::Modifier
{
public:
    enum class Logs
    {
        Ticks,
        Everything
    };

    ProbeModifier(const std::string& label, int durationMs, Log& log, Logs logs = Logs::Ticks)
        : m_label(label), m_remaining(durationMs), m_log(log), m_everything(logs == Logs::Everything)
    {
    }

    void onStart() override
    {
        if (m_everything)
            m_log.push_back(m_label + ":start");
        Modifier::onStart();
    }

    int tick(int ms) override
    {
        m_log.push_back(m_label + ":" + std::to_string(ms));
        if (hook)
            hook(*this);
        if (isDoneBitSet())
            return ms;
        if (m_remaining < 0)
            return -1;
        if (ms < m_remaining)
        {
            m_remaining -= ms;
            return -1;
        }
        const int left = ms - m_remaining;
        m_remaining = 0;
        finish();
        return left;
    }

    void finish() override
    {
        if (m_everything && !isDoneBitSet())
            m_log.push_back(m_label + ":finish");
        Modifier::finish();
    }

    std::function<void(ProbeModifier&)> hook;

private:
    std::string m_label;
    int m_remaining;
    Log& m_log;
    bool m_everything;
};

} // namespace testsupport
