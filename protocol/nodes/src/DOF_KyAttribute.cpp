// The operations of DOF_KyAttribute: each answers from the object's own
// attribute store.
#include "protocol/nodes/DOF_KyAttribute.h"

#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"

namespace {

// The texts that cross the network are cut at their first 0 unit.
tString UpToZero(const tString& text)
{
    // Without a 0 unit find gives npos, and substr then keeps the whole text. The units a, b, 0, c
    // become "ab"; a leading 0 gives an empty text.
    return text.substr(0, text.find(u'\0'));
}

}  // namespace

// Each object creates and solely owns its store, so attributes set on one are not seen through
// another.
DOF_KyAttribute::DOF_KyAttribute() : attributes_(std::make_unique<KyAttributes>(0)) {}

// Defined here, where KyAttributes is a complete type, as the unique_ptr needs that to delete it.
DOF_KyAttribute::~DOF_KyAttribute() = default;

// The narrow getters leave the caller's text as it was; the wide ones read the store.
void DOF_KyAttribute::GetStringAttributeByInt(int32_t, std::string&) {}

void DOF_KyAttribute::GetStringAttributeByIntW(int32_t key, tString& value)
{
    attributes_->GetAttribute(key, value);
    // The cut applies to whatever the text holds after the look-up, as no status is checked or
    // passed on.
    value = UpToZero(value);
}

void DOF_KyAttribute::GetStringAttributeByString(const std::string&, std::string&) {}

void DOF_KyAttribute::GetStringAttributeByStringW(const tString& key, tString& value)
{
    attributes_->GetAttribute(key, value);
    value = UpToZero(value);
}

void DOF_KyAttribute::GetIntAttributeByInt(int32_t key, int32_t& value)
{
    attributes_->GetAttribute(key, value);
}

int32_t DOF_KyAttribute::GetAttributeCount(int32_t& count)
{
    count = attributes_->GetAttributeCount();
    return 0;
}

// Answers kNotFound for every index, whatever GetAttributeCount says. The texts are cleared so
// that the caller's old contents cannot pass for an answer.
int32_t DOF_KyAttribute::GetOneAttributePairW(int32_t, tString& name, tString& value)
{
    name.clear();
    value.clear();
    return KyStatus::kNotFound;
}

int32_t DOF_KyAttribute::GetOneAttributePair(int32_t, std::string& name, std::string& value)
{
    name.clear();
    value.clear();
    return KyStatus::kNotFound;
}

// Succeeds with an empty list; the store's content is delivered by GetAllAttributesForOneObjectW
// and the RIFF form.
int32_t DOF_KyAttribute::GetAllAttributesW(std::vector<DOF_RAZEV_Types::OneAttributeBindingW>& attributes)
{
    attributes.clear();
    return 0;
}

int32_t DOF_KyAttribute::GetAllAttributesForOneObjectW(std::vector<DOF_RAZEV_Types::OneFullAttributeW>& attributes)
{
    return attributes_->RemoteGetAllAttributesForOneObjectW(attributes);
}

int32_t DOF_KyAttribute::GetAllAttributesForOneObjectRIFF(std::vector<uint8_t>& bytes, int32_t mode)
{
    // What the caller sent is not kept: the slack after the blob is zero.
    bytes.clear();
    // Any nonzero mode counts as true, so 1 and 2 give the same blob.
    attributes_->MarshalToOctetStream(bytes, mode != 0);
    return 0;
}

// Accepts every command with 0 and leaves the reply as the caller passed it.
int32_t DOF_KyAttribute::TwoWayAttributeBackdoorCommand(int32_t, const DOF_RAZEV_Types::BackdoorSendData&,
                                                        DOF_RAZEV_Types::BackdoorReplyData&)
{
    return 0;
}

void DOF_KyAttribute::OneWayAttributeBackdoorCommand(int32_t, const DOF_RAZEV_Types::BackdoorSendData&) {}
