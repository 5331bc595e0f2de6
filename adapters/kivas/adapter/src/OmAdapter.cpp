/*
 * Turns host messages into calls on controls, processors and the node, and sends their answers to
 * the sink. Dispatch chooses a handler by message class. A parameter list fills descriptor_ one
 * declaration at a time, BindDescriptor records the control that claims it in parameters_, and
 * later values find their control there by id. Start builds the processors on a frozen node, the
 * end of the list thaws it and reports ready, and Stop ends the processors but keeps the node for
 * the next start. The adapter lock guards this state and is let go around some calls on the node.
 */
#include "adapters/kivas/adapter/OmAdapter.h"

#include <cmath>
#include <cstring>

#include "adapters/kivas/controls/OmAdapterLockRelease.h"
#include "adapters/kivas/controls/OmFaderTable.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "adapters/kivas/core/KivasText.h"
#include "adapters/kivas/processors/OmChannelTable.h"
#include "adapters/kivas/processors/OmFixedProcessors.h"
#include "adapters/kivas/processors/OmJoystickTable.h"
#include "adapters/kivas/processors/OmMonitor.h"
#include "adapters/kivas/processors/OmSystem.h"
#include "client/RazevManager.h"

namespace {

// Built when the library loads, ended when it unloads.
KyLock g_adapterLock;

constexpr int32_t kSimpleFriendlyName = 1;
constexpr int32_t kShownAttribute = 56;
constexpr uint32_t kNodeParameter = 1;
constexpr uint32_t kIdentityLength = 40;
constexpr char kZozivi[] = "Zozivi";
// Both identities must keep the same length, since SendIdentity copies either one with the size of
// this one.
constexpr char kZoziviIdentity[] = "{4E72A9D1-0B36-4c85-9F24-7D18C3E5A60B}";
constexpr char kOtherIdentity[] = "{D83B5E20-6C9A-4F17-A3E6-0B92F4C71D85}";

// The float at the start of the data, when the data holds one.
bool ReadFloat(const KivasMessageHeader& header, const void* data, float& value)
{
    if (data == nullptr || header.dataLength < sizeof value)
        return false;
    // Copied bytewise because the data need not be aligned for a float; bytes after the first
    // float are ignored.
    std::memcpy(&value, data, sizeof value);
    return true;
}

bool ReadByte(const KivasMessageHeader& header, const void* data, uint8_t& value)
{
    if (data == nullptr || header.dataLength < 1)
        return false;
    value = *static_cast<const uint8_t*>(data);
    return true;
}

// A text ended by a NUL within the data.
bool ReadText(const KivasMessageHeader& header, const void* data, std::u16string& text)
{
    // Zero bytes of data are not a text, but a single NUL is an empty one.
    if (data == nullptr || std::memchr(data, 0, header.dataLength) == nullptr)
        return false;
    text = KivasWideText(data, header.dataLength);
    return true;
}

// The float truncated toward zero, its low 16 bits; 0 for a value that is
// not a finite number.
uint16_t ValueTypeOf(float value)
{
    if (!std::isfinite(value))
        return 0;
    // The remainder is taken while the value is still a double, because casting a value beyond
    // int64_t is undefined. 65541.7 is cut to 65541 and leaves 5; -1.0 stays -1 and the mask makes
    // it 65535.
    const double low = std::fmod(std::trunc(static_cast<double>(value)), 65536.0);
    return static_cast<uint16_t>(static_cast<int64_t>(low) & 0xFFFF);
}

}  // namespace

KyLock& OmAdapter::AdapterLock()
{
    return g_adapterLock;
}

OmAdapter::OmAdapter()
{
    descriptor_.Reset();
    const int32_t status = RazevManager::Initialize(kThreadPriority, kInterfaceRevision);
    // An inert adapter has no node, so Start, Stop and Dispatch test this flag first.
    inert_ = status == kRevisionRefused;
    if (inert_)
        return;
    node_ = std::make_unique<OmNode>(*this);
    node_->SetPersistenceID(u"BrenicaNode");
    node_->SetAttributeInt32Int32(kShownAttribute, 1, 0);
    node_->SetAttributeInt32String(kSimpleFriendlyName, u"Brenica Node", 0);
    CreateFaderTable();
    CreateJoystickTable();
    CreateSharedScales();
}

