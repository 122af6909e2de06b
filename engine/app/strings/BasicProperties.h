#pragma once
// The application's string table: texts, numbers and flags by id. Only the reads the application
// makes exist so far.
#include <string>

namespace Tovan2
{

class BasicProperties
{
public:
    BasicProperties() = default;
    BasicProperties(const BasicProperties&) = delete;
    BasicProperties& operator=(const BasicProperties&) = delete;
    virtual ~BasicProperties();

    virtual bool hasString(const std::string& /*id*/) { return false; }
    virtual std::string getString(const std::string& /*id*/) { return std::string(); }
};

} // namespace Tovan2
