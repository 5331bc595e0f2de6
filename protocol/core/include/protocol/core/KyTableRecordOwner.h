// KyTableRecordOwner: the object a value-table record belongs to (the value
// table of the client interface). The record calls it when the last primitive
// sharing the record lets it go, and the owner frees itself and the record.
#pragma once

class KyTableRecordOwner {
public:
    // Frees the owner and, with it, the record; nothing of either is touched
    // after.
    virtual void OnLastShareReleased() = 0;

protected:
    ~KyTableRecordOwner() = default;
};
