// The wrapper base of every protocol object: names, persistence ids,
// attributes and the user pointer, each reaching its export in the library.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "client/KyRefCountedObj.h"
#include "client/KyText.h"

// One attribute of GetAllAttributes: its key and its value, as texts.
using KyAttributePair = std::pair<tString, tString>;

class KyCommon : public KyRefCountedObj {
public:
    // No library object yet; a derived constructor creates it (owned).
    KyCommon() = default;
    // Adopts a library object the library already has (not owned).
    explicit KyCommon(void* object) : KyRefCountedObj(object) {}
    // Clears the handle only: destroying the library object is the task of
    // the derived class's destructor.
    virtual ~KyCommon();

    virtual tERR GetSimpleFriendlyName(tString& name);
    virtual tERR GetSimplePersistenceID(tString& id);
    virtual tERR GetFullPersistenceID(tString& id);
    virtual tERR GetAttributeStringInt32(const tString& key, int32_t& value);
    virtual tERR GetAttributeStringString(const tString& key, tString& value);
    virtual tERR GetAttributeUint32Int32(uint32_t key, int32_t& value);
    virtual tERR GetAttributeUint32String(uint32_t key, tString& value);
    // 45 with the list untouched when the export cannot be bound; on 0 the
    // list holds every attribute as a key and value text.
    virtual tERR GetAllAttributes(std::vector<KyAttributePair>& list);
    virtual tERR SetAttribute2Uint32String(uint32_t key, const tString& value, bool notify);
    virtual tERR SetAttribute2Uint32Int32(uint32_t key, int32_t value, bool notify);
    virtual tERR DeleteAttribute2Uint32(uint32_t key, bool notify);
    virtual tERR SetAttributeInt32String(uint32_t key, const tString& value, uint32_t notify);
    virtual tERR SetAttributeInt32Int32(uint32_t key, int32_t value, uint32_t notify);
    virtual tERR SetAttributeStringInt32(const tString& key, int32_t value, uint32_t notify);
    virtual tERR SetAttributeStringString(const tString& key, const tString& value, uint32_t notify);
    virtual tERR DeleteAttributeUint32(uint32_t key, uint32_t notify);
    virtual tERR DeleteAttributeString(const tString& key, uint32_t notify);
    // The object's type attribute (numeric key 13); 0 when it cannot be read.
    virtual int32_t GetAttribute13();

    void SetUserPointer(void* value);
    void ClearUserPointer();
    void* GetUserPointer();
    void* GetUserPointerByRef(void*& value);
    tERR KyCommonCommand(uint32_t code, uint32_t a, uint32_t b, uint32_t* c, void* p, void* q);
};
