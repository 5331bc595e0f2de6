// OmParameterDescriptor: the parameter the host is declaring, its page,
// id, "|"-separated texts, value type and two numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum OmPageKind : int32_t {
    kOmPageMixer = 0,
    kOmPageEditor = 1,
    kOmPageMonitor = 2,
    kOmPageMachines = 3,
    kOmPageUnknown = 4,
};

class OmParameterDescriptor {
public:
    // Fields a text is split into at most; a later field reads the last.
    static constexpr uint32_t kFields = 10;

    OmParameterDescriptor() { Reset(); }

    // Page unknown, no parameter, texts "*", numbers 0, nothing split. The
    // value type stays as the last declaration set it.
    void Reset();
    void SetPath(std::u16string path);
    void SetDetail(std::u16string detail);
    void SetExtra(std::u16string extra);
    // Sets the page kind from path field 0 while it is still unknown.
    void ParsePage();

    std::u16string GetPathField(uint32_t n);
    std::u16string GetDetailField(uint32_t n);
    std::u16string GetExtraField(uint32_t n);
    // The whole detail text.
    const std::u16string& Detail() const { return detail_; }
    // Path field 1 as a decimal number (KivasLeadingNumber).
    int32_t GetChannelNumber();

    int32_t pageKind = kOmPageUnknown;
    int32_t parameterId = -1;
    uint16_t valueType = 0;
    float firstNumber = 0.0f;
    float secondNumber = 0.0f;

private:
    struct FieldCache {
        size_t next = 0;
        uint32_t count = 0;
        std::array<std::u16string, kFields> fields;
    };
    static std::u16string GetField(const std::u16string& text, FieldCache& cache, uint32_t n);

    std::u16string path_;
    std::u16string detail_;
    std::u16string extra_;
    FieldCache pathFields_;
    FieldCache detailFields_;
    FieldCache extraFields_;
};
