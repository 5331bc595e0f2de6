// CQDPaintMarking: the process-wide switch under which areas that views
// paint outside a window's own draw are queued for the unit flush; a
// window's draw turns it off while it works.
#pragma once

#include <atomic>

class CQDPaintMarking {
public:
    static bool IsOn() { return Switch().load(); }

    // Off for its lifetime, then back to what it was.
    class Suspended {
    public:
        Suspended() : was_(Switch().exchange(false)) {}
        ~Suspended()
        {
            if (was_)
                Switch().store(true);
        }
        Suspended(const Suspended&) = delete;
        Suspended& operator=(const Suspended&) = delete;

    private:
        const bool was_;
    };

private:
    static std::atomic<bool>& Switch()
    {
        static std::atomic<bool> on{true};
        return on;
    }
};
