#include "client/KyClientText.h"

#include <cstring>
#include <limits>
#include <new>

#include "platform/KyStringBuilders.h"
#include "platform/KyUtfConvert.h"

namespace {

// Reads the array's live data as whole elements of T.
template <class T>
std::vector<T> ArrayElements(const KyStringBuffer* array)
{
    const KyStringBufferHeader& live = *array->owner;
    if (live.data == nullptr)
        return {};
    const uint64_t count = live.size / sizeof(T);
    std::vector<T> values(static_cast<size_t>(count));
    if (count > 0)
        std::memcpy(values.data(), live.data, static_cast<size_t>(count) * sizeof(T));
    return values;
}

bool ArrayZero(KyStringBuffer* array, uint64_t bytes)
{
    if (!KyStringBufferAssignBytes(array, bytes, nullptr))
        return false;
    if (bytes > 0)
        std::memset(array->owner->data, 0, static_cast<size_t>(bytes));
    return true;
}

// A library string taken over for one copy: its data is freed through the
// library's function when this goes out of scope, however the copy ends.
class TakenOverString {
public:
    explicit TakenOverString(KyStringBufferHeader* header) { KyStringBufferShare(&record_, header, true); }
    ~TakenOverString() { KyStringBufferRelease(&record_); }
    TakenOverString(const TakenOverString&) = delete;
    TakenOverString& operator=(const TakenOverString&) = delete;

    tString Text() const { return KyStringBufferWString(&record_); }

private:
    KyStringBuffer record_;
};

}  // namespace

// The platform's builders size the target from the source, so no text is
// ever cut for want of room. UTF-8 stops at the first ill-formed sequence
// (encoded surrogates included) and keeps what came before; a lone surrogate
// of UTF-16 becomes its own three bytes.
tString WideFromUtf8(const char* text)
{
    return KyWStringFromNarrow(text);
}

std::string Utf8FromWide(const char16_t* text)
{
    return KyNarrowFromWText(text);
}

std::string Utf8FromWide(const tString& text)
{
    return KyNarrowFromWString(text);
}

// A UTF-32 value gives at most two UTF-16 units; a surrogate or a value
// above U+10FFFF becomes U+FFFD.

tString WideFromUtf32(const char32_t* text)
{
    if (text == nullptr)
        return {};
    const size_t length = std::char_traits<char32_t>::length(text);
    tString wide(2 * length, u'\0');
    const char32_t* source = text;
    char16_t* target = wide.data();
    ConvertUTF32toUTF16(&source, text + length, &target, wide.data() + wide.size(), kUTF_Lenient);
    wide.resize(static_cast<size_t>(target - wide.data()));
    return wide;
}

bool KyStringFromUtf8(KyStringBuffer* record, const char* text, bool heapHeader)
{
    return KyStringFromWStringAlloc(record, WideFromUtf8(text), heapHeader);
}

bool KyStringFromUtf8String(KyStringBuffer* record, const std::string& text, bool heapHeader)
{
    return KyStringFromUtf8(record, text.c_str(), heapHeader);
}

tString KyStringToWide(const KyStringBuffer* record)
{
    return KyStringBufferWString(record);
}

std::string KyStringToUtf8String(const KyStringBuffer* record)
{
    return Utf8FromWide(KyStringBufferWString(record));
}

bool KyArrayFromList(KyStringBuffer* array, std::span<void* const> list)
{
    return KyStringBufferAssignBytes(array, uint64_t{list.size()} * sizeof(void*), list.data());
}

std::vector<void*> KyArrayToList(const KyStringBuffer* array)
{
    return ArrayElements<void*>(array);
}

std::vector<uint32_t> KyArrayToInts(const KyStringBuffer* array)
{
    return ArrayElements<uint32_t>(array);
}

bool KyArrayZeroBytes(KyStringBuffer* array, uint64_t n)
{
    return ArrayZero(array, n);
}

bool KyArrayZeroInts(KyStringBuffer* array, uint64_t n)
{
    if (n > std::numeric_limits<uint64_t>::max() / sizeof(uint32_t))
        return false;
    return ArrayZero(array, n * sizeof(uint32_t));
}

std::vector<tString> KyTakeOverStringList(const KyStringBuffer* array)
{
    const std::vector<void*> headers = KyArrayToList(array);
    std::vector<tString> texts;
    bool failed = false;
    try {
        texts.reserve(headers.size());
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    for (void* entry : headers) {
        auto* header = static_cast<KyStringBufferHeader*>(entry);
        if (header == nullptr) {
            if (!failed)
                texts.emplace_back();
            continue;
        }
        TakenOverString taken(header);
        if (failed)
            continue;  // only freed: the list cannot be delivered anyway
        try {
            texts.push_back(taken.Text());
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
    if (failed)
        throw std::bad_alloc();
    return texts;
}

KyTextArgument::KyTextArgument(const tString& text)
{
    if (!KyStringFromWStringAlloc(&record_, text, false))
        throw std::bad_alloc();
}

KyTextArgument::KyTextArgument(const char16_t* text) : KyTextArgument(text != nullptr ? tString(text) : tString()) {}

KyTextArgument::~KyTextArgument()
{
    KyStringBufferRelease(&record_);
}

KyTextResult::KyTextResult()
{
    KyStringBufferInit(&record_);
}

KyTextResult::~KyTextResult()
{
    KyStringBufferRelease(&record_);
}

int32_t KyTextResult::Deliver(int32_t status, tString& target)
{
    target = KyStringBufferWString(&record_);
    return status;
}

KyListArgument::KyListArgument(std::span<void* const> list)
{
    KyStringBufferInit(&record_);
    if (!KyArrayFromList(&record_, list))
        throw std::bad_alloc();
}

KyListArgument::~KyListArgument()
{
    KyStringBufferRelease(&record_);
}

KyListResult::KyListResult()
{
    KyStringBufferInit(&record_);
}

KyListResult::~KyListResult()
{
    KyStringBufferRelease(&record_);
}
