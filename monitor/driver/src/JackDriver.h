// JackDriver: the hardware driver "JACK": a JACK client "Aurvane" with the
// port counts its key in the driver list gives ("Inputs", "Outputs", 1 to
// 56; ports "in_1"..., "out_1"...), float samples (type 19), and the
// host's buffer switch run from the JACK process callback. It never starts
// a server: it joins the one $JACK_DEFAULT_SERVER names, or the default.
#pragma once

#include <jack/jack.h>

#include <vector>

#include "VAIHardwareDriver.h"

constexpr const char* kJackClassId = "{9B2D7E64-3C1A-4F58-8E07-2A6D1C94B3F5}";

class JackDriver final : public VAIHardwareDriver {
public:
    JackDriver();

    ASIOBool init(void* sysHandle) override;
    void getDriverName(char* name) override;
    ASIOError start() override;
    ASIOError stop() override;

private:
    ~JackDriver() override;
    bool Switching() const override { return active_; }
    static int Process(jack_nframes_t frames, void* driver);
    void Switch(jack_nframes_t frames);
    void Close();

    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> inputPorts_;
    std::vector<jack_port_t*> outputPorts_;
    bool active_ = false;
    uint64_t count_ = 0;  // the process thread's
};
