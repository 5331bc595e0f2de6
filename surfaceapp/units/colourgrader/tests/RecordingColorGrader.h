// RecordingColorGrader: a node's colour grader that writes each call the
// colour unit's personality makes into a journal line, and the section
// makers that give a node that grader alone.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "client/KySurface.h"
#include "surfaceapp/node/CNodeSection.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/sections/CColorGraderInput.h"

// Turns the calls on the colour grader input into text lines, so a test can compare what reached
// the grader, and in what order, with plain strings. The object is both the node's section and
// that section's input, so whoever asks the section for its input writes to the same journal. The
// journal is held by reference and must outlive the grader. Attaching a processor, enabling and
// refreshing leave no line.
class RecordingColorGrader : public CNodeSection, public CColorGraderInput {
public:
    explicit RecordingColorGrader(NodeTest::Journal& journal) : journal_(journal) {}
    KySurface& Surface() override { return surface_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>&) override { return 0; }
    void SetEnabled(bool) override {}
    void Refresh() override {}
    CColorGraderInput* ColorGraderInput() override { return this; }

    void SetRingTicksPerRevolution(int32_t ticks) override { Add("ring ticks", {ticks}); }
    void SetBallTicksPerRevolution(int32_t ticks) override { Add("ball ticks", {ticks}); }
    void OnRing(int32_t trackball, int32_t delta) override { Add("ring", {trackball, delta}); }
    void OnBall(int32_t trackball, int32_t dx, int32_t dy) override { Add("ball", {trackball, dx, dy}); }
    void OnKey(int32_t key, bool pressed) override { Add("key", {key, pressed}); }
    void OnKnob(int32_t knob, int32_t ticks, CKnobAccelerationContext* record) override
    {
        // A call without a record ends in -1: knob 2 turned by 3 gives "knob 2 3 -1", and "knob 2
        // 3 500" with a record stamped 500.
        Add("knob", {knob, ticks, record != nullptr ? int32_t(record->timeStamp) : -1});
    }
    void SetKnobSwitch(int32_t knob, bool on) override { Add("touch", {knob, on}); }
    void PressKnob(int32_t knob, bool pressed) override { Add("press", {knob, pressed}); }
    void SetDisplayHighlight(int32_t group, bool first, bool on) override { Add("highlight", {group, first, on}); }

    // Node section makers of that grader alone.
    static CSectionMakers Makers(NodeTest::Journal& journal)
    {
        CSectionMakers makers;
        // The maker holds a reference to the journal, so the journal must outlive the returned
        // makers too.
        makers[CSectionKind::ColorGrader] = [&journal](CKyNodeQV2&, const CSectionRequest&) {
            return std::make_unique<RecordingColorGrader>(journal);
        };
        return makers;
    }

private:
    // Puts one space before each number; a bool arrives as 1 or 0, so OnKey(4, true) gives "key 4
    // 1".
    void Add(const std::string& what, std::initializer_list<int32_t> numbers)
    {
        std::string line = what;
        for (const int32_t number : numbers) {
            line += ' ';
            line += std::to_string(number);
        }
        journal_.Add(line);
    }

    KySurface surface_;
    NodeTest::Journal& journal_;
};
