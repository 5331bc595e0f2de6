// MakeDefaultSoftKeyEntry: the entry a key gets when nothing binds it yet: a
// smart switch of one "OneShot" set on the key's control and an empty label.
#pragma once

#include <memory>
#include <string>

#include "surfaceapp/model/CQVAppSetControlEntry.h"

class CQVSurfaceControl;

// name: the key's control name; control: the key (null when the unit has
// none); white: the label starts from white at alpha 178, not a colour of
// its own.
std::shared_ptr<CQVAppSetControlEntry> MakeDefaultSoftKeyEntry(const std::u16string& name, CQVSurfaceControl* control,
                                                               bool white);
