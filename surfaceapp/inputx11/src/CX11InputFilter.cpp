#include "surfaceapp/inputx11/CX11InputFilter.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <vector>

#include "platform/KyCondWait.h"
#include "platform/QLSLog.h"

namespace InputFilter {

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo>;

// Xlib reports protocol errors and a lost connection through process-wide
// handlers; ours keep the process alive and let the connection's owner see
// what happened.
std::atomic<int> lastXError{0};

int KeepXError(Display*, XErrorEvent* error)
{
    lastXError.store(error->error_code);
    return 0;
}

int KeepIOError(Display*)
{
    return 0;
}

// The lock modifiers that may be on while the hot key is pressed: Caps Lock
// and Num Lock (Mod2) in every combination.
constexpr std::array<unsigned, 4> kLockCombinations{0, LockMask, Mod2Mask, LockMask | Mod2Mask};

constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

}  // namespace

struct CX11InputFilter::tDisplay {
    Display* display = nullptr;
    int xiOpcode = 0;
    int wake[2] = {-1, -1};
    KeyCode hotKey = 0;
    std::atomic<bool> lost{false};

    ~tDisplay()
    {
        if (display != nullptr && lost.load()) {
            // After a lost connection Xlib keeps the display's lock taken:
            // closing would wait forever. Its socket goes; the record stays,
            // kept where it can be found, for the rest of the process.
            close(ConnectionNumber(display));
            static std::mutex keptMutex;
            static std::vector<Display*> kept;
            std::lock_guard<std::mutex> held(keptMutex);
            kept.push_back(display);
        } else if (display != nullptr) {
            XCloseDisplay(display);
        }
        for (int fd : wake)
            if (fd >= 0)
                close(fd);
    }
};

std::unique_ptr<CX11InputFilter> CX11InputFilter::Start(const std::string& displayName, const tFilterSettings& settings,
                                                        std::string& whyNot,
                                                        const std::function<void(CInputFilter&)>& prepare)
{
    XSetErrorHandler(KeepXError);
    XSetIOErrorHandler(KeepIOError);
    auto display = std::make_unique<tDisplay>();
    display->display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (display->display == nullptr) {
        whyNot = "no X display";
        return nullptr;
    }
    Display* x = display->display;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(x, "XInputExtension", &display->xiOpcode, &event, &error) ||
        XIQueryVersion(x, &major, &minor) != Success) {
        whyNot = "the X display has no XInput 2.2";
        return nullptr;
    }
    int opcode = 0;
    if (!XTestQueryExtension(x, &event, &error, &major, &minor)) {
        whyNot = "the X display has no XTest";
        return nullptr;
    }
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    if (!XkbQueryExtension(x, &opcode, &event, &error, &major, &minor)) {
        whyNot = "the X display has no XKB";
        return nullptr;
    }
    if (pipe(display->wake) != 0) {
        whyNot = "no wake-up pipe";
        return nullptr;
    }
    std::unique_ptr<CX11InputFilter> filter(new CX11InputFilter(std::move(display), settings));
    if (prepare)
        prepare(filter->filter_);
    filter->KyThread::Start();
    // Lent injectors count from here on.
    std::unique_lock<std::mutex> held(filter->mutex_);
    filter->changed_.wait(held, [&] { return filter->started_; });
    return filter;
}

CX11InputFilter::CX11InputFilter(std::unique_ptr<tDisplay> display, const tFilterSettings& settings)
    : display_(std::move(display)), filter_(*this, settings)
{
    SetName(kThreadName);
    Display* x = display_->display;
    // A connection that goes away must not end the process: the filter
    // gives the input back instead.
    XSetIOErrorExitHandler(
        x, [](Display*, void* lost) { static_cast<std::atomic<bool>*>(lost)->store(true); }, &display_->lost);
}

CX11InputFilter::~CX11InputFilter()
{
    stop_.store(true);
    Wake();
    Join();
}

void CX11InputFilter::Wake()
{
    const char byte = 1;
    if (write(display_->wake[1], &byte, 1) < 0)
        QLS::Log(kTags, "Input filter: cannot wake its thread");
}

