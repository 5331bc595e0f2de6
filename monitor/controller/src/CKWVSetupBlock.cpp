#include "monitor/controller/CKWVSetupBlock.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "KWVIniDocument.h"
#include "monitor/controller/CVspAPI.h"
#include "platform/CKyRegistry.h"
#include "platform/CrashReportPaths.h"
#include "platform/KySettingsStore.h"
#include "platform/KyText.h"

namespace {

constexpr const char* kMachineKey = "Software\\Dodoreze\\ASIO";
constexpr size_t kLongestMachineDriverName = 31;
constexpr size_t kLongestName = 259;
constexpr int kSpeakers = 18;
constexpr int kDestinations = 3;

// The structures of the file, as their bytes lie.
#pragma pack(push, 1)
struct ControlRoomData {
    int32_t speakerSet;
    int32_t format;
    uint8_t dim;
    uint8_t cut;
    uint8_t fixed;
    uint8_t reversePhase;
    float level;
};
struct MonitorData {
    uint8_t dim;
    uint8_t cut;
    uint8_t padding[2];
    float level;
};
struct TalkbackData {
    float level;
    uint8_t sends[3];
    uint8_t padding0;
    int32_t modes[3];
    uint8_t on;
    uint8_t padding1[3];
};
struct SectionData {
    int32_t identifier;
    int32_t tag;
    int32_t startChannel;
    int32_t channelCount;
    int32_t format;
};
#pragma pack(pop)
static_assert(sizeof(ControlRoomData) == 16 && sizeof(MonitorData) == 8 && sizeof(TalkbackData) == 24 &&
              sizeof(SectionData) == 20);

std::string Numbered(const char* format, int number)
{
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

const char* MonitorSection(int destination)
{
    return destination == 1 ? "MonitorA" : "MonitorB";
}

// The ports of a list within 0..55, at most count of them, in order.
int32_t KeepPorts(int32_t (&ports)[CKWVSetupBlock::kPorts], int32_t count)
{
    count = count < 0 ? 0 : count > CKWVSetupBlock::kPorts ? CKWVSetupBlock::kPorts : count;
    int32_t kept = 0;
    for (int32_t k = 0; k < count; ++k) {
        if (ports[k] >= 0 && ports[k] < CKWVSetupBlock::kPorts)
            ports[kept++] = ports[k];
    }
    return kept;
}

int ClampCount(int32_t count)
{
    return count < 0 ? 0 : count > CKWVSetupBlock::kPorts ? CKWVSetupBlock::kPorts : count;
}

// The identifiers of the sections feeding a destination; none when the
// driver cannot say.
std::vector<int32_t> SourcesOf(CVspAPI& vai, int destination)
{
    std::vector<int32_t> identifiers;
    uint32_t count = 0;
    if (vai.VAIGetSources(destination, identifiers, &count) != kVAIVectorTooSmall || count > 32)
        return {};
    identifiers.resize(count);
    if (vai.VAIGetSources(destination, identifiers, &count) != kVAIOk)
        return {};
    identifiers.resize(count);
    return identifiers;
}

// Steps the driver's state into the file, each value with its fallback
// when the driver does not give it.
void SaveDriverState(CVspAPI& vai, KWVIniDocument& file)
{
    using namespace KWVIni;
    ControlRoomData room{};
    if (vai.VAIGetCrSpeaker(&room.speakerSet) != kVAIOk)
        room.speakerSet = 0;
    if (vai.VAIGetFormat(0, &room.format) != kVAIOk)
        room.format = 2;
    // A flag the driver gives, 0 when it does not.
    const auto flag = [](auto get) {
        uint8_t value = 0;
        return get(&value) == kVAIOk ? value : uint8_t{0};
    };
    room.dim = flag([&](uint8_t* v) { return vai.VAIGetDim(0, v); });
    room.cut = flag([&](uint8_t* v) { return vai.VAIGetCut(0, v); });
    room.fixed = flag([&](uint8_t* v) { return vai.VAIGetFixed(v); });
    room.reversePhase = flag([&](uint8_t* v) { return vai.VAIGetReversePh(v); });
    if (vai.VAIGetLevel(0, &room.level) != kVAIOk)
        room.level = 0.0F;
    WriteStruct(file, "ControlRoom", "Data", &room, sizeof room);
    for (int destination = 1; destination < kDestinations; ++destination) {
        MonitorData monitor{};
        monitor.dim = flag([&](uint8_t* v) { return vai.VAIGetDim(destination, v); });
        monitor.cut = flag([&](uint8_t* v) { return vai.VAIGetCut(destination, v); });
        if (vai.VAIGetLevel(destination, &monitor.level) != kVAIOk)
            monitor.level = 0.0F;
        WriteStruct(file, MonitorSection(destination), "Data", &monitor, sizeof monitor);
    }
    for (int destination = 0; destination < kDestinations; ++destination) {
        std::vector<int32_t> sources = SourcesOf(vai, destination);
        WriteInt(file, "EnabledSections", Numbered("Room%i", destination), static_cast<int>(sources.size()));
        if (sources.empty())
            sources.push_back(-1);
        WriteIntList(file, "EnabledSections", Numbered("Id%i", destination), sources.data(),
                     static_cast<int>(sources.size()));
    }
    float level = 0.0F;
    WriteFloat(file, "MainLevels", "DimLevel", vai.VAIGetDimLevel(&level) == kVAIOk ? level : 0.1F);
    WriteFloat(file, "MainLevels", "FixedLevel", vai.VAIGetFixedLevel(&level) == kVAIOk ? level : 0.0316F);

    VAITalkbackRecord record{};
    if (vai.VAIGetTalkbackInfo(&record) != kVAIOk) {
        record = VAITalkbackRecord{};
        std::strcpy(record.name, "Talkback");
        record.level = 1.0F;
    }
    record.name[sizeof record.name - 1] = '\0';
    WriteString(file, "Talkback", "Name", record.name);
    TalkbackData talkback{};
    talkback.level = record.level;
    std::memcpy(talkback.sends, record.sends, sizeof talkback.sends);
    std::memcpy(talkback.modes, record.modes, sizeof talkback.modes);
    talkback.on = flag([&](uint8_t* v) { return vai.VAIGetTalkback(v); });
    WriteStruct(file, "Talkback", "Data", &talkback, sizeof talkback);

    float trims[kSpeakers];
    uint8_t cuts[kSpeakers];
    for (int channel = 0; channel < kSpeakers; ++channel) {
        if (vai.VAIGetTrim(channel, &trims[channel]) != kVAIOk)
            trims[channel] = 1.0F;
        cuts[channel] = flag([&](uint8_t* v) { return vai.VAIGetICut(channel, v); });
    }
    WriteFloatList(file, "Speakers", "Trim", trims, kSpeakers);
    WriteStruct(file, "Speakers", "Cut", cuts, sizeof cuts);

    int routes[CKWVSetupBlock::kPorts];
    int others[CKWVSetupBlock::kPorts];
    for (int bus = 0; bus < kSpeakers; ++bus) {
        if (vai.VAIGetMixerOutRouting(bus, &routes[bus]) != kVAIOk)
            routes[bus] = -1;
    }
    WriteIntList(file, "Mixer", "HwOut", routes, kSpeakers);
    for (int channel = 0; channel < CKWVSetupBlock::kPorts; ++channel) {
        if (vai.VAIGetKyOutRouting(channel, &routes[channel], &others[channel]) != kVAIOk)
            routes[channel] = others[channel] = -1;
    }
    WriteIntList(file, "Application", "MixIn", routes, CKWVSetupBlock::kPorts);
    WriteIntList(file, "Application", "HwOut", others, CKWVSetupBlock::kPorts);
    for (int input = 0; input < CKWVSetupBlock::kPorts; ++input) {
        if (vai.VAIGetKyInRouting(input, &routes[input], &others[input]) != kVAIOk)
            routes[input] = others[input] = -1;
    }
    WriteIntList(file, "Hardware", "MixIn", routes, CKWVSetupBlock::kPorts);
    WriteIntList(file, "Hardware", "HwIn", others, CKWVSetupBlock::kPorts);

    int32_t count = 0;
    std::vector<VAISectionRecord> sections;
    if (vai.VAIGetNumSections(&count) == kVAIOk && count > 0 && count <= 32) {
        sections.resize(static_cast<size_t>(count));
        uint32_t got = 0;
        if (vai.VAIGetAllSections(sections, &got) != kVAIOk)
            sections.clear();
        else
            sections.resize(got < sections.size() ? got : sections.size());
    }
    WriteInt(file, "Sections", "Count", static_cast<int>(sections.size()));
    for (size_t k = 0; k < sections.size(); ++k) {
        const VAISectionRecord& record = sections[k];
        const std::string section = Numbered("Section %i", static_cast<int>(k));
        WriteString(file, section, "Name", std::string(record.name, strnlen(record.name, sizeof record.name)));
        const SectionData data{record.identifier, record.tag, record.startChannel, record.channelCount, record.format};
        WriteStruct(file, section, "Data", &data, sizeof data);
    }
}

bool Exists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

}  // namespace

bool ReadHardwareDriverName(std::string& name)
{
    KySettingsData data;
    if (!KySettingsStore::Current().Load(data))
        return false;
    const KySettingsValues* values = data.FindKey(KySettingsRoot::LocalMachine, kMachineKey);
    if (values == nullptr)
        return false;
    const auto found = values->find("Driver");
    if (found == values->end() || !found->second.isString)
        return false;
    name = KyCutUtf8(found->second.data, kLongestMachineDriverName);
    return true;
}

bool GetDefaultSetupPath(std::string& path)
{
    char documents[4096];
    if (!KyCrash::DocumentsFolder(documents, sizeof documents))
        return false;
    const std::string folder = std::string(documents) + "/Glasmoor";
    mkdir(folder.c_str(), 0700);
    path = folder + "/Default.ini";
    return true;
}

bool GetSetupFilePath(std::string& path)
{
    path = CKyRegistry::FindStringEntry({"ASIO"}, "DataFile");
    if (path.empty() && !GetDefaultSetupPath(path))
        path.clear();
    return !path.empty();
}

uint32_t SetSetupFilePath(const std::string& path)
{
    return CKyRegistry::AddStringEntry({"ASIO"}, "DataFile", path);
}

bool IsCompatibleSetupFile(const std::string& path)
{
    const std::vector<std::string> names = KWVIniDocument::Read(path).SectionNames();
    for (size_t k = 1; k < names.size(); ++k) {
        if (names[k] == "MonInsSend")
            return false;
    }
    return true;
}

void CKWVSetupBlock::Reset()
{
    enabledInputCount = 0;
    enabledOutputCount = 0;
    std::memset(enabledInputs, 0, sizeof enabledInputs);
    std::memset(enabledOutputs, 0, sizeof enabledOutputs);
    std::string name;
    if (ReadHardwareDriverName(name))
        driverName = name;
    if (api == nullptr || !api->IsBound() || api->VAISetCrSpeaker == nullptr)
        return;
    api->VAISetCrSpeaker(0);
    api->VAISetFormat(0, 2);
    for (int destination = 0; destination < kDestinations; ++destination)
        api->VAISetLevel(destination, 1.0F);
    for (int channel = 0; channel < kSpeakers; ++channel) {
        api->VAISetICut(channel, 0);
        api->VAISetTrim(channel, 1.0F);
    }
}

bool CKWVSetupBlock::LoadAtStartup(const std::function<void(const std::string&)>& alert)
{
    std::string machineDriver;
    if (!ReadHardwareDriverName(machineDriver))
        return false;
    std::string path;
    if (!GetSetupFilePath(path) || path == kKWVNoSetupFile || !Exists(path)) {
        Reset();
        return true;
    }
    if (KWVIni::ReadString(KWVIniDocument::Read(path), "General", "Driver", "unknown") != machineDriver) {
        Reset();
        return true;
    }
    if (!IsCompatibleSetupFile(path)) {
        if (alert)
            alert(kKWVIncompatibleSetupFile);
        Reset();
        return true;
    }
    Load(path);
    return true;
}

void CKWVSetupBlock::Load(const std::string& path)
{
    using namespace KWVIni;
    const KWVIniDocument file = KWVIniDocument::Read(path);
    hardwareInputCount = ReadInt(file, "HardwarePorts", "Input", 0);
    hardwareOutputCount = ReadInt(file, "HardwarePorts", "Output", 0);
    enabledInputCount = ReadInt(file, "InputPorts", "Count", 0);
    enabledOutputCount = ReadInt(file, "OutputPorts", "Count", 1);
    ReadIntList(file, "InputPorts", "Input", enabledInputs, kPorts);
    ReadIntList(file, "OutputPorts", "Output", enabledOutputs, kPorts);
    enabledInputCount = KeepPorts(enabledInputs, enabledInputCount);
    enabledOutputCount = KeepPorts(enabledOutputs, enabledOutputCount);
    driverName = KyCutUtf8(ReadString(file, "General", "Driver", "unknown"), kLongestDriverName);
    if (api == nullptr || !api->IsBound() || api->VAISetDim == nullptr)
        return;
    CVspAPI& vai = *api;

    // A structure or list that is missing or damaged leaves the driver's
    // values as they are.
    ControlRoomData room{};
    if (ReadStruct(file, "ControlRoom", "Data", &room, sizeof room)) {
        vai.VAISetDim(0, room.dim);
        vai.VAISetCut(0, room.cut);
        vai.VAISetFixed(room.fixed);
        vai.VAISetReversePh(room.reversePhase);
        vai.VAISetCrSpeaker(room.speakerSet);
        vai.VAISetFormat(0, room.format);
        vai.VAISetLevel(0, room.level);
    }
    for (int destination = 1; destination < kDestinations; ++destination) {
        MonitorData monitor{};
        if (!ReadStruct(file, MonitorSection(destination), "Data", &monitor, sizeof monitor))
            continue;
        vai.VAISetDim(destination, monitor.dim);
        vai.VAISetCut(destination, monitor.cut);
        vai.VAISetLevel(destination, monitor.level);
    }
    vai.VAISetDimLevel(ReadFloat(file, "MainLevels", "DimLevel", 0.1F));
    vai.VAISetFixedLevel(ReadFloat(file, "MainLevels", "FixedLevel", 0.0316F));

    TalkbackData talkback{};
    if (ReadStruct(file, "Talkback", "Data", &talkback, sizeof talkback)) {
        VAITalkbackRecord record{};
        const std::string name = KyCutUtf8(ReadString(file, "Talkback", "Name", "Talkback"), kLongestName);
        std::memcpy(record.name, name.data(), name.size());
        record.level = talkback.level;
        std::memcpy(record.sends, talkback.sends, sizeof record.sends);
        std::memcpy(record.modes, talkback.modes, sizeof record.modes);
        vai.VAICreateTalkback(&record);
        vai.VAISetTalkback(talkback.on);
    }

    float trims[kSpeakers];
    uint8_t cuts[kSpeakers];
    const bool haveTrims = ReadFloatList(file, "Speakers", "Trim", trims, kSpeakers);
    const bool haveCuts = ReadStruct(file, "Speakers", "Cut", cuts, sizeof cuts);
    for (int channel = 0; channel < kSpeakers; ++channel) {
        if (haveTrims)
            vai.VAISetTrim(channel, trims[channel]);
        if (haveCuts)
            vai.VAISetICut(channel, cuts[channel]);
    }

    const int sections = ReadInt(file, "Sections", "Count", 0);
    for (int k = 0; k < sections && k < 32; ++k) {
        const std::string section = Numbered("Section %i", k);
        SectionData data{};
        if (!ReadStruct(file, section, "Data", &data, sizeof data))
            continue;
        int32_t identifier = 0;
        // The channel count follows the format; the stored one is not used.
        vai.VAICreateSect(data.tag, KyCutUtf8(ReadString(file, section, "Name", ""), kLongestName), data.startChannel,
                          data.format, data.format, &identifier);
    }
    for (int destination = 0; destination < kDestinations; ++destination) {
        const int count = ReadInt(file, "EnabledSections", Numbered("Room%i", destination), 0);
        if (count <= 0)
            continue;
        std::vector<int> identifiers(static_cast<size_t>(count < 32 ? count : 32), -1);
        ReadIntList(file, "EnabledSections", Numbered("Id%i", destination), identifiers.data(),
                    static_cast<int>(identifiers.size()));
        vai.VAISetSources(destination, std::vector<int32_t>(identifiers.begin(), identifiers.end()));
    }

    int mixer[kSpeakers];
    if (ReadIntList(file, "Mixer", "HwOut", mixer, kSpeakers)) {
        for (int bus = 0; bus < kSpeakers; ++bus)
            vai.VAIRouteMixerOut(bus, mixer[bus]);
    }
    int mixIn[kPorts];
    int other[kPorts];
    if (ReadIntList(file, "Application", "MixIn", mixIn, kPorts) &&
        ReadIntList(file, "Application", "HwOut", other, kPorts)) {
        for (int channel = 0; channel < kPorts; ++channel)
            vai.VAIRouteKyOut(channel, mixIn[channel], other[channel]);
    }
    if (ReadIntList(file, "Hardware", "MixIn", mixIn, kPorts) && ReadIntList(file, "Hardware", "HwIn", other, kPorts)) {
        for (int input = 0; input < kPorts; ++input)
            vai.VAIRouteKyIn(input, mixIn[input], other[input]);
    }
}

bool CKWVSetupBlock::Save(const std::string& path)
{
    using namespace KWVIni;
    if (path == kKWVNoSetupFile)
        return false;
    SetSetupFilePath(path);
    KWVIniDocument file = KWVIniDocument::Read(path);
    WriteString(file, "General", "Driver", driverName);
    WriteInt(file, "HardwarePorts", "Input", hardwareInputCount);
    WriteInt(file, "HardwarePorts", "Output", hardwareOutputCount);
    WriteInt(file, "InputPorts", "Count", enabledInputCount);
    WriteInt(file, "OutputPorts", "Count", enabledOutputCount);
    WriteIntList(file, "InputPorts", "Input", enabledInputs, ClampCount(enabledInputCount));
    WriteIntList(file, "OutputPorts", "Output", enabledOutputs, ClampCount(enabledOutputCount));
    if (api != nullptr && api->IsBound() && api->VAIGetDim != nullptr)
        SaveDriverState(*api, file);
    return file.Write(path);
}
