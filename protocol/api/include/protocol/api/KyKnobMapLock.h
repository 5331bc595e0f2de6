// The library-wide "KnobMap" lock that guards every knob-map set, map and
// entry and every node's registry of them, and KyKnobMapCall, the guard each
// knob-map operation holds it with. A knob-map object is named by its slot
// in its node's handle table: KyKnobMapHandle (index, generation).
#pragma once

#include <vector>

#include "dof_comm/SharedRecords.h"
#include "platform/KyLock.h"

class KyKnobMapSets;

// A handle: first = index, second = generation; (0, 0) is none.
using KyKnobMapHandle = DOF_RAZEV_Types::IdPair;

// The library-wide knob-map lock, made on first use and never destroyed.
KyLock& KyKnobMapLock();

// Holds the knob-map lock for one operation. When the outermost guard of a
// thread ends, the lock is let go and the change sends that the operation
// asked for (KyKnobMapCall::RequestSend) go out, so no remote call is ever
// made under the knob-map lock.
class KyKnobMapCall {
public:
    KyKnobMapCall();
    ~KyKnobMapCall();
    KyKnobMapCall(const KyKnobMapCall&) = delete;
    KyKnobMapCall& operator=(const KyKnobMapCall&) = delete;

    // Asks for sets' changes to be sent once this thread's outermost guard
    // has let the lock go.
    static void RequestSend(KyKnobMapSets& sets);
    // Forgets the requests of sets that are going away.
    static void ForgetSend(KyKnobMapSets& sets);

private:
    KyScopedLock lock_;
};
