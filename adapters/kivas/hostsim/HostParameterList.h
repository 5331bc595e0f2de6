// HostParameterList: the parameters the simulated host declares, read from
// a JSON list of objects with "id", "path", "detail", "extra" (texts),
// "type", "n1" and "n2" (numbers); a field left out is not declared.
// "value" (a number, 0 when left out) is the host's answer to a request for
// the parameter's value.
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
    double value = 0;
};

// The data and value type of the host's answer to a request for the
// parameter's value (class 3 code 1): a Bool, a Byte or a Float by the
// declared type, read as the library reads it (truncated, NaN as 0); false
// for a parameter of another type or none, which the host does not answer.
bool HostAnswerData(const HostParameter& parameter, uint16_t& type, std::vector<uint8_t>& data);

// The list in `text`; false with `error` set for anything else.
bool ParseHostParameters(const std::string& text, std::vector<HostParameter>& list, std::string& error);
