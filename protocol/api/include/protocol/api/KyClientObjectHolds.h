// KyClientObjectHolds: the library objects that each thread's exported calls are
// inside, published in a record of the thread's own that only it writes, so
// that a call holds its object with plain stores; a destroy makes every
// thread of the process pass a full memory barrier, then waits while another
// thread's record shows the object.
#pragma once

#include <cstdint>

namespace KyClientObjectHolds {

struct Record;

// One published hold: the thread's record and the place in it.
struct Place {
    Record* record = nullptr;
    uint32_t index = 0;
    explicit operator bool() const { return record != nullptr; }
};

// Chooses how holds and destroys meet: a destroy's process-wide barrier when
// the system has one (holds then need no fence of their own), otherwise a
// full fence on both sides. Called before the first hold.
void Start();

// Publishes the object as held by the calling thread, ordered before every
// later read of the caller. An empty place when the thread holds as many
// objects as its record has places, or no record could be made: the caller
// must then not use the object.
Place Hold(const void* object);

// Ends a hold of the calling thread.
void Unhold(Place place);

// Called once the object can no longer be found (no hold of it can begin
// and see it live): waits until no other thread holds it. The calling
// thread's own holds are not waited for.
void AwaitRelease(const void* object);

}  // namespace KyClientObjectHolds
