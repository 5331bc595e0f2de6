// UnitSim::SimUnit: a simulated hardware unit. It listens on a loopback
// address (127.0.0.1 unless told another),
// serves one link at a time, answers the information and store requests,
// keeps the name it is written, sends a heartbeat every second, and sends
// what it is told (controls, raw bytes in pieces), or drops or resets the
// link. Every message it receives is reported as one JSON line. It takes a
// firmware image in pieces, checks the pieces and the whole, and answers as
// its firmware script says. A control unit keeps its touch screen's
// bitmap 0 and what its screen shows.
#pragma once

#include "platform/KyThread.h"
#include "surfaceapp/unitsim/SimBitmaps.h"
#include "surfaceapp/unitsim/SimOledDisplays.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace UnitSim {

// The model names of unit types 1 to 4.
const char* ModelName(int unitType);

// What the unit does with a firmware image once it has it whole and checked
// (a bad piece or image is always answered with status 2).
struct FirmwareScript {
    enum class Answer {
        Write,       // STATUS 3 at 0, step, ... 100 percent, then STATUS 0
        Unverified,  // STATUS 2
        PowerCycle,  // STATUS 4
        Silence,     // nothing more, and no more heartbeats
        NoWrite,     // nothing more; heartbeats go on
    };
    Answer answer = Answer::Write;
    uint32_t stepMilliseconds = 20;
    uint32_t percentStep = 25;
    // The link is dropped once this many image bytes arrived (0: never).
    uint32_t dropAfterBytes = 0;
    // Write: the reports after the one at this percent wait for
    // ResumeFirmwareWrite (above 100: they never wait).
    uint32_t holdAtPercent = 101;
};

class SimUnit {
public:
    // lines receives each JSON line (received messages, link events). A
    // colour-grading unit (type 3) answers with its trackballs' ticks per
    // revolution (1024) at 60 and display type 1 at 73.
    SimUnit(int unitType, std::function<void(const std::string&)> lines);
    ~SimUnit();

    SimUnit(const SimUnit&) = delete;
    SimUnit& operator=(const SimUnit&) = delete;

    static constexpr uint32_t kLoopback = 0x7F000001;
    // Whether address (host byte order) lies in 127.0.0.0/8.
    static bool IsLoopback(uint32_t address) { return (address >> 24) == 127; }

    // Listens on address:port (host byte order; 0: the system chooses the
    // port) and starts the thread "unit sim"; false when the port cannot be
    // had or the address is no loopback address.
    bool Start(uint16_t port, uint32_t address = kLoopback);
    void Stop();
    uint16_t Port() const { return port_; }
    bool Linked() const { return client_.load() >= 0; }

    // The information reply's fields: a field of the reply by name
    // ("unitType", "storeSize", "firmware") or a 16-bit field at an offset
    // of 60 to 78. False for an unknown name or offset.
    bool SetInfoField(const std::string& name, uint32_t value);
    bool SetInfo16(uint32_t offset, uint16_t value);
    void SetMac(const std::array<uint8_t, 6>& mac);
    std::array<uint8_t, 6> GetMac();
    void SetName(const std::string& name);
    void SetHeartbeat(bool on) { heartbeat_.store(on); }
    // While refusing, every link is accepted and at once reset, as a unit
    // that is in use answers.
    void SetRefuse(bool on) { refuse_.store(on); }
    // A unit that stops reading its link keeps it open: what is sent to it
    // fills its receive window and then the sender's buffers.
    void SetReading(bool on) { reading_.store(on); }
    // The unit stops reading once it has answered the next store request.
    void SetStopReadingAfterStore(bool on) { stopReadingAfterStore_.store(on); }
    // Once it has sent its next information reply the unit falls silent: no
    // heartbeat, no answer; it goes on reading and reporting.
    void SetStallAfterInfo(bool on) { stallAfterInfo_.store(on); }
    // After Start: the unit takes no link from then on, and the queue of
    // links waiting to be taken is kept full, so that a connect to it waits
    // unanswered until its time-out. False when the queue could not be
    // filled.
    bool SetDeaf();

