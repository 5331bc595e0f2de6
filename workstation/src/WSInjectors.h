// DOF_WSKeyEventInjector and DOF_WSMouseEventInjector: the objects behind the
// workstation's key-injector and mouse-injector interfaces. They take every
// call and inject nothing yet: injection into the desktop is not part of
// this program so far.
#pragma once

#include <vector>

#include "dof_comm/WSKeyEventInjectorInterface.h"
#include "dof_comm/WSMouseEventInjectorInterface.h"

class DOF_WSKeyEventInjector : public WSKeyEventInjectorOperations {
public:
    void SyncToggleKeysState(bool, bool, bool) override {}
    void InjectKeySequence(const std::vector<QVTypes::tKeyEvent>&) override {}
    void InjectKeyUp(const QVTypes::tKeyEvent&) override {}
    void InjectKeyDown(const QVTypes::tKeyEvent&) override {}
    void ResetKeys() override {}
};

class DOF_WSMouseEventInjector : public WSMouseEventInjectorOperations {
public:
    void InjectMouseEvent(int32_t, int32_t, int32_t, int32_t) override {}
    void SetMouseDoubleClickSpeed(uint32_t) override {}
};
