// IASIO: the audio driver interface a host drives (reference counting, then
// the driver's methods in their fixed order), and the records it passes.
#pragma once

#include <cstdint>

using ASIOError = int32_t;
using ASIOBool = int32_t;
using ASIOSampleRate = double;

enum : ASIOError {
    ASE_OK = 0,
    ASE_SUCCESS = 1061701536,  // what future() gives for a selector it knows
    ASE_NotPresent = -1000,
    ASE_HWMalfunction = -999,
    ASE_InvalidParameter = -998,
    ASE_InvalidMode = -997,
    ASE_SPNotAdvancing = -996,
    ASE_NoClock = -995,
    ASE_NoMemory = -994,
};

// Sample types: little-endian integers of several widths and floats.
enum ASIOSampleType : int32_t {
    ASIOSTInt16LSB = 16,
    ASIOSTInt24LSB = 17,
    ASIOSTInt32LSB = 18,
    ASIOSTFloat32LSB = 19,
    ASIOSTInt32LSB16 = 24,
    ASIOSTInt32LSB18 = 25,
    ASIOSTInt32LSB20 = 26,
    ASIOSTInt32LSB24 = 27,
};

// The bytes one sample of a type takes; 0 for a type this system never
// carries.
int32_t AsioSampleBytes(int32_t type);

// Message selectors of the host's asioMessage callback, and future()'s.
enum : int32_t {
    kAsioSelectorSupported = 1,
    kAsioEngineVersion = 2,
    kAsioResetRequest = 3,
    kAsioSupportsTimeInfo = 7,
    kAsioCanTimeInfo = 10,
};

// A 64-bit count as two 32-bit words.
struct ASIOSamples {
    uint32_t hi;
    uint32_t lo;
};
using ASIOTimeStamp = ASIOSamples;

// The records keep the layout the interface has always had (4-byte packing).
#pragma pack(push, 4)
struct AsioTimeInfo {
    double speed;
    ASIOTimeStamp systemTime;
    ASIOSamples samplePosition;
    ASIOSampleRate sampleRate;
    uint32_t flags;  // 1 system time valid, 2 sample position valid
    char reserved[12];
};

struct ASIOTimeCode {
    double speed;
    ASIOSamples timeCodeSamples;
    uint32_t flags;
    char future[64];
};

struct ASIOTime {
    int32_t reserved[4];
    AsioTimeInfo timeInfo;
    ASIOTimeCode timeCode;
};
#pragma pack(pop)
static_assert(sizeof(ASIOTime) == 148);

struct ASIOClockSource {
    int32_t index;
    int32_t associatedChannel;
    int32_t associatedGroup;
    ASIOBool isCurrentSource;
    char name[32];
};

struct ASIOChannelInfo {
    int32_t channel;
    ASIOBool isInput;
    ASIOBool isActive;
    int32_t channelGroup;
    int32_t type;
    char name[32];
};
static_assert(sizeof(ASIOChannelInfo) == 52);

struct ASIOBufferInfo {
    ASIOBool isInput;
    int32_t channelNum;
    void* buffers[2];
};

struct ASIOCallbacks {
    void (*bufferSwitch)(int32_t doubleBufferIndex, ASIOBool directProcess);
    void (*sampleRateDidChange)(ASIOSampleRate rate);
    int32_t (*asioMessage)(int32_t selector, int32_t value, void* message, double* opt);
    ASIOTime* (*bufferSwitchTimeInfo)(ASIOTime* params, int32_t doubleBufferIndex, ASIOBool directProcess);
};

class IASIO {
public:
    // Reference counting: QueryInterface gives this interface for the
    // driver's class id; Release frees the driver at the last reference,
    // inside the library that made it.
    virtual int32_t QueryInterface(const char* interfaceId, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

#define ASIO_METHOD(result, name, parameters) virtual result name parameters = 0;
#include "monitor/asiohost/IASIOMethods.def"
#undef ASIO_METHOD

protected:
    ~IASIO() = default;
};

// The C factory a driver library exports in place of a class factory:
// makes an object of the class classId names, with one reference, into
// *driver. 0, or -1000 for a class the library does not make.
using AsioDriverFactory = int32_t (*)(const char* classId, IASIO** driver);
