// RunOnThreadOf: runs a call on the thread of a Qt object: at once when
// called there, else queued to that thread's events (and dropped when the
// object is gone before they run).
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <utility>

template <typename Call>
void RunOnThreadOf(QObject& object, Call call)
{
    if (QThread::currentThread() == object.thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(&object, std::move(call), Qt::QueuedConnection);
}
