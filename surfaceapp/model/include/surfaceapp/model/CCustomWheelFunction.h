// CCustomWheelFunction: a user's function for the transport unit's jog wheel
// or shuttle ring: a named set of bindings, kept under its UID by the
// command-set document, for the wheel soft keys that stand for the wheel's
// movements. Position k of a layer holds the entry of soft key k, or none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "surfaceapp/model/CQVAppSetControlEntryContainerGroup.h"

class CCustomWheelFunction : public CQVAppSetControlEntryContainerGroup {
    struct Key {};

public:
    static constexpr int32_t kJog = 0;
    static constexpr int32_t kShuttle = 1;
    // SoftKeyIndexForKeyName of a name that is no key of the function's wheel.
    static constexpr uint32_t kNoSoftKey = 0xFFFFFFFFu;

    // A function with its default bindings, which it owns (their changes
    // reach the document that holds it). An empty uid becomes a new GUID.
    static std::shared_ptr<CCustomWheelFunction> Make(std::u16string name, int32_t type, std::u16string uid);
    CCustomWheelFunction(Key, std::u16string name, int32_t type, std::u16string uid);

    const std::u16string& GetFunctionName() const { return name_; }
    const std::u16string& GetUid() const { return uid_; }
    int32_t GetWheelType() const { return type_; }

    // The soft-key position of the wheel's key of that name; kNoSoftKey for
    // another name or a type without keys.
    uint32_t SoftKeyIndexForKeyName(const std::u16string& keyName) const;
    // Puts an entry read from the file at its key's position of the current
    // layer, over what was there, and owns it; an entry naming no key of the
    // wheel, or a position beyond the layer, is dropped (false).
    bool PlaceEntry(const std::shared_ptr<CQVAppSetControlEntry>& entry);

    // "CustomWheelFunction" with "UID", "NAME", "TYPE" and "SIZE" (the
    // positions of layer 0), holding one layer element per filled layer with
    // its entries; 0.
    int Serialize(CFileFormat& writer) override;

    // The keys of layer 0 on the wheel sections of the surface root: on the
    // control unit's (surfaceType 1) from its third key on, in position
    // order; on the transport unit's (4) each at its own position.
    void LoadKeys(uint32_t surfaceType) const;

private:
    void MakeDefaults();

    const std::u16string name_;
    const int32_t type_;
    std::u16string uid_;
};