    // Set before Start; called on the unit's thread. claimed: an information
    // request named the computer that now holds the unit (its host name and
    // hardware address); freed: the link ended.
    using ClaimHandler = std::function<void(const std::string& host, const std::array<uint8_t, 6>& mac)>;
    void SetClaimHandlers(ClaimHandler claimed, std::function<void()> freed);

    void SetFirmwareScript(const FirmwareScript& script);
    // Lets a write held at the script's percent go on (one given before the
    // hold is reached lets it pass).
    void ResumeFirmwareWrite() { resume_.store(true); }

    // Sends a message of a type of the message table with its numeric
    // fields in table order (a control, wheel, trackball, touch, status,
    // ...); false when no link is up or the type is unknown.
    bool SendMessage(uint8_t type, const std::vector<int64_t>& numbers);
    bool SendRaw(std::span<const uint8_t> bytes, size_t piece);
    // Closes the link (drop) or aborts it with a reset.
    void Drop(bool reset);

    // The control unit's bitmap 0 ("bitmap") or screen ("screen") as it is
    // now; false for another name. Other units have neither (empty).
    // "bitmap" or "screen" of a control unit, or "oled-S-C", the OLED
    // display of section S, control C.
    bool GetPicture(const std::string& which, SimPicture& picture)
    {
        return bitmaps_.Get(which, picture) || oleds_.Get(which, picture);
    }

private:
    class Thread;
    void Run();
    void Accept();
    void Receive();
    void Handle(const uint8_t* message, uint32_t length);
    void Report(const uint8_t* message, uint32_t length);
    bool Write(std::span<const uint8_t> bytes);
    std::vector<uint8_t> InfoReply();
    // The packing of the OLED display bodies, by the reply's display type.
    int DisplayPacking();
    // A firmware piece; a shut-down request.
    void TakeFirmwarePiece(const uint8_t* message, uint32_t length);
    void FirmwareFailed(const char* why);
    void FirmwareReceived();
    void ShutDownRequested();
    // Sends the scripted status reports that are due.
    void SendDueStatus(int64_t now);
    // Closes the link and calls freed when there was one.
    void CloseClient(bool reset, const char* why);
    bool CloseLink(bool reset, const char* why);

    std::function<void(const std::string&)> lines_;
    ClaimHandler claimed_;
    std::function<void()> freed_;
    std::unique_ptr<Thread> thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> heartbeat_{true};
    std::atomic<bool> refuse_{false};
    std::atomic<bool> reading_{true};
    std::atomic<bool> stopReadingAfterStore_{false};
    std::atomic<bool> stallAfterInfo_{false};
    std::atomic<bool> silent_{false};
    std::atomic<bool> resume_{false};
    int listener_ = -1;
    std::atomic<bool> deaf_{false};
    int deafFiller_ = -1;  // the link that fills a deaf unit's queue
    uint32_t listenAddress_ = 0;
    std::atomic<int> client_{-1};
    uint16_t port_ = 0;
    std::mutex mutex_;  // the reply's fields, the name, writes to the link
    std::array<uint8_t, 80> info_{};
    std::string name_;
    std::vector<uint8_t> received_;  // bytes of the message being received (thread only)
    SimBitmaps bitmaps_;
    SimOledDisplays oleds_;
    // The firmware image being received and the reports still to send
    // (thread only); the script under mutex_.
    struct DueStatus {
        int64_t at;
        uint32_t percent;
        uint32_t code;
        bool hold = false;  // the reports after this one wait for a resume
    };
    FirmwareScript script_;
    std::vector<uint8_t> image_;
    uint32_t imageReceived_ = 0;
    uint32_t imageTaken_ = 0;  // bytes of the image arrived since the link came up
    bool imageBroken_ = false;
    uint32_t newFirmware_ = 0;  // the version of a whole, checked image
    std::vector<DueStatus> due_;
    int64_t heldSince_ = -1;  // when the write stopped at the held report (-1: not held)
};

}  // namespace UnitSim
