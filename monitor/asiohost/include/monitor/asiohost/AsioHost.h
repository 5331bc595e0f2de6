// The host's side of the audio driver interface: one current driver per
// module, loaded by name through the driver list, and the calls that
// forward to it. Every call without a current driver gives -1000.
#pragma once

#include "monitor/asiohost/IASIO.h"

struct ASIODriverInfo {
    int32_t asioVersion;     // in: the host's version
    int32_t driverVersion;   // out
    char name[32];           // out
    char errorMessage[124];  // out, when init fails
    void* sysRef;            // in
};

// Loads the named driver of the list as the current one (releasing any
// previous one first); false when it is not listed, its library or
// factory cannot be found, or the factory makes nothing.
bool loadAsioDriver(const char* name);
// Releases the current driver and lets its library go.
void removeCurrentDriver();
// The current driver, or null.
IASIO* currentAsioDriver();

ASIOError ASIOInit(ASIODriverInfo* info);
ASIOError ASIOExit();
ASIOError ASIOStart();
ASIOError ASIOStop();
ASIOError ASIOGetChannels(int32_t* numInputChannels, int32_t* numOutputChannels);
ASIOError ASIOGetLatencies(int32_t* inputLatency, int32_t* outputLatency);
ASIOError ASIOGetBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferredSize, int32_t* granularity);
ASIOError ASIOCanSampleRate(ASIOSampleRate sampleRate);
ASIOError ASIOGetSampleRate(ASIOSampleRate* currentRate);
ASIOError ASIOSetSampleRate(ASIOSampleRate sampleRate);
ASIOError ASIOGetSamplePosition(ASIOSamples* samplePosition, ASIOTimeStamp* timeStamp);
ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info);
ASIOError ASIOCreateBuffers(ASIOBufferInfo* bufferInfos, int32_t numChannels, int32_t bufferSize,
                            ASIOCallbacks* callbacks);
ASIOError ASIODisposeBuffers();
ASIOError ASIOFuture(int32_t selector, void* params);
