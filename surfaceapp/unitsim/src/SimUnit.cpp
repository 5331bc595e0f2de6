#include "surfaceapp/unitsim/SimUnit.h"

#include "platform/peerlines/PeerBlocks.h"
#include "platform/peerlines/PeerOutput.h"
#include "surfaceapp/unitwire/FirmwareTrailer.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace UnitSim {
namespace {

constexpr int64_t kHeartbeatMicroseconds = 1000000;
constexpr int kPollMilliseconds = 20;
constexpr int kReceiveWindow = 16 * 1024;
// The longest message the application sends: a bitmap change of 65,535 bytes.
constexpr uint32_t kLongestMessage = 24 + 65535;
constexpr uint8_t kInfoRequest = 10;
constexpr uint8_t kInfoReply = 11;
constexpr uint8_t kStoreRequest = 12;
constexpr uint8_t kStoreReply = 13;
constexpr uint8_t kStoreWrite = 14;
constexpr uint8_t kHeartbeat = 3;
constexpr uint8_t kShutdown = 6;
constexpr uint8_t kStatusInfo = 18;
constexpr uint8_t kFirmwarePiece = 26;
constexpr uint32_t kFirmwareHeader = 20;
// The colour-grading unit's own fields of the information reply: the
// trackballs' ticks per revolution at 60, the display type (column packing)
// at 73.
constexpr int kColorUnit = 3;
constexpr uint16_t kColorUnitTrackballTicks = 1024;
constexpr uint16_t kColorUnitWord72 = 0x0001;
// The display type of the reply: its displays' pixel packing.
constexpr size_t kDisplayTypeOffset = 73;
// The control unit's touch screen.
constexpr int kControlUnit = 1;
constexpr uint32_t kScreenWidth = 800;
constexpr uint32_t kScreenHeight = 480;

std::string HexText(const uint8_t* bytes, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

}  // namespace

const char* ModelName(int unitType)
{
    static const char* const names[] = {"QV Control", "ZI Ziv", "RI Duzez", "ZO Ridudovid"};
    return unitType >= 1 && unitType <= 4 ? names[unitType - 1] : "";
}

class SimUnit::Thread : public KyThread {
public:
    explicit Thread(SimUnit& unit) : unit_(unit) { SetName("unit sim"); }
    ~Thread() override { Join(); }
    void Run() override { unit_.Run(); }

private:
    SimUnit& unit_;
};

SimUnit::SimUnit(int unitType, std::function<void(const std::string&)> lines)
    : lines_(std::move(lines)),
      bitmaps_(unitType == kControlUnit ? kScreenWidth : 0, unitType == kControlUnit ? kScreenHeight : 0)
{
    const uint8_t protocol[2] = {1, 0};
    const UnitWire::Frame reply = UnitWire::Build(
        kInfoReply, {unitType, 33, 0x01040207, std::span<const uint8_t>(), std::span<const uint8_t>(protocol)});
    std::copy_n(reply.data(), info_.size(), info_.begin());
    if (unitType == kColorUnit) {
        SetInfo16(60, kColorUnitTrackballTicks);
        SetInfo16(72, kColorUnitWord72);
    }
}

SimUnit::~SimUnit()
{
    Stop();
}

bool SimUnit::Start(uint16_t port, uint32_t listenAddress)
{
    if (!IsLoopback(listenAddress))
        return false;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return false;
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // A unit takes in little at a time: a small window, as a real one has,
    // keeps the sender from handing a whole firmware image to the kernel
    // before the unit has read the first pieces.
    const int window = kReceiveWindow;
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(listenAddress);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        listener_ = -1;
        return false;
    }
    port_ = ntohs(address.sin_port);
    listenAddress_ = listenAddress;
    thread_ = std::make_unique<Thread>(*this);
    thread_->Start();
    return true;
}

void SimUnit::Stop()
{
    stop_.store(true);
    thread_.reset();  // joins
    CloseClient(false, nullptr);
    if (listener_ >= 0)
        ::close(listener_);
    listener_ = -1;
    if (deafFiller_ >= 0)
        ::close(deafFiller_);
    deafFiller_ = -1;
}

