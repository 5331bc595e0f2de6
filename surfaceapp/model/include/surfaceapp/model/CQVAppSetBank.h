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

    // Each key of the owner section's type that no entry of a layer in use
    // names gets a default entry, appended in key order on that layer,
    // bound to the key of the first unit section of the type (none for a key
    // the unit section lacks). The current layer is kept. True.
    bool Complete() override;
    // The entry at position p of each layer in use serves key p of the first
    // unit section of the type: its command sets (and their commands) take
    // that key as their control; an entry beyond the unit's keys keeps what
    // it had. True when every command set's commands resolve.
    bool Bind() override;
    // "Bank" with "ID" and "SIZE" (the entries of layer 0), holding the
    // layers in use by a section of the owner's type ("ShiftKeys" only where
    // the type has a shifted layer), each that holds an entry; 0.
    int Serialize(CFileFormat& writer) override;

private:
    uint32_t id_ = 0;
};
