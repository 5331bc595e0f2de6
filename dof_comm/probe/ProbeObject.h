// ProbeObject: the probe interface's local object over an in-memory map of
// named values, filled from "name=value" texts (the probe program's command
// line). It keeps the values of Record calls in arrival order.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "dof_comm/probe/ProbeInterface.h"

namespace KyDOF::Probe {

class ProbeObject : public ProbeTarget {
public:
    ProbeObject() = default;
    // Takes every "name=value" text; others are ignored. False when one was.
    bool Fill(const std::vector<std::string>& assignments);

    void GetValue(const std::string& key, std::string& value) override;
    int32_t GetCount(int32_t& count) override;
    int32_t GetPair(int32_t position, std::string& name, std::string& value) override;
    void Put(const std::string& key, const std::string& value) override;
    void Record(int32_t value) override;
    int32_t GetRecorded(int32_t& count, std::string& values) override;
    int32_t Add(int32_t a, int32_t b, int32_t& sum) override;
    int32_t Pause(int32_t milliseconds, int32_t& paused) override;
    int32_t Reverse(std::vector<uint8_t>& bytes) override;

    // Status of GetPair for a position outside the map.
    static constexpr int32_t kNoSuchPosition = 9;
    // The longest pause Pause honours.
    static constexpr int32_t kMaxPauseMilliseconds = 10000;

    std::vector<int32_t> Recorded();
    // Empties the map and the record, as a new object holds them.
    void Forget();

private:
    std::mutex lock_;
    std::map<std::string, std::string> values_;
    std::vector<int32_t> recorded_;
};

}  // namespace KyDOF::Probe
