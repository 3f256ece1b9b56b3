/*
 * Reads the platform's clock; seconds are rounded down, so 1999 ms gives 1.
 */
#include "ui/UiContext.h"

#include "platform/Clock.h"
#include "platform/Platform.h"

namespace kolvaro {

int64_t UiContext::now() const { return floorDiv(platform.clock->wallMs(), 1000); }

int64_t UiContext::nowMs() const { return platform.clock->wallMs(); }

}  // namespace kolvaro
