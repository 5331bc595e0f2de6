// DOF_KyAttribute: the server-side object that answers the remote attribute
// interface from an attribute store of its own, built with flags 0. The node
// objects derive from it (through DOF_KyCommonAttributeAccess), so that any
// peer reads their attributes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/AttributeInterface.h"

class KyAttributes;

// The base is virtual because the node-browser and node targets reach KyAttributeOperations along
// their own paths; a node object then has a single such base, and the overrides here answer for
// all of them.
class DOF_KyAttribute : public virtual KyAttributeOperations {
public:
    DOF_KyAttribute();
    // Defined out of line because KyAttributes is only forward-declared here: destroying the
    // unique_ptr needs the complete type, so a default in this header would not compile wherever
    // the destructor is instantiated without it.
    ~DOF_KyAttribute() override;
    DOF_KyAttribute(const DOF_KyAttribute&) = delete;
    DOF_KyAttribute& operator=(const DOF_KyAttribute&) = delete;

    void GetStringAttributeByInt(int32_t key, std::string& value) override;
    void GetStringAttributeByIntW(int32_t key, tString& value) override;
    void GetStringAttributeByString(const std::string& key, std::string& value) override;
    void GetStringAttributeByStringW(const tString& key, tString& value) override;
    void GetIntAttributeByInt(int32_t key, int32_t& value) override;
    int32_t GetAttributeCount(int32_t& count) override;
    int32_t GetOneAttributePairW(int32_t position, tString& name, tString& value) override;
    int32_t GetOneAttributePair(int32_t position, std::string& name, std::string& value) override;
    int32_t GetAllAttributesW(std::vector<DOF_RAZEV_Types::OneAttributeBindingW>& attributes) override;
    int32_t GetAllAttributesForOneObjectW(std::vector<DOF_RAZEV_Types::OneFullAttributeW>& attributes) override;
    int32_t GetAllAttributesForOneObjectRIFF(std::vector<uint8_t>& bytes, int32_t flag) override;
    int32_t TwoWayAttributeBackdoorCommand(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data,
                                           DOF_RAZEV_Types::BackdoorReplyData& reply) override;
    void OneWayAttributeBackdoorCommand(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data) override;

    // Both accessors dereference the pointer without a check, so the store must exist whenever
    // they are called; the reference is good only while this object lives.
    KyAttributes& Attributes() { return *attributes_; }
    const KyAttributes& Attributes() const { return *attributes_; }

private:
    // Sole owner of the store. As a base-class member it is destroyed after the derived classes'
    // own parts.
    std::unique_ptr<KyAttributes> attributes_;
};
