// LCDWindowMaker: installs the control unit's touch-screen window as the
// screen its model makes (ControlUnitScreen.h); the application does it at
// start-up and takes it back at shut-down.
#pragma once

void InstallLCDWindowMaker();
void RemoveLCDWindowMaker();
