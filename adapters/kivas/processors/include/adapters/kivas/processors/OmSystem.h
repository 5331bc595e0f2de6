// OmSystem: "Om-System", the keys that clear the host's mutes and solos
// and the plug-in window options the surfaces set; one per process.
#pragma once

#include <memory>

#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/controls/OmKyProcessor.h"

// A clear key: a trigger whose LED shows the host's Byte at once.
class OmKyControlSwitchClear final : public OmKyControlSwitch {
public:
    void OnHostByte(uint32_t parameter, uint8_t value) override;
};

class OmSystem final : public OmKyProcessor {
public:
    ~OmSystem() override;

    // All under the adapter lock. Create makes the instance with the
    // adapter unless one exists; Get makes one without an adapter, which
    // answers option reads only.
    static OmSystem* CreateInstance(OmAdapterLink* adapter);
    static OmSystem* GetInstance();
    // Hands the instance over (null when none) and clears the pointer, so
    // that the caller can end it with the adapter lock let go.
    static std::unique_ptr<OmSystem> TakeInstance();
    static void DestroyInstance() { TakeInstance().reset(); }

    static bool IsNotifyOnKnobsetChange();
    static bool IsOpenPluginWindows();
    static bool IsClosePluginWindows();

    OmKyControl* BindParameter(OmParameterDescriptor& descriptor) override;
    void RefreshValues() override;

private:
    explicit OmSystem(OmAdapterLink* adapter);
    // True when the switch stands at index 1.
    static bool IsSwitchOn(KyControlSwitch OmSystem::*option);
    void BindClearKey(OmKyControlSwitchClear& key, int32_t parameter, uint32_t controlId, int32_t layoutCode);

    OmKyControlSwitchClear muteClear_;
    OmKyControlSwitchClear soloClear_;
    KyControlSwitch notifyOnKnobsetChange_;
    KyControlSwitch openPluginWindows_;
    KyControlSwitch closePluginWindows_;
};
