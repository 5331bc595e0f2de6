/*
 * Runs the hardware driver for the whole machine and shares its audio with the clients. Init loads
 * the driver, measures it, and publishes its description and the audio block under shared names.
 * CreateBuffers fills four channel tables, for hardware and application in each direction, and
 * creates the mix engine. From then on the driver's callbacks find the master through g_master and
 * enter Switch, which moves samples between tables and mixer buses, mixes, and finally pulses the
 * clients. Switch uses the tables and mappings without a lock, so the hardware must be stopped
 * before they are taken away.
 */
#include "AurvaneMaster.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "VAIExports.h"
#include "VAIProcess.h"
#include "monitor/asiohost/AsioHost.h"
#include "platform/KySettingsStore.h"
#include "platform/KyText.h"

namespace {

// The callbacks given to the hardware driver carry no context: they find
// the process's master here.
std::atomic<AurvaneMaster*> g_master{nullptr};

void HardwareBufferSwitch(int32_t index, ASIOBool directProcess)
{
    AurvaneMaster* master = g_master.load(std::memory_order_acquire);
    if (master == nullptr)
        return;
    ASIOTime time{};
    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    // When the driver gives no position, time stays zeroed, flags included, and the switch still
    // goes ahead.
    if (ASIOGetSamplePosition(&position, &stamp) == ASE_OK) {
        time.timeInfo.samplePosition = position;
        time.timeInfo.systemTime = stamp;
        time.timeInfo.flags = 3;
    }
    master->Switch(time, index, directProcess);
}

void HardwareSampleRateDidChange(ASIOSampleRate) {}

// Answers 0 to everything until g_master is set, which includes the trial buffers in Init. Later
// the answer for time info lets the driver call HardwareBufferSwitchTimeInfo instead of
// HardwareBufferSwitch; both end in Switch.
int32_t HardwareMessage(int32_t selector, int32_t value, void*, double*)
{
    if (g_master.load(std::memory_order_acquire) == nullptr)
        return 0;
    switch (selector) {
        case kAsioSelectorSupported:
            return value == kAsioSupportsTimeInfo ? 1 : 0;
        case kAsioEngineVersion:
            return 2;
        case kAsioResetRequest:
        case kAsioSupportsTimeInfo:
            return 1;
        default:
            return 0;
    }
}

ASIOTime* HardwareBufferSwitchTimeInfo(ASIOTime* time, int32_t index, ASIOBool directProcess)
{
    AurvaneMaster* master = g_master.load(std::memory_order_acquire);
    if (master != nullptr && time != nullptr)
        master->Switch(*time, index, directProcess);
    return nullptr;
}

// The hardware driver's name: "Driver" under the machine's
// Software\Dodoreze\ASIO, 32 bytes at most. Empty error when found.
std::string HardwareDriverName(std::string& error)
{
    // values points into data, so the name has to be copied out before data goes.
    KySettingsData data;
    const KySettingsValues* values = nullptr;
    if (KySettingsStore::Current().Load(data))
        values = data.FindKey(KySettingsRoot::LocalMachine, "Software\\Dodoreze\\ASIO");
    if (values == nullptr) {
        error = "Registry error";
        return {};
    }
    const auto found = values->find("Driver");
    if (found == values->end() || !found->second.isString || found->second.data.empty()) {
        error = "Error querying registry";
        return {};
    }
    return KyCutUtf8(found->second.data, 31);
}

// The ranges lean on ASIO's numbering of sample types. They let through little-endian integers and
// 32-bit floats, and refuse 64-bit floats and big-endian types.
bool AcceptedHardwareType(int32_t type)
{
    // Floats too: a hardware driver over JACK delivers nothing else.
    return (type >= ASIOSTInt16LSB && type <= ASIOSTFloat32LSB) ||
           (type >= ASIOSTInt32LSB16 && type <= ASIOSTInt32LSB24);
}

double Seconds()
{
    // Monotonic, so that setting the wall clock cannot distort the measured load.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

AurvaneMaster::AurvaneMaster(AurvaneFacts& facts, VAIInfoMutex& infoMutex) : facts_(facts), infoMutex_(infoMutex) {}

AurvaneMaster::~AurvaneMaster()
{
    // The hardware is silenced first, then g_master is cleared, then the memory goes, so no
    // callback is left to use it.
    if (hardwareLoaded_) {
        if (running_)
            ASIOStop();
        ASIODisposeBuffers();
    }
    // The exchange clears the pointer only if it is still this object, leaving another master's
    // entry alone. It needs a local copy because a failed exchange overwrites its first argument.
    AurvaneMaster* self = this;
    g_master.compare_exchange_strong(self, nullptr);
    Cleanup();
}

// Serves both the destructor and a failing Init at any stage: the flags and empty pointers show
// what there is to undo, and a second call does nothing. The driver exits before the audio, data
// and pulse go, since its callbacks use all three.
void AurvaneMaster::Cleanup()
{
    if (hardwareLoaded_)
        ASIOExit();
    hardwareLoaded_ = false;
    running_ = false;
    audio_.reset();
    data_.reset();
    pulse_.reset();
    if (vaiOpen_)
        VAIClose();
    vaiOpen_ = false;
}

bool AurvaneMaster::Init(std::string& error)
{
    if (VAIOpen(0) != kVAIOk) {
        // This failure carries no text, unlike the later ones.
        error.clear();
        return false;
    }
    vaiOpen_ = true;
    // From here on each failure goes through this, so whatever Init has opened is closed again.
    const auto fail = [&](const char* text) {
        error = text;
        Cleanup();
        return false;
    };
    error = "ASIO Driver open failure!";
    std::string reason;
    pulse_ = VAISwitchPulse::Create(reason);
    if (pulse_ == nullptr)
        return fail("InitError - create notify event");
    std::string registryError;
    const std::string hardware = HardwareDriverName(registryError);
    if (!registryError.empty())
        return fail(registryError.c_str());
    if (!loadAsioDriver(hardware.c_str()))
        return fail("An incompatible ASIO Driver is currently selected, /please choose a compatible ASIO driver");
    hardwareLoaded_ = true;
    ASIODriverInfo info{};
    info.asioVersion = 1;
    if (ASIOInit(&info) != ASE_OK)
        return fail("ASIO Driver error, please choose another ASIO Driver");
    ASIOChannelInfo first{};
    first.channel = 0;
    first.isInput = 0;
    if (ASIOGetChannelInfo(&first) != ASE_OK)
        return fail("Hardware error, please try a different /ASIO Driver");
    if (!AcceptedHardwareType(first.type))
        return fail("Hardware format not supported, please /choose a different ASIO Driver");
    int32_t inputs = 0;
    int32_t outputs = 0;
    if (ASIOGetChannels(&inputs, &outputs) != ASE_OK ||
        ASIOGetBufferSize(&facts_.minimumSize, &facts_.maximumSize, &facts_.preferredSize, &facts_.granularity) !=
            ASE_OK)
        return fail("Hardware error, please try a different /ASIO Driver");
    // Applications see at least 32 outputs even when the hardware has fewer. With 2 hardware
    // outputs, outputCount is 32 and hardwareOutputs 2; with 64, both are 56.
    const int32_t hardwareOutputs = std::clamp(outputs, 0, kAurvaneChannels);
    facts_.inputCount = std::clamp(inputs, 0, kAurvaneChannels);
    facts_.outputCount = std::max(hardwareOutputs, 32);
    // The same bounds that AurvaneClient::Init applies to the block, so a size accepted here is
    // not refused there.
    if (facts_.preferredSize < 1 || facts_.preferredSize > 8192)
        return fail("Hardware error, please try a different /ASIO Driver");
    if (ASIOGetSampleRate(&facts_.sampleRate) != ASE_OK)
        return fail("ASIO Driver open failure!");

    // A member rather than a local, because the driver goes on using the structure while its
    // buffers exist.
    hardwareCallbacks_ = {HardwareBufferSwitch, HardwareSampleRateDidChange, HardwareMessage,
                          HardwareBufferSwitchTimeInfo};
    // A trial pair, input 0 and output 0: ASIO drivers give valid latencies only once buffers
    // exist. The pair is disposed of again whether or not the query works, leaving the driver free
    // for CreateBuffers.
    ASIOBufferInfo probe[2] = {{0, 0, {nullptr, nullptr}}, {1, 0, {nullptr, nullptr}}};
    int32_t inputLatency = 0;
    int32_t outputLatency = 0;
    const bool probed = ASIOCreateBuffers(probe, 2, facts_.preferredSize, &hardwareCallbacks_) == ASE_OK;
    const bool latencies = probed && ASIOGetLatencies(&inputLatency, &outputLatency) == ASE_OK;
    if (probed)
        ASIODisposeBuffers();
    if (!latencies)
        return fail("Error getting latencies");
    // One buffer is added to what the hardware reports: 256 samples and a hardware latency of 300
    // are published as 556.
    facts_.inputLatency = facts_.preferredSize + inputLatency;
    facts_.outputLatency = facts_.preferredSize + outputLatency;

    VAIDriver::StoreGeneralInfo("", "", 1, 2, facts_.sampleRate, facts_.inputCount, hardwareOutputs);

    bool created = false;
    data_ = VAINamedMemory::Map(kDriverDataBlockName, sizeof(DriverDataBlock), VAINamedMemory::Mode::Create, created,
                                reason);
    if (data_ == nullptr)
        return fail("Error creating data memory");
    // A client takes the existence of this name as the sign that a master runs, so the name must
    // go with the master.
    data_->RemoveNameAtClose();
    // Clients copy these fields under the same mutex, so they must all be written before it is
    // released.
    if (!infoMutex_.Lock())
        return fail("Error syncing...");
    auto& block = *static_cast<DriverDataBlock*>(data_->Data());
    block.inputCount = facts_.inputCount;
    block.outputCount = facts_.outputCount;
    block.minimumSize = facts_.minimumSize;
    block.maximumSize = facts_.maximumSize;
    block.preferredSize = facts_.preferredSize;
    block.granularity = facts_.granularity;
    block.sampleRate = facts_.sampleRate;
    block.inputLatency = facts_.inputLatency;
    block.outputLatency = facts_.outputLatency;
    block.clockIndex = 0;
    block.clockChannel = -1;
    block.clockGroup = -1;
    block.clockIsCurrent = 1;
    std::snprintf(block.clockName, sizeof block.clockName, "%s", "Internal");
    infoMutex_.Unlock();

    // Must equal the size AurvaneClient::Init computes from the published counts, or the client's
    // mapping and this one disagree.
    const size_t audioSize =
        static_cast<size_t>(facts_.inputCount + facts_.outputCount) * static_cast<size_t>(facts_.preferredSize) * 8u;
    audio_ = VAINamedMemory::Map(kDriverAudioBlockName, audioSize, VAINamedMemory::Mode::Create, created, reason);
    if (audio_ == nullptr)
        return fail("Error creating audio memory");
    audio_->RemoveNameAtClose();
    // Last, after everything Switch needs from Init is in place. The release pairs with the
    // acquire in the callbacks, so a driver thread that sees the pointer also sees the finished
    // members.
    g_master.store(this, std::memory_order_release);
    error.clear();
    return true;
}

float* AurvaneMaster::Region(bool input, int32_t channel, int half) const
{
    // Outputs before inputs, two halves per channel, exactly as in AurvaneClient::Half; a change
    // to one needs the same change in the other.
    const int32_t region = input ? facts_.outputCount + channel : channel;
    const size_t size = static_cast<size_t>(facts_.preferredSize);
    return static_cast<float*>(audio_->Data()) + static_cast<size_t>(region) * size * 2u +
           static_cast<size_t>(half) * size;
}

ASIOError AurvaneMaster::CreateBuffers(ASIOBufferInfo* infos, int32_t count, ASIOCallbacks*)
{
    if (count < 1 || count > 2 * kAurvaneChannels)
        return ASE_InvalidParameter;
    // The tables have 56 entries: a channel number outside them is refused
    // before the hardware sees the list.
    for (int32_t k = 0; k < count; ++k)
        if (infos[k].channelNum < 0 || infos[k].channelNum >= kAurvaneChannels)
            return ASE_InvalidParameter;
    // Works on a copy, so the caller's entries get no buffer pointers. The host's callbacks are
    // unused too: the audio is handled in Switch.
    std::vector<ASIOBufferInfo> list(infos, infos + count);
    bool outputs = false;
    for (ASIOBufferInfo& entry : list) {
        outputs = outputs || entry.isInput == 0;
        entry.isInput = outputs ? 0 : 1;
        entry.buffers[0] = entry.buffers[1] = nullptr;
    }
    // All ports are marked free first, so one used by an earlier list but missing from this one
    // does not stay marked.
    for (int32_t port = 0; port < kAurvaneChannels; ++port) {
        VAIDriver::SetHwPortInUse(port, true, 0);
        VAIDriver::SetHwPortInUse(port, false, 0);
    }
    const ASIOError created = ASIOCreateBuffers(list.data(), count, facts_.preferredSize, &hardwareCallbacks_);
    if (created != ASE_OK)
        return created;
    for (const ASIOBufferInfo& entry : list) {
        // Indexed by channel number, not by list position; the range check above keeps this inside
        // the tables.
        Channel& channel = entry.isInput != 0 ? hardwareInputs_[entry.channelNum] : hardwareOutputs_[entry.channelNum];
        channel = Channel{{entry.buffers[0], entry.buffers[1]}, true};
        VAIDriver::SetHwPortInUse(entry.channelNum, entry.isInput != 0, 1);
    }
    // The order matters: FirstSwitch takes the sample type of the first entry for all hardware
    // channels.
    hardwareInfo_.clear();
    for (const ASIOBufferInfo& entry : list) {
        ASIOChannelInfo info{};
        info.channel = entry.channelNum;
        info.isInput = entry.isInput;
        const ASIOError got = ASIOGetChannelInfo(&info);
        if (got != ASE_OK)
            return got;
        hardwareInfo_.push_back(info);
    }
    // An engine from an earlier call is kept. The nothrow form turns a failed allocation into an
    // error code for the host.
    if (engine_ == nullptr) {
        engine_.reset(new (std::nothrow) VAIMixEngine(facts_.preferredSize));
        if (engine_ == nullptr)
            return ASE_HWMalfunction;
    }
    uint8_t outputsInUse[kAurvaneChannels] = {};
    uint8_t inputsInUse[kAurvaneChannels] = {};
    // Every published channel counts as in use, whether or not a client has activated it, so
    // clients can come and go without the master being told.
    for (int32_t k = 0; k < facts_.outputCount; ++k) {
        applicationOutputs_[k] = Channel{{Region(false, k, 0), Region(false, k, 1)}, true};
        outputsInUse[k] = 1;
    }
    for (int32_t k = 0; k < facts_.inputCount; ++k) {
        applicationInputs_[k] = Channel{{Region(true, k, 0), Region(true, k, 1)}, true};
        inputsInUse[k] = 1;
    }
    engine_->SetApplicationChannelsInUse(outputsInUse, inputsInUse);
    return ASE_OK;
}

ASIOError AurvaneMaster::DisposeBuffers()
{
    for (int32_t port = 0; port < kAurvaneChannels; ++port) {
        VAIDriver::SetHwPortInUse(port, true, 0);
        VAIDriver::SetHwPortInUse(port, false, 0);
    }
    // The hardware has to stop before its buffers are disposed of and the tables cleared, since
    // Switch follows their pointers.
    if (started_ || running_)
        Stop();
    ASIODisposeBuffers();
    facts_.activeInputs.clear();
    facts_.activeOutputs.clear();
    hardwareInfo_.clear();
    for (Channel* table : {hardwareInputs_, hardwareOutputs_, applicationOutputs_, applicationInputs_})
        for (int32_t k = 0; k < kAurvaneChannels; ++k)
            table[k] = Channel{};
    return ASE_OK;
}

ASIOError AurvaneMaster::Start()
{
    started_ = true;
    const ASIOError result = ASIOStart();
    if (result != ASE_OK) {
        // With running_ still false this does not call the driver; it just takes started_ back.
        Stop();
        running_ = false;
        return result;
    }
    running_ = true;
    return ASE_OK;
}

ASIOError AurvaneMaster::Stop()
{
    if (running_) {
        const ASIOError result = ASIOStop();
        // running_ stays true when the driver refuses to stop, so DisposeBuffers or the destructor
        // tries again.
        if (result != ASE_OK) {
            started_ = false;
            return result;
        }
        running_ = false;
    }
    started_ = false;
    return ASE_OK;
}

ASIOError AurvaneMaster::GetSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp)
{
    *position = {};
    *stamp = {};
    return ASE_OK;
}

// Runs once, on the driver's callback, at the first switch that finds an engine.
void AurvaneMaster::FirstSwitch()
{
    const int32_t type = hardwareInfo_.empty() ? ASIOSTFloat32LSB : hardwareInfo_.front().type;
    converters_ = VAISelectConverters(type, engine_->VectorKernel());
    sampleBytes_ = AsioSampleBytes(type);
    // At 48000 Hz and 480 samples there are 100 buffers a second and a report every 50, so about
    // two a second. The lower limit of 1 keeps the remainder in Switch from dividing by zero: 8000
    // Hz with 8192 samples would otherwise give 0.
    buffersPerSecond_ = static_cast<float>(facts_.sampleRate / facts_.preferredSize);
    reportPeriod_ = std::max(1, static_cast<int32_t>(0.5F * buffersPerSecond_));
    engineReady_ = true;
    // Comes after sampleBytes_ is set, which sizes the clearing of the hardware buffers.
    RefreshRouting();
}

// Silences both destinations before the engine takes new routes. A channel that loses its source
// is no longer written, and would otherwise repeat its last two halves forever.
void AurvaneMaster::RefreshRouting()
{
    const size_t floats = sizeof(float) * static_cast<size_t>(facts_.preferredSize);
    for (int32_t k = 0; k < facts_.inputCount; ++k)
        for (void* half : applicationInputs_[k].half)
            if (half != nullptr)
                std::memset(half, 0, floats);
    const size_t bytes = static_cast<size_t>(sampleBytes_) * static_cast<size_t>(facts_.preferredSize);
    for (const Channel& channel : hardwareOutputs_)
        if (channel.inUse)
            for (void* half : channel.half)
                std::memset(half, 0, bytes);
    engine_->RefreshRouting();
}

void AurvaneMaster::Switch(const ASIOTime& time, int32_t index, int32_t directProcess)
{
    if (data_ == nullptr || engine_ == nullptr)
        return;
    // Published well before the pulse, so a woken client reads the index of this switch and not
    // the previous one.
    DriverPublishSwitch(*static_cast<DriverDataBlock*>(data_->Data()), time, index, directProcess);
    if (!engineReady_)
        FirstSwitch();
    // Without converters for the sample type no audio moves, but clients still get their pulses
    // and keep running.
    if (converters_.reader == nullptr || converters_.writer == nullptr) {
        pulse_->Pulse();
        return;
    }
    const double start = Seconds();
    VAISharedBlock* block = VAIProcess::Instance().Block();
    // The test also clears the event, so one change leads to one refresh. It comes before the
    // routing is fetched below, so this switch already uses the new routes.
    if (block != nullptr && VAITestAndClearEvent(block->Control().routingChanged))
        RefreshRouting();

    // Samples are taken from the other half and written to the current one: at index 0,
    // application outputs are read from half 1 and hardware outputs written to half 0.
    const int current = index == 0 ? 0 : 1;
    const int other = 1 - current;
    const int32_t size = facts_.preferredSize;
    const VAIMixEngine::Routing& routing = engine_->RoutingCopy();
    const VAIMixEngine::Transfers& transfers = engine_->TransferFlags();
    // One application output can feed a mixer bus, a hardware output, both or neither, as the two
    // flags say.
    for (int32_t k = 0; k < kAurvaneChannels; ++k) {
        const Channel& from = applicationOutputs_[k];
        if (!from.inUse)
            continue;
        if (transfers.kyOutToBus[k] != 0)
            std::memcpy(engine_->InputBus(routing.kyOutBus[k]), from.half[other], sizeof(float) * size_t(size));
        // The clamp just keeps the reference inside the table; a route of -1 lands on entry 0, and
        // the transfer flag decides whether anything is written.
        const Channel& to = hardwareOutputs_[std::clamp(routing.kyOutHardware[k], 0, kAurvaneChannels - 1)];
        if (transfers.kyOutToHardware[k] != 0 && to.inUse)
            converters_.writer(static_cast<const float*>(from.half[other]), to.half[current], size);
    }
    // The same for hardware inputs, which go to a bus, straight to an application input, or to
    // both.
    for (int32_t j = 0; j < kAurvaneChannels; ++j) {
        const Channel& from = hardwareInputs_[j];
        if (!from.inUse)
            continue;
        if (transfers.hardwareInToBus[j] != 0)
            converters_.reader(from.half[other], engine_->InputBus(routing.hardwareInBus[j]), size);
        const Channel& to = applicationInputs_[std::clamp(routing.hardwareInKyIn[j], 0, kAurvaneChannels - 1)];
        if (transfers.hardwareInToKyIn[j] != 0 && to.inUse)
            converters_.reader(from.half[other], static_cast<float*>(to.half[current]), size);
    }
    // Cleared before Mix, so that nothing from the previous switch is left in a bus that goes to
    // the hardware.
    for (int32_t r = 0; r < VAIMixEngine::kOutputBuses; ++r)
        if (transfers.busToHardware[r] != 0)
            std::memset(engine_->OutputBus(r), 0, sizeof(float) * size_t(size));
    engine_->Mix();
    for (int32_t r = 0; r < VAIMixEngine::kOutputBuses; ++r) {
        const Channel& to = hardwareOutputs_[std::clamp(routing.mixerOutHardware[r], 0, kAurvaneChannels - 1)];
        if (transfers.busToHardware[r] != 0 && to.inUse)
            converters_.writer(engine_->OutputBus(r), to.half[current], size);
    }

    const double end = Seconds();
    // Load is the share of one buffer period spent here, in percent, smoothed with a tenth of the
    // new value. At 100 buffers a second, 2 ms is 20 percent and moves a load of 0 to 2.
    load_ = (end - start) * static_cast<double>(buffersPerSecond_) * 100.0 * 0.1 + load_ * 0.9;
    if (++switchCount_ % reportPeriod_ == 0) {
        VAIDriver::StoreEngineLoad(static_cast<float>(load_));
        switchCount_ = 0;
    }
    // Pulsed last, when the application inputs of this switch are complete.
    pulse_->Pulse();
}
