// The bridge's shared value tables: switch, fader law, v-pot codes, joystick.
#pragma once

#include <memory>

class KyPrimitiveTable;

struct HuiSharedTables {
    std::unique_ptr<KyPrimitiveTable> switchTable;
    std::unique_ptr<KyPrimitiveTable> faderTable;
    std::unique_ptr<KyPrimitiveTable> joystickTable;
};

// Builds the switch, fader and joystick tables and adds them to the table
// manager under their names; the knob table through BuildDefaultKnobTable.
HuiSharedTables BuildHuiSharedTables();
// The knob table "CalderHuiDefaultKnob", made once per process and kept.
void BuildDefaultKnobTable();
// The 65 v-pot step codes into a table of 65 integer entries.
void LoadKnobStepCodes(KyPrimitiveTable& table);
// The 512 fader law entries into a table of 512 float entries.
void LoadFaderLaw(KyPrimitiveTable& table);
