/*
 * Converts between a key/value map and the wire form of a TXT record, a run of items each led by a
 * length byte. Decoding and reversing share one bounds-checked walk over the items but treat a
 * broken record differently: decoding keeps the items before the break, reversing gives the input
 * back as it was.
 */
#include "framework/KyTXTRecord.h"

#include <utility>

namespace {

// Calls visit(item, itemLength) for each complete item; false when an item's
// length byte runs past the end.
template <typename Visit>
bool ForEachTXTItem(const uint8_t* bytes, size_t length, Visit visit)
{
    size_t at = 0;
    while (at < length) {
        const size_t itemLength = bytes[at];
        // Subtracting cannot underflow because at is below length. With at 10 of 14, an item may
        // hold up to 3 bytes.
        if (itemLength > length - at - 1)
            return false;
        visit(bytes + at + 1, itemLength);
        at += 1 + itemLength;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> KyBuildTXTRecord(const KyTXTMap& txt)
{
    std::vector<uint8_t> record;
    record.reserve(kKyTXTRecordCapacity);
    for (const auto& [key, value] : txt) {
        const size_t n = key.size() + value.size() + 1;
        // Keeps the record at 1023 bytes or less: after 1000 bytes, n = 22 still fits and n = 23
        // is skipped.
        if (n > 255 || record.size() + n + 1 >= kKyTXTRecordCapacity)
            continue;
        record.push_back(static_cast<uint8_t>(n));
        record.insert(record.end(), key.begin(), key.end());
        record.push_back('=');
        record.insert(record.end(), value.begin(), value.end());
    }
    return record;
}

KyTXTMap KyDecodeTXTRecord(const uint8_t* bytes, size_t length)
{
    KyTXTMap txt;
    if (bytes == nullptr)
        return txt;
    ForEachTXTItem(bytes, length, [&txt](const uint8_t* item, size_t itemLength) {
        const auto* text = reinterpret_cast<const char*>(item);
        const std::string_view whole(text, itemLength);
        const size_t equals = whole.find('=');
        // Without "=" the position is npos and the key is the whole item. Only the first "="
        // splits, so "a=b=c" gives key "a" and value "b=c".
        const std::string_view key = whole.substr(0, equals);
        if (key.empty())
            return;
        std::string value;
        if (equals != std::string_view::npos)
            value.assign(whole.substr(equals + 1));
        txt[std::string(key)] = std::move(value);
    });
    return txt;
}

std::vector<uint8_t> KyReverseTXTItems(const uint8_t* bytes, size_t length)
{
    if (bytes == nullptr)
        return {};
    std::vector<std::pair<const uint8_t*, size_t>> items;
    if (!ForEachTXTItem(bytes, length, [&items](const uint8_t* item, size_t itemLength) {
            // Steps back one byte so that the length byte moves along with its item.
            items.emplace_back(item - 1, itemLength + 1);
        }))
        return std::vector<uint8_t>(bytes, bytes + length);
    std::vector<uint8_t> reversed;
    reversed.reserve(length);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        reversed.insert(reversed.end(), it->first, it->first + it->second);
    return reversed;
}
