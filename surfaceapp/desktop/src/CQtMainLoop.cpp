#include "CQtMainLoop.h"

#include <QApplication>
#include <QSocketNotifier>

CQtMainLoop::CQtMainLoop(int& argc, char** argv) : app_(std::make_unique<QApplication>(argc, argv))
{
    QApplication::setQuitOnLastWindowClosed(false);
}

CQtMainLoop::~CQtMainLoop() = default;

int CQtMainLoop::Run(const std::function<void()>& onWake)
{
    if (!IsReady())
        return -1;
    QSocketNotifier wake(descriptors_.WakeDescriptor(), QSocketNotifier::Read);
    QSocketNotifier signal(descriptors_.SignalDescriptor(), QSocketNotifier::Read);
    const auto serve = [this, &onWake](bool wakeReadable, bool signalReadable) {
        if (descriptors_.Serve(wakeReadable, signalReadable, onWake))
            QCoreApplication::exit(0);
    };
    QObject::connect(&wake, &QSocketNotifier::activated, [&serve] { serve(true, false); });
    QObject::connect(&signal, &QSocketNotifier::activated, [&serve] { serve(false, true); });
    // A Quit that came before the run has left the eventfd readable: the
    // first round ends the run at once.
    QApplication::exec();
    return descriptors_.FinishRun();
}
