// QV2HardwareConnection: the link to one hardware unit. It owns the unit's
// buffered socket, cuts what the unit sends into messages (handed to the
// event operations of UnitEvents, which a subclass gives their meaning) and
// has one sender per outgoing message. While a firmware update runs, or the
// link waits for the unit's information reply, it holds back what the unit
// must not receive then.
#pragma once

#include "surfaceapp/hardware/KyAutoDataSocket.h"
#include "surfaceapp/hardware/UnitEvents.h"
#include "surfaceapp/hardware/UnitReplyParser.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include <atomic>
#include <cstdint>
#include <span>

class QV2HardwareConnection : public UnitEvents {
public:
    static constexpr uint32_t kRingSize = 51200;
    static constexpr uint32_t kWriteThreshold = 1400;

    // Update states.
    static constexpr uint32_t kNormal = 0;
    static constexpr uint32_t kUpdatingFirmware = 1;
    static constexpr uint32_t kAwaitingInfo = 2;

    // Enters the link in QV2LinkRegistry under its connection number.
    explicit QV2HardwareConnection(int32_t unitType);
    // Stops and joins the socket's threads: never call it on one of them,
    // nor holding a lock their event operations take.
    ~QV2HardwareConnection() override;

    QV2HardwareConnection(const QV2HardwareConnection&) = delete;
    QV2HardwareConnection& operator=(const QV2HardwareConnection&) = delete;

    // 0, 2 (no answer within 10 s) or the socket's result.
    tKySocketResult Connect(const KySocketAddress& address);
    // From any thread: a Connect waiting for the unit ends at once, and
    // every later one returns 3 without trying.
    void AbandonConnect();
    // Ends the link and joins the socket's threads, after which no event
    // operation runs: a subclass's destructor calls it first. From then on
    // its connection number finds it no more (QV2LinkRegistry). Same rules
    // as the destructor.
    void Close();

    void SendControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value);
    void SendBlinkSync();
    void SendShutdown();
    void SendOledDimTimeout(uint32_t seconds);
    void SendInfoRequest();
    void SendPersStoreRequest();
    // The unit's new name: at most 32 bytes are sent, zero-padded to 33.
    void SendPersistentDataWrite(std::span<const uint8_t> content);
    void SendResetBitmaps();
    void SendInitBitmap();
    void SendBlitBitmap(uint16_t sx, uint16_t sy, uint16_t width, uint16_t height, uint16_t dx, uint16_t dy);
    void SendModBitmap(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint16_t length, const uint8_t* data);
    void SendUpdateChannelDisplay(uint32_t section, uint32_t control, uint16_t x, uint16_t y, uint16_t width,
                                  uint16_t height, uint16_t length, const uint8_t* data);
    // A ready-made message (a firmware piece); sent also while updating.
    void SendFirmwareUpdateMessage(const uint8_t* message, uint32_t length);

    int32_t GetUnitType() const { return unitType_.load(); }
    bool IsConnected() const { return connected_.load(); }
    uint32_t GetLinkError() const { return linkError_.load(); }
    uint32_t GetUpdateState() const { return updateState_.load(); }
    void SetUpdateState(uint32_t state) { updateState_.store(state); }
    uint32_t GetConnectionNumber() const { return socket_.GetConnectionNumber(); }

protected:
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
    virtual void OnLinkError(uint32_t code) = 0;

    // The socket, for a test seam of its faults.
    KyAutoDataSocketBoost& Socket() { return socket_; }

private:
    enum class Hold : uint8_t { Never, Updating, UpdatingOrAwaitingInfo };
    class Source;

    uint32_t DataSockDataReadyCB();
    void DataSockErrorCB(uint32_t code);
    // Whether the update state holds a message of this kind back.
    bool HeldBack(Hold hold) const;
    // Writes the header, then (still under the write lock) the payload.
    void Write(const UnitWire::Frame& header, std::span<const uint8_t> payload = {});
    bool WritePiece(const uint8_t* data, uint32_t length);

    std::atomic<int32_t> unitType_;
    KyAutoDataSocketBoost socket_;
    UnitReplyParser parser_;
    std::atomic<bool> connected_{false};
    std::atomic<uint32_t> linkError_{0};
    std::atomic<uint32_t> updateState_{kNormal};
    // A leaf: orders the socket's opening against an abandon's shutdown.
    KyLock connectLock_{"QV2HardwareConnection connect"};
    bool abandoned_ KY_GUARDED_BY(connectLock_) = false;
};
