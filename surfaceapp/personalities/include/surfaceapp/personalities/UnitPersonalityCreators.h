// The creators of the unit personalities of this folder, which the
// application hands to the personality registry at start-up (the registry
// makes a type's personality when the first unit of that type is in use)
// and takes back at shut-down.
#pragma once

class QV2SurfaceList;

// mySurfaces: the units in use, which the personalities serve; it outlives
// the registration.
void RegisterUnitPersonalityCreators(const QV2SurfaceList& mySurfaces);
void UnregisterUnitPersonalityCreators();