void CX11InputFilter::Run()
{
    threadId_.store(std::this_thread::get_id());
    Display* x = display_->display;
    Window root = DefaultRootWindow(x);

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawMotion);
    // The devices themselves: the masters' raw events stop under a grab.
    XIEventMask mask{XIAllDevices, sizeof bits, bits};
    XISelectEvents(x, root, &mask, 1);

    // The hot key's key, grabbed with Ctrl and Alt whatever the lock keys.
    display_->hotKey = XKeysymToKeycode(x, XK_backslash);
    lastXError.store(0);
    if (display_->hotKey != 0)
        for (unsigned locks : kLockCombinations)
            XGrabKey(x, display_->hotKey, ControlMask | Mod1Mask | locks, root, False, GrabModeAsync, GrabModeAsync);
    XSync(x, False);
    if (lastXError.exchange(0) != 0)
        QLS::Log(kTags, "Input filter: the hot key is grabbed by another program");
    RefreshStates();
    running_.store(true);
    filter_.SetRunning(true);
    {
        std::lock_guard<std::mutex> held(mutex_);
        started_ = true;
    }
    changed_.notify_all();
    QLS::Log(kTags, "Input filter: started");

    std::array<pollfd, 2> waits{pollfd{ConnectionNumber(x), POLLIN, 0}, pollfd{display_->wake[0], POLLIN, 0}};
    while (!stop_.load() && !display_->lost.load()) {
        TakeGrabRequest();
        while (!display_->lost.load() && XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type == GenericEvent && cookie->extension == display_->xiOpcode && XGetEventData(x, cookie)) {
                HandleRawEvent(cookie->evtype, cookie->data);
                XFreeEventData(x, cookie);
            }
            // Everything else (the grabbed keys' own events) is dropped.
        }
        if (display_->lost.load() || stop_.load() || GrabRequested())
            continue;
        XFlush(x);
        if (poll(waits.data(), waits.size(), -1) < 0)
            continue;
        if ((waits[1].revents & POLLIN) != 0) {
            char drain[64];
            if (read(display_->wake[0], drain, sizeof drain) < 0)
                continue;
        }
        if ((waits[0].revents & (POLLHUP | POLLERR)) != 0)
            display_->lost.store(true);
    }
    if (display_->lost.load())
        Lost("the X display was lost");
    else
        ApplyGrab(false);
    running_.store(false);
    filter_.SetRunning(false);
    {
        std::lock_guard<std::mutex> held(mutex_);
        grabbed_ = false;
    }
    changed_.notify_all();
    QLS::Log(kTags, "Input filter: ended");
}

void CX11InputFilter::Lost(const char* why)
{
    QLS::Log(kTags, "Input filter: %s; the input stays with the desktop", why);
    filter_.OnDesktopLost();
}

