// CQVAppSetBank: one page of an AppSet section's key assignments: a group of
// control entries in eight modifier layers, each layer in control order,
// with the bank's position in its section as ID.
#pragma once

#include <cstdint>

#include "surfaceapp/model/CQVAppSetControlEntryContainerGroup.h"

class CQVAppSetBank : public CQVAppSetControlEntryContainerGroup {
public:
    uint32_t GetId() const { return id_; }
    void SetId(uint32_t id) { id_ = id; }

    // "Bank" with "ID" and "SIZE" (the entries of layer 0), holding the
    // layers in use by a section of the owner's type ("ShiftKeys" only where
    // the type has a shifted layer), each that holds an entry; 0.
    int Serialize(CFileFormat& writer) override;

private:
    uint32_t id_ = 0;
};
