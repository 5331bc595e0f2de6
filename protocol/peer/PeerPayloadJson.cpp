#include "protocol/peer/PeerPayloadJson.h"

#include "platform/KyText.h"
#include "platform/TString.h"
#include "platform/peerlines/PeerAnswers.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/nodes/KyVisibilityRecord.h"

namespace RazevPeer {

std::string JsonArray(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i != 0)
            out += ',';
        out += items[i];
    }
    out += ']';
    return out;
}

std::string PayloadJson(const KyNodeEventPayload& payload)
{
    std::string out = "{\"kind\":" + std::to_string(payload.kind);
    if (payload.data == nullptr)
        return out + "}";
    switch (payload.kind) {
        case kPayloadInt:
            out += ",\"value\":" + std::to_string(*static_cast<const int32_t*>(payload.data));
            break;
        case kPayloadWideText:
            out += ",\"text\":" + JsonQuote(KyNarrowString(*static_cast<const tString*>(payload.data)));
            break;
        case kPayloadAttributeChange: {
            const auto& change = *static_cast<const AttributeChangeData*>(payload.data);
            out += ",\"change\":" + std::to_string(change.changeKind);
            out += ",\"keyIsString\":" + std::to_string(change.keyIsString);
            out += ",\"valueIsString\":" + std::to_string(change.valueIsString);
            out += ",\"key\":" + std::to_string(change.intKey);
            out += ",\"keyText\":" + JsonQuote(KyNarrowString(change.keyText));
            out += ",\"value\":" + std::to_string(change.intValue);
            out += ",\"valueText\":" + JsonQuote(KyNarrowString(change.valueText));
            break;
        }
        case kPayloadDataBlock: {
            const auto& block = *static_cast<const KyNodeDataBlock*>(payload.data);
            const bool intact = block.size >= 0 && (block.size == 0 || block.bytes != nullptr) &&
                                IsPatternBlock(block.code, block.bytes, static_cast<size_t>(block.size));
            out += ",\"code\":" + std::to_string(block.code);
            out += ",\"size\":" + std::to_string(block.size);
            out += std::string(",\"intact\":") + (intact ? "true" : "false");
            break;
        }
        case kPayloadNarrowTexts: {
            const auto& texts = *static_cast<const KyNodeNarrowTexts*>(payload.data);
            out += ",\"first\":" + JsonQuote(texts.first != nullptr ? texts.first : "");
            out += ",\"second\":" + JsonQuote(texts.second != nullptr ? texts.second : "");
            break;
        }
        case kPayloadTextsAndInts: {
            const auto& record = *static_cast<const KyKnobMapEventRecord*>(payload.data);
            std::vector<std::string> values;
            for (const int32_t value : record.values)
                values.push_back(std::to_string(value));
            out += ",\"first\":" + JsonQuote(KyNarrowString(record.firstKey));
            out += ",\"second\":" + JsonQuote(KyNarrowString(record.secondKey));
            out += ",\"values\":" + JsonArray(values);
            break;
        }
        case kPayloadVisibilityList: {
            std::vector<std::string> records;
            for (const KyVisibilityRecord& record :
                 *static_cast<const std::vector<KyVisibilityRecord>*>(payload.data)) {
                std::string item = "{\"visibility\":" + std::to_string(record.visibility);
                item += ",\"format\":" + std::to_string(static_cast<uint32_t>(record.format));
                item += ",\"leg0\":" + std::to_string(record.legs[0]);
                records.push_back(item + "}");
            }
            out += ",\"records\":" + JsonArray(records);
            break;
        }
        default:
            break;
    }
    return out + "}";
}

std::string PayloadsJson(const KyNodeEventPayload* payloads, size_t count)
{
    std::vector<std::string> items;
    for (size_t i = 0; i < count; ++i) {
        if (payloads[i].kind != kPayloadNone)
            items.push_back(PayloadJson(payloads[i]));
    }
    return JsonArray(items);
}

std::string HandleJson(const DOF_RAZEV_Types::tRemoteHandleSpec& handle)
{
    std::string out = "{\"nodeId\":" + std::to_string(handle.nodeId);
    out += ",\"index\":" + std::to_string(handle.objectKeyA);
    out += ",\"serial\":" + std::to_string(handle.objectKeyB);
    return out + "}";
}

}  // namespace RazevPeer
