/*
 * Answers a host's ASIO calls and passes the streaming ones to one of two roles, a master or a
 * client, chosen in init by the program's name. init opens the info mutex, clears facts_ and gives
 * the role references to both. The queries then answer from facts_ alone, while starting,
 * stopping, buffers and sample position go to the role. As long as role_ is null, before init or
 * after a failed one, those calls return ASE_NotPresent.
 */
#include "Aurvane.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "AurvaneClient.h"
#include "AurvaneMaster.h"

bool AurvaneIsMasterHost(const std::string& programName)
{
    // The match is exact and regards case, so a program under any other name becomes a client.
    return programName == "Glasmoor" || programName == "Glasmoord";
}

std::string AurvaneProgramName()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink does not terminate its result, so the length is carried along. On failure the name
    // is "unknown", which makes the program a client.
    if (length <= 0)
        return "unknown";
    const std::string full(path, static_cast<size_t>(length));
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

Aurvane::Aurvane(std::string programName) : VAIDriverObject(kAurvaneClassId), programName_(std::move(programName)) {}

Aurvane::~Aurvane()
{
    // The role goes first: it lets go of the hardware and the blocks.
    role_.reset();
    // The role holds a reference to this mutex, so the mutex may go only after it.
    infoMutex_.reset();
}

void Aurvane::SetError(const std::string& text)
{
    // A longer text is cut to the buffer and still terminated, which getErrorMessage relies on
    // when it copies the whole buffer.
    std::snprintf(errorText_, sizeof errorText_, "%s", text.c_str());
}

ASIOBool Aurvane::init(void*)
{
    // A repeated call succeeds without building a second role. After a failure init may be called
    // again: the mutex is kept if it was opened, and facts and role start afresh.
    if (initialised_)
        return 1;
    std::string error;
    if (infoMutex_ == nullptr)
        infoMutex_ = VAIInfoMutex::Open(error);
    if (infoMutex_ == nullptr) {
        SetError("DrvInitError - info mutex");
        return 0;
    }
    master_ = AurvaneIsMasterHost(programName_);
    facts_ = AurvaneFacts{};
    if (master_)
        role_ = std::make_unique<AurvaneMaster>(facts_, *infoMutex_);
    else
        role_ = std::make_unique<AurvaneClient>(facts_, *infoMutex_);
    if (!role_->Init(error)) {
        // A role that failed must not stay, since the other methods take a role that is not null
        // as ready for use.
        role_.reset();
        SetError(error);
        return 0;
    }
    initialised_ = true;
    return 1;
}

void Aurvane::getDriverName(char* name)
{
    if (name != nullptr)
        std::snprintf(name, 32, "%s", "Dodoreze Glasmoor");
}

int32_t Aurvane::getDriverVersion()
{
    return 16;
}

void Aurvane::getErrorMessage(char* string)
{
    // The whole buffer is copied whatever the text's length, so the caller needs room for all of
    // errorText_.
    if (string != nullptr)
        std::memcpy(string, errorText_, sizeof errorText_);
}

ASIOError Aurvane::start()
{
    return role_ == nullptr ? ASE_NotPresent : role_->Start();
}

ASIOError Aurvane::stop()
{
    return role_ == nullptr ? ASE_NotPresent : role_->Stop();
}

ASIOError Aurvane::getChannels(int32_t* numInputChannels, int32_t* numOutputChannels)
{
    if (numInputChannels == nullptr || numOutputChannels == nullptr)
        return ASE_InvalidParameter;
    *numInputChannels = facts_.inputCount;
    *numOutputChannels = facts_.outputCount;
    return ASE_OK;
}

ASIOError Aurvane::getLatencies(int32_t* inputLatency, int32_t* outputLatency)
{
    if (inputLatency == nullptr || outputLatency == nullptr)
        return ASE_InvalidParameter;
    *inputLatency = facts_.inputLatency;
    *outputLatency = facts_.outputLatency;
    return ASE_OK;
}

ASIOError Aurvane::getBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferredSize, int32_t* granularity)
{
    if (minSize == nullptr || maxSize == nullptr || preferredSize == nullptr || granularity == nullptr)
        return ASE_InvalidParameter;
    *minSize = facts_.minimumSize;
    *maxSize = facts_.maximumSize;
    *preferredSize = facts_.preferredSize;
    *granularity = facts_.granularity;
    return ASE_OK;
}

