#include "surfaceapp/hardware/SurfaceInfo.h"

#include "platform/KyNetworkAdapter.h"
#include "platform/KyThread.h"
#include "platform/KyTime.h"
#include "platform/QLSLog.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

#include "UnitText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 128>;
const uint8_t* const kErrorTags = QLS::kTags<QLS::kError, 128>;
constexpr uint32_t kNameBytes = 32;

struct ModelRow {
    const char* prefix;
    uint32_t type;
};
constexpr std::array<ModelRow, 8> kModels{{
    {"QV Control", 1},
    {"ZI Ziv", 2},
    {"RI Duzez", 3},
    {"ZO Ridudovid", 4},
    {"QV Control Sim", 1},
    {"ZI Ziv Sim", 2},
    {"RI Duzez Sim", 3},
    {"VO Rizizavuv Evi", 4},
}};
constexpr std::array<const char*, 3> kSimulated{"QV Control Sim", "ZI Ziv Sim", "RI Duzez Sim"};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

uint32_t NextSerial()
{
    static std::atomic<uint32_t> counter{0};
    return counter.fetch_add(1);
}

std::string LabelOf(const std::string& name)
{
    const size_t open = name.find('(');
    const size_t close = name.find(')');
    if (open == std::string::npos || close == std::string::npos)
        return {};
    if (close < open)
        return name.substr(open + 1);
    return name.substr(open + 1, close - open - 1);
}

const char* FamilyText(int32_t family)
{
    if (family == 2)
        return "IPv4";
    if (family == 23 || family == AF_INET6)
        return "IPv6";
    return "???";
}

unsigned Address(const void* object)
{
    return unsigned(reinterpret_cast<uintptr_t>(object));
}

}  // namespace

bool IsOnLocalSubnet(const KySocketAddress& address)
{
    if (address.GetAddress() == 0)
        return false;
    std::vector<KyNetworkAdapter> adapters;
    KyGetNetworkAdapters(adapters);
    return std::any_of(adapters.begin(), adapters.end(), [&](const KyNetworkAdapter& adapter) {
        const uint32_t mask = adapter.mask.GetAddress();
        return (adapter.address.GetAddress() & mask) == (address.GetAddress() & mask);
    });
}

uint32_t SurfaceInfo::ModelTypeOf(const std::string& name)
{
    for (const ModelRow& row : kModels)
        if (StartsWith(name, row.prefix))
            return row.type;
    return 0;
}

bool SurfaceInfo::IsSimulatedName(const std::string& name)
{
    return std::any_of(kSimulated.begin(), kSimulated.end(), [&](const char* p) { return StartsWith(name, p); });
}

