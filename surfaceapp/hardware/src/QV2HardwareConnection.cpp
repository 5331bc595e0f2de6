#include "surfaceapp/hardware/QV2HardwareConnection.h"

#include "surfaceapp/runtime/KyLinkSendScope.h"

#include "QV2LinkRegistry.h"
#include "platform/KyHopStamp.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/QLSLog.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 121>;
const uint8_t* const kErrorTags = QLS::kTags<QLS::kError, 121>;
constexpr int64_t kLinkTimeout = 8000000;
constexpr int64_t kConnectTimeout = 10000000;
constexpr uint32_t kPersistentContent = 33;
// The system's own buffers of the link, fixed before it connects. The send
// buffer left to itself grows to megabytes on a fast network, and a whole
// firmware image would leave the program before the unit has taken its first
// pieces: a unit that goes away mid-image would be seen only once the image
// was out. Fixed, the sender stays a few tens of kilobytes ahead of the unit.
constexpr int32_t kSystemReceiveBuffer = 65536;
constexpr int32_t kSystemSendBuffer = 16384;

std::string HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

}  // namespace

// The parser's view of the socket's read ring.
class QV2HardwareConnection::Source : public UnitByteSource {
public:
    explicit Source(KyAutoDataSocket& socket) : socket_(socket) {}
    uint32_t Peek(uint32_t offset, void* buffer, uint32_t& count) override
    {
        return socket_.Peek(offset, buffer, count);
    }
    uint32_t Read(void* buffer, uint32_t& count) override { return socket_.Read(buffer, count); }
    void Fail(uint32_t code) override { socket_.SetError(code, true); }

private:
    KyAutoDataSocket& socket_;
};

QV2HardwareConnection::QV2HardwareConnection(int32_t unitType)
    : unitType_(unitType),
      socket_(0, kWriteThreshold, kRingSize, kRingSize),
      parser_(kRingSize, socket_.GetConnectionNumber())
{
    socket_.dataReady = [this] { return DataSockDataReadyCB(); };
    socket_.error = [this](uint32_t code) { DataSockErrorCB(code); };
    QV2LinkRegistry::Add(*this);
}

QV2HardwareConnection::~QV2HardwareConnection()
{
    Close();
}

void QV2HardwareConnection::Close()
{
    // First: output that resolves the link by number waits for nothing here
    // and finds it no more.
    QV2LinkRegistry::Remove(*this);
    socket_.Close(1, true);
}

tKySocketResult QV2HardwareConnection::Connect(const KySocketAddress& address)
{
    // A second attempt (after a time-out) reuses the socket the first opened.
    tKySocketResult result = kKySockRes_Closed;
    {
        KyScopedLock held(connectLock_);
        if (abandoned_)
            return kKySockRes_Closed;
        result = socket_.Open(address.GetFamily(), KySocket::kStream);
    }
    if (result != kKySockRes_Success && result != kKySockRes_AlreadyOpen)
        return result;
    socket_.SetNoDelay(true);
    int64_t receive = 0;
    int64_t send = 0;
    socket_.GetBufferSizes(receive, send);
    QLS::Log(kTags, "default sock buf sizes, rx: %d, tx: %d", int(receive), int(send));
    if (socket_.SetBufferSizes(kSystemReceiveBuffer, kSystemSendBuffer) == kKySockRes_Success &&
        socket_.GetBufferSizes(receive, send) == kKySockRes_Success)
        QLS::Log(kTags, "sock buf sizes set, rx: %d, tx: %d", int(receive), int(send));
    socket_.SetReadTimeout(KyTime(kLinkTimeout));
    socket_.SetWriteTimeout(KyTime(kLinkTimeout));
    socket_.SetReadThreshold(1);
    const uint32_t ip = address.GetAddress();
    QLS::Log(kTags, "Connecting to surf at: %d.%d.%d.%d", int(ip >> 24), int((ip >> 16) & 0xFF), int((ip >> 8) & 0xFF),
             int(ip & 0xFF));
    socket_.SetConnectTimeout(KyTime(kConnectTimeout));
    result = socket_.Connect(address);
    if (result == kKySockRes_Success) {
        // The threads run already: a unit that resets the link at once may
        // have reported it; connected stays false then.
        connected_.store(true);
        if (linkError_.load() != 0)
            connected_.store(false);
        OnConnected();
    }
    return result;
}

