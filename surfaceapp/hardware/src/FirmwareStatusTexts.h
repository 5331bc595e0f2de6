// The texts a firmware update run shows, by code, for the unit being
// updated.
#pragma once

#include <string>

namespace FirmwareStatusTexts {

enum Code : int {
    kPowerCycle = 0,
    kNotVerified = 1,
    kWriting = 2,
    kNotSent = 3,
    kSending = 4,
    kUnitComplete = 5,
    kAllComplete = 6,
    kCanceled = 7,
    kMaybeFailed = 8,
};

// name: the unit's name; more: units after it remain in the list; units:
// how many the run has; support: the maker's support web address.
std::string Text(int code, const std::string& name, bool more, size_t units, const std::string& support);

}  // namespace FirmwareStatusTexts