std::string SurfaceInfo::FormatIdentifier(const uint8_t* mac)
{
    char text[32];
    std::snprintf(text, sizeof text, "MAC:%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

SurfaceInfo::SurfaceInfo() : name_(), address_(), serial_(kNoSerial)
{
    QLS::Log(kTags, "%s 0x%X", __PRETTY_FUNCTION__, Address(this));
}

SurfaceInfo::SurfaceInfo(const std::string& name, const std::string& id, const KySocketAddress& address)
    : name_(name), id_(id), simulated_(IsSimulatedName(name)), address_(address), serial_(NextSerial())
{
    QLS::Log(kTags, "%s 0x%X, (%s, %s)", __PRETTY_FUNCTION__, Address(this), name.c_str(), id.c_str());
    std::transform(id_.begin(), id_.end(), id_.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    label_ = LabelOf(name_);
}

SurfaceInfo::~SurfaceInfo()
{
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), name_.c_str());
}

std::string SurfaceInfo::GetLabel() const
{
    KyScopedLock held(lock_);
    return label_;
}

std::string SurfaceInfo::GetClaimedBy() const
{
    KyScopedLock held(lock_);
    return claimedBy_;
}

std::shared_ptr<DeravuHWConnection> SurfaceInfo::GetConnection() const
{
    KyScopedLock held(lock_);
    return connection_;
}

uint32_t SurfaceInfo::GetConnectionNumber() const
{
    std::shared_ptr<DeravuHWConnection> connection = GetConnection();
    return connection ? connection->GetConnectionNumber() : kNoSerial;
}

double SurfaceInfo::GetLastHeartbeat() const
{
    KyScopedLock held(lock_);
    return lastHeartbeat_;
}

void SurfaceInfo::UpdateHeartbeat()
{
    KyTime now;
    const double seconds = double(KyTime::Now(now)) / 1000000.0;
    {
        KyScopedLock held(lock_);
        lastHeartbeat_ = seconds;
    }
    QLS::Log(kTags, "(con: %u) HEARTBEAT time updated", GetConnectionNumber());
}

void SurfaceInfo::SetStatus(uint32_t percent, uint32_t code)
{
    KyScopedLock held(lock_);
    statusReport_ = {percent, code, statusReport_.sawWriting || code == kStatusWriting};
}

void SurfaceInfo::ResetStatusReport()
{
    KyScopedLock held(lock_);
    statusReport_ = {};
}

SurfaceInfo::tStatusReport SurfaceInfo::GetStatusReport() const
{
    KyScopedLock held(lock_);
    return statusReport_;
}

bool SurfaceInfo::ProcessInfoReply(const UnitInfoRecord& record)
{
    const std::string replied = FormatIdentifier(record.Bytes().data() + 16);
    QLS::Log(kTags, "Processing InfoReply from surface, surf:%x with old id: %s --> new id %s", Address(this),
             id_.c_str(), replied.c_str());
    if (replied != id_) {
        std::shared_ptr<SurfaceInfo> self = self_.lock();
        std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks();
        if (self && hooks)
            hooks->HandleMACAddressMismatch(self);
        return false;
    }
    persistentStoreSize_.store(record.StoreSize());
    QLS::Log(kTags, "Persistent store size:  %d", int(record.StoreSize()));
    firmwareVersion_.store(record.Firmware());
    protocolVersion_.store(uint32_t(record.Bytes()[22]) << 16 | record.Bytes()[23]);
    return OnInfoReply(record);
}

void SurfaceInfo::ProcessPersistentStoreReply(const uint8_t* data, int32_t length)
{
    // The unit's name, as SetUnitName stores it: what else it sends is not
    // shown, and nothing of it reaches output or log raw.
    std::string label = GetModelName();
    if (data != nullptr && length > 0)
        label = UnitText(data, size_t(length), kNameBytes);
    {
        KyScopedLock held(lock_);
        label_ = label;
    }
    OnPersistentData(data, length);
}

tSurfaceStatus SurfaceInfo::AllocConnection(const std::shared_ptr<SurfaceInfo>& self, int stripOffset)
{
    QLS::Log(kTags, "%s %s, strip offset: %d, name (%s, %s), MAC: %s", __PRETTY_FUNCTION__,
             connected_.load() ? "already connected" : "not connected", stripOffset, name_.c_str(), GetLabel().c_str(),
             id_.c_str());
    if (connected_.load()) {
        if (std::shared_ptr<DeravuHWConnection> connection = GetConnection())
            connection->SetStripOffset(stripOffset);
        return status_.load();
    }
    std::optional<PreparedLink> prepared;
    {
        KyScopedLock held(lock_);
        prepared = std::exchange(prepared_, std::nullopt);
    }
    tKySocketResult result = kKySockRes_Success;
    std::shared_ptr<DeravuHWConnection> connection;
    if (prepared) {
        connection = std::move(prepared->connection);
        result = prepared->result;
        // A link that ended before it was taken over failed: its end found
        // the unit not connected and was not reported.
        if (result == kKySockRes_Success && !connection->IsConnected()) {
            const uint32_t error = connection->GetLinkError();
            result = error != 0 ? tKySocketResult(error) : kKySockRes_Closed;
        }
        connection->SetStripOffset(stripOffset);
        connection->EngageTakenOver();
        InstallConnection(connection);
    } else {
        connection = std::make_shared<DeravuHWConnection>(int32_t(type_), stripOffset, self);
        InstallConnection(connection);
        result = connection->Connect(address_);
        if (result == kKySockRes_Timeout)
            result = connection->Connect(address_);
    }
    connected_.store(result == kKySockRes_Success);
    if (result != kKySockRes_Success) {
        QLS::Log(kErrorTags, "Unable to connect to surface at address (fam: %s): %s, error: %d",
                 FamilyText(address_.GetFamily()), GetAddressText(true).c_str(), int(result));
        status_.store(ShowConnectError(result, IsOnLocalSubnet(address_)));
    } else {
        QLS::Log(kTags, "Successfully connected to surface at address (fam: %s): %s", FamilyText(address_.GetFamily()),
                 GetAddressText(true).c_str());
        status_.store(kSurfaceConnected);
    }
    return status_.load();
}

void SurfaceInfo::InstallConnection(const std::shared_ptr<DeravuHWConnection>& connection)
{
    std::shared_ptr<DeravuHWConnection> previous;
    {
        KyScopedLock held(lock_);
        previous = std::exchange(connection_, connection);
    }
    // An earlier handler's link ended in teardown; releasing it here would
    // join its threads under the global application lock: the main thread
    // does it.
    ReleaseOnMain(std::move(previous));
}

// On the main thread the handler goes at once, as the argument does.
void SurfaceInfo::ReleaseOnMain(std::shared_ptr<DeravuHWConnection> connection)
{
    if (!connection || KyThread::IsMainThread())
        return;
    auto command = std::make_shared<KyAutoWorkerCommand>([connection]() mutable { connection.reset(); });
    if (KyWorkQueue::GetQueue(1) != nullptr)
        KyWorkQueue::RunOnQueue(command, 1);
}

void SurfaceInfo::PrepareConnection(const std::shared_ptr<SurfaceInfo>& self)
{
    if (connected_.load())
        return;
    {
        KyScopedLock held(lock_);
        if (prepared_ || preparing_)
            return;
    }
    QLS::Log(kTags, "Connecting ahead to surface (%s, %s) at %s", name_.c_str(), id_.c_str(),
             GetAddressText(true).c_str());
    // A time-out is tried once more, on a handler of its own: an abandon
    // then never meets a socket being opened again.
    std::shared_ptr<DeravuHWConnection> connection;
    tKySocketResult result = kKySockRes_Timeout;
    for (int attempt = 0; attempt < 2 && result == kKySockRes_Timeout && !preparationCancelled_.load(); ++attempt) {
        connection = std::make_shared<DeravuHWConnection>(int32_t(type_), 0, self);
        // Its input waits for the composition, whose clutch engages it.
        connection->DisengageBeforeConnect();
        {
            KyScopedLock held(lock_);
            preparing_ = connection;
        }
        if (preparationCancelled_.load())
            connection->AbandonConnect();
        result = connection->Connect(address_);
        {
            KyScopedLock held(lock_);
            preparing_.reset();
        }
        // A handler whose connect failed runs no thread: it goes here.
        if (result == kKySockRes_Timeout && attempt == 0)
            connection.reset();
    }
    if (preparationCancelled_.load() || !connection) {
        if (connection && result == kKySockRes_Success)
            ReleaseOnMain(std::move(connection));
        return;
    }
    QLS::Log(kTags, "Connect ahead to surface (%s, %s) ended: %d", name_.c_str(), id_.c_str(), int(result));
    KyScopedLock held(lock_);
    prepared_ = PreparedLink{std::move(connection), result};
}

void SurfaceInfo::CancelPreparation()
{
    preparationCancelled_.store(true);
    std::shared_ptr<DeravuHWConnection> preparing;
    {
        KyScopedLock held(lock_);
        preparing = preparing_;
    }
    if (preparing)
        preparing->AbandonConnect();
}

bool SurfaceInfo::HasPreparedConnection() const
{
    KyScopedLock held(lock_);
    return prepared_.has_value();
}

void SurfaceInfo::DropPreparedConnection()
{
    std::optional<PreparedLink> prepared;
    {
        KyScopedLock held(lock_);
        prepared = std::exchange(prepared_, std::nullopt);
    }
    if (prepared)
        ReleaseOnMain(std::move(prepared->connection));
}

tSurfaceStatus SurfaceInfo::AllocGUIResources()
{
    QLS::Log(kTags, "%s %s, strip offset: %d, name (%s, %s), MAC: %s", __PRETTY_FUNCTION__,
             connected_.load() ? "already connected" : "not connected", 0, name_.c_str(), GetLabel().c_str(),
             id_.c_str());
    if (connected_.load()) {
        if (!HasScreenWindow()) {
            status_.store(allocGUIResources(self_.lock(), 0));
            if (std::shared_ptr<DeravuHWConnection> connection = GetConnection())
                connection->SendInfoRequest();
        }
        SetFirstStripNumber(0);
    }
    return status_.load();
}

tSurfaceStatus SurfaceInfo::ShowConnectError(tKySocketResult result, bool onLocalSubnet)
{
    tSurfaceStatus status;
    std::string heading;
    std::string message;
    if (result == kKySockRes_ConnectionAborted || result == kKySockRes_ConnectionReset) {
        status = kSurfaceInUse;
        heading = "Unit already in use";
        message = "The unit named \"" + name_ + "\" is already connected to the computer named \"" + GetClaimedBy() +
                  "\".  A surface can be connected to only one computer at a time.";
    } else {
        status = kSurfaceNetworkError;
        heading = "Network error";
        message = "Unable to connect to the unit named \"" + name_ + "\".\n\n";
        if (onLocalSubnet)
            message +=
                "Possible causes:  the unit's ethernet or power cable is unplugged, the unit is not powered on, the "
                "unit is connected to another network, a bad ethernet cable, or firmware or hardware problems.\n\n"
                "Check all cable connections, power off the unit for 30 seconds, and try again.";
        else
            message +=
                "The network address of this unit appears to be set incorrectly.\n\nIf you've changed your network "
                "configuration while the unit was powered on, please power off your unit, restart your computer, "
                "wait for it to boot, and power on your unit again.\n\nIf you've previously set a static IP "
                "address, double check that this is what you want to do.  If so, make sure that the IP address is "
                "valid. See Appendix A of your User Guide for details on setting a static IP address.";
    }
    if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
        hooks->Alert("Unable to connect", heading, message, "OK");
    return status;
}

void SurfaceInfo::DestroySurfaceResourcesPart1Worker()
{
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), name_.c_str());
    disconnectCallbacks();
    connected_.store(false);
    UnregisterWheels();
    if (std::shared_ptr<DeravuHWConnection> connection = GetConnection()) {
        QLS::Log(kTags, "con->Disconnect() 0x%X name (%s)", Address(connection.get()), name_.c_str());
        // Held under the global application lock, which a control on the
        // link's callback thread may wait for: nothing is joined here.
        connection->Disconnect();
    }
}