void QV2HardwareConnection::AbandonConnect()
{
    KyScopedLock held(connectLock_);
    abandoned_ = true;
    if (socket_.IsOpen())
        socket_.Shutdown();
}

uint32_t QV2HardwareConnection::DataSockDataReadyCB()
{
    Source source(socket_);
    // The parser hands an information reply here before the subclass sees
    // it, so the unit type and the update state follow it.
    struct Relay : UnitEvents {
        QV2HardwareConnection& link;
        explicit Relay(QV2HardwareConnection& l) : link(l) {}
        void OnControl(uint32_t s, uint32_t c, uint32_t p, int32_t v) override { link.OnControl(s, c, p, v); }
        void OnWheel(uint32_t s, uint32_t c, uint32_t p, int32_t v, int32_t sp) override
        {
            link.OnWheel(s, c, p, v, sp);
        }
        void OnTrackball(uint32_t s, uint32_t c, uint32_t p, int32_t dx, int32_t dy, int32_t sx, int32_t sy) override
        {
            link.OnTrackball(s, c, p, dx, dy, sx, sy);
        }
        void OnTimedControl(uint32_t s, uint32_t c, uint32_t p, int32_t v, uint32_t t) override
        {
            link.OnTimedControl(s, c, p, v, t);
        }
        void OnScreenTouch(uint32_t m, uint32_t mod, uint32_t x, uint32_t y) override
        {
            link.OnScreenTouch(m, mod, x, y);
        }
        void OnOtherMessage(uint32_t type) override { link.OnOtherMessage(type); }
        void OnInfoReply(const UnitInfoRecord& record) override
        {
            link.unitType_.store(record.UnitType());
            link.OnInfoReply(record);
            uint32_t state = link.updateState_.load();
            while (state != kNormal && !link.updateState_.compare_exchange_weak(state, kNormal)) {
            }
        }
        void OnStatusInfo(uint32_t percent, uint32_t status) override { link.OnStatusInfo(percent, status); }
        void OnPersStoreReply(const uint8_t* data, int32_t length) override { link.OnPersStoreReply(data, length); }
    } relay(*this);
    return parser_.OnDataReady(source, relay);
}

void QV2HardwareConnection::DataSockErrorCB(uint32_t code)
{
    QLS::Log(kErrorTags, "dataSockErrorCB() received: %u.  Aborting...", code);
    linkError_.store(code);
    connected_.store(false);
    OnLinkError(code);
}

bool QV2HardwareConnection::HeldBack(Hold hold) const
{
    const uint32_t state = updateState_.load();
    switch (hold) {
        case Hold::Never:
            return false;
        case Hold::Updating:
            return state == kUpdatingFirmware;
        case Hold::UpdatingOrAwaitingInfo:
            return state == kUpdatingFirmware || state == kAwaitingInfo;
    }
    return false;
}

bool QV2HardwareConnection::WritePiece(const uint8_t* data, uint32_t length)
{
    if (linkError_.load() != 0)
        return false;
    // What a failing write calls (the error report) must not take the unit
    // lists' or the node's locks on this stack.
    const KyLinkSendScope sending;
    const uint32_t result = socket_.BufferedWrite(data, length);
    if (result == 0)
        return true;
    QLS::Log(kErrorTags, "Write data failed, error %u.  Aborting...", result);
    socket_.SetError(result, true);
    connected_.store(false);
    // The writer may hold a lock that the callback thread's event operations
    // wait for: stop the threads without waiting for them here; the owner's
    // Close joins them.
    socket_.Close(1, false);
    return false;
}

