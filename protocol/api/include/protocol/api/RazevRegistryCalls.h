// The node registry's exported calls over the manager interface the client
// fetched (RazevRetrieveLegacyInstance): null after the library was
// destroyed, when every call answers 1 as the stand-by manager does. Lists
// go to the client as two parallel arrays: each element's client wrapper and
// the element itself.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"
#include "platform/TString.h"

int32_t RazevRegistryRegisterNode(void* legacy, void* node, const tString& appName);
int32_t RazevRegistryUnregisterNode(void* legacy, void* node);
// On 0 the arrays hold one entry per node browser (the client owns the
// browsers); on any other status they stay untouched (and the browsers are
// gone).
int32_t RazevRegistryGetRegisteredNodes(void* legacy, KyStringBuffer* clientWrappers, KyStringBuffer* browsers);
int32_t RazevRegistryGetRegisteredProcessors(void* legacy, KyStringBuffer* clientWrappers, KyStringBuffer* objects);
int32_t RazevRegistryGetRegisteredSurfaces(void* legacy, KyStringBuffer* clientWrappers, KyStringBuffer* objects);
// node: the library string naming the node's service. On 0 writes the new
// browser (the client owns it) and its client wrapper; else writes nothing.
int32_t RazevRegistryMakeNodeBrowser(void* legacy, void* node, void*& clientWrapper, void*& browser);
