// CAssignPresenter: what the "Assign" page shows and does: a row per strip of
// the units in use with what the focused application's node assigns to it,
// the choices of a strip's assignment and the choice taken to the node, the
// three surface locks, and the texts of all of them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QV2SurfaceList;

class CAssignPresenter {
public:
    // A strip's assignment code: the index of its choice and the selector of
    // its text; a code from kFirstTrack on is track code - kFirstTrack.
    static constexpr int32_t kAuto = 0;
    static constexpr int32_t kSelected = 1;
    static constexpr int32_t kBlank = 2;
    static constexpr int32_t kFirstTrack = 3;
    // The lock records of the page's three lock rows ("Entire Surface",
    // "Transport", "Monitor and Control Room").
    static constexpr std::array<int32_t, 3> kLockRecords{0, 2, 1};
    // The lock flags: a lock saves itself; an unlock also leaves the
    // group's node and loads the focused application's command set.
    static constexpr uint32_t kLockFlags = 4;
    static constexpr uint32_t kUnlockFlags = 7;
    // The node events that rebuild the page, and the lock table's.
    static bool RebuildsPage(int32_t code);
    static constexpr int32_t kLockChangedEvent = 69;

    struct Row {
        // 0 control unit, 1 mix unit, 2 colour-grading unit, 3 transport unit.
        int32_t image = 0;
        std::string unit;
        std::string assigned;
        int32_t code = kAuto;
    };
    struct LockRow {
        bool locked = false;
        bool enabled = false;
        std::string text;
    };

    // units: the units in use, null while there are none.
    explicit CAssignPresenter(std::function<QV2SurfaceList*()> units);

    // The label of a unit in the "Strip" column from its name text: only
    // what lies between the first "(" and the last ")" when something does.
    static std::string UnitLabel(const std::string& text);
    static int32_t ImageOfType(uint32_t type);
    // The text of a code; name: the track's name for a track code.
    static std::string CodeText(int32_t code, const std::string& name, bool numbers);

    // The application of the current node " on " its workstation.
    std::string Header() const;
    std::array<LockRow, 3> Locks() const;
    // A row per strip of the units in use; a strip whose unit is not found
    // (it left the list meanwhile) has none. Each rebuild ends the choices
    // handed out before it.
    std::vector<Row> Rows(bool numbers);
    // The choices for a strip, in code order.
    std::vector<std::string> Choices(bool numbers);
    // The choice of the last Choices taken to strip `row` of the current
    // node; false, nothing done, for a choice outside them, a rebuild since
    // they were handed out, or no node.
    bool Choose(int32_t row, int32_t choice);
    // Every strip back to automatic assignment, banked again.
    void ClearAll();
    // Locks or unlocks the record of lock row `row` (0 to 2).
    void SetLock(int32_t row, bool locked);

private:
    // The track names of the current node, in order; empty without one.
    static std::vector<std::string> TrackNames();
    static int32_t CodeOfStrip(int32_t strip);

    std::function<QV2SurfaceList*()> units_;
    // Which rebuild the handed-out choices belong to, and their count.
    uint64_t generation_ = 0;
    uint64_t choicesGeneration_ = UINT64_MAX;
    int32_t choiceCount_ = 0;
};
