// A small attribute object for the attribute interface's tests: every output
// and status is a fixed function of every input, so that a call made through
// proxy and stub can be compared with the same call made on a local
// instance. It counts the operations it served and keeps the last one-way
// backdoor command, which the two-way command kRecallOneWay gives back.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "dof_comm/AttributeInterface.h"

class FakeAttributeTarget : public KyAttributeOperations {
public:
    // Two-way backdoor command that answers with the last one-way command.
    static constexpr int32_t kRecallOneWay = 0x52434C4C;
    // Status of the pair methods for a position that names nothing.
    static constexpr int32_t kNoSuchPosition = 20;

    using OneAttributeBindingW = DOF_RAZEV_Types::OneAttributeBindingW;
    using OneFullAttributeW = DOF_RAZEV_Types::OneFullAttributeW;
    using BackdoorSendData = DOF_RAZEV_Types::BackdoorSendData;
    using BackdoorReplyData = DOF_RAZEV_Types::BackdoorReplyData;

    // Operations served so far (a call whose request was refused is not one).
    int32_t Calls() const { return calls_; }

    // A negative key names no attribute: the output is left as it came.
    void GetStringAttributeByInt(int32_t key, std::string& value) override
    {
        ++calls_;
        if (key >= 0)
            value = "attr#" + std::to_string(key) + std::string("\xC3\xA9\0end", 6);
    }
    void GetStringAttributeByIntW(int32_t key, tString& value) override
    {
        ++calls_;
        if (key >= 0)
            value = u"wide\u2603#" + Digits(key) + u"\U0001F600";
    }
    void GetStringAttributeByString(const std::string& key, std::string& value) override
    {
        ++calls_;
        value = "value of " + key;
    }
    void GetStringAttributeByStringW(const tString& key, tString& value) override
    {
        ++calls_;
        value.assign(key.rbegin(), key.rend());
        value += u"\u03A9";
    }
    void GetIntAttributeByInt(int32_t key, int32_t& value) override
    {
        ++calls_;
        value = key ^ 0x5A5A5A5A;
    }
    // The count is the number of one-way commands; the status the number of
    // operations served, this one included.
    int32_t GetAttributeCount(int32_t& count) override
    {
        count = oneWayCount_;
        return ++calls_;
    }
    int32_t GetOneAttributePairW(int32_t position, tString& name, tString& value) override
    {
        ++calls_;
        if (position < 0)
            return kNoSuchPosition;
        name = u"name" + Digits(position);
        value = u"value\u00E9" + Digits(Wrapped(int64_t{position} * 3));
        return 0;
    }
    int32_t GetOneAttributePair(int32_t position, std::string& name, std::string& value) override
    {
        ++calls_;
        if (position < 0)
            return kNoSuchPosition;
        name = "name" + std::to_string(position);
        value = "value" + std::to_string(static_cast<int64_t>(position) * 3);
        return 0;
    }
    // Swaps key and value of each binding and adds one naming the count.
    int32_t GetAllAttributesW(std::vector<OneAttributeBindingW>& attributes) override
    {
        ++calls_;
        for (OneAttributeBindingW& binding : attributes)
            std::swap(binding.key, binding.value);
        attributes.push_back({u"count", Digits(static_cast<int32_t>(attributes.size()))});
        return static_cast<int32_t>(attributes.size());
    }
    int32_t GetAllAttributesForOneObjectW(std::vector<OneFullAttributeW>& attributes) override
    {
        ++calls_;
        for (OneFullAttributeW& attribute : attributes) {
            attribute.keyNumber = Wrapped(int64_t{attribute.keyNumber} + 1);
            attribute.valueKind = Wrapped(1 - int64_t{attribute.valueKind});
            attribute.keyText += u"'";
            std::swap(attribute.valueText, attribute.keyText);
        }
        attributes.push_back({0, u"", static_cast<int32_t>(attributes.size()), 1, u"added", -1});
        return Wrapped(static_cast<int64_t>(attributes.size()) * 10);
    }
    // Reverses the bytes and appends the flag's low byte.
    int32_t GetAllAttributesForOneObjectRIFF(std::vector<uint8_t>& bytes, int32_t flag) override
    {
        ++calls_;
        std::reverse(bytes.begin(), bytes.end());
        bytes.push_back(static_cast<uint8_t>(flag));
        return flag;
    }
    int32_t TwoWayAttributeBackdoorCommand(int32_t command, const BackdoorSendData& data,
                                           BackdoorReplyData& reply) override
    {
        ++calls_;
        if (command == kRecallOneWay) {
            reply = BackdoorReplyData{};
            std::copy(lastData_.values.begin(), lastData_.values.end(), reply.values.begin());
            reply.values[4] = lastCommand_;
            reply.texts = lastData_.texts;
            reply.integers = lastData_.integers;
            reply.floats = lastData_.floats;
            reply.flags = lastData_.flags;
            return oneWayCount_;
        }
        for (size_t i = 0; i < data.values.size(); ++i)
            reply.values[i] = Wrapped(int64_t{reply.values[i]} + (data.values[i] ^ command));
        reply.values[4] = command;
        reply.texts.insert(reply.texts.begin(), data.texts.begin(), data.texts.end());
        reply.integers.insert(reply.integers.end(), data.integers.begin(), data.integers.end());
        for (float f : data.floats)
            reply.floats.push_back(f * 2);
        for (bool flag : data.flags)
            reply.flags.push_back(!flag);
        return Wrapped(int64_t{command} + 1);
    }
    void OneWayAttributeBackdoorCommand(int32_t command, const BackdoorSendData& data) override
    {
        ++calls_;
        ++oneWayCount_;
        lastCommand_ = command;
        lastData_ = data;
    }

private:
    // Arithmetic on values from the wire wraps as on the peer, never overflows.
    static int32_t Wrapped(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
    static tString Digits(int32_t number)
    {
        const std::string text = std::to_string(number);
        return tString(text.begin(), text.end());
    }

    // Written on the serving thread, read by tests on theirs.
    std::atomic<int32_t> calls_{0};
    std::atomic<int32_t> oneWayCount_{0};
    int32_t lastCommand_ = 0;
    BackdoorSendData lastData_;
};
