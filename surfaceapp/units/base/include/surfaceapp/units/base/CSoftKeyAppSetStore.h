// CSoftKeyAppSetStore: what the soft-key bank model asks of the command-set
// manager above it (the current set, its save, the icon folder, the default
// key colour). The application publishes one; while none is published the
// bank model finds no set, saves nothing and has no icon folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CQVAppSet;

class CSoftKeyAppSetStore {
public:
    virtual ~CSoftKeyAppSetStore() = default;

    // The set loaded for the focused application; empty when none is.
    virtual std::shared_ptr<CQVAppSet> CurrentAppSet() = 0;
    // Writes the current set to the user's folder; false when there is none.
    virtual bool SaveCurrentAppSet() = 0;
    // The folder the keys' icon files lie in; empty when there is none.
    virtual std::string IconFolder() = 0;
    // The ARGB colour a transport-unit key is reset to.
    virtual uint32_t DefaultTransportKeyColour() = 0;

    // The published store (any thread); null when none is.
    static std::shared_ptr<CSoftKeyAppSetStore> Published();
    // Publishes store (null withdraws it).
    static void Publish(std::shared_ptr<CSoftKeyAppSetStore> store);
};
