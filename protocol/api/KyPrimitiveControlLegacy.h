// KyPrimitiveControlLegacy: the client-side object of a primitive control.
// Each primitive kind's client object makes its kind's implementation and
// hands it over (Adopt); this object owns it, binds its attribute store,
// keeps the client's own value, and forwards the client's calls to it.
#pragma once

#include <cstdint>
#include <memory>

#include "protocol/api/KyCommonLegacy.h"
#include "protocol/model/ImplKyPrimitiveControl.h"

class KyPrimitiveControlLegacy : public KyCommonLegacy {
public:
    static constexpr int32_t kObjectType = 5;
    // KyPrimitiveControlCommand: the commands and the control-send records
    // that commands 4 to 6 write.
    enum Command : int32_t {
        kCommandSetFlag = 1,        // sets the primitive's flag 0x0400
        kCommandRequestIndex = 2,   // RequestIndexByCommand (first integer)
        kCommandDirectRequest = 3,  // RequestToChangeIndex without batching (first integer)
        kCommandSend16 = 4,         // kind 16: w4, w5, w6 = first, second, in/out integer
        kCommandSend18 = 5,         // kind 18: index w3 = first, flag word w5 = second
        kCommandSend23 = 6,         // kind 23: w4, w5, w6 = first, second, in/out integer
    };
    static constexpr int32_t kUnknownCommand = 5;
    static constexpr int32_t kNoImplementation = 41;

    ~KyPrimitiveControlLegacy() override;

    // The implementation; present from the end of the kind's constructor.
    ImplKyPrimitiveControl& Implementation() { return *m_implementation; }
    bool HasImplementation() const { return m_implementation != nullptr; }

    // The table's set-up (the implementation's Initialize); the kinds whose
    // table the library sets up replace it by one that changes nothing.
    virtual int32_t Initialize(int32_t type, uint16_t size);
    // The kind (tPRM) the implementation reports; 41 without one.
    virtual int32_t GetType(tPRM& type);

    int32_t GetId(uint32_t& id);
    int32_t SetId(uint32_t id);
    int32_t SetCurrentIndex(uint16_t index, uint32_t flags);
    void SetParentIndex(int32_t index);
    void SetParentID(int32_t id);
    int32_t GetParentIndex() const { return m_parentIndex; }
    int32_t GetParentID() const { return m_parentId; }

    int32_t KyPrimitiveControlCommand(int32_t command, int32_t first, int32_t second, int32_t& inOut, void* pointer1,
                                      void* pointer2);

protected:
    KyPrimitiveControlLegacy();
    // Takes the kind's implementation and binds its attribute store.
    void Adopt(std::unique_ptr<ImplKyPrimitiveControl> implementation);

private:
    std::unique_ptr<ImplKyPrimitiveControl> m_implementation;
    int32_t m_parentIndex = 0;
    int32_t m_parentId = 0;
};
