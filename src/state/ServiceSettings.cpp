/*
 * Defines the platform name, "ANDROID" until something assigns it.
 */
#include "state/ServiceSettings.h"

namespace kolvaro {

std::string ServiceSettings::platform = "ANDROID";

}  // namespace kolvaro
