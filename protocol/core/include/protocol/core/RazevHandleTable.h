// The process-wide table of implementation objects: every ImplKyObject takes
// an entry when it is built, and remote callers address it by that entry's
// (index, serial). Created by whoever needs it first, deleted by the
// library's stop. Serials start at 1 and only grow.
#pragma once

#include <cstdint>

#include "framework/KyHandleTable.h"
#include "protocol/core/KyRemoteHandle.h"

class ImplKyObject;
class KyObjectCallLease;

namespace RazevHandleTable {

// Bits of Check.
inline constexpr int32_t kCheckNotLive = 1;
inline constexpr int32_t kCheckNoObject = 2;
inline constexpr int32_t kCheckNoNode = 4;
inline constexpr int32_t kCheckNoParent = 8;

// The table, created on first call. Delete runs only in the library's stop,
// when no other thread reaches the table.
KyHandleTable& Instance();
bool Exists();
// Deletes the table (the library's stop); the next Instance makes a new one.
void Delete();

// Adds the object and names the table that took it (a number that differs
// for every table the process makes).
KyObjectHandle Add(ImplKyObject* object, uint32_t& table);
// Releases the entry when the handle is live in that table; otherwise, and
// for a handle of an earlier table, nothing.
void Remove(KyObjectHandle handle, uint32_t table);
// 0 and the object (null for an entry not in use); 9 for an index outside
// the table, 25 for a stale serial, with null.
int32_t Lookup(KyObjectHandle handle, ImplKyObject*& object);
// 0 with a lease on the object when the handle names a live object that is
// open to calls; otherwise Lookup's status (0 for an empty entry or a closing
// object) and no lease. The lease keeps the object from being destroyed until
// it is given back (KyObjectCallLease), and with it the first of the object's
// parents (its parent handles: processor, then surface) that the table still
// names, whose lock the object borrows.
int32_t LeaseForCall(KyObjectHandle handle, KyObjectCallLease& lease);
// kCheckNotLive when Lookup fails; else kCheckNoObject for an empty entry; else the
// sum of kCheckNoParent (neither a parent processor nor a parent surface) and
// kCheckNoNode (bound to no node). Asks the object under the table's lock, so the
// object cannot be destroyed meanwhile; the parent and node queries of the
// implementation objects therefore take no lock.
int32_t Check(KyObjectHandle handle);

}  // namespace RazevHandleTable
