// The wrappers the factories made, by library object, so that one object
// gets one wrapper: a thread that meets an object another thread is
// wrapping at that moment receives that thread's wrapper. An adopting
// wrapper leaves the registry when it is destroyed.
#pragma once

#include <functional>

namespace KyWrapperRegistry {

// Under the registry lock: the wrapper made earlier for `object`, else the
// one `make` returns, registered with the library through `registerWith`
// (also a null one: the library then forgets the object's wrapper) and
// remembered when not null. `make` may throw; nothing is then remembered.
// A wrapper remembered for `object` under another registration (another
// family) is stale: its object is gone and the address was reused.
void* FindOrMake(void* object, const std::function<void*()>& make, void (*registerWith)(void* object, void* wrapper));

// Forgets `wrapper` as the wrapper of `object` (nothing when another is).
void Forget(void* object, const void* wrapper);

// The wrapper remembered for `object`, of whatever family; null when none.
// Makes and registers nothing.
void* Find(void* object);

}  // namespace KyWrapperRegistry