ASIOError Aurvane::canSampleRate(ASIOSampleRate sampleRate)
{
    // Only the rate already running is accepted, compared exactly: with 48000 in facts_, 44100
    // gives ASE_NoClock.
    return sampleRate == facts_.sampleRate ? ASE_OK : ASE_NoClock;
}

ASIOError Aurvane::getSampleRate(ASIOSampleRate* sampleRate)
{
    if (sampleRate == nullptr)
        return ASE_InvalidParameter;
    *sampleRate = facts_.sampleRate;
    return ASE_OK;
}

ASIOError Aurvane::setSampleRate(ASIOSampleRate sampleRate)
{
    // Nothing is switched here; asking for the present rate succeeds and any other is turned down.
    return canSampleRate(sampleRate);
}

ASIOError Aurvane::getClockSources(ASIOClockSource* clocks, int32_t* numSources)
{
    // One record is written and numSources is only an output, so the caller must provide room for
    // at least one.
    if (clocks == nullptr || numSources == nullptr)
        return ASE_InvalidParameter;
    // The master keeps its record empty; a client has the master's.
    clocks[0] = master_ ? ASIOClockSource{} : facts_.clock;
    *numSources = 1;
    return ASE_OK;
}

ASIOError Aurvane::setClockSource(int32_t reference)
{
    // The master's empty record has index 0, so 0 is the one reference it accepts.
    return reference == (master_ ? 0 : facts_.clock.index) ? ASE_OK : ASE_NotPresent;
}

ASIOError Aurvane::getSamplePosition(ASIOSamples* samplePosition, ASIOTimeStamp* timeStamp)
{
    if (samplePosition == nullptr || timeStamp == nullptr)
        return ASE_InvalidParameter;
    if (role_ == nullptr) {
        *samplePosition = {};
        *timeStamp = {};
        return ASE_NotPresent;
    }
    return role_->GetSamplePosition(samplePosition, timeStamp);
}

ASIOError Aurvane::getChannelInfo(ASIOChannelInfo* info)
{
    // The limit is the fixed channel count, not the counts in facts_, so a channel the hardware
    // lacks still gets a name and is reported as inactive.
    if (info == nullptr || info->channel < 0 || info->channel >= kAurvaneChannels)
        return ASE_InvalidParameter;
    const bool input = info->isInput != 0;
    info->type = ASIOSTFloat32LSB;
    info->channelGroup = 0;
    // Channels count from 0 but names from 1: input channel 0 is "KY-IN 1".
    std::snprintf(info->name, sizeof info->name, input ? "KY-IN %i" : "KY-OUT %i", info->channel + 1);
    const std::vector<int32_t>& active = input ? facts_.activeInputs : facts_.activeOutputs;
    info->isActive = 0;
    for (const int32_t channel : active)
        if (channel == info->channel)
            info->isActive = 1;
    return ASE_OK;
}

// The requested buffer size is left unnamed and reaches neither role.
ASIOError Aurvane::createBuffers(ASIOBufferInfo* bufferInfos, int32_t numChannels, int32_t, ASIOCallbacks* callbacks)
{
    if (role_ == nullptr)
        return ASE_NotPresent;
    // The master uses neither the host's callbacks nor its size.
    if (bufferInfos == nullptr || (callbacks == nullptr && !master_))
        return ASE_InvalidParameter;
    return role_->CreateBuffers(bufferInfos, numChannels, callbacks);
}

ASIOError Aurvane::disposeBuffers()
{
    return role_ == nullptr ? ASE_NotPresent : role_->DisposeBuffers();
}

ASIOError Aurvane::controlPanel()
{
    return ASE_NotPresent;
}

ASIOError Aurvane::future(int32_t selector, void*)
{
    // ASIO has a success code of its own for this call, so ASE_OK would not do.
    return selector == kAsioCanTimeInfo ? ASE_SUCCESS : ASE_NotPresent;
}

ASIOError Aurvane::outputReady()
{
    // This tells the host that the driver makes no use of the notification, so it can stop sending
    // it.
    return ASE_NotPresent;
}
