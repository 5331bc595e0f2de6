// Fuzzes the QLS formatter: any format text with any typed arguments goes
// through a thread's context and a collection pass. Layout of an input: one
// byte of argument count, then per argument a type byte and 8 value bytes
// (strings take their text from the format part), then the format text.
#include "platform/QLSLog.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Discard(const char*, const char*, uint8_t, uint8_t, const uint8_t*, uint32_t, uint32_t) {}

struct Running {
    Running()
    {
        QLS::Start();
        QLS::CLogManager::SetStructuredOutputCallback(&Discard);
        QLS::CLogManager::SetTagEnabled(QLS::kInfo, true);
        QLS::SetEnabled(true);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Running running;
    if (size < 1)
        return 0;
    const int count = data[0] % (QLS::CLogContext::kMaxArguments + 1);
    size_t at = 1;
    std::vector<uint8_t> types;
    std::vector<uint64_t> values;
    for (int i = 0; i < count && at + 9 <= size; ++i, at += 9) {
        types.push_back(data[at]);
        uint64_t v;
        std::memcpy(&v, data + at + 1, 8);
        values.push_back(v);
    }
    const std::string format(reinterpret_cast<const char*>(data + at), size - at);
    const std::u16string wide(format.begin(), format.end());
    std::vector<QLS::CLogArgument> args;
    for (size_t i = 0; i < types.size(); ++i) {
        const uint8_t type = types[i] % 21;
        if (QLS::IsNarrowString(type)) {
            args.emplace_back(std::string_view(format).substr(0, values[i] % (format.size() + 1)));
        } else if (QLS::IsWideString(type)) {
            QLS::CLogArgument a{std::u16string_view(wide).substr(0, values[i] % (wide.size() + 1))};
            a.type = type;
            args.push_back(a);
        } else {
            args.push_back(QLS::CLogArgument::Raw(type, values[i]));
        }
    }
    QLS::LogList(QLS::kTags<QLS::kInfo>, format.c_str(), args.data(), int(args.size()));
    QLS::CLogManager::Instance()->CollectOnce();
    return 0;
}
