#include "surfaceapp/unitwire/UnitMessages.h"

#include <algorithm>
#include <cstring>

namespace UnitWire {
namespace {

constexpr FieldKind U = FieldKind::Unsigned;
constexpr FieldKind S = FieldKind::Signed;
constexpr FieldKind B = FieldKind::Bytes;
constexpr FieldKind T = FieldKind::Text;
constexpr FieldKind L = FieldKind::TotalLength;

#define UNIT_ADDRESS                            \
    {"section", 1, 1, U}, {"control", 2, 1, U}, \
    {                                           \
        "primitive", 3, 1, U                    \
    }

constexpr Field kControl[] = {UNIT_ADDRESS, {"value", 4, 4, S}};
constexpr Field kWheel[] = {UNIT_ADDRESS, {"value", 4, 4, S}, {"speed", 8, 4, S}};
constexpr Field kTrackball[] = {
    UNIT_ADDRESS, {"dx", 4, 4, S}, {"dy", 8, 4, S}, {"speedX", 12, 2, S}, {"speedY", 14, 2, S}};
constexpr Field kDimTimeout[] = {{"seconds", 4, 4, U}};
constexpr Field kInfoRequest[] = {{"host", 4, 64, T}, {"mac", 68, 6, B}};
constexpr Field kInfoReply[] = {{"length", 4, 4, L},    {"unitType", 8, 2, U},  {"storeSize", 10, 2, U},
                                {"firmware", 12, 4, U}, {"mac", 16, 6, B},      {"protocol", 22, 2, B},
                                {"model", 24, 36, B},   {"specific", 60, 20, B}};
constexpr Field kStoreReply[] = {{"length", 4, 4, L}};
constexpr Field kStoreWrite[] = {{"length", 4, 4, L}, {"name", 8, 33, T}};
constexpr Field kTouch[] = {{"x", 4, 2, U}, {"y", 6, 2, U}};
constexpr Field kStatus[] = {{"percent", 1, 1, U}, {"status", 4, 4, U}};
constexpr Field kInitBitmap[] = {{"index", 4, 4, U}, {"width", 8, 2, U}, {"height", 10, 2, U}};
constexpr Field kBlit[] = {{"sourceIndex", 4, 4, U}, {"sx", 8, 2, U},      {"sy", 10, 2, U},
                           {"width", 12, 2, U},      {"height", 14, 2, U}, {"destinationIndex", 16, 4, U},
                           {"dx", 20, 2, U},         {"dy", 22, 2, U}};
constexpr Field kModBitmap[] = {{"length", 4, 4, L}, {"index", 8, 4, U},   {"x", 12, 2, U},         {"y", 14, 2, U},
                                {"width", 16, 2, U}, {"height", 18, 2, U}, {"dataLength", 20, 4, U}};
constexpr Field kChannelDisplay[] = {UNIT_ADDRESS,        {"length", 4, 4, L},  {"x", 8, 2, U},    {"y", 10, 2, U},
                                     {"width", 12, 2, U}, {"height", 14, 2, U}, {"area", 16, 4, U}};
constexpr Field kFirmware[] = {
    {"flag", 1, 1, U}, {"length", 4, 4, L}, {"imageSize", 8, 4, U}, {"pieceLength", 12, 4, U}, {"offset", 16, 4, U}};
constexpr Field kTimedControl[] = {UNIT_ADDRESS, {"value", 4, 4, S}, {"stamp", 8, 4, U}};

#undef UNIT_ADDRESS

constexpr MessageShape Fixed(const char* label, uint32_t length, std::span<const Field> fields = {})
{
    return {label, length, false, length, fields};
}
constexpr MessageShape Variable(const char* label, uint32_t minimum, uint32_t header, std::span<const Field> fields)
{
    return {label, minimum, true, header, fields};
}

// Indexed by type. Types 5, 7, 9, 21 and 23 have a length only.
constexpr MessageShape kShapes[kTypeCount] = {
    Fixed("CONTROL", 8, kControl),
    Fixed("WHEEL", 12, kWheel),
    Fixed("TRACKBALL", 16, kTrackball),
    Fixed("HEARTBEAT", 4),
    Fixed("BLINK SYNC", 4),
    Fixed(nullptr, 4),
    Fixed("SHUTDOWN MSG", 4),
    Fixed(nullptr, 8),
    Fixed("OLED DIM TIMEOUT", 8, kDimTimeout),
    Fixed(nullptr, 8),
    Fixed("INFO REQ", 80, kInfoRequest),
    Variable("INFO REPLY", 0, 80, kInfoReply),
    Fixed("PERS STORE REQ", 4),
    Variable("PERS STORE REPLY", 8, 8, kStoreReply),
    Variable("PERSISTANT DATA WRITE", 8, 41, kStoreWrite),
    Fixed("SCREENTOUCH", 8, kTouch),
    Fixed("SCREENTOUCH", 8, kTouch),
    Fixed("SCREENTOUCH", 8, kTouch),
    Fixed("STATUS INFO", 8, kStatus),
    Fixed("RESET BITMAPS", 4),
    Fixed("INIT BITMAP", 12, kInitBitmap),
    Fixed(nullptr, 20),
    Fixed("BLIT BITMAP", 24, kBlit),
    Fixed(nullptr, 8),
    Variable("MOD BITMAP", 24, 24, kModBitmap),
    Variable("UPDT CHAN DISP", 20, 20, kChannelDisplay),
    Variable("FIRMWARE UPDATE MSG", 20, 20, kFirmware),
    Fixed("TIMED CONTROL", 12, kTimedControl),
};

constexpr bool FieldsFit()
{
    for (const MessageShape& shape : kShapes) {
        if (shape.header > kMaxHeader || shape.fields.size() > 12)
            return false;
        for (const Field& field : shape.fields)
            if (field.offset + field.width > shape.header || field.offset == 0)
                return false;
    }
    return true;
}
static_assert(FieldsFit(), "every field lies inside its message's header, after the type byte");

constexpr MessageShape kNoShape{};

uint32_t ReadBig(const uint8_t* p, uint32_t width)
{
    uint32_t v = 0;
    for (uint32_t i = 0; i < width; ++i)
        v = (v << 8) | p[i];
    return v;
}

void WriteBig(uint8_t* p, uint32_t width, uint64_t v)
{
    for (uint32_t i = width; i > 0; --i) {
        p[i - 1] = uint8_t(v);
        v >>= 8;
    }
}

}  // namespace

const MessageShape& Shape(uint8_t type)
{
    return type < kTypeCount ? kShapes[type] : kNoShape;
}

uint32_t MessageLength(const uint8_t* bytes, uint32_t available)
{
    if (available == 0)
        return 0;
    const MessageShape& shape = Shape(bytes[0]);
    if (!shape.variable)
        return shape.length;
    if (available < kSizeHeader)
        return 0;
    return std::max(ReadBig(bytes + 4, 4), shape.length);
}

const Field* FindField(uint8_t type, std::string_view name)
{
    for (const Field& field : Shape(type).fields)
        if (name == field.name)
            return &field;
    return nullptr;
}

Frame BuildFrom(uint8_t type, std::span<const Value> values, uint32_t payloadLength)
{
    Frame frame;
    const MessageShape& shape = Shape(type);
    if (shape.length == 0 && !shape.variable)
        return frame;
    frame.size_ = shape.header;
    uint8_t* out = frame.bytes_.data();
    out[0] = type;
    auto value = values.begin();
    for (const Field& field : shape.fields) {
        uint8_t* at = out + field.offset;
        if (field.kind == FieldKind::TotalLength) {
            WriteBig(at, field.width, uint64_t{shape.header} + payloadLength);
            continue;
        }
        if (value == values.end())
            continue;
        switch (field.kind) {
            case FieldKind::Unsigned:
            case FieldKind::Signed:
                WriteBig(at, field.width, uint64_t(value->number));
                break;
            case FieldKind::Bytes:
            case FieldKind::Text: {
                const size_t room = field.kind == FieldKind::Text ? field.width - 1u : field.width;
                const size_t n = std::min(room, value->bytes.size());
                if (n > 0)
                    std::memcpy(at, value->bytes.data(), n);
                break;
            }
            case FieldKind::TotalLength:
                break;
        }
        ++value;
    }
    return frame;
}

int64_t ReadNumber(const Field& field, const uint8_t* message)
{
    const uint8_t* at = message + field.offset;
    switch (field.kind) {
        case FieldKind::Unsigned:
        case FieldKind::TotalLength:
            return ReadBig(at, field.width);
        case FieldKind::Signed: {
            const uint32_t shift = 64 - 8 * field.width;
            return int64_t(uint64_t{ReadBig(at, field.width)} << shift) >> shift;
        }
        default:
            return 0;
    }
}

void WriteNumber(const Field& field, uint8_t* message, int64_t value)
{
    WriteBig(message + field.offset, field.width, uint64_t(value));
}

std::array<int64_t, 12> ReadNumbers(uint8_t type, const uint8_t* message)
{
    std::array<int64_t, 12> numbers{};
    size_t i = 0;
    for (const Field& field : Shape(type).fields)
        numbers[i++] = ReadNumber(field, message);
    return numbers;
}

}  // namespace UnitWire
