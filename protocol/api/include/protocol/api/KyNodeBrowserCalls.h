// The node browser's exported calls that do more than one thing: handing
// out processor and surface browsers (singly, with their kind and client
// wrapper, or as an array), the second forms of the network object and the
// surface data fetch, and the attach with the client's texts.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"
#include "platform/TString.h"
#include "protocol/api/KyNodeBrowserLegacy.h"

// GetOneContainedProcessor: processor is the new browser (null on
// failure), kind 0x400 and clientWrapper null in every case.
int32_t KyNodeBrowserGetOneContainedProcessorOut(KyNodeBrowserLegacy& browser, int32_t index, void*& clientWrapper,
                                                 void*& processor, int32_t& kind);
// GetOneContainedSurface: surface is the new browser or null, kind 0x500,
// clientWrapper null.
int32_t KyNodeBrowserGetOneContainedSurfaceOut(KyNodeBrowserLegacy& browser, int32_t index, void*& clientWrapper,
                                               void*& surface, int32_t& kind);
// The lists: on 0 the array holds one pointer per browser, in order (the
// client owns them); on any other status the array stays untouched and the
// browsers made are gone.
int32_t KyNodeBrowserGetAllContainedProcessorsInto(KyNodeBrowserLegacy& browser, KyStringBuffer* processors);
int32_t KyNodeBrowserGetAllContainedSurfacesInto(KyNodeBrowserLegacy& browser, KyStringBuffer* surfaces);
// GetNetworkObject, with object null when there is no proxy.
int32_t KyNodeBrowserGetNetworkObjectOrNull(KyNodeBrowserLegacy& browser, void*& object);
// The attach of the client's node (a node handle) with the class and type
// as UTF-8; 6 for a null node.
int32_t KyNodeBrowserAttach(KyNodeBrowserLegacy& browser, void* node, const tString& className,
                            const tString& typeName);
int32_t KyNodeBrowserAttachAndGetAppset(KyNodeBrowserLegacy& browser, void* node, const tString& className,
                                        const tString& typeName, const tString& path);
// GetSurfaceDataPayloadFromRemoteNode, with bytes null after a remote error.
int32_t KyNodeBrowserGetSurfaceDataOrNull(KyNodeBrowserLegacy& browser, void*& bytes, uint32_t& length, uint32_t kind);
