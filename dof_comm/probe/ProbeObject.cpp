/*
 * Answers the probe calls from a sorted map and a list of recorded numbers. One mutex guards both,
 * and each method that touches them holds it for its whole body, so calls may come from several
 * threads. Add, Pause and Reverse work on their arguments alone and take no lock.
 */
#include "dof_comm/probe/ProbeObject.h"

#include <algorithm>
#include <iterator>

#include "platform/KyTime.h"

namespace KyDOF::Probe {

bool ProbeObject::Fill(const std::vector<std::string>& assignments)
{
    std::lock_guard<std::mutex> guard(lock_);
    bool all = true;
    for (const std::string& text : assignments) {
        // Splits at the first '=': "a=b=c" stores "b=c" under "a", "a=" stores an empty value, and
        // "=x" is skipped for want of a name.
        const size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) {
            all = false;
            continue;
        }
        // A repeated name overwrites the earlier value.
        values_[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return all;
}

void ProbeObject::GetValue(const std::string& key, std::string& value)
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = values_.find(key);
    if (found != values_.end())
        value = found->second;
}

int32_t ProbeObject::GetCount(int32_t& count)
{
    std::lock_guard<std::mutex> guard(lock_);
    count = static_cast<int32_t>(values_.size());
    return 0;
}

int32_t ProbeObject::GetPair(int32_t position, std::string& name, std::string& value)
{
    std::lock_guard<std::mutex> guard(lock_);
    // The sign is tested first, because -1 cast to size_t would be a huge number.
    if (position < 0 || static_cast<size_t>(position) >= values_.size())
        return kNoSuchPosition;
    // Map iterators only step one by one, so the cost grows with the position.
    const auto entry = std::next(values_.begin(), position);
    name = entry->first;
    value = entry->second;
    return 0;
}

void ProbeObject::Put(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> guard(lock_);
    values_[key] = value;
}

void ProbeObject::Record(int32_t value)
{
    std::lock_guard<std::mutex> guard(lock_);
    recorded_.push_back(value);
}

void ProbeObject::Forget()
{
    std::lock_guard<std::mutex> guard(lock_);
    values_.clear();
    recorded_.clear();
}

int32_t ProbeObject::GetRecorded(int32_t& count, std::string& values)
{
    std::lock_guard<std::mutex> guard(lock_);
    count = static_cast<int32_t>(recorded_.size());
    values.clear();
    for (int32_t value : recorded_) {
        if (!values.empty())
            values += ',';
        values += std::to_string(value);
    }
    return 0;
}

int32_t ProbeObject::Add(int32_t a, int32_t b, int32_t& sum)
{
    // Added as unsigned because signed overflow is undefined: 2147483647 + 1 wraps to -2147483648.
    sum = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    return 0;
}

int32_t ProbeObject::Pause(int32_t milliseconds, int32_t& paused)
{
    // Limits both ends: -5 becomes 0 and 20000 becomes 10000.
    paused = std::clamp(milliseconds, 0, kMaxPauseMilliseconds);
    KySleepMilliseconds(paused);
    return 0;
}

int32_t ProbeObject::Reverse(std::vector<uint8_t>& bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    // The status is the number of bytes, so 0 means an empty sequence.
    return static_cast<int32_t>(bytes.size());
}

std::vector<int32_t> ProbeObject::Recorded()
{
    std::lock_guard<std::mutex> guard(lock_);
    // Returns a copy made under the lock, which later Record calls do not change.
    return recorded_;
}

}  // namespace KyDOF::Probe
