// The process's pure-call handler: what runs when a pure virtual function is
// called (through a half-built or half-destroyed object). Without one the C++
// runtime's own message and std::terminate run.
#pragma once

using KyPureCallHandler = void (*)();

// Installs handler (null puts back the runtime's behaviour) and returns the
// one installed before.
KyPureCallHandler KySetPureCallHandler(KyPureCallHandler handler);
KyPureCallHandler KyGetPureCallHandler();
