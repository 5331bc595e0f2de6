#include "surfaceapp/inputx11/CX11ForegroundWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>

namespace InputFilter {

namespace {

// A window that went between Save and Restore answers with an error, which
// Xlib's default handler would end the process for; ours notes it.
std::atomic<int> foregroundError{0};

int NoteForegroundError(Display*, XErrorEvent* error)
{
    foregroundError.store(error->error_code);
    return 0;
}

// Runs the calls with our handler in place and the previous one back after;
// true when the server reported no error for them.
template <typename Calls>
bool WithoutXErrors(Display* x, Calls calls)
{
    XSync(x, False);
    foregroundError.store(0);
    const auto previous = XSetErrorHandler(NoteForegroundError);
    calls();
    XSync(x, False);
    XSetErrorHandler(previous);
    return foregroundError.load() == 0;
}

// The window property's first 32-bit value of the given type; 0 when absent.
unsigned long FirstValue(Display* x, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(x, window, property, 0, 1, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && actualType == type && format == 32 && count == 1)
        value = reinterpret_cast<unsigned long*>(data)[0];
    if (data != nullptr)
        XFree(data);
    return value;
}

}  // namespace

struct CX11ForegroundWindow::tDisplay {
    Display* x = nullptr;
    Atom activeWindow = None;
    ~tDisplay()
    {
        if (x != nullptr)
            XCloseDisplay(x);
    }
};

std::unique_ptr<CX11ForegroundWindow> CX11ForegroundWindow::Open(const std::string& displayName, std::string& whyNot)
{
    auto display = std::make_unique<tDisplay>();
    display->x = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (display->x == nullptr) {
        whyNot = "no X display";
        return nullptr;
    }
    display->activeWindow = XInternAtom(display->x, "_NET_ACTIVE_WINDOW", False);
    return std::unique_ptr<CX11ForegroundWindow>(new CX11ForegroundWindow(std::move(display)));
}

CX11ForegroundWindow::CX11ForegroundWindow(std::unique_ptr<tDisplay> display) : display_(std::move(display)) {}

CX11ForegroundWindow::~CX11ForegroundWindow() = default;

bool CX11ForegroundWindow::Save()
{
    Display* x = display_->x;
    unsigned long window = 0;
    WithoutXErrors(x, [&] {
        window = FirstValue(x, DefaultRootWindow(x), display_->activeWindow, XA_WINDOW);
        if (window == 0) {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(x, &focus, &revert);
            // None and PointerRoot (1) name no window.
            window = focus == None || focus == PointerRoot ? 0 : focus;
        }
    });
    saved_ = window;
    return saved_ != 0;
}

bool CX11ForegroundWindow::Restore()
{
    const Window window = saved_;
    saved_ = 0;
    if (window == 0)
        return false;
    Display* x = display_->x;
    const Window root = DefaultRootWindow(x);
    // A window manager that keeps an active window is asked to activate
    // it (as a pager would); without one the window takes the focus.
    const bool managed = FirstValue(x, root, display_->activeWindow, XA_WINDOW) != 0;
    bool asked = false;
    const bool clean = WithoutXErrors(x, [&] {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x, window, &attributes) == 0)
            return;
        if (managed) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = display_->activeWindow;
            event.xclient.format = 32;
            event.xclient.data.l[0] = 2;
            event.xclient.data.l[1] = CurrentTime;
            asked = XSendEvent(x, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
        } else if (attributes.map_state == IsViewable) {
            XSetInputFocus(x, window, RevertToParent, CurrentTime);
            asked = true;
        }
    });
    return clean && asked;
}

}  // namespace InputFilter