OmAdapter::~OmAdapter()
{
    {
        // Stop lets go of one hold in its later part, so it is entered with exactly one. The block
        // ends that hold before the library calls below.
        KyScopedLock hold(AdapterLock());
        Stop();
    }
    if (!inert_) {
        // The library was given a bare pointer to the node, so the node is unregistered before it
        // is freed.
        if (nodeRegistered_) {
            if (Razev* razev = Razev::GetInstance())
                razev->UnregisterNode(node_.get());
        }
        node_.reset();
        RazevManager::Destroy();
    }
    OmKyProcessor::ForgetAdapter(this);
}

void OmAdapter::Start()
{
    if (inert_ || started_)
        return;
    currentChannel_ = 0;
    processors_.clear();
    parameters_.clear();
    {
        OmAdapterLockRelease release(AdapterLock());
        // The node stays frozen until EndParameterList, while the processors and strips are put
        // together.
        node_->Freeze();
    }
    channels_ = std::make_unique<OmChannelTable>(this, *node_);
    edit0_ = std::make_unique<OmEditController>(this, 0);
    edit1_ = std::make_unique<OmEditController>(this, 1);
    transport_ = std::make_unique<OmTransport>(this);
    monitor_ = std::make_unique<OmMonitor>(this);
    markers_ = std::make_unique<OmMarker>(this);
    system_ = OmSystem::CreateInstance(this);
    commands_ = std::make_unique<OmCommand>(this);
    // This order decides who is asked first in BindDescriptor, where the first processor to claim
    // a parameter keeps it.
    processors_ = {edit0_.get(),   edit1_.get(), transport_.get(), monitor_.get(),
                   markers_.get(), system_,      commands_.get()};
    // Registration has its own order, commands first; Stop unregisters in the exact reverse.
    for (KyProcessor* processor : std::initializer_list<KyProcessor*>{
             commands_.get(), edit0_.get(), edit1_.get(), transport_.get(), monitor_.get(), markers_.get(), system_})
        node_->RegisterProcessor(processor);
    SendNodeRequest(kKivasNodeStarted, kNodeParameter);
    started_ = true;
    listComplete_ = false;
}

void OmAdapter::Stop()
{
    if (inert_ || !started_)
        return;
    // Cleared before the lock is let go below, so a system, parameter or tick message dispatched
    // meanwhile is dropped and does not reach the emptied members.
    started_ = false;
    SendNotReady();
    // A handler that waits for the lock finds its processor stopped; the
    // processors end with the lock let go, since their ends wait for the
    // handlers.
    for (OmKyProcessor* processor : processors_)
        processor->MarkStopped();
    channels_->MarkStopped();
    processors_.clear();
    // The map holds bare pointers to controls, so it is emptied before the processors and channels
    // go.
    parameters_.clear();
    auto commands = std::move(commands_);
    auto system = OmSystem::TakeInstance();
    system_ = nullptr;
    auto markers = std::move(markers_);
    auto monitor = std::move(monitor_);
    auto transport = std::move(transport_);
    auto edit1 = std::move(edit1_);
    auto edit0 = std::move(edit0_);
    auto channels = std::move(channels_);
    OmAdapterLockRelease release(AdapterLock());
    node_->Freeze();
    for (KyProcessor* processor : std::initializer_list<KyProcessor*>{
             system.get(), markers.get(), monitor.get(), transport.get(), edit1.get(), edit0.get(), commands.get()})
        node_->UnregisterProcessor(processor);
    // Reset by hand because release, declared last, is destroyed first: left to the end of the
    // scope, these objects would end with the lock held again, and an end that waits for a handler
    // could then wait for ever.
    commands.reset();
    system.reset();
    markers.reset();
    monitor.reset();
    transport.reset();
    edit1.reset();
    edit0.reset();
    channels.reset();
    node_->Thaw();
}

void OmAdapter::Dispatch(const KivasMessageHeader* header, const void* data)
{
    if (inert_ || header == nullptr)
        return;
    switch (header->messageClass) {
        case kKivasClassSystem:
            if (started_)
                OnSystem(*header, data);
            break;
        case kKivasClassParameter:
            if (started_)
                OnParameter(*header, data);
            break;
        case kKivasClassTick:
            if (started_)
                OnTick();
            break;
        case kKivasClassNode:
            // Not tied to started_: the node outlives a stop, so its data and identity can be
            // exchanged while there are no processors.
            OnNode(*header, data);
            break;
        default:
            break;
    }
}

