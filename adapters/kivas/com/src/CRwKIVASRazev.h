// CRwKIVASRazev: the component the host creates: its transport interface
// drives the adapter; only the instance made while no other lives has one.
#pragma once

#include <cstdint>
#include <memory>

#include "adapters/kivas/public/KivasCom.h"

class OmAdapter;

class CRwKIVASRazev final : public IRwKIVASTransport, public IRwKIVASRazev {
public:
    // `outer` aggregates the object; null for a plain one.
    explicit CRwKIVASRazev(IUnknown* outer);
    ~CRwKIVASRazev();

    CRwKIVASRazev(const CRwKIVASRazev&) = delete;
    CRwKIVASRazev& operator=(const CRwKIVASRazev&) = delete;

    // The object's own unknown: the one an aggregating outer object keeps.
    IUnknown* Inner() { return &inner_; }
    bool HasAdapter() const { return adapter_ != nullptr; }
    // Objects now alive in the process.
    static int32_t InstanceCount();

    // IUnknown, delegated to the outer unknown when aggregated.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT Start() override;
    HRESULT Stop() override;
    HRESULT QueryTriple(int32_t* a, int32_t* b, int32_t* c) override;
    HRESULT QueryValue(int32_t* value) override;
    HRESULT Unsupported(void* a, void* b) override;
    HRESULT Reserved1(void* a, void* b) override;
    HRESULT Receive(const KivasMessageHeader* header, const void* data) override;
    HRESULT SetSink(IRwKIVASSink* sink) override;
    HRESULT Reserved2(void* a, void* b) override;

    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t index, uint32_t locale, void** info) override;
    HRESULT GetIDsOfNames(const IID& iid, char16_t** names, uint32_t count, uint32_t locale, int32_t* ids) override;
    HRESULT Invoke(int32_t id, const IID& iid, uint32_t locale, uint16_t flags, void* params, void* result,
                   void* exception, uint32_t* argError) override;

private:
    // The non-delegating unknown.
    struct InnerUnknown final : IUnknown {
        explicit InnerUnknown(CRwKIVASRazev& owner) : owner(owner) {}
        HRESULT QueryInterface(const IID& iid, void** object) override;
        uint32_t AddRef() override;
        uint32_t Release() override;
        CRwKIVASRazev& owner;
    };

    InnerUnknown inner_{*this};
    IUnknown* outer_;
    uint32_t references_ = 0;
    std::unique_ptr<OmAdapter> adapter_;
    IRwKIVASSink* sink_ = nullptr;
};
