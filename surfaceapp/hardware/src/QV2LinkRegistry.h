// QV2LinkRegistry: the live unit links by connection number. A control's
// hardware address names its link only by that number; output finds the
// link here, so once a link has closed or gone, its number finds nothing and
// the output is dropped.
#pragma once

#include <cstdint>
#include <functional>

class QV2HardwareConnection;

class QV2LinkRegistry {
public:
    // A link enters when it is made and leaves when it closes or is
    // destroyed (leaving twice is harmless).
    static void Add(QV2HardwareConnection& link);
    static void Remove(const QV2HardwareConnection& link);
    // Calls use with the link of that number while holding the registry's
    // lock, so the link cannot leave (or be destroyed) meanwhile; false,
    // use not called, when no such link is live. use must not make or close
    // a link.
    static bool WithLink(uint32_t number, const std::function<void(QV2HardwareConnection&)>& use);
};
