// CFaderSweep: the debug fader test. Every fader strip of the control tree's
// fader section is switched on, driven from -100 dB up to 0 dB and back down
// in 200 rounds of 1 dB, one round a step, and switched off again. The
// caller paces the steps (kStepMilliseconds apart) so that its thread stays
// free between them.
#pragma once

#include <memory>

class CQV2SurfaceSectionFader;

class CFaderSweep {
public:
    static constexpr int kRounds = 200;
    static constexpr int kStepMilliseconds = 50;
    static constexpr double kFirstLevel = -100.0;

    // Holds the section for the length of the sweep.
    explicit CFaderSweep(std::shared_ptr<CQV2SurfaceSectionFader> faders);

    // Counts the strips and sends each the fader state on.
    void Begin();
    // One round: each counted strip that is still there takes the position
    // of the current level (the current adapter's taper); then the level
    // moves a step, turning down once it has reached 0 dB. False, sending
    // nothing, once every round is done.
    bool Step();
    // Sends each counted strip that is still there the fader state off.
    void End();

    int StripCount() const { return strips_; }
    int RoundsDone() const { return rounds_; }

private:
    template <typename Each>
    void ForEachStrip(Each each);

    std::shared_ptr<CQV2SurfaceSectionFader> faders_;
    int strips_ = 0;
    int rounds_ = 0;
    double level_ = kFirstLevel;
    double step_ = 1.0;
};
