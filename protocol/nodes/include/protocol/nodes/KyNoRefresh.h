// The library-wide no-refresh mark: once set (a node made while the test
// setting "dontrefresh" is on), controls and processors skip their refreshes.
// Nothing clears it.
#pragma once

// Node construction: the value "dontrefresh" under Razev\tests, when present
// and not 0, sets the mark.
void KyReadNoRefreshSetting();
bool KyNoRefresh();
