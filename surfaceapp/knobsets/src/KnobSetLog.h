// The knob-set managers' log lines: level 3, category 100.
#pragma once

#include "platform/QLSLog.h"

template <typename... A>
void KnobSetLog(const char* format, const A&... args)
{
    QLS::Log(QLS::kTags<3, 100>, format, args...);
}
