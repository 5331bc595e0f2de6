// The wrapper of a shared value table: it owns its library table, which the
// table manager can register under a name and primitives can use in place
// of their own. The library keeps this object's address and hands it back
// from the manager's lookups, so a table is never copied or moved. A table
// without a library object answers 41 (false, 0 or nothing) without calling
// the library.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyText.h"
#include "client/RazevWrapperMethods.h"
#include "protocol/api/public/Razev2Types.h"

class KyPrimitiveTable {
public:
    // Creates the library table (null handle when its export is missing).
    KyPrimitiveTable();
    // Gives the library table back (the registry or an attached primitive
    // may keep it a while longer).
    virtual ~KyPrimitiveTable();
    KyPrimitiveTable(const KyPrimitiveTable&) = delete;
    KyPrimitiveTable& operator=(const KyPrimitiveTable&) = delete;

    void* Handle() const { return handle_; }

    // LoadValueAtStringAll: the short, medium and long text of one entry.
    //
    // GetValueAtString: `length` is the length class (tSTRLEN).
    //
    // Initialize: value type (tTYP) and size.
    RAZEV_WRAPPER_METHODS(KyPrimitiveTable);
    // One text per entry.
    virtual tERR LoadValueTableStringV25(const std::vector<tString>& texts);
    virtual tERR LoadValueTableFloat(const std::vector<float>& values, int32_t decimals);
    virtual tERR LoadValueTableInt(const std::vector<int>& values);

    // The index, or the last one when it lies beyond the table. When the
    // export cannot be bound the binding status (46, 47) stands in its
    // place, and 41 when the table has no library object.
    uint16_t GetSafeIndex(uint16_t index);
    tERR Freeze();
    tERR Refresh();
    tERR Thaw();
    // The binding status (46, 47) when the export cannot be bound, 41
    // without a library object.
    int32_t GetAlgorithmId();

private:
    void* handle_ = nullptr;
};
