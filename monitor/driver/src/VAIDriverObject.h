// VAIDriverObject: the reference counting and interface query every driver
// class of the library shares: one reference at creation, freed here at
// the last release, and the IASIO interface for the class's own id.
#pragma once

#include <atomic>
#include <cstring>

#include "monitor/asiohost/IASIO.h"

class VAIDriverObject : public IASIO {
public:
    explicit VAIDriverObject(const char* classId) : classId_(classId) {}

    int32_t QueryInterface(const char* interfaceId, void** object) override
    {
        if (object == nullptr)
            return ASE_InvalidParameter;
        *object = nullptr;
        if (interfaceId == nullptr || std::strcmp(interfaceId, classId_) != 0)
            return ASE_NotPresent;
        AddRef();
        *object = static_cast<IASIO*>(this);
        return ASE_OK;
    }
    uint32_t AddRef() override { return references_.fetch_add(1) + 1; }
    uint32_t Release() override
    {
        const uint32_t left = references_.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~VAIDriverObject() = default;

private:
    const char* classId_;
    std::atomic<uint32_t> references_{1};
};
