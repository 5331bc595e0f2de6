// Texts and lists at the library boundary, client side: conversions between
// UTF-8, UTF-16 and UTF-32, the tKyString / tKyArray records that wrapper
// methods hand to the exports, and the readers of what the library hands
// back. Whole texts are converted, however long: an ill-formed or cut
// sequence ends a text where it stands, a lone UTF-16 surrogate becomes its
// own three-byte form, a UTF-32 surrogate or out-of-range value U+FFFD.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "platform/TString.h"

// Zero-terminated UTF-8 as UTF-16 (null: empty); stops at an ill-formed or
// cut sequence, encoded surrogates included, keeping what came before.
tString WideFromUtf8(const char* text);
// Zero-terminated UTF-16 as UTF-8 (null: empty); a high surrogate that ends
// the text is dropped.
std::string Utf8FromWide(const char16_t* text);
std::string Utf8FromWide(const tString& text);
// Zero-terminated UTF-32 as UTF-16 (null: empty).
tString WideFromUtf32(const char32_t* text);

// Initialises `record` with this module's heap functions (its header on the
// heap when `heapHeader`) and stores the text with its terminator: a null or
// empty text gives the two-byte empty string. False when the heap refused a
// block (the record is then empty and owns nothing).
bool KyStringFromUtf8(KyStringBuffer* record, const char* text, bool heapHeader);
bool KyStringFromUtf8String(KyStringBuffer* record, const std::string& text, bool heapHeader);
// The record's text up to its terminator (empty when it holds no data).
tString KyStringToWide(const KyStringBuffer* record);
std::string KyStringToUtf8String(const KyStringBuffer* record);

// Sizes the array through its own functions to 8 bytes per value and copies
// the values in order. False when its heap refused the block.
bool KyArrayFromList(KyStringBuffer* array, std::span<void* const> list);
// One value per whole 8 bytes of the array, in order.
std::vector<void*> KyArrayToList(const KyStringBuffer* array);
// One value per whole 4 bytes of the array, in order.
std::vector<uint32_t> KyArrayToInts(const KyStringBuffer* array);
// Sizes the array to n bytes, or n 32-bit values, all zero. False when the
// heap refused the block or n is too large to size.
bool KyArrayZeroBytes(KyStringBuffer* array, uint64_t n);
bool KyArrayZeroInts(KyStringBuffer* array, uint64_t n);

// The texts of an array of string headers that the library made and hands
// over: each header is taken over (its block freed through its own free
// function), its text copied and its data freed through the library's
// function. Every header is taken over and freed, also when copying fails;
// a null entry gives an empty text.
std::vector<tString> KyTakeOverStringList(const KyStringBuffer* array);

// A text argument: the caller's text with its terminator in a record of this
// module's heap, for the length of one call; released when it goes out of
// scope. Throws std::bad_alloc when the heap refuses the block.
class KyTextArgument {
public:
    explicit KyTextArgument(const tString& text);
    explicit KyTextArgument(const char16_t* text);
    ~KyTextArgument();
    KyTextArgument(const KyTextArgument&) = delete;
    KyTextArgument& operator=(const KyTextArgument&) = delete;

    KyStringBuffer* record() { return &record_; }

private:
    KyStringBuffer record_;
};

// A text result: an empty record that the export fills through the record's
// own (this module's) functions; released when it goes out of scope.
class KyTextResult {
public:
    KyTextResult();
    ~KyTextResult();
    KyTextResult(const KyTextResult&) = delete;
    KyTextResult& operator=(const KyTextResult&) = delete;

    KyStringBuffer* record() { return &record_; }
    // Replaces `target` with the record's text (empty when the export stored
    // none), whatever the status, and returns the status. A method whose
    // export could not be bound returns before this and leaves `target`.
    int32_t Deliver(int32_t status, tString& target);

private:
    KyStringBuffer record_;
};

// A list argument: the values in an array of this module's heap for the
// length of one call. Throws std::bad_alloc when the heap refuses the block.
class KyListArgument {
public:
    explicit KyListArgument(std::span<void* const> list);
    ~KyListArgument();
    KyListArgument(const KyListArgument&) = delete;
    KyListArgument& operator=(const KyListArgument&) = delete;

    KyStringBuffer* record() { return &record_; }

private:
    KyStringBuffer record_;
};

// A list result: an empty array that the export fills through the array's
// own functions, read with the functions above; released when it goes out of
// scope.
class KyListResult {
public:
    KyListResult();
    ~KyListResult();
    KyListResult(const KyListResult&) = delete;
    KyListResult& operator=(const KyListResult&) = delete;

    KyStringBuffer* record() { return &record_; }
    const KyStringBuffer* record() const { return &record_; }
    std::vector<void*> Values() const { return KyArrayToList(&record_); }
    std::vector<uint32_t> Ints() const { return KyArrayToInts(&record_); }
    std::vector<tString> TakeOverTexts() const { return KyTakeOverStringList(&record_); }

private:
    KyStringBuffer record_;
};
