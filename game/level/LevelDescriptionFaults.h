#pragma once
// What a level's description got wrong, found while the level was built: each fault names the
// level it belongs to, is logged once and kept for the data check. The level and its parts report
// here; nothing is thrown away or corrected by it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class LevelDescriptionFaults
{
public:
    // The words that name the level in front of every fault, asked at each report.
    using SourceName = std::function<std::string()>;

    explicit LevelDescriptionFaults(SourceName source) : m_source(std::move(source)) {}

    // Logs the fault (a printf format) after the level's name, and keeps it.
    void report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const std::vector<std::string>& getAll() const { return m_faults; }

private:
    SourceName m_source;
    std::vector<std::string> m_faults;
};