bool SimUnit::SetDeaf()
{
    if (listener_ < 0 || deafFiller_ >= 0)
        return false;
    deaf_.store(true);
    // A queue of one, taken by a link of the unit's own: the system answers
    // no further connect.
    if (::listen(listener_, 0) != 0)
        return false;
    deafFiller_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (deafFiller_ < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(listenAddress_);
    return ::connect(deafFiller_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool SimUnit::SetInfoField(const std::string& name, uint32_t value)
{
    const UnitWire::Field* field = UnitWire::FindField(kInfoReply, name);
    if (field == nullptr || field->kind != UnitWire::FieldKind::Unsigned)
        return false;
    std::lock_guard<std::mutex> guard(mutex_);
    UnitWire::WriteNumber(*field, info_.data(), value);
    return true;
}

bool SimUnit::SetInfo16(uint32_t offset, uint16_t value)
{
    if (offset < 60 || offset > 78)
        return false;
    std::lock_guard<std::mutex> guard(mutex_);
    UnitWire::WriteNumber({"", uint8_t(offset), 2, UnitWire::FieldKind::Unsigned}, info_.data(), value);
    return true;
}

void SimUnit::SetMac(const std::array<uint8_t, 6>& mac)
{
    std::lock_guard<std::mutex> guard(mutex_);
    std::copy(mac.begin(), mac.end(), info_.begin() + UnitWire::FindField(kInfoReply, "mac")->offset);
}

void SimUnit::SetName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex_);
    name_ = name.substr(0, 32);
}

int SimUnit::DisplayPacking()
{
    std::lock_guard<std::mutex> guard(mutex_);
    return info_[kDisplayTypeOffset] != 0 ? SimOledDisplays::kColumns : SimOledDisplays::kRows;
}

std::vector<uint8_t> SimUnit::InfoReply()
{
    std::lock_guard<std::mutex> guard(mutex_);
    return {info_.begin(), info_.end()};
}

bool SimUnit::Write(std::span<const uint8_t> bytes)
{
    std::lock_guard<std::mutex> guard(mutex_);
    const int fd = client_.load();
    if (fd < 0)
        return false;
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += size_t(sent);
    }
    return true;
}

bool SimUnit::SendMessage(uint8_t type, const std::vector<int64_t>& numbers)
{
    const UnitWire::MessageShape& shape = UnitWire::Shape(type);
    if (shape.length == 0 && !shape.variable)
        return false;
    // The numbers fill the numeric fields in order; the builder wants a value
    // for every field that is not a total length.
    std::vector<UnitWire::Value> values;
    size_t next = 0;
    for (const UnitWire::Field& field : shape.fields) {
        if (field.kind == UnitWire::FieldKind::TotalLength)
            continue;
        const bool numeric = field.kind == UnitWire::FieldKind::Unsigned || field.kind == UnitWire::FieldKind::Signed;
        values.emplace_back(numeric && next < numbers.size() ? UnitWire::Value(numbers[next++])
                                                             : UnitWire::Value(std::span<const uint8_t>()));
    }
    return Write(UnitWire::BuildFrom(type, values).span());
}

bool SimUnit::SendRaw(std::span<const uint8_t> bytes, size_t piece)
{
    piece = std::max<size_t>(piece, 1);
    for (size_t at = 0; at < bytes.size(); at += piece)
        if (!Write(bytes.subspan(at, std::min(piece, bytes.size() - at))))
            return false;
    return true;
}

void SimUnit::Drop(bool reset)
{
    CloseClient(reset, reset ? "reset" : "drop");
}

std::array<uint8_t, 6> SimUnit::GetMac()
{
    const UnitWire::Field& field = *UnitWire::FindField(kInfoReply, "mac");
    std::array<uint8_t, 6> mac{};
    std::lock_guard<std::mutex> guard(mutex_);
    std::copy_n(info_.begin() + field.offset, mac.size(), mac.begin());
    return mac;
}

void SimUnit::SetClaimHandlers(ClaimHandler claimed, std::function<void()> freed)
{
    claimed_ = std::move(claimed);
    freed_ = std::move(freed);
}

