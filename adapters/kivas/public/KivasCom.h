// The component interfaces between the host application and Kivaslink: the
// result codes, class and interface ids, the interface structs (slots in
// declaration order, no virtual destructors: objects end through Release)
// and the four entry points the library exports.
#pragma once

#include <cstdint>
#include <cstring>

#include "adapters/kivas/public/KivasMessage.h"

using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
// A registration script could not write the store.
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);
inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u);

struct GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
using IID = GUID;
using CLSID = GUID;

inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID CLSID_RwKIVASRazev = {
    0x3D7A41C2, 0x5B0E, 0x4F18, {0xA6, 0xD9, 0x2C, 0x84, 0xE7, 0xB1, 0x90, 0x5F}};
inline constexpr GUID IID_IRwKIVASTransport = {
    0xE19C6B34, 0x7A2D, 0x4C5B, {0x8F, 0x01, 0x93, 0xD6, 0xA2, 0xE4, 0xB7, 0xC8}};
inline constexpr GUID IID_IRwKIVASRazev = {
    0x6A2F0D93, 0xC41E, 0x4B87, {0x9D, 0x5A, 0x18, 0xE3, 0xF7, 0xC6, 0x2B, 0x04}};
inline constexpr GUID LIBID_KivaslinkLib = {
    0xB5E8127A, 0x3F6C, 0x4D09, {0xA2, 0xB7, 0xE4, 0xC9, 0x10, 0x58, 0xD3, 0x6F}};
inline constexpr GUID AppID_Kivaslink = {0x9C03E6B8, 0x21D7, 0x4A5F, {0xB8, 0xE2, 0x5F, 0x7A, 0x4D, 0x19, 0xC0, 0x63}};

// The interface structs: pure slots, called through the object's table.
// NOLINTBEGIN(cppcoreguidelines-virtual-class-destructor)
#if defined(__clang__) || defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
struct IUnknown {
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(int32_t lock) = 0;
};

// Without a type library behind it: GetTypeInfoCount 0, the rest refused.
struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, uint32_t locale, void** info) = 0;
    virtual HRESULT GetIDsOfNames(const IID& iid, char16_t** names, uint32_t count, uint32_t locale, int32_t* ids) = 0;
    virtual HRESULT Invoke(int32_t id, const IID& iid, uint32_t locale, uint16_t flags, void* params, void* result,
                           void* exception, uint32_t* argError) = 0;
};

struct IRwKIVASRazev : IDispatch {};

// The host's sink; the library calls only Receive.
struct IRwKIVASSink : IUnknown {
    virtual HRESULT Receive(const KivasMessageHeader* header, const void* data) = 0;
};

struct IRwKIVASTransport : IUnknown {
    virtual HRESULT Start() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT QueryTriple(int32_t* a, int32_t* b, int32_t* c) = 0;
    virtual HRESULT QueryValue(int32_t* value) = 0;
    virtual HRESULT Unsupported(void* a, void* b) = 0;
    virtual HRESULT Reserved1(void* a, void* b) = 0;
    virtual HRESULT Receive(const KivasMessageHeader* header, const void* data) = 0;
    virtual HRESULT SetSink(IRwKIVASSink* sink) = 0;
    virtual HRESULT Reserved2(void* a, void* b) = 0;
};
#if defined(__clang__) || defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
// NOLINTEND(cppcoreguidelines-virtual-class-destructor)

// The library's exports, as the host binds them with dlsym.
extern "C" {
using KivasDllGetClassObject = HRESULT (*)(const CLSID* clsid, const IID* iid, void** object);
using KivasDllCanUnloadNow = HRESULT (*)();
using KivasDllRegisterServer = HRESULT (*)();
using KivasDllUnregisterServer = HRESULT (*)();
}
