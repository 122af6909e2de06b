#include "engine/app/metrics/BetaMetrics.h"

namespace Tovan2
{

BetaMetrics::~BetaMetrics() = default;

} // namespace Tovan2