void OmAdapter::OnSystem(const KivasMessageHeader& header, const void* data)
{
    std::u16string text;
    float number = 0.0f;
    switch (header.code) {
        case kKivasBeginParameterList:
            // Once a list is complete, further begin and end messages do nothing until the adapter
            // is stopped and started again.
            if (!listComplete_) {
                channels_->ClearNames();
                descriptor_.Reset();
            }
            break;
        case kKivasEndParameterList:
            if (!listComplete_)
                EndParameterList();
            break;
        case kKivasDeclareParameter:
            if (!ReadText(header, data, text))
                break;
            // The details of a parameter follow its path, so it is complete only when the next
            // path arrives. For paths A, B, C, the message for B binds A, the one for C binds B,
            // and the end of the list binds C.
            BindDescriptor();
            descriptor_.Reset();
            descriptor_.SetPath(std::move(text));
            descriptor_.ParsePage();
            descriptor_.parameterId = static_cast<int32_t>(header.parameterId);
            break;
        case kKivasParameterDetail:
            if (ReadText(header, data, text))
                descriptor_.SetDetail(std::move(text));
            break;
        case kKivasParameterExtra:
            if (ReadText(header, data, text))
                descriptor_.SetExtra(std::move(text));
            break;
        case kKivasParameterValueType:
            if (ReadFloat(header, data, number))
                descriptor_.valueType = ValueTypeOf(number);
            break;
        case kKivasParameterNumber1:
            // The two numbers need a header that says float, while the value type above is read
            // whatever type the header gives.
            if (header.valueType == kKivasValueFloat && ReadFloat(header, data, number))
                descriptor_.firstNumber = number;
            break;
        case kKivasParameterNumber2:
            if (header.valueType == kKivasValueFloat && ReadFloat(header, data, number))
                descriptor_.secondNumber = number;
            break;
        default:
            break;
    }
}

void OmAdapter::BindDescriptor()
{
    const uint32_t id = static_cast<uint32_t>(descriptor_.parameterId);
    if (descriptor_.pageKind == kOmPageMixer) {
        const int32_t n = descriptor_.GetChannelNumber();
        // A strip is asked for when its number first turns up. For channel numbers 1, 1, 2 the
        // first call creates strip 1, the second uses it again and the third creates strip 2. A
        // number of 0 or less selects no strip, and the parameter is offered to the processors.
        if (n != currentChannel_) {
            currentChannel_ = n;
            if (n > 0 && !channels_->HasChannel(n))
                channels_->CreateChannel(n, descriptor_);
        }
        // A parameter the strip claims goes no further.
        if (currentChannel_ > 0 && channels_->HasChannel(currentChannel_)) {
            if (OmKyControl* control = channels_->GetChannel(currentChannel_)->BindParameter(descriptor_)) {
                parameters_[id] = control;
                return;
            }
        }
    }
    // With no taker the id gets no entry, and OnParameter drops later values for it.
    for (OmKyProcessor* processor : processors_) {
        if (OmKyControl* control = processor->BindParameter(descriptor_)) {
            parameters_[id] = control;
            break;
        }
    }
}

void OmAdapter::EndParameterList()
{
    BindDescriptor();
    channels_->CompleteChannels();
    for (OmKyProcessor* processor : processors_)
        processor->OnParametersComplete();
    {
        OmAdapterLockRelease release(AdapterLock());
        node_->Thaw();
        // The registration takes the transport's dispatch lock, which the
        // library's handlers hold when they ask for the adapter lock.
        if (!nodeRegistered_) {
            if (Razev* razev = Razev::GetInstance())
                razev->RegisterNode(node_.get(), tString());
        }
    }
    // The flag outlives Stop, so the list of a second start thaws the node without registering it
    // again.
    nodeRegistered_ = true;
    for (OmKyProcessor* processor : processors_)
        processor->RefreshValues();
    // Sent after the refresh, so the host hears of readiness only when the processors have been
    // through their values.
    SendReady();
    listComplete_ = true;
}

void OmAdapter::OnParameter(const KivasMessageHeader& header, const void* data)
{
    OmKyControl* control = FindParameterControl(header.parameterId);
    if (control == nullptr)
        return;
    const uint32_t id = header.parameterId;
    uint8_t byte = 0;
    float number = 0.0f;
    std::u16string text;
    switch (header.code) {
        // The header's type picks the call, and a value with missing or too short data is dropped
        // without one. Only a block may be empty.
        case kKivasParameterValue:
            if (header.valueType == kKivasValueBool && ReadByte(header, data, byte))
                control->OnHostBool(id, byte);
            else if (header.valueType == kKivasValueFloat && ReadFloat(header, data, number))
                control->OnHostFloat(id, number);
            else if (header.valueType == kKivasValueBlock && (data != nullptr || header.dataLength == 0))
                control->OnHostBlock(id, data, header.dataLength);
            else if (header.valueType == kKivasValueByte && ReadByte(header, data, byte))
                control->OnHostByte(id, byte);
            break;
        case kKivasParameterName:
            if (ReadText(header, data, text))
                control->OnHostNameText(id, text);
            break;
        case kKivasParameterValueText:
            if (ReadText(header, data, text))
                control->OnHostValueText(id, text);
            break;
        case kKivasParameterPosition:
            if (ReadFloat(header, data, number))
                control->OnHostPosition(id, number);
            break;
        default:
            break;
    }
}

