// CalderHuiProc: the processor "Global HUI Controls": the HUI's switches
// outside the channel strips as 13 switch arrays, their presses sent to the
// application and its LED reports shown on them.
#pragma once

#include <array>
#include <cstdint>

#include "HuiGlobalControls.h"
#include "HuiKyControl.h"
#include "HuiKyProcessor.h"
#include "client/KyControlArrays.h"
#include "client/KyControlKinds.h"

class CalderHuiTop;
class KyPrimitiveTable;

class CalderHuiProc : public HuiKyProcessor {
public:
    static constexpr int32_t kPannerKeys = 9;

    explicit CalderHuiProc(CalderHuiTop& top);
    ~CalderHuiProc() override;

    // A LED report of the first HUI port (zone above 7); the caller holds
    // the bridge lock.
    void OnHuiLed(uint8_t zone, uint8_t port, bool on);
    // A LED report of the surround panner, key 0 to 8; others are ignored.
    void OnPannerLed(int32_t key, bool on);

    // The switch of a row of kHuiGlobalSwitchRows, its member index and its
    // array (by array id); null outside.
    KyControlSwitch* GetSwitch(int32_t row);
    uint32_t GetMemberIndex(int32_t row) const;
    KyControlSwitchArray* GetArray(uint32_t id);

private:
    void SetUpSwitch(int32_t row);
    void Send(int32_t row, KyPrimitiveControl* primitive, uint16_t index);
    void SetLed(int32_t row, bool on);

    CalderHuiTop& m_top;
    KyPrimitiveTable* m_switchTable = nullptr;
    std::array<KyControlSwitchArray, kHuiGlobalArrays> m_arrays;
    std::array<KyControlSwitch, kHuiGlobalSwitches> m_switches;
    std::array<uint32_t, kHuiGlobalSwitches> m_memberIndexes{};
    // What a surface's press or release of each switch runs, registered
    // under (array id, member index).
    std::array<HuiKyControl, kHuiGlobalSwitches> m_presses;
};
