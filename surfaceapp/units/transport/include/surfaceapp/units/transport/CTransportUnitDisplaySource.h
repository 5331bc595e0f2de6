// CTransportUnitDisplaySource: what the transport unit's display reads of
// the transport unit personality, which implements it: the name of the
// function the jog wheel carries for the focused application.
#pragma once

#include <string>

class CTransportUnitDisplaySource {
public:
    // Empty when the jog carries no function or none is remembered.
    virtual std::u16string GetRememberedFunctionName() const = 0;

protected:
    ~CTransportUnitDisplaySource() = default;
};
