/*
 * Runs QApplication's event loop and turns readability of the two descriptors into calls of
 * descriptors_.Serve, which is handed onWake and says when to end. Timers are kept by id and
 * belong to this object until StopTimer or the destructor; the ids start at 1, so 0 can mean no
 * timer.
 */
#include "CQtMainLoop.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <utility>

CQtMainLoop::CQtMainLoop(int& argc, char** argv) : app_(std::make_unique<QApplication>(argc, argv))
{
    QApplication::setQuitOnLastWindowClosed(false);
}

CQtMainLoop::~CQtMainLoop()
{
    timers_.clear();
}

uint64_t CQtMainLoop::StartTimer(uint32_t periodMilliseconds, std::function<void()> onTimer)
{
    if (!onTimer)
        return 0;
    const uint64_t id = nextTimer_++;
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    // A period of 0 becomes 1, as a QTimer with interval 0 fires on every pass of the event loop;
    // the upper bound keeps the value positive as an int.
    timer->setInterval(static_cast<int>(std::clamp<uint32_t>(periodMilliseconds, 1, 0x7FFFFFFF)));
    QObject::connect(timer.get(), &QTimer::timeout, [call = std::move(onTimer)] { call(); });
    timer->start();
    timers_[id] = std::move(timer);
    return id;
}

void CQtMainLoop::StopTimer(uint64_t id)
{
    const auto found = timers_.find(id);
    if (found == timers_.end())
        return;
    // It may be firing: it goes once its signal is done.
    found->second->stop();
    // Released before the erase, or the map would delete the timer at once, perhaps inside its own
    // callback.
    found->second.release()->deleteLater();
    timers_.erase(found);
}

uint32_t CQtMainLoop::TimerPeriod(uint64_t id)
{
    const auto found = timers_.find(id);
    return found == timers_.end() ? 0 : static_cast<uint32_t>(found->second->interval());
}

int CQtMainLoop::Run(const std::function<void()>& onWake)
{
    if (!IsReady())
        return -1;
    QSocketNotifier wake(descriptors_.WakeDescriptor(), QSocketNotifier::Read);
    QSocketNotifier signal(descriptors_.SignalDescriptor(), QSocketNotifier::Read);
    const auto serve = [this, &onWake](bool wakeReadable, bool signalReadable) {
        // This 0 only ends exec; Run answers with FinishRun's code.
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
