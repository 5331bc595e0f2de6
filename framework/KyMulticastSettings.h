// The multicast settings of the protocol: the group and UDP port of the
// control value stream and of the meter stream, and the port of the batched
// meter datagrams. Each comes from the file
// Tolvar.ini beside the program (section Multicast) when that file exists and
// sets it, else from the settings store under Razev\Multicast, else from the
// built-in default.
#pragma once

#include <cstdint>
#include <string>

std::string KyGetMulticastSetting(const std::string& name, const std::string& defaultValue);

std::string KyGetMetersGroup();    // RazevMeters, default 224.1.239.43
std::string KyGetMetersPort();     // RazevMetersPort, default 4246
std::string KyGetControlsGroup();  // RazevControls, default 224.1.239.42
std::string KyGetControlsPort();   // RazevControlsPort, default 4245
// The UDP port of the batched meter datagrams (RazevBatchedMetersPort,
// default 10001) as a number; a setting that is not a port from 1 to 65535
// gives the default.
uint16_t KyGetBatchedMetersPort();
