// Send and backdoor records: the fixed-shape send records (a run of int32, a
// run of floats, a run of texts) and the free-list payloads of backdoor
// commands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dof_comm/RecordFields.h"
#include "platform/TString.h"

namespace DOF_RAZEV_Types {

// The four send records: a run of int32, a run of floats, a run of texts.
struct Type1SendData {
    std::array<int32_t, 9> ints{};
    std::array<float, 2> floats{};
    std::array<tString, 2> texts{};
    KYDOF_RECORD(Type1SendData, ints, floats, texts);
};
struct Type10SendData {
    std::array<int32_t, 9> ints{};
    std::array<float, 4> floats{};
    std::array<tString, 2> texts{};
    KYDOF_RECORD(Type10SendData, ints, floats, texts);
};
struct Type12SendData {
    std::array<int32_t, 19> ints{};
    std::array<float, 4> floats{};
    std::array<tString, 6> texts{};
    KYDOF_RECORD(Type12SendData, ints, floats, texts);
};
// ints[0] is the message kind, interpreted by the receiving object.
struct ControlSendDataW_WN {
    std::array<int32_t, 15> ints{};
    std::array<float, 4> floats{};
    std::array<tString, 6> texts{};
    KYDOF_RECORD(ControlSendDataW_WN, ints, floats, texts);
};

// The payload of a backdoor command (the command number travels beside it).
struct BackdoorSendData {
    std::array<int32_t, 4> values{};
    std::vector<tString> texts;
    std::vector<int32_t> integers;
    std::vector<float> floats;
    std::vector<bool> flags;
    KYDOF_RECORD(BackdoorSendData, values, texts, integers, floats, flags);
};

// The reply of a two-way backdoor command.
struct BackdoorReplyData {
    std::array<int32_t, 5> values{};
    std::vector<tString> texts;
    std::vector<int32_t> integers;
    std::vector<float> floats;
    std::vector<bool> flags;
    KYDOF_RECORD(BackdoorReplyData, values, texts, integers, floats, flags);
};

}  // namespace DOF_RAZEV_Types
