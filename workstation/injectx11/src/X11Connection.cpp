#include "X11Connection.h"

#include <X11/extensions/XTest.h>

#include <mutex>

#include "platform/QLSLog.h"

namespace {

constexpr int kCategoryError = 123;

// Xlib's default handler ends the process on any error; a window that went
// between two requests is no reason for that here.
int LogXError(Display*, XErrorEvent* error)
{
    QLS::Log(QLS::kTags<QLS::kVerbose, kCategoryError>, "X error %d on request %d", static_cast<int>(error->error_code),
             static_cast<int>(error->request_code));
    return 0;
}

}  // namespace

X11Connection::X11Connection(const std::string& display)
{
    static std::once_flag handler;
    std::call_once(handler, [] { XSetErrorHandler(LogXError); });
    if (display.empty() && std::getenv("DISPLAY") == nullptr)
        return;
    x_ = XOpenDisplay(display.empty() ? nullptr : display.c_str());
}

X11Connection::~X11Connection()
{
    if (x_ != nullptr)
        XCloseDisplay(x_);
}

bool X11Connection::HasXTest() const
{
    int event = 0, error = 0, major = 0, minor = 0;
    return x_ != nullptr && XTestQueryExtension(x_, &event, &error, &major, &minor) == True;
}
