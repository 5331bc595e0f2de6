#include "JackDriver.h"

#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "monitor/asiohost/AsioDriverList.h"
#include "platform/KySettingsStore.h"

namespace {

// libjack, bound when the driver is first made and kept (RTLD_NODELETE):
// the library of the monitor section loads and unloads cleanly where JACK
// is never used, and libjack's own state outlives any driver object.
// clang-format off
#define JACK_FUNCTIONS(X) \
    X(jack_client_open) \
    X(jack_client_close) \
    X(jack_get_buffer_size) \
    X(jack_get_sample_rate) \
    X(jack_set_process_callback) \
    X(jack_port_register) \
    X(jack_activate) \
    X(jack_deactivate) \
    X(jack_port_get_buffer)
// clang-format on

struct JackApi {
#define JACK_POINTER(name) decltype(&::name) name = nullptr;
    JACK_FUNCTIONS(JACK_POINTER)
#undef JACK_POINTER
    bool bound = false;
};

const JackApi& Jack()
{
    static const JackApi api = [] {
        JackApi table;
        void* library = dlopen("libjack.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (library == nullptr)
            return table;
        table.bound = true;
#define JACK_BIND(name)                                                      \
    table.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    table.bound = table.bound && table.name != nullptr;
        JACK_FUNCTIONS(JACK_BIND)
#undef JACK_BIND
        return table;
    }();
    return api;
}

int32_t PortCount(const KySettingsValues* values, const char* name)
{
    constexpr int32_t kDefault = 2;
    if (values == nullptr)
        return kDefault;
    const auto found = values->find(name);
    if (found == values->end() || !found->second.isString)
        return kDefault;
    char* end = nullptr;
    const long count = std::strtol(found->second.data.c_str(), &end, 10);
    return end == found->second.data.c_str() || *end != '\0' || count < 1 || count > 56 ? kDefault
                                                                                        : static_cast<int32_t>(count);
}

}  // namespace

JackDriver::JackDriver() : VAIHardwareDriver(kJackClassId, "in_%d", "out_%d") {}

JackDriver::~JackDriver()
{
    Close();
}

void JackDriver::Close()
{
    if (client_ == nullptr)
        return;
    if (active_)
        Jack().jack_deactivate(client_);
    active_ = false;
    Jack().jack_client_close(client_);
    client_ = nullptr;
}

ASIOBool JackDriver::init(void*)
{
    if (client_ != nullptr)
        return 1;
    if (!Jack().bound) {
        error_ = "JACK is not installed";
        return 0;
    }
    jack_status_t status{};
    client_ = Jack().jack_client_open("Aurvane", JackNoStartServer, &status);
    if (client_ == nullptr) {
        error_ = "No JACK server running";
        return 0;
    }
    KySettingsData data;
    const KySettingsValues* values = nullptr;
    if (KySettingsStore::Current().Load(data))
        values = data.FindKey(KySettingsRoot::LocalMachine, std::string(AsioDriverList::kKey) + "\\JACK");
    const auto size = static_cast<int32_t>(Jack().jack_get_buffer_size(client_));
    const int32_t inputs = PortCount(values, "Inputs");
    const int32_t outputs = PortCount(values, "Outputs");
    bool registered = size > 0 && size <= 8192 && Jack().jack_set_process_callback(client_, Process, this) == 0;
    for (int32_t k = 0; registered && k < inputs + outputs; ++k) {
        const bool input = k < inputs;
        const std::string name = (input ? "in_" : "out_") + std::to_string((input ? k : k - inputs) + 1);
        jack_port_t* port = Jack().jack_port_register(client_, name.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                                      input ? JackPortIsInput : JackPortIsOutput, 0);
        (input ? inputPorts_ : outputPorts_).push_back(port);
        registered = port != nullptr;
    }
    if (!registered) {
        Close();
        error_ = "The JACK client's ports cannot be made";
        return 0;
    }
    Configure({inputs, outputs, ASIOSTFloat32LSB, size, static_cast<double>(Jack().jack_get_sample_rate(client_)), 0});
    error_.clear();
    return 1;
}

void JackDriver::getDriverName(char* name)
{
    if (name != nullptr)
        std::snprintf(name, 32, "%s", "JACK");
}

ASIOError JackDriver::start()
{
    if (client_ == nullptr || !HasBuffers())
        return ASE_InvalidMode;
    if (!active_ && Jack().jack_activate(client_) != 0)
        return ASE_HWMalfunction;
    active_ = true;
    return ASE_OK;
}

ASIOError JackDriver::stop()
{
    if (client_ != nullptr && active_)
        Jack().jack_deactivate(client_);
    active_ = false;
    return ASE_OK;
}

int JackDriver::Process(jack_nframes_t frames, void* driver)
{
    static_cast<JackDriver*>(driver)->Switch(frames);
    return 0;
}

// On JACK's process thread: the inputs into the switch's half, the host's
// switch, its outputs out of the same half. Nothing here waits.
void JackDriver::Switch(jack_nframes_t frames)
{
    const bool ready = HasBuffers() && static_cast<int32_t>(frames) == facts_.bufferSize;
    const int index = static_cast<int>(count_ % 2);
    const size_t bytes = sizeof(float) * frames;
    for (size_t k = 0; k < outputPorts_.size(); ++k)
        if (!ready || !outputs_[k].Created())
            std::memset(Jack().jack_port_get_buffer(outputPorts_[k], frames), 0, bytes);
    if (!ready)
        return;
    for (size_t k = 0; k < inputPorts_.size(); ++k)
        if (inputs_[k].Created())
            std::memcpy(Half(inputs_[k], index), Jack().jack_port_get_buffer(inputPorts_[k], frames), bytes);
    RunHostSwitch(index, count_);
    for (size_t k = 0; k < outputPorts_.size(); ++k)
        if (outputs_[k].Created())
            std::memcpy(Jack().jack_port_get_buffer(outputPorts_[k], frames), Half(outputs_[k], index), bytes);
    ++count_;
}
