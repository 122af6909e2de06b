#pragma once
// The play-session recorder. Nothing in the engine creates one; the application only holds and
// deletes a recorder that the game supplies.
namespace Tovan2
{

class BetaMetrics
{
public:
    BetaMetrics() = default;
    BetaMetrics(const BetaMetrics&) = delete;
    BetaMetrics& operator=(const BetaMetrics&) = delete;
    virtual ~BetaMetrics();
};

} // namespace Tovan2
