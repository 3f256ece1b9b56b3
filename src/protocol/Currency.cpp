/*
 * Maps currency codes to numbers and back through the names and values of the generated protobuf
 * enum, so both directions share one table.
 */
#include "protocol/Currency.h"

#include "protocol/kolvaro.pb.h"

namespace kolvaro {

int currencyValue(const std::string& isoCode) {
    protocol::Currency value = protocol::NO_CURRENCY;
    if (isoCode.size() != 3 || !protocol::Currency_Parse(isoCode, &value)) return 0;
    return value;
}

std::string currencyCode(int value) {
    if (value == protocol::NO_CURRENCY || !protocol::Currency_IsValid(value)) return "";
    return protocol::Currency_Name(static_cast<protocol::Currency>(value));
}

}  // namespace kolvaro
