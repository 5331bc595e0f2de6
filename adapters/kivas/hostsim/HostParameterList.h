// HostParameterList: the parameters the simulated host declares, read from
// a JSON list of objects with "id", "path", "detail", "extra" (texts),
// "type", "n1" and "n2" (numbers); a field left out is not declared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HostParameter {
    uint32_t id = 0;
    std::string path;
    std::optional<std::string> detail;
    std::optional<std::string> extra;
    std::optional<double> type;
    std::optional<double> first;
    std::optional<double> second;
};

// The list in `text`; false with `error` set for anything else.
bool ParseHostParameters(const std::string& text, std::vector<HostParameter>& list, std::string& error);
