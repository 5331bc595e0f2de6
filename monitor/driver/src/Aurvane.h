// Aurvane: the virtual audio driver object a host creates: 56 channels of
// floats each way, the master role in the monitor controller and the
// client role in any other host.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "AurvaneFacts.h"
#include "VAIDriverObject.h"
#include "VAIInfoMutex.h"

// The class id its factory makes it for.
constexpr const char* kAurvaneClassId = "{4D16BF2A-3593-4DAE-9505-7F24C11FD149}";

class Aurvane final : public VAIDriverObject {
public:
    // The role follows programName, as init finds it.
    explicit Aurvane(std::string programName);

#define ASIO_METHOD(result, name, parameters) result name parameters override;
#include "monitor/asiohost/IASIOMethods.def"
#undef ASIO_METHOD

    bool IsMaster() const
    {
        return master_;
    }

private:
    ~Aurvane() override;
    void SetError(const std::string& text);

    std::string programName_;
    bool master_ = false;
    bool initialised_ = false;
    char errorText_[124] = {};
    AurvaneFacts facts_;
    std::unique_ptr<VAIInfoMutex> infoMutex_;
    std::unique_ptr<AurvaneRole> role_;
};
