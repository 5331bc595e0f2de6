// CStripRowPage: what the main window asks of its "Assign" page when it is
// brought up at one strip: to select that strip's row.
#pragma once

#include <cstdint>

class CStripRowPage {
public:
    virtual ~CStripRowPage() = default;
    virtual void SelectStripRow(int32_t row) = 0;
};
