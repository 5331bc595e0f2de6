// Where the keyboard and mouse of this computer go: the process's running
// input filter, published while it runs, and this computer's own
// workstation injector, which the filter and the key commands share. Used
// under (or taking) the global application lock, before the filter's own.
#pragma once

#include <memory>

#include "surfaceapp/hardware/CInjector.h"

namespace InputFilter {
class CInputFilter;
}

// The running filter (null: none). It stays valid until it is published
// again; the filter is handed the local injector known so far.
void PublishInputFilter(InputFilter::CInputFilter* filter);
// The published filter, or null; read under the global application lock.
InputFilter::CInputFilter* PublishedInputFilter();
// Whether the published filter sees a Shift key of the computer held; false
// without one. Takes the global application lock.
bool IsPublishedShiftHeld();
// This computer's own workstation's injector, for the key commands' slot and
// for the filter, which then takes borrowing it as local control.
void ShareLocalInjector(std::shared_ptr<CInjector> injector);
