#pragma once
// A count shown with its increments in flight: the target already holds every amount added, the
// shown value only those committed (arrived on screen). Both may be kept within a range.
#include <climits>
#include <vector>

class PendingCounter
{
public:
    PendingCounter() = default;
    PendingCounter(int minimum, int maximum, bool clamped)
        : m_min(minimum), m_max(maximum), m_clamped(clamped)
    {
    }

    // The target grows by the amount (clamped); the amount is in flight until committed.
    void add(int amount);
    // The shown value grows by the amount (clamped); the first equal amount in flight lands.
    void commit(int amount);

    // Target and shown value both become the value (clamped) and nothing is in flight.
    void reset(int value);
    // A new maximum with clamping on; both values are brought into the range.
    void limitTo(int maximum);

    int getTarget() const { return m_target; }
    int getMin() const { return m_min; }
    int getMax() const { return m_max; }
    bool isClamped() const { return m_clamped; }
    int getShown() const { return m_shown; }
    const std::vector<int>& getPending() const { return m_pending; }

private:
    int clamp(int value) const;

    int m_target = 0;
    int m_shown = 0;
    std::vector<int> m_pending;
    int m_min = 0;
    int m_max = INT_MAX;
    bool m_clamped = false;
};
