/*
 * Connects a host to audio that a running master provides. Init copies the master's description
 * from the shared data block into the facts, then opens the pulse and maps the audio block.
 * CreateBuffers hands out pointers straight into that block, so no samples are copied here. Start
 * runs a thread that waits for pulses, reads which half the master is on and calls the host with
 * the opposite one. Init has to succeed before buffers are created or the thread is started,
 * because both use the mappings it leaves behind.
 */
#include "AurvaneClient.h"

#include <time.h>

#include <cmath>
#include <cstring>

#include "platform/KyThreadPriority.h"

// "Aurvane Switch": waits for the master's pulses and runs the host's
// buffer switch, from start to stop.
class AurvaneClient::SwitchThread : public KyThread {
public:
    explicit SwitchThread(AurvaneClient& client) : client_(client)
    {
        SetName("Aurvane Switch");
        SetPriority(1010);  // the highest of the normal levels
    }
    // Joins while the derived part is still whole, since Run is virtual and uses client_.
    ~SwitchThread() override { Join(); }
    void Run() override { client_.Switches(); }

private:
    AurvaneClient& client_;
};

namespace {

DriverDataBlock& DataOf(VAINamedMemory& memory)
{
    return *static_cast<DriverDataBlock*>(memory.Data());
}

uint64_t MillisecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace

// Both references are kept, so their owner must outlive the role; Aurvane declares role_ last,
// which destroys it first.
AurvaneClient::AurvaneClient(AurvaneFacts& facts, VAIInfoMutex& infoMutex) : facts_(facts), infoMutex_(infoMutex) {}

AurvaneClient::~AurvaneClient()
{
    Stop();
    // Stop may give up on a busy callback. This reset waits without limit, so the mappings and the
    // pulse outlive the thread that uses them.
    thread_.reset();
}

bool AurvaneClient::Init(std::string& error)
{
    std::string reason;
    bool created = false;
    data_ = VAINamedMemory::Map(kDriverDataBlockName, sizeof(DriverDataBlock), VAINamedMemory::Mode::CreateOrOpen,
                                created, reason);
    if (data_ == nullptr) {
        error = "InitError - create data memory";
        return false;
    }
    if (created) {
        // Nobody made it before: no master runs. The name goes again, and
        // so does the info mutex's when this process made that too.
        data_->RemoveNameAtClose();
        data_.reset();
        if (infoMutex_.Created())
            infoMutex_.RemoveNameAtClose();
        error = "Glasmoor must be loaded first!";
        return false;
    }
    if (!infoMutex_.Lock()) {
        data_.reset();
        error = "InitError - no mem access";
        return false;
    }
    // Copied under the mutex the master holds while it fills the block, so the facts never mix old
    // and new fields.
    const DriverDataBlock& block = DataOf(*data_);
    facts_.inputCount = block.inputCount;
    facts_.outputCount = block.outputCount;
    facts_.minimumSize = block.minimumSize;
    facts_.maximumSize = block.maximumSize;
    facts_.preferredSize = block.preferredSize;
    facts_.granularity = block.granularity;
    facts_.sampleRate = block.sampleRate;
    facts_.inputLatency = block.inputLatency;
    facts_.outputLatency = block.outputLatency;
    facts_.clock.index = block.clockIndex;
    facts_.clock.associatedChannel = block.clockChannel;
    facts_.clock.associatedGroup = block.clockGroup;
    facts_.clock.isCurrentSource = block.clockIsCurrent;
    std::memcpy(facts_.clock.name, block.clockName, sizeof facts_.clock.name);
    // The name comes from shared memory, so its end is set here rather than assumed.
    facts_.clock.name[sizeof facts_.clock.name - 1] = '\0';
    infoMutex_.Unlock();
    // The block is another process's: its counts and size are checked
    // before they size anything.
    if (facts_.inputCount < 0 || facts_.inputCount > kAurvaneChannels || facts_.outputCount < 0 ||
        facts_.outputCount > kAurvaneChannels || facts_.preferredSize < 1 || facts_.preferredSize > 8192) {
        data_.reset();
        facts_ = AurvaneFacts{};
        error = "InitError - no mem access";
        return false;
    }
    pulse_ = VAISwitchPulse::Open(reason);
    if (pulse_ == nullptr) {
        data_.reset();
        error = "InitError - create switch event";
        return false;
    }
    // Two halves of 4-byte floats give the 8: 2 inputs and 32 outputs at 256 samples need 34 * 256
    // * 8 = 69632 bytes. The master computes its size the same way, and the two must stay equal.
    const size_t audioSize =
        static_cast<size_t>(facts_.inputCount + facts_.outputCount) * static_cast<size_t>(facts_.preferredSize) * 8u;
    audio_ = VAINamedMemory::Map(kDriverAudioBlockName, audioSize, VAINamedMemory::Mode::Open, created, reason);
    if (audio_ == nullptr) {
        pulse_.reset();
        data_.reset();
        error = "InitError - map audio memory";
        return false;
    }
    return true;
}

float* AurvaneClient::Half(bool input, int32_t channel, int half) const
{
    // Outputs come first, then inputs, each region holding half 0 and half 1. With 32 outputs and
    // size 256, input 1 half 1 starts at float 33 * 512 + 256 = 17152 and ends at 17408, the end
    // of a block with 2 inputs. AurvaneMaster::Region must use the same layout.
    const int32_t region = input ? facts_.outputCount + channel : channel;
    const size_t size = static_cast<size_t>(facts_.preferredSize);
    return static_cast<float*>(audio_->Data()) + static_cast<size_t>(region) * size * 2u +
           static_cast<size_t>(half) * size;
}

ASIOError AurvaneClient::CreateBuffers(ASIOBufferInfo* infos, int32_t count, ASIOCallbacks* callbacks)
{
    for (int32_t k = 0; k < count; ++k) {
        ASIOBufferInfo& info = infos[k];
        const bool input = info.isInput != 0;
        std::vector<int32_t>& active = input ? facts_.activeInputs : facts_.activeOutputs;
        const int32_t limit = input ? facts_.inputCount : facts_.outputCount;
        // The size test bounds the list even when a host names one channel repeatedly. A refusal
        // also drops the entries accepted before it.
        if (info.channelNum < 0 || info.channelNum >= limit || static_cast<int32_t>(active.size()) >= limit) {
            DisposeBuffers();
            return ASE_InvalidParameter;
        }
        info.buffers[0] = Half(input, info.channelNum, 0);
        info.buffers[1] = Half(input, info.channelNum, 1);
        active.push_back(info.channelNum);
    }
    // Copied, so the host's structure is not needed after this call; callbacks must not be null.
    callbacks_ = *callbacks;
    timeInfoMode_ =
        callbacks_.asioMessage != nullptr && callbacks_.asioMessage(kAsioSupportsTimeInfo, 0, nullptr, nullptr) == 1;
    return ASE_OK;
}

ASIOError AurvaneClient::DisposeBuffers()
{
    // The master keeps reading its application outputs at every switch, so halves left filled
    // would go on sounding after the host has let go of them.
    const size_t bytes = sizeof(float) * static_cast<size_t>(facts_.preferredSize);
    for (const bool input : {false, true})
        for (const int32_t channel : input ? facts_.activeInputs : facts_.activeOutputs) {
            std::memset(Half(input, channel, 0), 0, bytes);
            std::memset(Half(input, channel, 1), 0, bytes);
        }
    facts_.activeInputs.clear();
    facts_.activeOutputs.clear();
    return ASE_OK;
}

ASIOError AurvaneClient::Start()
{
    if (thread_ != nullptr && !threadEnded_.load())
        return ASE_OK;
    // Joins a thread that has already ended, before the flags are reset for the next one.
    thread_.reset();
    terminate_.store(false);
    threadEnded_.store(false);
    thread_ = std::make_unique<SwitchThread>(*this);
    thread_->Start();
    // A thread that ran and finished at once has set threadEnded_, so it is not mistaken for one
    // that failed to start.
    if (!thread_->IsRunning() && !threadEnded_.load()) {
        threadEnded_.store(true);
        thread_.reset();
        return ASE_HWMalfunction;
    }
    return ASE_OK;
}

ASIOError AurvaneClient::Stop()
{
    if (thread_ == nullptr)
        return ASE_OK;
    // Set before Wake, so the woken thread finds the flag and leaves without another host call.
    terminate_.store(true, std::memory_order_release);
    if (pulse_ != nullptr)
        pulse_->Wake();
    // Up to a second for the host's callback to return. A thread that is
    // still in it then is joined when the role goes (a thread cannot be
    // ended from outside here).
    for (int waited = 0; waited < 1000 && !threadEnded_.load(); ++waited) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    if (threadEnded_.load())
        thread_.reset();
    return ASE_OK;
}

void AurvaneClient::Switches()
{
    // Taken before the first wait, so pulses from before the start do not count as new.
    uint32_t seen = pulse_->Generation();
    const DriverDataBlock& block = DataOf(*data_);
    while (true) {
        pulse_->Wait(seen, terminate_);
        if (terminate_.load(std::memory_order_acquire))
            break;
        int32_t index = 0;
        int32_t direct = 0;
        DriverReadSwitch(block, index, direct);
        // With index 0 the host gets half 1: it fills output half 1, which the master reads at its
        // next switch with index 0.
        const int32_t hostIndex = index == 0 ? 1 : 0;
        if (timeInfoMode_ && callbacks_.bufferSwitchTimeInfo != nullptr) {
            callbacks_.bufferSwitchTimeInfo(const_cast<ASIOTime*>(&block.time), hostIndex, direct != 0 ? 1 : 0);
        } else {
            timeStamp_.store(MillisecondsNow() * 1000000u);
            // A separate load and store suffice because this thread is the sole writer. At size
            // 256, three switches give 768.
            samplePosition_.store(samplePosition_.load() + facts_.preferredSize);
            if (callbacks_.bufferSwitch != nullptr)
                callbacks_.bufferSwitch(hostIndex, direct != 0 ? 1 : 0);
        }
        // A pulse that came while the host was busy is missed.
        seen = pulse_->Generation();
    }
    threadEnded_.store(true);
}

ASIOError AurvaneClient::GetSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp)
{
    const double samples = samplePosition_.load();
    constexpr double kWord = 4294967296.0;
    // Splits the count into 32-bit words: 5000000000 samples give hi 1 and lo 705032704.
    const double high = samples >= kWord ? std::floor(samples / kWord) : 0.0;
    position->hi = static_cast<uint32_t>(high);
    position->lo = static_cast<uint32_t>(samples - high * kWord);
    const uint64_t nanoseconds = timeStamp_.load();
    stamp->hi = static_cast<uint32_t>(nanoseconds >> 32);
    stamp->lo = static_cast<uint32_t>(nanoseconds & 0xFFFFFFFFu);
    return ASE_OK;
}
