// The DNS-SD TXT record of a service: building it from a key/value map and
// reading a received one back, with every length byte checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using KyTXTMap = std::map<std::string, std::string>;

// Room for a built TXT record; an item is written only while the write
// position stays below the end after it.
inline constexpr size_t kKyTXTRecordCapacity = 1024;

// One item per entry, in key order: a length byte (key + "=" + value), the
// key, "=" and the value. Items that do not fit, and items longer than a
// length byte can express, are skipped; later shorter items are still tried.
std::vector<uint8_t> KyBuildTXTRecord(const KyTXTMap& txt);

// The map of a received TXT record: "key=value" items in order, a later item
// replacing an earlier one with the same key; an item without "=" has an
// empty value, an item with an empty key is dropped. Decoding stops at an
// item whose length byte runs past the end of the record.
KyTXTMap KyDecodeTXTRecord(const uint8_t* bytes, size_t length);

// The same record with its items in reverse order. A record whose items do
// not fill it exactly is returned unchanged.
std::vector<uint8_t> KyReverseTXTItems(const uint8_t* bytes, size_t length);
