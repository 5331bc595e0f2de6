// KnobBridge: the bridge with the library running and the knob sets of its
// own strip processors, reached as the surfaces and the application reach
// them: switch and knob-cell changes through the processor's callbacks,
// LEDs, names and the main display as HUI messages on the first port.
#pragma once

#include <string>
#include <vector>

#include "CalderHuiStripProc.h"
#include "HuiBytes.h"
#include "HuiDawEncoders.h"
#include "LibraryBridge.h"
#include "client/KyPrimitiveControl.h"

class KnobBridge : public LibraryBridge {
protected:
    // The strip processor's ids of its knob set's controls.
    static constexpr uint32_t kArray = 13;
    static constexpr uint32_t kBack = 10;
    static constexpr uint32_t kPageLeft = 14;
    static constexpr uint32_t kPageRight = 15;
    static constexpr uint32_t kFirstView = 16;

    CalderHuiStripProc& Strip(int32_t k) { return *top->GetStrip(k); }
    HuiKnobSet& Set(int32_t k) { return Strip(k).GetKnobSet(); }

    void Change(int32_t strip, uint32_t controlId, uint32_t member, uint32_t primitiveId, uint16_t value)
    {
        Strip(strip).OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, member, primitiveId, nullptr, value,
                                         nullptr);
    }
    // A view switch pressed, and released unless only pressed.
    void View(int32_t strip, int32_t view, bool release = true)
    {
        Change(strip, kFirstView + uint32_t(view), 0, 0, 1);
        if (release)
            Change(strip, kFirstView + uint32_t(view), 0, 0, 0);
    }
    // A change of primitive p of protocol cell n.
    void CellChange(int32_t strip, int32_t n, uint32_t primitiveId, uint16_t value)
    {
        Change(strip, kArray, Set(strip).GetProtocolCell(n).GetMemberIndex(), primitiveId, value);
    }
    // Text which (0 short, 1 medium, 2 long) of entry `at` of primitive p of
    // protocol cell n: the names on 3 at 0, the value texts on 0 at 32.
    std::string CellText(int32_t strip, int32_t n, uint32_t primitiveId, int32_t which = 2, uint32_t at = 0)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        KyPrimitiveControl* primitive = nullptr;
        tString value;
        if (Set(strip).GetProtocolCell(n).Control().GetPrimitive(primitiveId, primitive) == 0 && primitive != nullptr)
            primitive->GetValueAtString(at, value, which);
        std::string narrow;
        KyWideToNarrow(value.c_str(), narrow);
        return narrow;
    }
    std::string Name(int32_t strip, int32_t n, int32_t which = 2) { return CellText(strip, n, 3, which); }
    std::string Value(int32_t strip, int32_t n, int32_t which = 2) { return CellText(strip, n, 0, which, 32); }
    uint16_t CellIndex(int32_t strip, int32_t n, uint32_t primitiveId)
    {
        return Index(Set(strip).GetProtocolCell(n).Control(), primitiveId);
    }
    uint16_t PageLed(int32_t strip, int32_t position) { return Index(Set(strip).GetPageSwitch(position).Control(), 1); }
    uint16_t ViewLed(int32_t strip, int32_t view) { return Index(Set(strip).GetViewSwitch(view).Control(), 1); }
    uint16_t BackLed(int32_t strip) { return Index(Set(strip).GetBackSwitch().Control(), 1); }
    // Sets primitive p of a control on the processor side.
    static void SetIndex(KyControl& control, uint32_t primitiveId, uint16_t index)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        KyPrimitiveControl* primitive = nullptr;
        if (control.GetPrimitive(primitiveId, primitive) == 0 && primitive != nullptr)
            primitive->SetCurrentIndex(index, 0);
    }

    // The application shows text on the first port's main display, and the
    // bridge has handled it.
    void Show(const std::string& text)
    {
        std::string eighty = text;
        eighty.resize(80, ' ');
        // Waiting for the display to change needs a change.
        ASSERT_NE(std::string(top->GetHuiPort(0)->GetMainDisplay()), eighty);
        Deliver(kFirst, {HuiDawMainDisplay(eighty)});
        ASSERT_TRUE(Becomes([&] { return std::string(top->GetHuiPort(0)->GetMainDisplay()) == eighty; }));
    }
    // The application lights or darkens a LED of the first port.
    void Led(uint8_t zone, uint8_t port, bool on)
    {
        Deliver(kFirst, {{0xB0, 0x0C, zone}, {0xB0, 0x2C, uint8_t((on ? 0x40 : 0) | port)}});
        ASSERT_TRUE(HuiLedBecomes(0, zone, port, on ? 1 : 0));
    }
    // The application names strip 0 to 7 of the first port.
    void NameStrip(uint8_t strip, const std::string& name)
    {
        Deliver(kFirst, {HuiDawStripName(strip, name)});
        std::string four = name;
        four.resize(4, ' ');
        ASSERT_TRUE(Becomes([&] { return std::string(top->GetHuiPort(0)->GetStripName(strip)) == four; }));
    }
    void TakeAllOutput()
    {
        for (int32_t p = 0; p < 4; ++p)
            Output(p);
    }
    // An insert list of track with four inserts (9 characters each).
    static std::string InsertList(const std::string& bank, const std::string& track,
                                  const std::vector<std::string>& inserts)
    {
        std::string text = bank;
        text.resize(14, ' ');
        text += track;
        text.resize(40, ' ');
        for (const std::string& insert : inserts) {
            std::string field = insert;
            field.resize(10, ' ');
            text += field;
        }
        text.resize(80, ' ');
        return text;
    }
};
