// The display's foreground window and its process.
#include <X11/Xatom.h>

#include "X11Connection.h"
#include "workstation/injectx11/X11InputDevices.h"

namespace {

// A window walk ends after this many parents (a tree deeper than that is
// broken).
constexpr int kMaxDepth = 64;

class X11ForegroundWindows : public WSForegroundWindows {
public:
    explicit X11ForegroundWindows(const std::string& display) : connection_(display)
    {
        if (X() == nullptr)
            return;
        activeWindow_ = XInternAtom(X(), "_NET_ACTIVE_WINDOW", False);
        processId_ = XInternAtom(X(), "_NET_WM_PID", False);
    }

    bool Available() override { return X() != nullptr; }

    uint64_t ForegroundWindow() override
    {
        unsigned long active = 0;
        if (FirstValue(DefaultRootWindow(X()), activeWindow_, XA_WINDOW, active))
            return active;
        Window focus = None;
        int revert = 0;
        XGetInputFocus(X(), &focus, &revert);
        return focus == None || focus == PointerRoot ? 0 : WithProcess(focus);
    }

    uint32_t WindowProcessId(uint64_t window) override
    {
        unsigned long processId = 0;
        FirstValue(static_cast<Window>(window), processId_, XA_CARDINAL, processId);
        return static_cast<uint32_t>(processId);
    }

private:
    Display* X() const { return connection_.X(); }

    // The property's first 32-bit value of the type; false when absent.
    bool FirstValue(Window window, Atom property, Atom type, unsigned long& value)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(X(), window, property, 0, 1, False, type, &actualType, &format, &count,
                                              &after, &data) == Success &&
                           data != nullptr && actualType == type && format == 32 && count == 1;
        if (found)
            value = reinterpret_cast<unsigned long*>(data)[0];
        if (data != nullptr)
            XFree(data);
        return found;
    }

    // The window or the nearest of its parents that names its process; the
    // window itself when none does.
    Window WithProcess(Window window)
    {
        Window at = window;
        for (int depth = 0; depth < kMaxDepth && at != None; ++depth) {
            unsigned long processId = 0;
            if (FirstValue(at, processId_, XA_CARDINAL, processId))
                return at;
            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(X(), at, &root, &parent, &children, &count) == 0)
                break;
            if (children != nullptr)
                XFree(children);
            if (parent == root)
                break;
            at = parent;
        }
        return window;
    }

    X11Connection connection_;
    Atom activeWindow_ = None;
    Atom processId_ = None;
};

}  // namespace

std::unique_ptr<WSForegroundWindows> OpenX11ForegroundWindows(const std::string& display)
{
    return std::make_unique<X11ForegroundWindows>(display);
}