bool CX11InputFilter::ApplyGrab(bool grabbed)
{
    if (display_->lost.load()) {
        // The server took its grabs with it, and a lost connection must not
        // be used again: there is nothing to ask of it.
        {
            std::lock_guard<std::mutex> lock(mutex_);
            grabbed_ = false;
        }
        changed_.notify_all();
        return !grabbed;
    }
    Display* x = display_->display;
    Window root = DefaultRootWindow(x);
    bool held = false;
    if (grabbed) {
        const int keyboard = XGrabKeyboard(x, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        const int pointer =
            XGrabPointer(x, root, False, kPointerEvents, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        held = keyboard == GrabSuccess && pointer == GrabSuccess;
        if (!held) {
            XUngrabKeyboard(x, CurrentTime);
            XUngrabPointer(x, CurrentTime);
        }
    } else {
        XUngrabKeyboard(x, CurrentTime);
        XUngrabPointer(x, CurrentTime);
    }
    XSync(x, False);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        grabbed_ = held;
    }
    changed_.notify_all();
    if (grabbed && !held) {
        QLS::Log(kTags, "Input filter: the keyboard and pointer cannot be grabbed");
        filter_.OnDesktopLost();
    }
    return held == grabbed;
}

void CX11InputFilter::SetGrabbed(bool grabbed)
{
    if (OnFilterThread()) {
        ApplyGrab(grabbed);
        return;
    }
    {
        std::lock_guard<std::mutex> held(mutex_);
        wantedGrab_ = grabbed;
        ++grabRequests_;
    }
    Wake();
}

bool CX11InputFilter::GrabRequested() const
{
    std::lock_guard<std::mutex> held(mutex_);
    return grabsDone_ != grabRequests_;
}

void CX11InputFilter::TakeGrabRequest()
{
    uint64_t request = 0;
    bool wanted = false;
    {
        std::lock_guard<std::mutex> held(mutex_);
        if (grabsDone_ == grabRequests_)
            return;
        request = grabRequests_;
        wanted = wantedGrab_;
    }
    ApplyGrab(wanted);
    {
        std::lock_guard<std::mutex> held(mutex_);
        grabsDone_ = request;
    }
    changed_.notify_all();
}

bool CX11InputFilter::WaitForGrab(bool grabbed, int timeoutMs)
{
    std::unique_lock<std::mutex> held(mutex_);
    return KyWaitMilliseconds(changed_, held, timeoutMs,
                              [&] { return grabbed_ == grabbed && grabsDone_ == grabRequests_; });
}

bool CX11InputFilter::IsOurs(bool key, uint32_t detail, bool press)
{
    std::lock_guard<std::mutex> held(mutex_);
    for (auto it = sent_.begin(); it != sent_.end(); ++it)
        if (it->key == key && it->detail == detail && it->press == press) {
            sent_.erase(it);
            return true;
        }
    return false;
}

void CX11InputFilter::PassKey(uint32_t keycode, bool press)
{
    HandToDesktop({true, keycode, press});
}

void CX11InputFilter::PassButton(uint32_t button, bool press)
{
    HandToDesktop({false, button, press});
}

void CX11InputFilter::HandToDesktop(const tSent& event)
{
    // Called from the filter's thread (the decisions of its events).
    if (display_->lost.load())
        return;
    Display* x = display_->display;
    {
        std::lock_guard<std::mutex> held(mutex_);
        sent_.push_back(event);
    }
    // Under the grab the desktop would not see it: give the device back for
    // the one event, with every other client held meanwhile, so that nothing
    // else slips through to the desktop.
    const Window root = DefaultRootWindow(x);
    const Bool press = event.press ? True : False;
    XGrabServer(x);
    int regrabbed = GrabSuccess;
    if (event.key) {
        XUngrabKeyboard(x, CurrentTime);
        XTestFakeKeyEvent(x, event.detail, press, CurrentTime);
        regrabbed = XGrabKeyboard(x, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    } else {
        XUngrabPointer(x, CurrentTime);
        XTestFakeButtonEvent(x, event.detail, press, CurrentTime);
        regrabbed = XGrabPointer(x, root, False, kPointerEvents, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    }
    XUngrabServer(x);
    XSync(x, False);
    if (regrabbed != GrabSuccess)
        filter_.OnDesktopLost();
}

void CX11InputFilter::RefreshStates()
{
    if (display_->lost.load())
        return;
    Display* x = display_->display;
    XkbStateRec state{};
    XkbGetState(x, XkbUseCoreKbd, &state);
    tLockStates locks;
    const auto indicator = [x](const char* name) {
        Bool on = False;
        XkbGetNamedIndicator(x, XInternAtom(x, name, False), nullptr, &on, nullptr, nullptr);
        return on == True;
    };
    locks.caps = (state.locked_mods & LockMask) != 0 || indicator("Caps Lock");
    locks.num = indicator("Num Lock");
    locks.scroll = indicator("Scroll Lock");
    tModifierStates modifiers;
    modifiers.shift = (state.base_mods & ShiftMask) != 0;
    modifiers.ctrl = (state.base_mods & ControlMask) != 0;
    modifiers.alt = (state.base_mods & Mod1Mask) != 0;
    modifiers.win = (state.base_mods & Mod4Mask) != 0;
    std::lock_guard<std::mutex> held(mutex_);
    locks_ = locks;
    modifiers_ = modifiers;
}

tLockStates CX11InputFilter::LockStates()
{
    // Only the filter's thread talks to the display; other threads get what
    // it read last.
    if (OnFilterThread())
        RefreshStates();
    std::lock_guard<std::mutex> held(mutex_);
    return locks_;
}

tModifierStates CX11InputFilter::ModifierStates()
{
    if (OnFilterThread())
        RefreshStates();
    std::lock_guard<std::mutex> held(mutex_);
    return modifiers_;
}

void CX11InputFilter::HandleRawEvent(int type, void* data)
{
    const auto* raw = static_cast<const XIRawEvent*>(data);
    // Each physical event comes from its own device; the master's copy
    // (sent only while nothing is grabbed) is the same event again.
    if (raw->deviceid != raw->sourceid)
        return;
    switch (type) {
        case XI_RawKeyPress:
        case XI_RawKeyRelease: {
            const bool press = type == XI_RawKeyPress;
            const auto keycode = static_cast<uint32_t>(raw->detail);
            const KeySym keysym = XkbKeycodeToKeysym(display_->display, static_cast<KeyCode>(keycode), 0, 0);
            filter_.OnKey({keycode, static_cast<uint32_t>(keysym), press, IsOurs(true, keycode, press)});
            RefreshStates();
            break;
        }
        case XI_RawButtonPress:
        case XI_RawButtonRelease: {
            const bool press = type == XI_RawButtonPress;
            const auto button = static_cast<uint32_t>(raw->detail);
            if (!IsOurs(false, button, press))
                filter_.OnButton(button, press);
            break;
        }
        case XI_RawMotion: {
            // The raw values come in the order of the mask's set bits; x and y
            // are valuators 0 and 1.
            double moved[2] = {0.0, 0.0};
            const double* value = raw->raw_values;
            for (int i = 0; i < raw->valuators.mask_len * 8 && i < 64; ++i) {
                if (!XIMaskIsSet(raw->valuators.mask, i))
                    continue;
                if (i < 2)
                    moved[i] = *value;
                ++value;
            }
            const auto dx = static_cast<int32_t>(moved[0]);
            const auto dy = static_cast<int32_t>(moved[1]);
            if (dx != 0 || dy != 0)
                filter_.OnMotion(dx, dy);
            break;
        }
        default:
            break;
    }
}

}  // namespace InputFilter
