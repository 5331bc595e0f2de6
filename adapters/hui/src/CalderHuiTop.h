// CalderHuiTop: the bridge singleton: the HUI port objects, the panner, the
// virtual MIDI ports, the node and its processors, and the routing between
// the HUI side and the protocol side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HuiKnobShared.h"
#include "Panner.h"
#include "adapters/hui/HUIReruraz.h"
#include "adapters/hui/midi/VirtualMidi.h"
#include "platform/KyLock.h"
#include "platform/KyTickClock.h"

class CTestNode;
class CalderHuiProc;
class CalderHuiSystemProc;
class HuiEditController;
class HuiKyProcessorSoftKeyRazev;
class CalderHuiStripProc;
class HuiTransport;
class HuiRoutes;
class KyPrimitiveTable;
class KyProcessor;

// The index of the selected strip processor, -1 when none.
extern int32_t g_selectedStrip;
// The session state that the main display told: 0 nothing seen, 1 no
// session open, 2 loading, 3 ready.
extern int32_t g_sessionState;

class CalderHuiTop : public HuiTop, public PannerReceiver {
public:
    static constexpr int32_t kPorts = 4;
    static constexpr int32_t kStrips = 32;
    static constexpr int32_t kProcessorSlots = 38;
    static constexpr int32_t kPortRoleUnknown = 0;
    static constexpr int32_t kPortRolePanner = 1;
    static constexpr int32_t kPortRoleHui = 2;
    static constexpr int32_t kNoView = 9;
    static constexpr int32_t kGlobalControlsSlot = 32;
    static constexpr int32_t kEditControllerSlot = 33;
    static constexpr int32_t kTransportSlot = 34;
    static constexpr int32_t kSystemControlsSlot = 35;
    static constexpr int32_t kAssignableKnobSlot = 36;
    static constexpr int32_t kSoftKeysSlot = 37;

    static CalderHuiTop* GetInstance();
    static void DeleteInstance();
    // The bridge lock: everything that touches the bridge's state runs under it.
    static KyLock& GetLock();

    ~CalderHuiTop() override;
    CalderHuiTop(const CalderHuiTop&) = delete;
    CalderHuiTop& operator=(const CalderHuiTop&) = delete;

    // Steps of the start-up that need no library: the names, the base port,
    // the port objects and the panner.
    void SetUp(const std::string& applicationName, const std::string& basePortNumber);
    // Opens the four port pairs with the ping filter on them.
    bool OpenMidi(VirtualMidi::DeviceFinder finder);

    void SendMidi(int32_t portIndex, const uint8_t* bytes, uint32_t length) override;
    // One received message of a driver port.
    void DispatchMidi(int32_t driverPort, const uint8_t* bytes, uint32_t length);

    void SelectStrip(int32_t index);
    int32_t GetSelectedStripView();
    void SendSwitchClickToAllPorts(uint8_t zone, uint8_t port);
    void ResetFollowedText();
    void DetectSessionState(const char* text);
    void FollowSelectedTrack(const char* text);

    // Where the routed reports go (the processors); none drops them.
    void SetRoutes(HuiRoutes* routes) { m_routes = routes; }
    HUIReruraz* GetHuiPort(int32_t index) const;
    Panner& GetPanner() { return m_panner; }
    int32_t GetPortRole() const { return m_portRole; }
    int32_t GetBasePort() const { return m_basePort; }
    const char* GetAppName() const { return m_appName; }
    VirtualMidi* GetVirtualMidi() const { return m_virtualMidi.get(); }
    // The processor of a slot (null while empty), the global controls, the
    // system controls and the transport.
    KyProcessor* GetProcessor(int32_t slot) const;
    CalderHuiProc* GetGlobalControls() const;
    CalderHuiSystemProc* GetSystemControls() const;
    HuiTransport* GetTransport() const;
    HuiEditController* GetEditController() const;
    HuiKyProcessorSoftKeyRazev* GetSoftKeys() const;
    // The strip processor of slot 0 to 31; null outside or while empty.
    CalderHuiStripProc* GetStrip(int32_t strip) const;
    // The clock of every pause and stopwatch of the bridge: the system's
    // monotonic one unless a test set another before the processors exist.
    KyTickClock& GetClock() { return *m_clock; }
    void SetClock(std::shared_ptr<KyTickClock> clock) { m_clock = std::move(clock); }
    // What the strips' knob sets share.
    HuiKnobShared& GetKnobShared() { return m_knobShared; }

private:
    friend bool RunHuiBridge(CalderHuiTop& top, const std::string& applicationName, const std::string& basePortText,
                             VirtualMidi::DeviceFinder finder);
    CalderHuiTop();