void QV2HardwareConnection::Write(const UnitWire::Frame& header, std::span<const uint8_t> payload)
{
    KyScopedLock guard(socket_.GetWriteLock());
    if (WritePiece(header.data(), header.size()) && !payload.empty())
        WritePiece(payload.data(), uint32_t(payload.size()));
}

#define UNIT_SEND(hold, sendText, heldText, ...)    \
    do {                                            \
        if (HeldBack(hold)) {                       \
            QLS::Log(kTags, heldText, __VA_ARGS__); \
            return;                                 \
        }                                           \
        QLS::Log(kTags, sendText, __VA_ARGS__);     \
    } while (false)

void QV2HardwareConnection::SendControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value)
{
    const uint32_t con = GetConnectionNumber();
    UNIT_SEND(Hold::UpdatingOrAwaitingInfo, "SEND (con: %u) CONTROL [SEC: %u, CTRL: %u, PRIM: %u], VAL: %d",
              "Blocked SEND because update firmware flag is set (con: %u) CONTROL [SEC: %u, CTRL: %u, PRIM: %u], "
              "VAL: %d",
              con, section, control, primitive, value);
    KyHopStamp("unit-send", section, value);
    Write(UnitWire::Build(0, {section, control, primitive, value}));
}

void QV2HardwareConnection::SendBlinkSync()
{
    UNIT_SEND(Hold::Updating, "SEND (con: %u) BLINK SYNC",
              "BLOCKED SEND because updating firmware flag is set (con: %u) BLINK SYNC", GetConnectionNumber());
    Write(UnitWire::Build(4, {}));
}

void QV2HardwareConnection::SendShutdown()
{
    UNIT_SEND(Hold::Never, "SEND (con: %u) SHUTDOWN MSG", "", GetConnectionNumber());
    Write(UnitWire::Build(6, {}));
}

void QV2HardwareConnection::SendOledDimTimeout(uint32_t seconds)
{
    UNIT_SEND(Hold::Updating, "SEND (con: %u) OLED DIM TIMEOUT, VAL: %u",
              "BLOCKED SEND because updating firmware flag is set (con: %u) OLED DIM TIMEOUT, VAL: %u",
              GetConnectionNumber(), seconds);
    Write(UnitWire::Build(8, {seconds}));
}

void QV2HardwareConnection::SendInfoRequest()
{
    uint32_t normal = kNormal;
    updateState_.compare_exchange_strong(normal, kAwaitingInfo);
    UNIT_SEND(Hold::Updating, "SEND (con: %u) INFO REQ",
              "BLOCKED SEND (con: %u) INFO REQ because updating firmware flag is set", GetConnectionNumber());
    const std::string host = HostName();
    const KyMacAddress mac = KyGetFirstMacAddress();
    Write(UnitWire::Build(10, {std::string_view(host), std::span<const uint8_t>(mac)}));
}

void QV2HardwareConnection::SendPersStoreRequest()
{
    UNIT_SEND(Hold::Updating, "SEND (con: %u) PERS STORE REQ",
              "BLOCKED SEND because updating firmware flag is set (con: %u) PERS STORE REQ", GetConnectionNumber());
    Write(UnitWire::Build(12, {}));
}

void QV2HardwareConnection::SendPersistentDataWrite(std::span<const uint8_t> content)
{
    UNIT_SEND(Hold::Updating, "SEND (con: %u) PERSISTANT DATA WRITE, %u BYTES",
              "BLOCKED SEND because updating firmware flag is set (con: %u) PERSISTANT DATA WRITE, %u BYTES",
              GetConnectionNumber(), kPersistentContent);
    Write(UnitWire::Build(14, {content}));
}

