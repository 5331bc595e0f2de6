// KYDOF_RECORD(Name, fields...): the one field list of a record of
// DOF_RAZEV_Types, in wire order. It gives the record its name for error
// texts, Fields(visitor) (const and not) through which the writer, the reader
// and the size computation all walk the same list, and member-wise equality.
#pragma once

#define KYDOF_RECORD(Name, ...)                       \
    static constexpr const char* kRecordName = #Name; \
    template <class Visitor>                          \
    void Fields(Visitor& visit)                       \
    {                                                 \
        visit(__VA_ARGS__);                           \
    }                                                 \
    template <class Visitor>                          \
    void Fields(Visitor& visit) const                 \
    {                                                 \
        visit(__VA_ARGS__);                           \
    }                                                 \
    bool operator==(const Name&) const = default
