// KnobSetPageTable: the knob-set pages of the mix unit's knob modes (id),
// with their names, path suffixes and the knob-set key that lights for
// each; looked up by id, name or suffix, each unique. Built once by the
// first personality; worker thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/KyText.h"

struct KnobSetPage {
    int32_t id;
    tString name;
    std::string suffix;
    int32_t key;
};

class KnobSetPageTable {
public:
    static void BuildOnce();
    // Null when the table has no such entry (or is not built).
    static const KnobSetPage* ById(int32_t id);
    static const KnobSetPage* ByName(const tString& name);
    static const KnobSetPage* BySuffix(const std::string& suffix);
};
