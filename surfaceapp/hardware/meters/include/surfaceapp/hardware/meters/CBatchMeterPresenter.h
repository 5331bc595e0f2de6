// CBatchMeterPresenter: what the batched meter window's buttons do, away
// from any drawing: the meter-stream commands to the focused application,
// the steps of the columns drawn and the strips shown, paging through the
// strips, the format the application sends, and starting the reader once.
// CBatchMeterCommands is where those actions go.
#pragma once

#include <cstdint>

class CBatchMeterCommands {
public:
    virtual ~CBatchMeterCommands() = default;
    // Node command 21 with the two values to the focused application.
    virtual void SendMeterStreamCommand(uint32_t code, uint32_t value) = 0;
    virtual void StepDrawCount(bool up) = 0;
    virtual void StepVisibleCount(bool up) = 0;
    // Moves the first visible strip (never below 0) and applies it.
    virtual void MoveFirstVisible(int32_t by) = 0;
    virtual void StartReader() = 0;
};

// The toggles the format is built from.
struct CBatchMeterToggles {
    bool level = false;
    bool peak = false;
    bool rms = false;
    bool clip = false;
    bool masterPeak = false;
    bool masterClip = false;
};

class CBatchMeterPresenter {
public:
    enum ButtonId : int32_t {
        kPlay = 0,
        kStop = 1,
        kHoppers = 2,
        kLegCountUp = 3,
        kLegCountDown = 4,
        kBankDown = 5,
        kBankUp = 6,
        kNudgeDown = 7,
        kNudgeUp = 8,
        kDrawUp = 9,
        kDrawDown = 10,
        kVisibleUp = 11,
        kVisibleDown = 12,
        kStartReader = 13,
        kChangeFormat = 14,
        kLevel = 15,
        kPeak = 16,
        kClip = 17,
        kRms = 18,
        kMasterClip = 19,
        kMasterPeak = 20,
        kDrawWhite = 21,
    };
    static constexpr uint32_t kFormatCommand = 512;

    explicit CBatchMeterPresenter(CBatchMeterCommands& commands) : commands_(commands) {}

    // The action of button id, the format toggles as they stand. The
    // toggles themselves and "Draw White" only change what is drawn.
    void OnButton(int32_t id, const CBatchMeterToggles& toggles);
    // Whether "Start Reader" has started the reader (it works once).
    bool IsReaderStarted() const { return readerStarted_; }

    // Level 0x1, Peak 0x2, RMS 0x4, Clip 0x8, Master Peak 0x1000, Master
    // Clip 0x2000.
    static uint32_t FormatMask(const CBatchMeterToggles& toggles);

private:
    CBatchMeterCommands& commands_;
    bool readerStarted_ = false;
};
