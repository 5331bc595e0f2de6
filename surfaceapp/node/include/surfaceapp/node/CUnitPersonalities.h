// CUnitPersonalities: the process-wide registry of unit personalities, one
// per unit type, in registration order. A node fans its strip updates and
// notices out to every personality and asks the personality of a unit's
// type for its bank size; the personalities of the unit types join it when
// they are made.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KyLock.h"

// Seven integers a node reports about a strip's display.
using CStripUpdate = std::array<int32_t, 7>;

// Eight values of a node's notice.
struct CPersonalityNotice {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
    bool flag = false;
    int32_t e = 0;
    uint32_t f = 0;
    int32_t g = 0;
    bool operator==(const CPersonalityNotice&) const = default;
};

class CUnitPersonality {
public:
    virtual ~CUnitPersonality();
    // The unit type it serves.
    virtual uint32_t UnitType() const = 0;
    // How many channels one bank step of its units moves.
    virtual int32_t BankSize() const = 0;
    // On the worker thread under the global application lock.
    virtual void OnStripUpdate(const CStripUpdate& update) = 0;
    virtual void OnNotice(const CPersonalityNotice& notice) = 0;
};

class CUnitPersonalities {
public:
    // A second personality of one type replaces the first in its place.
    static void Register(std::shared_ptr<CUnitPersonality> personality);
    static void Unregister(const CUnitPersonality* personality);
    // Every registered personality, in registration order.
    static std::vector<std::shared_ptr<CUnitPersonality>> All();
    // The personality of the type; null when none is registered (there is no
    // fallback personality).
    static std::shared_ptr<CUnitPersonality> ForType(uint32_t type);
};
