#include "protocol/api/KyObjectCallbackArgs.h"

#include <array>
#include <cstring>

#include "protocol/core/KyAttributeOwner.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyControlEventRecords.h"
#include "protocol/model/KyPrimitiveKindTables.h"
#include "protocol/nodes/KyNodeClient.h"

namespace {

// The motion and graph records go to the client word by word (a float as
// its bits), each field into its own slot.
static_assert(sizeof(KyGraphChange) == 3 * sizeof(int32_t));
static_assert(sizeof(KyTrackballMotion) == 6 * sizeof(int32_t));
static_assert(sizeof(KyWheelMotion) == 4 * sizeof(int32_t));

template <class Record>
void Words(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, int64_t kind, const void* data)
{
    std::array<int32_t, sizeof(Record) / sizeof(int32_t)> words{};
    std::memcpy(words.data(), data, sizeof(Record));
    builder.Ints(arg, kind, words);
}

// Kind 15 outside node events: two int32 values and an 8-byte value, here
// the three integers of the record (the third sign-extended).
void ThreeValues(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, const int32_t (&values)[3])
{
    KyNodeDataBlock block;
    block.code = values[0];
    block.size = values[1];
    block.bytes = reinterpret_cast<const uint8_t*>(static_cast<intptr_t>(values[2]));
    builder.DataTransfer(arg, block);
}

// Kinds 0 and 8, which every dispatcher converts; false for any other.
bool Common(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, void* data, int32_t kind, const KyCommonLegacy* object)
{
    if (kind == kKyArgNone) {
        builder.None(arg);
        return true;
    }
    if (kind == kKyArgAttributeChange && data != nullptr) {
        builder.AttributeChange(arg, *static_cast<const AttributeChangeData*>(data), object);
        return true;
    }
    return false;
}

}  // namespace

void KyBuildPrimitiveArg(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, KyObjectSide side, void* data,
                         int32_t kind, const KyCommonLegacy* primitive)
{
    if (Common(builder, arg, data, kind, primitive))
        return;
    const bool processor = side == KyObjectSide::kProcessor;
    if (data != nullptr) {
        switch (kind) {
            case kKyArgAlgorithmic:
                if (processor) {
                    builder.Algorithmic(arg, *static_cast<const KyAlgorithmicRequest*>(data));
                    return;
                }
                break;
            case kKyArgThreeInts:
                Words<KyGraphChange>(builder, arg, kind, data);
                return;
            case kKyArgSixInts:
                if (processor) {
                    Words<KyTrackballMotion>(builder, arg, kind, data);
                    return;
                }
                break;
            case kKyArgFourInts:
                if (processor) {
                    Words<KyWheelMotion>(builder, arg, kind, data);
                    return;
                }
                break;
            case kKyArgDataTransfer: {
                int32_t values[3];
                std::memcpy(values, static_cast<const KyPrimitiveNotification*>(data)->values, sizeof values);
                ThreeValues(builder, arg, values);
                return;
            }
            default:
                break;
        }
    }
    builder.Raw(arg, kind, data);
}

void KyBuildControlArg(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, void* data, int32_t kind,
                       const KyCommonLegacy* control)
{
    if (Common(builder, arg, data, kind, control))
        return;
    if (data != nullptr) {
        switch (kind) {
            case kKyArgTwoInts: {
                const auto& record = *static_cast<const KyControlArrayEvent*>(data);
                builder.Ints(arg, kind, {record.event, record.memberId});
                return;
            }
            case kKyArgTwoIntsAnswered: {
                const auto& record = *static_cast<const KyControlEngageEvent*>(data);
                builder.Ints(arg, kind, {record.memberId, record.status});
                return;
            }
            case kKyArgDataTransfer: {
                const auto& record = *static_cast<const KyControlBackdoorEvent*>(data);
                const int32_t values[3] = {record.values[0], record.values[1], record.values[2]};
                ThreeValues(builder, arg, values);
                return;
            }
            default:
                break;
        }
    }
    builder.Raw(arg, kind, data);
}

void KyBuildObjectArg(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, void* data, int32_t kind,
                      const KyCommonLegacy* object)
{
    if (!Common(builder, arg, data, kind, object))
        builder.Raw(arg, kind, data);
}

void KyReadBackPrimitiveArg(KyCallbackArgBuilder& builder, tKyCallbackArg& arg, void* data, int32_t kind)
{
    if (kind == kKyArgAlgorithmic && data != nullptr)
        builder.ReadBackAlgorithmic(arg, *static_cast<KyAlgorithmicRequest*>(data));
}

void KyReadBackControlArg(const tKyCallbackArg& arg, void* data, int32_t kind)
{
    if (kind != kKyArgTwoIntsAnswered || data == nullptr || arg.kind != kKyArgTwoIntsAnswered)
        return;
    auto& record = *static_cast<KyControlEngageEvent*>(data);
    KyReadBackTwoInts(arg, record.memberId, record.status);
}