    void OnMeter(int32_t port, uint8_t strip, int32_t side, uint8_t bit5, uint8_t bit6, int32_t level) override;
    void OnSwitchLed(int32_t port, uint8_t zone, uint8_t zonePort, uint8_t bit5, int32_t on) override;
    void OnFader(int32_t port, uint8_t strip, int32_t position) override;
    void OnVpotRing(int32_t port, uint8_t ring, uint8_t centre, int32_t mode, int32_t position) override;
    void OnStripName(int32_t port, uint8_t strip, const char* name) override;
    void OnTimeCode(int32_t port, const char* text) override;
    void OnMainDisplay(int32_t port, const char* text) override;
    void OnPing(int32_t port) override;
    void OnPannerControl(int32_t value, int32_t state) override;
    // A LED report for the global controls, for the transport.
    void GlobalLed(uint8_t zone, uint8_t zonePort, bool on);
    void TransportLed(uint8_t zone, uint8_t zonePort, bool on);
    // Creates the processors and registers each with the node.
    void CreateProcessors();

    char m_appName[80] = {};
    char m_basePortText[80] = {};
    int32_t m_basePort = 0;

public:
    bool isZoziviSurface = false;
    bool isR7QVSurface = false;
    bool isMosaicSurface = false;

private:
    std::unique_ptr<CTestNode> m_node;
    std::unique_ptr<KyProcessor> m_processors[kProcessorSlots];
    std::unique_ptr<KyPrimitiveTable> m_switchTable;
    std::unique_ptr<KyPrimitiveTable> m_faderTable;
    std::unique_ptr<VirtualMidi> m_virtualMidi;
    std::unique_ptr<HUIReruraz> m_huiPorts[kPorts];
    std::unique_ptr<KyPrimitiveTable> m_joystickTable;
    int32_t m_firstPortPingCount = 0;
    int32_t m_portRole = kPortRoleUnknown;
    Panner m_panner{3};
    HuiRoutes* m_routes = nullptr;
    // The routes to the strips once they exist, unless others were set.
    std::unique_ptr<HuiRoutes> m_stripRoutes;
    std::shared_ptr<KyTickClock> m_clock{KyTickClock::MakeSteady()};
    HuiKnobShared m_knobShared;
    bool m_libraryUp = false;
};

// The ping filter of the four HUI ports: answers 90 00 00 with 90 00 7F.
bool HuiPingReplyFilter(int32_t driverPort, const uint8_t* bytes, uint32_t length, uint8_t* reply,
                        uint32_t& replyLength);
// The input callback of the four ports: dispatches under the bridge lock.
void OnHuiMidiInput(int32_t driverPort, const uint8_t* bytes, uint32_t length, void* userData);
// Brings the bridge up: names, port objects, the library, the node and its
// tables, then the MIDI ports (whose absence leaves the node up). False when
// the library failed to start.
bool RunHuiBridge(CalderHuiTop& top, const std::string& applicationName, const std::string& basePortText,
                  VirtualMidi::DeviceFinder finder = FindVirtualMidiDevice);
// The first driver port number (1-based) of argument 2: true for a whole
// decimal number 1 to 29, the ports 1 to 32 that the layer can address.
bool ParseHuiBasePort(const std::string& text, int32_t& port);
// A message box has no screen here: one log line and one line on standard error.
void ShowMessageBox(const std::string& text, const std::string& caption);
// Shortens a track name to four characters, class by class from the right.
std::u16string AbbreviateToFour(const std::u16string& text);
