#include "UnitInputCoalescer.h"

#include <algorithm>
#include <limits>

namespace {

// A movement summed without wrapping.
int32_t SaturatingSum(int32_t kept, int32_t more)
{
    const int64_t sum = int64_t(kept) + int64_t(more);
    return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool UnitInputCoalescer::Add(const UnitInput& input)
{
    const auto found = places_.find(KeyOf(input));
    if (found == places_.end()) {
        if (entries_.size() >= capacity_)
            return false;
        places_.emplace(KeyOf(input), entries_.size());
        entries_.push_back(input);
        return true;
    }
    UnitInput& kept = entries_[found->second];
    switch (input.kind) {
        case UnitInput::Kind::Wheel:
            kept.a = SaturatingSum(kept.a, input.a);
            kept.b = input.b;
            break;
        case UnitInput::Kind::Trackball:
            kept.a = SaturatingSum(kept.a, input.a);
            kept.b = SaturatingSum(kept.b, input.b);
            kept.c = input.c;
            kept.d = input.d;
            break;
        case UnitInput::Kind::Control:
        case UnitInput::Kind::Touch:
            kept = input;
            break;
    }
    return true;
}

std::vector<UnitInput> UnitInputCoalescer::Take(size_t count)
{
    const size_t taken = std::min(count, entries_.size());
    std::vector<UnitInput> out(entries_.begin(), entries_.begin() + ptrdiff_t(taken));
    entries_.erase(entries_.begin(), entries_.begin() + ptrdiff_t(taken));
    places_.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        places_.emplace(KeyOf(entries_[i]), i);
    return out;
}

void UnitInputCoalescer::Clear()
{
    entries_.clear();
    places_.clear();
}
