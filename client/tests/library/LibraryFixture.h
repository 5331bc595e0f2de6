// What the in-process export tests share: the library is initialised once
// per process before the first test and destroyed after the last (a global
// environment), and the 32-bit value arrays a client hands to the exports
// are made and read here. Texts and pointer lists use client/KyClientText.h
// (KyTextArgument, KyTextResult, KyListArgument, KyListResult).
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyClientText.h"
#include "client/RazevExports.h"

namespace LibraryTest {

// The status the library's initialisation answered in this process.
int32_t InitializationStatus();

// A record holding copies of 32-bit values (integers or floats, 4 bytes
// each) for the length of one call.
class ValueArray {
public:
    explicit ValueArray(const std::vector<int32_t>& values);
    explicit ValueArray(const std::vector<float>& values);
    ~ValueArray();
    ValueArray(const ValueArray&) = delete;
    ValueArray& operator=(const ValueArray&) = delete;

    KyStringBuffer* record() { return &record_; }

private:
    KyStringBuffer record_;
};

// The 32-bit values of an array the library filled, read as floats.
std::vector<float> FloatsOf(const KyListResult& array);
// Its size in bytes.
uint64_t BytesOf(const KyListResult& array);

}  // namespace LibraryTest