void SurfaceInfo::DestroySurfaceResourcesPart2Main(const std::shared_ptr<SurfaceInfo>& self)
{
    if (!self)
        return;
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(self.get()), self->name_.c_str());
    if (!KyThread::IsMainThread()) {
        auto command = std::make_shared<KyAutoWorkerCommand>([self] { DestroySurfaceResourcesPart2Main(self); });
        KyWorkQueue::RunOnQueue(command, 1);
        return;
    }
    self->freeGUIResources(self);
    self->ClearSharedControlAddresses();
    std::shared_ptr<DeravuHWConnection> connection;
    {
        KyScopedLock held(self->lock_);
        connection = std::move(self->connection_);
    }
    connection.reset();
}

SurfaceInfo::tUnitInfo SurfaceInfo::GetUnitInfo() const
{
    KyScopedLock held(lock_);
    return unitInfo_;
}

void SurfaceInfo::SetUnitInfo(const tUnitInfo& info)
{
    KyScopedLock held(lock_);
    unitInfo_ = info;
}

bool SurfaceInfo::SetClaimed(bool claimed, const std::string& by)
{
    const bool released = claimed_.exchange(claimed) && !claimed;
    if (released)
        releases_.fetch_add(1);
    std::string holder;
    {
        KyScopedLock held(lock_);
        claimedBy_ = claimed ? by : "*available*";
        holder = claimedBy_;
    }
    QLS::Log(kTags, "Surface %x, %s, claimed:%s, by host:%s", Address(this), id_.c_str(), claimed ? "YES" : "NO",
             holder.c_str());
    return released;
}

