// CWheelModeTable: the fixed table of the persistence IDs by which the
// applications' jog-wheel mode switches are recognised: which IDs are
// wheel-mode switches at all, and which IDs select each of the wheel modes 6
// (scrub or jog), 7 (shuttle), 10 (horizontal zoom) and 11 (vertical zoom).
// One instance per process, made on first use and never changed after.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

class CWheelModeTable {
public:
    static constexpr int32_t kScrubMode = 6;
    static constexpr int32_t kShuttleMode = 7;
    static constexpr int32_t kZoomHorizontalMode = 10;
    static constexpr int32_t kZoomVerticalMode = 11;

    // The table, built on first use.
    static CWheelModeTable& GetInstance();
    // Frees the instance (at shut-down); the next GetInstance builds it again.
    static void Destroy();

    // Empties both containers and fills them from the fixed lists.
    void Build();
    // The ID is one of the wheel-mode IDs (exact, case-sensitive).
    bool IsWheelModeId(const std::u16string& id) const;
    // As IsWheelModeId; right = the upper-cased ID contains "RIGHT".
    bool IsWheelModeIdOnSide(const std::u16string& id, bool& right) const;
    // The mode is one of the table's and the ID selects it.
    bool SelectsMode(int32_t mode, const std::u16string& id) const;

    const std::set<std::u16string>& WheelModeIds() const { return wheelModeIds_; }

private:
    CWheelModeTable() { Build(); }

    std::set<std::u16string> wheelModeIds_;
    std::map<int32_t, std::set<std::u16string>> modeIds_;
};
