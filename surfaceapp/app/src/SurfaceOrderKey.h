// The key under which the stored unit order keeps a unit's hardware-address
// text ("MAC:00-1A-…"): a key is an element name of the configuration
// document, which must begin with a letter and holds no ':', so every
// character but letters, digits, '-' and '.' is written as '_' and four
// hexadecimal digits, and a key that would begin with a digit or '-' or
// '.' is preceded by "_-" (no escape holds a '-').
#pragma once

#include <optional>
#include <string>

#include "platform/TString.h"

tString SurfaceOrderKey(const std::string& id);
// The hardware-address text of a key; none for a key no address text
// gives.
std::optional<std::string> SurfaceIdOfOrderKey(const tString& key);