void SurfaceInfo::SetUnitName(const std::string& name)
{
    std::shared_ptr<DeravuHWConnection> connection = GetConnection();
    if (persistentStoreSize_.load() == 0 || !connection || name == GetLabel())
        return;
    std::array<uint8_t, kNameBytes + 1> content{};
    std::memcpy(content.data(), name.data(), std::min<size_t>(name.size(), kNameBytes));
    {
        KyScopedLock held(lock_);
        label_ = reinterpret_cast<const char*>(content.data());
    }
    connection->SendPersistentDataWrite(content);
}

void SurfaceInfo::SetHardwareAddress(CQVSurfaceControl* control, const std::shared_ptr<DeravuHWConnection>& link,
                                     int section, int controlId, int primitive, int capabilities)
{
    if (control == nullptr)
        return;
    control->ClearHardwareAddress();
    tControlAddress address;
    address.connection = link ? static_cast<int32_t>(link->GetConnectionNumber()) : 0;
    address.section = section;
    address.control = controlId;
    address.primitive = primitive;
    address.capabilities = static_cast<uint32_t>(capabilities);
    control->SetHardwareAddress(address);
}

void SurfaceInfo::SetInputHandlers(CQVSurfaceControl* control, CQVSurfaceControl::Hook hook0,
                                   CQVSurfaceControl::Hook hook1)
{
    if (control == nullptr)
        return;
    control->SetHook(0, std::move(hook0));
    control->SetHook(1, std::move(hook1));
}

void SurfaceInfo::SetInputHandler(CQVSurfaceControl* control, CQVSurfaceControl::Hook hook0)
{
    if (control != nullptr)
        control->SetHook(0, std::move(hook0));
}
