// CInjector: keyboard and mouse input sent to one workstation; the null
// injector (InputFilter::CNullInjector) stands for no workstation and drops
// everything. The injector of the current workstation is the one the key
// commands and the personalities' key shortcuts go to.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One key event: flags bit 2 a release (clear: a press), bit 1 an
// extended key; the extra value is handed on as it is.
struct CKeyRecord {
    static constexpr uint32_t kRelease = 2;
    static constexpr uint32_t kExtended = 1;
    uint32_t flags = 0;
    uint32_t extra = 0;
    uint16_t unused = 0;
    uint16_t virtualKey = 0;
    bool operator==(const CKeyRecord&) const = default;
};

class CInjector {
public:
    virtual ~CInjector() = default;
    virtual void SyncToggleKeysState(uint8_t capsLock, uint8_t numLock, uint8_t scrollLock) = 0;
    virtual void InjectMouseEvent(uint32_t dx, uint32_t dy, uint32_t flags, uint32_t wheel) = 0;
    virtual void SetMouseDoubleClickSpeed(uint32_t speed) = 0;
    virtual void InjectKeyEvent(bool up, uint32_t virtualKey, uint32_t flags, uint32_t extra) = 0;
    virtual void SendKeyMethod4() = 0;
    // The keys are injected in list order.
    virtual void InjectKeySequence(const std::vector<CKeyRecord>& keys) = 0;
    virtual bool IsNullInjector() const = 0;
};

namespace InputFilter {

class CNullInjector : public CInjector {
public:
    void SyncToggleKeysState(uint8_t, uint8_t, uint8_t) override {}
    void InjectMouseEvent(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void SetMouseDoubleClickSpeed(uint32_t) override {}
    void InjectKeyEvent(bool, uint32_t, uint32_t, uint32_t) override {}
    void SendKeyMethod4() override {}
    void InjectKeySequence(const std::vector<CKeyRecord>&) override {}
    bool IsNullInjector() const override { return true; }
};

}  // namespace InputFilter

// The current workstation's injector: a null injector while no workstation
// is bound. Set by whoever binds a workstation; any thread.
std::shared_ptr<CInjector> GetCurrentWorkstationInjector();
// A null injector pointer puts the null injector back.
void SetCurrentWorkstationInjector(std::shared_ptr<CInjector> injector);
// The local injector: the injector of this computer's own workstation, set
// when that workstation is added; the input filter compares the injector it
// is handed against it to tell local control from remote. A null injector
// until then; null puts it back. Any thread.
std::shared_ptr<CInjector> GetLocalInjector();
void SetLocalInjector(std::shared_ptr<CInjector> injector);
