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
#include "surfaceapp/knobsets/CStripContext.h"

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

class CKyNodeQV2;
class CNodeSection;
class CSectionPersonality;

// One unit personality as the nodes reach it. On the worker thread under
// the global application lock.
class CUnitPersonality {
public:
    virtual ~CUnitPersonality();
    // The unit type it serves (1 control unit, 2 mix unit, ...).
    virtual uint32_t UnitType() const = 0;
    // The unit's bank size: its own channel count per page.
    virtual int32_t BankSize() const = 0;
    // The knobs a unit of the type shows at a time; the node's bank step is
    // the smallest answer of the types in use.
    virtual int32_t GetKnobCount() const { return kDefaultKnobCount; }
    static constexpr int32_t kDefaultKnobCount = 8;
    // True when the node's first selected strip goes to this type's units;
    // while banking is not unified, the first present type that prefers it
    // banks on its own.
    virtual bool PrefersSelectedStrip() const { return false; }
    // The node that serves the units goes away: what the personality lights
    // for the node goes dark.
    virtual void OnNodeDeactivated() {}
    // The application's own page switch of the node's attention strip chose
    // knob page mode (0 to 7).
    virtual void OnAppKnobModeSelected(int32_t /*mode*/) {}
    // A node's strip update and notice.
    virtual void OnStripUpdate(const CStripUpdate& /*update*/) {}
    virtual void OnNotice(const CPersonalityNotice& /*notice*/) {}
    // True when the channel (a global number) follows the selected strip.
    virtual bool FollowsSelectedStrip(int32_t /*channel*/) { return false; }
    // The bank moved with that kind word.
    virtual void OnBankMoved(uint32_t /*kind*/) {}
    // The channel (a global number) shows no strip any more.
    virtual void ClearChannel(int32_t /*channel*/) {}
    // The channel's strip display is drawn again.
    virtual void RefreshChannel(int32_t /*channel*/) {}
    // The attention moved from old to new (either may be null).
    virtual void OnSelectedStripChanged(CNodeSection* /*oldStrip*/, CNodeSection* /*newStrip*/, uint32_t /*flags*/) {}
    // The application moved the fader of the node's strip, which the
    // channel (a global number) shows.
    virtual void OnApplicationFader(CKyNodeQV2& /*node*/, int32_t /*strip*/, int32_t /*channel*/) {}
    // The strip context through which it walks the knob sets; null for a
    // personality that keeps none.
    virtual CStripContext* GetStripContext() { return nullptr; }
    // The transport unit's personality shows the colour word on the key at
    // that position of the surface model's section and switches its LED off.
    virtual void SetTransportKeyColor(int32_t /*sectionIndex*/, int32_t /*position*/, uint32_t /*colour*/) {}
    // The assignable knob of the node changed what it controls, its value or
    // its text.
    virtual void OnAssignableKnobChanged(CKyNodeQV2& /*node*/) {}
    // The personality's three mode flags, which change how the views'
    // display items are looked up; false for a personality without modes.
    virtual bool GetModeFlag1() { return false; }
    virtual bool GetModeFlag2() { return false; }
    virtual bool GetModeFlag3() { return false; }
    // The personality as the sections ask it for knob values and texts;
    // null for one that answers them nothing.
    virtual CSectionPersonality* SectionPersonality() { return nullptr; }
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
