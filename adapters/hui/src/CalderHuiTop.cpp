/*
 * Owns the bridge from first use to teardown and joins the MIDI ports to the processors. SetUp has
 * to come before OpenMidi, because it creates the port objects and works out the base port that
 * the filters and SendMidi use. Received bytes enter at OnHuiMidiInput, which takes the bridge
 * lock and hands them to DispatchMidi; outgoing bytes leave through SendMidi. The destructor
 * undoes this in a strict order, holding the lock for some steps and deliberately not for others.
 */
#include "CalderHuiTop.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "CTestNode.h"
#include "CalderHuiAssignableKnob.h"
#include "CalderHuiProc.h"
#include "CalderHuiStripProc.h"
#include "CalderHuiSystemProc.h"
#include "HuiEditController.h"
#include "HuiKyProcessorSoftKey.h"
#include "HuiStripRoutes.h"
#include "HuiTransport.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyProcessor.h"
#include "client/RazevManager.h"

int32_t g_selectedStrip = -1;

namespace {

CalderHuiTop* g_top = nullptr;

// The processors are let go in this order, the strips after them.
constexpr int32_t kReleaseOrder[] = {32, 34, 33, 35, 36, 37};

// Cuts the text to 79 characters plus the terminator. The fixed format keeps percent signs in the
// text literal.
void CopyText(char (&field)[80], const std::string& text)
{
    std::snprintf(field, sizeof field, "%s", text.c_str());
}

}  // namespace

// Creates the object on the first call, and again on the first call after DeleteInstance, which
// clears the pointer.
CalderHuiTop* CalderHuiTop::GetInstance()
{
    if (g_top == nullptr)
        g_top = new CalderHuiTop();
    return g_top;
}

void CalderHuiTop::DeleteInstance()
{
    delete g_top;
    g_top = nullptr;
}

// A static inside the function exists from its first use and is not part of the singleton, so the
// destructor can still take it while the object goes.
KyLock& CalderHuiTop::GetLock()
{
    static KyLock lock;
    return lock;
}

CalderHuiTop::CalderHuiTop() = default;

CalderHuiTop::~CalderHuiTop()
{
    // The ports and their threads go first, without the bridge lock: the
    // callback worker may be waiting for it with a message, and is joined.
    std::unique_ptr<VirtualMidi> midi;
    {
        KyScopedLock hold(GetLock());
        // Emptying the member under the lock makes SendMidi drop its bytes from here on, while the
        // object itself is destroyed after the lock is released.
        midi = std::move(m_virtualMidi);
    }
    midi.reset();
    // The node and its processors go without the bridge lock: the library
    // takes the node's own lock for these calls, under which it runs the
    // node's callback, which takes the bridge lock; and a processor's
    // deletion waits for its handlers, which take the bridge lock too. With
    // the ports closed nothing else touches the slots.
    if (m_node != nullptr)
        m_node->Freeze();
    // Processors are first unregistered and moved here, and deleted only when all slots are empty.
    // The slot getters thus return null during the deletions instead of a half-destroyed
    // neighbour.
    std::vector<std::unique_ptr<KyProcessor>> released;
    auto release = [this, &released](int32_t slot) {
        if (m_processors[slot] == nullptr)
            return;
        if (m_node != nullptr)
            m_node->UnregisterProcessor(m_processors[slot].get());
        released.push_back(std::move(m_processors[slot]));
    };
    for (int32_t slot : kReleaseOrder)
        release(slot);
    for (int32_t strip = 0; strip < kStrips; ++strip)
        release(strip);
    for (auto& processor : released)
        processor.reset();
    // By now the node has no processors left; it leaves the client before it is deleted, so the
    // client keeps no pointer to it.
    if (m_node != nullptr) {
        if (Razev* client = Razev::GetInstance())
            client->UnregisterNode(m_node.get());
        m_node.reset();
    }
    {
        KyScopedLock hold(GetLock());
        if (m_libraryUp)
            RazevManager::Destroy();
        for (auto& port : m_huiPorts)
            port.reset();
        std::printf("CalderHui Controller closed\n");
        std::fflush(stdout);
    }
    // The strips hold plain pointers to primitive tables, so the tables are let go only after the
    // processors.
    m_switchTable.reset();
    m_faderTable.reset();
    m_joystickTable.reset();
}

void CalderHuiTop::SetUp(const std::string& applicationName, const std::string& basePortNumber)
{
    CopyText(m_appName, applicationName);
    std::printf("app = %s\n", m_appName);
    CopyText(m_basePortText, basePortNumber);
    std::printf("base port = %s\n", m_basePortText);
    std::fflush(stdout);
    int32_t parsed = 0;
    std::sscanf(m_basePortText, "%d", &parsed);
    // The text counts ports from 1, the driver from 0: "5" gives base port 4. Text that is not a
    // number leaves 0 and gives -1.
    m_basePort = parsed - 1;
    for (int32_t i = 0; i < kPorts; ++i) {
        m_huiPorts[i] = std::make_unique<HUIReruraz>(i);
        m_huiPorts[i]->AttachTop(this);
    }
    m_panner.SetReceiver(this);
    m_panner.SetSender(this);
}