void OmAdapter::OnTick()
{
    // The order shows in what the host receives: edit controllers before the transport, then the
    // monitor. Markers, system and commands get no tick.
    for (OmKyProcessor* processor :
         std::initializer_list<OmKyProcessor*>{edit0_.get(), edit1_.get(), transport_.get(), monitor_.get()})
        processor->OnHostTick();
}

void OmAdapter::OnNode(const KivasMessageHeader& header, const void* data)
{
    switch (header.code) {
        case kKivasNodeData:
            if (header.valueType == kKivasValueBlock && (data != nullptr || header.dataLength == 0))
                node_->SetNodeData(data, header.dataLength);
            break;
        case kKivasNodeDataRequest: {
            const std::vector<uint8_t>& block = node_->GetNodeData();
            SendNodeData(block.empty() ? nullptr : block.data(), static_cast<uint32_t>(block.size()));
            break;
        }
        case kKivasNodeIdentityRequest:
            SendIdentity(node_->GetSurfaceIdentity().first);
            break;
        default:
            break;
    }
}

void OmAdapter::SendToHost(const KivasMessageHeader& header, const void* data)
{
    // Loaded once, so the sink tested is the one called even if SetSink runs in between; the
    // acquire pairs with its release store. With no sink the message is dropped.
    if (IRwKIVASSink* sink = sink_.load(std::memory_order_acquire))
        sink->Receive(&header, data);
}

void OmAdapter::SetParameterControl(uint32_t parameterId, OmKyControl* control)
{
    parameters_[parameterId] = control;
}

void OmAdapter::RemoveParameterControl(uint32_t parameterId)
{
    parameters_.erase(parameterId);
}

OmKyControl* OmAdapter::FindParameterControl(uint32_t parameterId) const
{
    // A plain lookup, since operator[] would add a null entry for an unknown id.
    const auto found = parameters_.find(parameterId);
    return found != parameters_.end() ? found->second : nullptr;
}

void OmAdapter::SendIdentity(const std::string& first)
{
    // An empty name is still answered, with a header that carries no data.
    if (first.empty()) {
        const KivasMessageHeader header{kKivasClassNode, kKivasNodeIdentity, 0, 0, 0, kKivasValueNone};
        SendToHost(header, nullptr);
        return;
    }
    // The host gets all 40 bytes: the 38 characters of the identity and two NULs left from the
    // zeroed buffer.
    char text[kIdentityLength] = {};
    const char* guid = first == kZozivi ? kZoziviIdentity : kOtherIdentity;
    std::memcpy(text, guid, sizeof kZoziviIdentity - 1);
    const KivasMessageHeader header{kKivasClassNode, kKivasNodeIdentity, 0, 0, kIdentityLength, kKivasValueText};
    SendToHost(header, text);
}

void OmAdapter::SendReadyState(uint8_t ready)
{
    const KivasMessageHeader header{kKivasClassNode, kKivasNodeReadyState, kKivasNoParameter, 0, 1, kKivasValueBool};
    // The pointer is to this call's own parameter, so a sink that keeps the byte must copy it
    // before Receive returns.
    SendToHost(header, &ready);
}

void OmAdapter::SendReady()
{
    SendReadyState(1);
}

void OmAdapter::SendNotReady()
{
    SendReadyState(0);
}

void OmAdapter::SendNodeRequest(uint32_t code, uint32_t parameterId)
{
    const KivasMessageHeader header{kKivasClassNode, code, parameterId, 0, 0, kKivasValueNone};
    SendToHost(header, nullptr);
}

void OmAdapter::SendNodeData(const void* block, uint32_t length)
{
    const KivasMessageHeader header{kKivasClassNode, kKivasNodeDataReply, kNodeParameter, 0, length, kKivasValueBlock};
    // A zero length goes out with a null pointer, whatever the caller passed.
    SendToHost(header, length != 0 ? block : nullptr);
}
