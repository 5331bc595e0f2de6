// CCommandInternal: what the internal commands of the command sets tell the
// surface about the actions of soft keys: the node events that announce an
// action of a key of a soft-key section, and whether such announcements are
// made at all (not while a command set is being applied to the sections).
// The events go to the sink the protocol nodes' manager installs.
#pragma once

#include <cstdint>
#include <functional>

class CCommandInternal {
public:
    // The code of no event.
    static constexpr uint32_t kNoEvent = 0xFFFFFFFFu;
    // Raises node event (code, a, b) for all surface groups.
    using EventSink = std::function<void(int32_t code, int32_t a, int32_t b)>;

    // The event announcing an action of a key of a section of that kind, for
    // the key's off state or its on state; kNoEvent for a kind that has
    // none (only soft-key sections of kinds 1, 3, 10, 11, 12 and 14 do).
    static uint32_t GetSoftKeyIconID(int32_t sectionKind, bool on);

    // Set from start-up; cleared while a command set is applied to the
    // sections, so that what it changes is not announced.
    static bool IsAnnouncing();
    static void SetAnnouncing(bool announcing);

    // The manager's sink (an empty one drops the events).
    static void SetEventSink(EventSink sink);

    // While announcing: the off-state event of the section kind with the
    // key's number as first argument and 0 as second; nothing for a kind
    // without event.
    static void TraceAction(int32_t sectionKind, int32_t number);
};