bool CalderHuiTop::OpenMidi(VirtualMidi::DeviceFinder finder)
{
    m_virtualMidi = std::make_unique<VirtualMidi>(std::move(finder));
    MidiFilterTable filters{};
    // Four consecutive driver ports get the filter, for base port 4 the ports 4 to 7. The range
    // check keeps a base port of -1, or one near the end, from writing outside the table; entries
    // not set stay null.
    for (int32_t port = m_basePort; port < m_basePort + kPorts; ++port) {
        if (port >= 0 && port < kMidiDriverPorts)
            filters[size_t(port)] = &HuiPingReplyFilter;
    }
    // The user data is null, which is why the callback finds the bridge through GetInstance.
    return m_virtualMidi->Init(&OnHuiMidiInput, filters, nullptr, m_basePort);
}

KyProcessor* CalderHuiTop::GetProcessor(int32_t slot) const
{
    return slot >= 0 && slot < kProcessorSlots ? m_processors[slot].get() : nullptr;
}

// The cast is unchecked, here and in the similar getters, so it holds only while CreateProcessors
// puts this type in this slot. An empty slot gives null.
CalderHuiProc* CalderHuiTop::GetGlobalControls() const
{
    // The slot holds nothing else.
    return static_cast<CalderHuiProc*>(m_processors[kGlobalControlsSlot].get());
}

CalderHuiSystemProc* CalderHuiTop::GetSystemControls() const
{
    return static_cast<CalderHuiSystemProc*>(m_processors[kSystemControlsSlot].get());
}

HuiTransport* CalderHuiTop::GetTransport() const
{
    return static_cast<HuiTransport*>(m_processors[kTransportSlot].get());
}

CalderHuiStripProc* CalderHuiTop::GetStrip(int32_t strip) const
{
    // Slots 0 to 31 hold nothing else.
    return strip >= 0 && strip < kStrips ? static_cast<CalderHuiStripProc*>(m_processors[strip].get()) : nullptr;
}

HuiEditController* CalderHuiTop::GetEditController() const
{
    return static_cast<HuiEditController*>(m_processors[kEditControllerSlot].get());
}

void CalderHuiTop::CreateProcessors()
{
    // The order of creation: 32 to 37, then the strips.
    auto add = [this](int32_t slot, std::unique_ptr<KyProcessor> processor) {
        // The slot is filled before registration, so a lookup made during registration already
        // finds the processor. Without a node the processor is only stored.
        m_processors[slot] = std::move(processor);
        if (m_node != nullptr)
            m_node->RegisterProcessor(m_processors[slot].get());
    };
    add(kGlobalControlsSlot, std::make_unique<CalderHuiProc>(*this));
    add(kEditControllerSlot, std::make_unique<HuiEditController>(*this));
    add(kTransportSlot, std::make_unique<HuiTransport>(*this));
    add(kSystemControlsSlot, std::make_unique<CalderHuiSystemProc>(*this));
    add(kAssignableKnobSlot, std::make_unique<CalderHuiAssignableKnob>(*this));
    add(kSoftKeysSlot, std::make_unique<HuiKyProcessorSoftKeyRazev>(*this));
    for (int32_t strip = 0; strip < kStrips; ++strip)
        add(strip, std::make_unique<CalderHuiStripProc>(*this, strip));
    // Routes given earlier through SetRoutes are kept. Otherwise m_stripRoutes owns the object and
    // m_routes merely points to it.
    if (m_routes == nullptr) {
        m_stripRoutes = std::make_unique<HuiStripRoutes>(*this);
        m_routes = m_stripRoutes.get();
    }
}

HuiKyProcessorSoftKeyRazev* CalderHuiTop::GetSoftKeys() const
{
    return static_cast<HuiKyProcessorSoftKeyRazev*>(m_processors[kSoftKeysSlot].get());
}

HUIReruraz* CalderHuiTop::GetHuiPort(int32_t index) const
{
    return index >= 0 && index < kPorts ? m_huiPorts[index].get() : nullptr;
}

// Turns a HUI port index into a driver port: index 2 with base port 4 writes to port 6. Bytes are
// dropped while no MIDI object exists.
void CalderHuiTop::SendMidi(int32_t portIndex, const uint8_t* bytes, uint32_t length)
{
    if (m_virtualMidi != nullptr)
        m_virtualMidi->Write(m_basePort + portIndex, bytes, length);
}

// Matches the exact three-byte ping and nothing longer. The reply length is the buffer's capacity
// on entry and the number of bytes written on return; when the message does not match it is left
// untouched.
bool HuiPingReplyFilter(int32_t, const uint8_t* bytes, uint32_t length, uint8_t* reply, uint32_t& replyLength)
{
    if (length != 3 || bytes[0] != 0x90 || bytes[1] != 0x00 || bytes[2] != 0x00)
        return false;
    // A buffer too small for the whole reply gets none of it: the length becomes 0 and the ping
    // counts as unanswered.
    if (replyLength < 3) {
        replyLength = 0;
        return false;
    }
    reply[0] = 0x90;
    reply[1] = 0x00;
    reply[2] = 0x7F;
    replyLength = 3;
    return true;
}

// The driver port is passed on as received, with the base port still in it.
void OnHuiMidiInput(int32_t driverPort, const uint8_t* bytes, uint32_t length, void*)
{
    CalderHuiTop* top = CalderHuiTop::GetInstance();
    KyScopedLock hold(CalderHuiTop::GetLock());
    top->DispatchMidi(driverPort, bytes, length);
}
