// The wrapper base of every protocol object: names, persistence ids,
// attributes and the user pointer, each reaching its export in the library.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "client/KyRefCountedObj.h"
#include "client/KyText.h"
#include "client/RazevWrapperMethods.h"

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

    RAZEV_WRAPPER_METHODS(KyCommon);
    // 45 with the list untouched when the export cannot be bound; on 0 the
    // list holds every attribute as a key and value text.
    virtual tERR GetAllAttributes(std::vector<KyAttributePair>& list);
    // The object's type attribute (numeric key 13); 0 when it cannot be read.
    virtual int32_t GetAttribute13();

    tERR KyCommonCommand(uint32_t code, uint32_t a, uint32_t b, uint32_t* c, void* p, void* q);
};