void SimUnit::CloseClient(bool reset, const char* why)
{
    if (CloseLink(reset, why) && freed_)
        freed_();
}

bool SimUnit::CloseLink(bool reset, const char* why)
{
    std::lock_guard<std::mutex> guard(mutex_);
    const int fd = client_.exchange(-1);
    if (fd < 0)
        return false;
    if (reset) {
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    // The thread's poll on the handle ends within its period and sees the
    // link gone; it clears its receive buffer at the next accept.
    ::close(fd);
    if (why != nullptr)
        lines_(RazevPeer::JsonLine("link").Add("state", "closed").Add("why", why).Text());
    return true;
}

void SimUnit::Run()
{
    int64_t lastHeartbeat = RazevPeer::MonotonicMicroseconds();
    while (!stop_.load()) {
        const int fd = client_.load();
        // A unit that does not read leaves its link out of the poll.
        const bool reading = reading_.load();
        // A deaf unit leaves its listener out: what waits there stays.
        pollfd fds[2] = {{deaf_.load() ? -1 : listener_, POLLIN, 0}, {fd, POLLIN, 0}};
        const int ready = ::poll(fds, fd >= 0 && reading ? 2 : 1, kPollMilliseconds);
        if (ready > 0 && (fds[0].revents & POLLIN) != 0)
            Accept();
        if (ready > 0 && reading && fd >= 0 && fd == client_.load() &&
            (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            Receive();
        const int64_t now = RazevPeer::MonotonicMicroseconds();
        if (now - lastHeartbeat >= kHeartbeatMicroseconds) {
            lastHeartbeat = now;
            if (heartbeat_.load() && !silent_.load() && Linked())
                Write(UnitWire::Build(kHeartbeat, {}).span());
        }
        SendDueStatus(now);
    }
}

void SimUnit::Accept()
{
    if (deaf_.load())
        return;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    if (Linked() || refuse_.load()) {  // one link at a time; a refusing unit resets
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(fd);
        lines_(RazevPeer::JsonLine("link").Add("state", "refused").Text());
        return;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    received_.clear();
    silent_.store(false);
    image_.clear();
    imageReceived_ = imageTaken_ = 0;
    imageBroken_ = false;
    due_.clear();
    heldSince_ = -1;
    client_.store(fd);
    lines_(RazevPeer::JsonLine("link").Add("state", "open").Text());
}

void SimUnit::Receive()
{
    uint8_t buffer[4096];
    ssize_t got = 0;
    int error = 0;
    {
        // Read under the lock a drop or reset from the command thread closes
        // the handle under, so that the handle read is never one closed (or
        // given to another file) meanwhile; the read does not wait.
        std::lock_guard<std::mutex> guard(mutex_);
        const int fd = client_.load();
        if (fd < 0)
            return;
        got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        error = errno;
    }
    if (got == 0 || (got < 0 && error != EAGAIN && error != EINTR)) {
        CloseClient(false, "peer closed");
        return;
    }
    if (got < 0)
        return;
    received_.insert(received_.end(), buffer, buffer + got);
    while (!received_.empty()) {
        const uint8_t type = received_[0];
        const UnitWire::MessageShape& shape = UnitWire::Shape(type);
        if (type >= UnitWire::kTypeCount) {
            CloseClient(true, "unknown type");
            return;
        }
        if (shape.variable && received_.size() < UnitWire::kSizeHeader)
            return;
        const uint32_t length = UnitWire::MessageLength(received_.data(), uint32_t(received_.size()));
        if (length == 0 || length > kLongestMessage) {
            CloseClient(true, "bad length");
            return;
        }
        if (received_.size() < length)
            return;
        Handle(received_.data(), length);
        received_.erase(received_.begin(), received_.begin() + length);
    }
}

void SimUnit::Report(const uint8_t* message, uint32_t length)
{
    const uint8_t type = message[0];
    const UnitWire::MessageShape& shape = UnitWire::Shape(type);
    RazevPeer::JsonLine line("recv");
    line.Add("type", int32_t(type)).Add("label", shape.label != nullptr ? shape.label : "").Add("length", length);
    for (const UnitWire::Field& field : shape.fields) {
        const uint8_t* at = message + field.offset;
        switch (field.kind) {
            case UnitWire::FieldKind::Text:
                line.Add(field.name, std::string(reinterpret_cast<const char*>(at),
                                                 strnlen(reinterpret_cast<const char*>(at), field.width)));
                break;
            case UnitWire::FieldKind::Bytes:
                line.Add(field.name, HexText(at, field.width));
                break;
            default:
                line.Add(field.name, UnitWire::ReadNumber(field, message));
                break;
        }
    }
    if (length > shape.header)
        RazevPeer::AddBlock(line, 0, length - shape.header, message + shape.header);
    lines_(line.Text());
}

void SimUnit::Handle(const uint8_t* message, uint32_t length)
{
    Report(message, length);
    if (silent_.load())
        return;
    std::string why;
    if (!bitmaps_.Take({message, length}, why))
        lines_(RazevPeer::JsonLine("bitmap").Add("error", why).Text());
    if (!oleds_.Take({message, length}, DisplayPacking(), why))
        lines_(RazevPeer::JsonLine("display").Add("error", why).Text());
    switch (message[0]) {
        case kInfoRequest:
            if (claimed_) {
                const UnitWire::Field& host = *UnitWire::FindField(kInfoRequest, "host");
                const UnitWire::Field& mac = *UnitWire::FindField(kInfoRequest, "mac");
                const char* text = reinterpret_cast<const char*>(message + host.offset);
                std::array<uint8_t, 6> address{};
                std::copy_n(message + mac.offset, address.size(), address.begin());
                claimed_(std::string(text, strnlen(text, host.width)), address);
            }
            Write(InfoReply());
            if (stallAfterInfo_.load())
                silent_.store(true);
            break;
        case kStoreRequest: {
            std::vector<uint8_t> reply;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                const uint32_t content = name_.empty() ? 0 : uint32_t(name_.size() + 1);
                const UnitWire::Frame header = UnitWire::Build(kStoreReply, {}, content);
                reply.assign(header.span().begin(), header.span().end());
                reply.insert(reply.end(), name_.begin(), name_.end());
                if (content > 0)
                    reply.push_back(0);
            }
            Write(reply);
            if (stopReadingAfterStore_.load())
                reading_.store(false);
            break;
        }
        case kFirmwarePiece:
            TakeFirmwarePiece(message, length);
            break;
        case kShutdown:
            ShutDownRequested();
            break;
        case kStoreWrite: {
            const UnitWire::Field& field = *UnitWire::FindField(kStoreWrite, "name");
            const char* text = reinterpret_cast<const char*>(message + field.offset);
            SetName(std::string(text, strnlen(text, field.width)));
            break;
        }
        default:
            break;
    }
}

void SimUnit::SetFirmwareScript(const FirmwareScript& script)
{
    std::lock_guard<std::mutex> guard(mutex_);
    script_ = script;
}

void SimUnit::TakeFirmwarePiece(const uint8_t* message, uint32_t length)
{
    const std::array<int64_t, 12> fields = UnitWire::ReadNumbers(kFirmwarePiece, message);
    const uint32_t flag = uint32_t(fields[0]);
    const uint32_t total = uint32_t(fields[1]);
    const uint32_t size = uint32_t(fields[2]);
    const uint32_t piece = uint32_t(fields[3]);
    const uint32_t offset = uint32_t(fields[4]);
    lines_(RazevPeer::JsonLine("firmware")
               .Add("piece", length)
               .Add("offset", offset)
               .Add("header", HexText(message, std::min(length, kFirmwareHeader)))
               .Text());
    if (offset == 0) {  // a new image
        image_.clear();
        imageReceived_ = 0;
        imageBroken_ = false;
        due_.clear();
        heldSince_ = -1;
        if (size <= UnitWire::kFirmwareTrailerSize || size > UnitWire::kFirmwareMaxImageSize)
            return FirmwareFailed("image size");
        image_.assign(size, 0);
    }
    if (imageBroken_)
        return;
    if (image_.empty())
        return FirmwareFailed("no first piece");
    if (flag != 1 || total != length || length < kFirmwareHeader || piece != length - kFirmwareHeader || piece == 0 ||
        piece > UnitWire::kFirmwarePieceSize)
        return FirmwareFailed("piece header");
    if (size != image_.size() || offset != imageReceived_ || piece > size - offset)
        return FirmwareFailed("piece place");
    std::copy_n(message + kFirmwareHeader, piece, image_.begin() + offset);
    imageReceived_ += piece;
    imageTaken_ += piece;
    uint32_t dropAfter = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        dropAfter = script_.dropAfterBytes;
    }
    if (dropAfter != 0 && imageTaken_ >= dropAfter) {
        CloseClient(false, "firmware drop");
        return;
    }
    if (imageReceived_ == size)
        FirmwareReceived();
}

void SimUnit::FirmwareFailed(const char* why)
{
    lines_(RazevPeer::JsonLine("firmware").Add("error", why).Text());
    imageBroken_ = true;
    due_.assign(1, {RazevPeer::MonotonicMicroseconds(), 0, 2});
}

void SimUnit::FirmwareReceived()
{
    uint32_t unitType = 0;
    FirmwareScript script;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        unitType = uint32_t(UnitWire::ReadNumber(*UnitWire::FindField(kInfoReply, "unitType"), info_.data()));
        script = script_;
    }
    UnitWire::FirmwareTrailer trailer;
    const bool valid = UnitWire::IsValidFirmwareImage(image_, unitType, trailer);
    const std::string version =
        std::to_string(trailer.major) + "." + std::to_string(trailer.minor) + "." + std::to_string(trailer.build);
    lines_(RazevPeer::JsonLine("firmware")
               .Add("state", "received")
               .Add("size", uint32_t(image_.size()))
               .Add("digest", RazevPeer::Digest(image_.data(), image_.size()))
               .Add("version", version)
               .Add("valid", valid)
               .Text());
    if (!valid)
        return FirmwareFailed("image check");
    newFirmware_ = uint32_t(trailer.major) << 24 | uint32_t(trailer.minor) << 16 | uint32_t(trailer.build) << 8;
    const int64_t now = RazevPeer::MonotonicMicroseconds();
    const int64_t step = int64_t(script.stepMilliseconds) * 1000;
    switch (script.answer) {
        case FirmwareScript::Answer::Write: {
            const uint32_t by = std::max<uint32_t>(script.percentStep, 1);
            int64_t at = now;
            for (uint32_t percent = 0;; percent = std::min<uint32_t>(percent + by, 100)) {
                due_.push_back({at, percent, 3, percent == script.holdAtPercent});
                at += step;
                if (percent == 100)
                    break;
            }
            due_.push_back({at, 0, 0});
            break;
        }
        case FirmwareScript::Answer::Unverified:
            due_.push_back({now, 0, 2});
            break;
        case FirmwareScript::Answer::PowerCycle:
            due_.push_back({now, 0, 4});
            break;
        case FirmwareScript::Answer::Silence:
            heartbeat_.store(false);
            break;
        case FirmwareScript::Answer::NoWrite:
            break;
    }
}

void SimUnit::ShutDownRequested()
{
    if (newFirmware_ != 0)
        SetInfoField("firmware", newFirmware_);
    CloseClient(false, "shutdown");
}

void SimUnit::SendDueStatus(int64_t now)
{
    if (heldSince_ >= 0) {
        if (!resume_.exchange(false))
            return;
        // The rest of the write keeps its pace from the resume on.
        for (DueStatus& status : due_)
            status.at += now - heldSince_;
        heldSince_ = -1;
    }
    size_t sent = 0;
    while (sent < due_.size() && due_[sent].at <= now && Linked()) {
        const DueStatus status = due_[sent++];
        SendMessage(kStatusInfo, {status.percent, status.code});
        lines_(RazevPeer::JsonLine("firmware").Add("status", status.code).Add("percent", status.percent).Text());
        if (status.hold) {
            heldSince_ = now;
            break;
        }
    }
    due_.erase(due_.begin(), due_.begin() + std::ptrdiff_t(sent));
}

}  // namespace UnitSim
