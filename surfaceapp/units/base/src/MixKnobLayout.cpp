#include "surfaceapp/units/base/MixKnobLayout.h"

#include <algorithm>
#include <array>

namespace MixKnobLayout {

int32_t ModeForKey(int key, bool shiftLayer, bool longPress)
{
    // By key, then [short, short with shift, long, long with shift].
    static constexpr std::array<std::array<int32_t, 4>, 4> kModes = {{
        {1, 0, 8, 12},   // "Inserts"
        {5, 2, 9, 13},   // "EQ"
        {4, 6, 10, 14},  // "Aux"
        {3, 7, 11, 15},  // "Pan"
    }};
    if (key < kFirstModeKey || key > kLastModeKey)
        return -1;
    return kModes[size_t(key - kFirstModeKey)][size_t((longPress ? 2 : 0) + (shiftLayer ? 1 : 0))];
}

bool ModeWantsChannel(int32_t mode, bool ownPageControls, bool channelWanted)
{
    return mode == 2 || mode == 5 || ((mode == 1 || mode == 6) && ownPageControls) || channelWanted;
}

int ModeKeyForAppMode(int32_t mode)
{
    switch (mode) {
        case 0:
        case 1:
            return 3;
        case 2:
        case 5:
            return 4;
        case 4:
        case 6:
            return 5;
        default:
            return 6;
    }
}

int32_t MapCellIndex(const std::string& key, int32_t i, int32_t cells, bool reverse, bool alternateLayer,
                     const std::optional<PanLayout>& pan)
{
    if (i >= kCellsPerUnit || alternateLayer)
        return i;
    if (key == "/3") {
        if (cells <= 0 || cells % 2 != 0 || i >= cells || i < 0)
            return i;
        const int32_t m = std::min(cells, kCellsPerUnit);
        const int32_t d = m <= 2 ? 0 : (i % 2 != 0 ? 1 : -1);
        return d - i - 1 + m;
    }
    if (key == "/5") {
        if (!pan.has_value() || cells <= 0 || i < 0 || i >= cells || pan->plain)
            return i;
        const int32_t m = std::min(cells, kCellsPerUnit);
        if (pan->swapTop && m > 2 && cells < kCellsPerUnit) {
            if (!reverse) {
                if (i == 0)
                    return m - 2;
                if (i == 1)
                    return m - 1;
            } else {
                if (i == m - 2)
                    return 0;
                if (i == m - 1)
                    return 1;
            }
        }
        return m - i - 1;
    }
    return i;
}

std::optional<int32_t> StepChannelOffset(int32_t offset, bool left, bool shiftLayer, int32_t cells, int32_t mixStrips)
{
    int32_t next = left ? offset - kCellsPerUnit : offset + kCellsPerUnit;
    if (shiftLayer)
        next = left ? 0 : (cells - 1) / kCellsPerUnit * kCellsPerUnit;
    const bool allowed = next < 0 ? -next < mixStrips : next < cells;
    if (!allowed)
        return std::nullopt;
    return next;
}

int32_t StepPage(int32_t page, bool left, bool shiftLayer, int32_t pageCount)
{
    const int32_t step = shiftLayer ? (left ? -page : pageCount - page) : (left ? -1 : 1);
    return std::clamp(page + step, 0, std::max(pageCount - 1, 0));
}

std::pair<bool, bool> PageLeds(int32_t page, int32_t pageCount)
{
    return {page > 0, page < pageCount - 1};
}

std::pair<bool, bool> ChannelPageLeds(int32_t offset, int32_t cells, int32_t mixStrips)
{
    return {offset > kCellsPerUnit - mixStrips, offset < cells - kCellsPerUnit};
}

bool IsTopLevelKey(const std::string& key)
{
    return key.size() > 1 && key.rfind('/') == 0;
}

}  // namespace MixKnobLayout
