// The wrapper of a shared value table: it owns its library table, which the
// table manager can register under a name.
#pragma once

class KyPrimitiveTable {
public:
    KyPrimitiveTable();
    virtual ~KyPrimitiveTable();
    KyPrimitiveTable(const KyPrimitiveTable&) = delete;
    KyPrimitiveTable& operator=(const KyPrimitiveTable&) = delete;

    void* Handle() const { return handle_; }

private:
    void* handle_ = nullptr;
};