void QV2HardwareConnection::SendResetBitmaps()
{
    UNIT_SEND(Hold::Updating, "SEND (con: %u) RESET BITMAPS",
              "BLOCKED SEND because updating firmware flag is set (con: %u) RESET BITMAPS", GetConnectionNumber());
    Write(UnitWire::Build(19, {}));
}

void QV2HardwareConnection::SendInitBitmap()
{
    UNIT_SEND(Hold::Updating, "SEND (con: %u) INIT BITMAP [IND: %d, W: %d, H: %d]",
              "BLOCKED SEND because updating firmware flag is set (con: %u) INIT BITMAP [IND: %d, W: %d, H: %d]",
              GetConnectionNumber(), 0, 800, 480);
    Write(UnitWire::Build(20, {0, 800, 480}));
}

void QV2HardwareConnection::SendBlitBitmap(uint16_t sx, uint16_t sy, uint16_t width, uint16_t height, uint16_t dx,
                                           uint16_t dy)
{
    constexpr uint32_t kDestination = 100000;
    UNIT_SEND(Hold::Updating,
              "SEND (con: %u) BLIT BITMAP [SIND: %d, SX: %d, SY: %d, SW: %d, SH: %d, DIND: %u, DX: %d, DY: %d]",
              "BLOCKED SEND because updating firmware flag is set (con: %u) BLIT BITMAP [SIND: %d, SX: %d, SY: %d, "
              "SW: %d, SH: %d, DIND: %u, DX: %d, DY: %d]",
              GetConnectionNumber(), 0, int(sx), int(sy), int(width), int(height), kDestination, int(dx), int(dy));
    Write(UnitWire::Build(22, {0, sx, sy, width, height, kDestination, dx, dy}));
}

void QV2HardwareConnection::SendModBitmap(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint16_t length,
                                          const uint8_t* data)
{
    UNIT_SEND(Hold::Updating, "SEND (con: %u) MOD BITMAP [IND: %d, X: %d, Y: %d, W: %d, H: %d, DLEN: %d]",
              "BLOCKED SEND because updating firmware flag is set (con: %u) MOD BITMAP [IND: %d, X: %d, Y: %d, W: "
              "%d, H: %d, DLEN: %d]",
              GetConnectionNumber(), 0, int(x), int(y), int(width), int(height), int(length));
    const uint32_t n = data != nullptr ? length : 0;
    Write(UnitWire::Build(24, {0, x, y, width, height, n}, n), {data, n});
}

void QV2HardwareConnection::SendUpdateChannelDisplay(uint32_t section, uint32_t control, uint16_t x, uint16_t y,
                                                     uint16_t width, uint16_t height, uint16_t length,
                                                     const uint8_t* data)
{
    UNIT_SEND(Hold::Updating,
              "SEND (con: %u) UPDT CHAN DISP [sec: %u, ctrl: %u, prim: %d, X: %d, Y: %d, W: %d, H: %d, DLEN: %d]",
              "BLOCKED SEND because updating firmware flag is set (con: %u) UPDT CHAN DISP [sec: %u, ctrl: %u, "
              "prim: %d, X: %d, Y: %d, W: %d, H: %d, DLEN: %d]",
              GetConnectionNumber(), section, control, 0, int(x), int(y), int(width), int(height), int(length));
    const uint32_t n = data != nullptr ? length : 0;
    Write(UnitWire::Build(25, {section, control, 0, x, y, width, height, uint32_t(width) * height}, n), {data, n});
}

void QV2HardwareConnection::SendFirmwareUpdateMessage(const uint8_t* message, uint32_t length)
{
    UNIT_SEND(Hold::Never, "SEND (con: %u) FIRMWARE UPDATE MSG", "", GetConnectionNumber());
    if (message == nullptr || length == 0)
        return;
    KyScopedLock guard(socket_.GetWriteLock());
    WritePiece(message, length);
}

#undef UNIT_SEND
