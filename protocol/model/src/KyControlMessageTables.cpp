/*
 * Maps numbers from control events and peer messages to the way they are handled, through two
 * constant tables. One pairs events with sub-kinds and actions and can be searched from either
 * side; the other pairs a message kind with a small function that unpacks the message words and
 * passes them to a primitive. The finders return a pointer into a table, or null for a number
 * without a row, so callers must check before use. The tables never change, so lookups need no
 * lock.
 */
#include "protocol/model/KyControlMessageTables.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "protocol/core/KyProtocolNumbers.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/ImplKyPrimitiveGraph.h"
#include "protocol/model/ImplKyPrimitiveKnob.h"
#include "protocol/model/ImplKyPrimitiveMotion.h"
#include "protocol/model/KyPrimitiveKindTables.h"

using DOF_RAZEV_Types::ControlSendDataW_WN;
namespace Word = KyPrimitiveMessage;

namespace {

using Action = KyControlEventAction;

// Sub-kinds 3 and 4 are not used.
constexpr std::array<KyControlEventRow, 13> kControlEvents{{
    {kEVT_Frozen, 0, "kEVT_Frozen", Action::kQuickFreeze},
    {kEVT_Refreshed, 1, "kEVT_Refreshed", Action::kRaise},
    {kEVT_Thawed, 2, "kEVT_Thawed", Action::kQuickThaw},
    {kEVT_CTRL_ControlArrayMemberAdded, 5, "kEVT_CTRL_ControlArrayMemberAdded", Action::kRaiseWithMember},
    {kEVT_CTRL_ControlArrayMemberRemoved, 6, "kEVT_CTRL_ControlArrayMemberRemoved", Action::kRaiseWithMember},
    {kEVT_CTRL_ControlArrayMemberReplaced, 7, "kEVT_CTRL_ControlArrayMemberReplaced", Action::kRaiseWithMember},
    {kEVT_CTRL_ControlKnobCellChildAdded, 8, "kEVT_CTRL_ControlKnobCellChildAdded", Action::kRaiseWithMember},
    {kEVT_CTRL_ControlKnobCellChildRemoved, 9, "kEVT_CTRL_ControlKnobCellChildRemoved", Action::kRaiseWithMember},
    {kEVT_CTRL_ControlKnobCellChildReplaced, 10, "kEVT_CTRL_ControlKnobCellChildReplaced", Action::kRaiseWithMember},
    {kEVT_CTRL_ControlKnobCellPeerAdded, 11, "kEVT_CTRL_ControlKnobCellPeerAdded", Action::kRaiseWithMember},
    {kEVT_CTRL_ControlKnobCellPeerRemoved, 12, "kEVT_CTRL_ControlKnobCellPeerRemoved", Action::kRaiseWithMember},
    {kEVT_CTRL_ControlKnobCellPeerReplaced, 13, "kEVT_CTRL_ControlKnobCellPeerReplaced", Action::kRaiseWithMember},
    {kEVT_CTRL_Joystick1UseChange, 14, "kEVT_CTRL_Joystick1UseChange", Action::kRaiseWithZero},
}};

// ---- The operations of the primitive messages ----

int32_t W(const ControlSendDataW_WN& m, int32_t word)
{
    // There is no range check here, so word must lie inside ints; a negative value would turn into
    // a huge index through the cast.
    return m.ints[static_cast<size_t>(word)];
}

uint32_t Stamp(const ControlSendDataW_WN& m)
{
    // The signed word is read as unsigned with its bits kept: -1 becomes 4294967295.
    return static_cast<uint32_t>(W(m, Word::kWordTimeStamp));
}

// A message for one kind of primitive only.
template <class Kind, int32_t (Kind::*Receive)(const ControlSendDataW_WN&)>
void ToKind(ImplKyPrimitiveControl& primitive, const ControlSendDataW_WN& m)
{
    // For a primitive of another class the cast gives null and the message is dropped without a
    // report. The status that Receive returns is not passed on either.
    if (auto* kind = dynamic_cast<Kind*>(&primitive))
        (kind->*Receive)(m);
}

void SetIndex(ImplKyPrimitiveControl& p, const ControlSendDataW_WN& m)
{
    p.SetIndexFromPeer(W(m, Word::kWordIndex), Stamp(m));
}

// This request hands on the message's time stamp; RequestByCommand and RequestWithData pass 0 in
// its place.
void RequestIndex(ImplKyPrimitiveControl& p, const ControlSendDataW_WN& m)
{
    p.RequestToChangeIndexFromPeer(W(m, Word::kWordIndex), 0, false, Stamp(m));
}

void RequestDelta(ImplKyPrimitiveControl& p, const ControlSendDataW_WN& m)
{
    // Only the low 16 bits count, and they carry the sign: a word of 65535 becomes -1.
    p.RequestToAdjustIndexFromPeer(static_cast<int16_t>(W(m, Word::kWordDelta)));
}

void AttributeChange(ImplKyPrimitiveControl& p, const ControlSendDataW_WN& m)
{
    p.AttributeChangeFromPeer(m);
}

void Texts(ImplKyPrimitiveControl& p, const ControlSendDataW_WN& m)
{
    p.ApplyTextsFromPeer(m);
}

void Freeze(ImplKyPrimitiveControl& p, const ControlSendDataW_WN&)
{
    p.FreezeFromPeer();
}

void Thaw(ImplKyPrimitiveControl& p, const ControlSendDataW_WN&)
{
    p.ThawFromPeer();
}

void AlgorithmicValue(ImplKyPrimitiveControl& p, const ControlSendDataW_WN& m)
{
    p.SetAlgorithmicValueFromPeer(m);
}

void RequestByCommand(ImplKyPrimitiveControl& p, const ControlSendDataW_WN& m)
{
    p.RequestToChangeIndexFromPeer(W(m, Word::kWordIndex), 1, true, 0);
}

void Reset(ImplKyPrimitiveControl& p, const ControlSendDataW_WN&)
{
    p.ResetFromPeer();
}

// The knob settings (kind 16, written by primitive command 4): w4 the ring
// mode, w5 the ring index; w6 non-zero marks the change with the knob's
// attribute 63 set before, zero clears that attribute after.
constexpr int32_t kKnobSettings = 16;
constexpr int32_t kWordRingMode = 4;
constexpr int32_t kWordRingIndex = 5;
constexpr int32_t kWordRingMark = 6;
constexpr int32_t kRingMarkAttribute = 63;

void KnobSettings(ImplKyPrimitiveControl& p, const ControlSendDataW_WN& m)
{
    auto* knob = dynamic_cast<ImplKyPrimitiveKnob*>(&p);
    if (knob == nullptr)
        return;
    // With w4 = 1, w5 = 7 and w6 = 1, attribute 63 is set to 1, mode 1 is stored, index 7 is
    // applied, and the attribute is left at 1 on return.
    const bool marked = W(m, kWordRingMark) != 0;
    if (marked)
        knob->SetAttributeAndNotifySurface(kRingMarkAttribute, 1);
    // The mode is stored before the index is applied, so ApplyPositionRingIndex runs with the new
    // mode already in place.
    knob->StorePositionRingMode(W(m, kWordRingMode));
    knob->ApplyPositionRingIndex(W(m, kWordRingIndex));
    // With w6 at 0 the attribute keeps its earlier value through both calls above and is cleared
    // last.
    if (!marked)
        knob->SetAttributeAndNotifySurface(kRingMarkAttribute, 0);
}

void RequestWithData(ImplKyPrimitiveControl& p, const ControlSendDataW_WN& m)
{
    constexpr int32_t kDataRequestWord = 2;
    // Any non-zero flag counts. Index 5 with flag 0 becomes the request (5, 0, false, 0); with
    // flag 1 it becomes (5, 2, true, 0).
    const bool withData = W(m, Word::kWordFlag) != 0;
    p.RequestToChangeIndexFromPeer(W(m, Word::kWordIndex), withData ? kDataRequestWord : 0, withData, 0);
}

void Notification(ImplKyPrimitiveControl& p, const ControlSendDataW_WN& m)
{
    p.RaisePeerNotification(W(m, Word::kWordValue), W(m, Word::kWordFlag), W(m, Word::kWordThird));
}

// Kinds 6, 9, 17, 20 to 22 and every other kind are ignored.
constexpr std::array<KyPrimitiveMessageRow, 17> kPrimitiveMessages{{
    {Word::kIndex, false, SetIndex},
    {Word::kIndexRequest, false, RequestIndex},
    {Word::kDeltaRequest, false, RequestDelta},
    {Word::kAttributeChange, false, AttributeChange},
    {Word::kTexts, false, Texts},
    {Word::kFreeze, false, Freeze},
    {Word::kThaw, false, Thaw},
    {KyKindMessageKind::kGraph, false, ToKind<ImplKyPrimitiveGraph, &ImplKyPrimitiveGraph::OnGraphMessage>},
    {Word::kAlgorithmicValue, false, AlgorithmicValue},
    {KyKindMessageKind::kRing, false, ToKind<ImplKyPrimitiveKnob, &ImplKyPrimitiveKnob::OnRingMessage>},
    {KyKindMessageKind::kWheel, false, ToKind<ImplKyPrimitiveWheel, &ImplKyPrimitiveWheel::OnWheelMessage>},
    {Word::kIndexByCommand, false, RequestByCommand},
    {Word::kReset, true, Reset},
    {kKnobSettings, true, KnobSettings},
    {Word::kDataRequest, false, RequestWithData},
    {KyKindMessageKind::kTrackball, false,
     ToKind<ImplKyPrimitiveTrackball, &ImplKyPrimitiveTrackball::OnTrackballMessage>},
    {Word::kNotification, true, Notification},
}};

// Scans from the first row and returns the first match, or null. The address outlives the call
// because both tables passed in have static storage; a local array would leave the caller with a
// dangling pointer.
template <class Rows, class Match>
const typename Rows::value_type* FindRow(const Rows& rows, Match match)
{
    const auto found = std::find_if(std::begin(rows), std::end(rows), match);
    return found != std::end(rows) ? &*found : nullptr;
}

}  // namespace

const KyControlEventRow* KyFindControlEventByEvent(int32_t event)
{
    return FindRow(kControlEvents, [event](const KyControlEventRow& row) { return row.event == event; });
}

// Sub-kind 5 gives the kEVT_CTRL_ControlArrayMemberAdded row; 3, 4 and values outside 0 to 14 give
// null.
const KyControlEventRow* KyFindControlEventBySubKind(int32_t subKind)
{
    return FindRow(kControlEvents, [subKind](const KyControlEventRow& row) { return row.subKind == subKind; });
}

const KyPrimitiveMessageRow* KyFindPrimitiveMessage(int32_t kind)
{
    return FindRow(kPrimitiveMessages, [kind](const KyPrimitiveMessageRow& row) { return row.kind == kind; });
}
