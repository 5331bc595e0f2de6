// CQD_GUIObj: what everything the kit draws answers: its frame in its
// parent, whether it shows, its identifier and its kind (0 for a view, 3 for
// a sub-view without a window).
#pragma once

#include <cstdint>

#include "surfaceapp/draw/CQDRect.h"

class CQD_GUIObj {
public:
    CQD_GUIObj() = default;
    virtual ~CQD_GUIObj() = default;
    CQD_GUIObj(const CQD_GUIObj&) = delete;
    CQD_GUIObj& operator=(const CQD_GUIObj&) = delete;

    // The frame in the parent's coordinates.
    virtual tDrawRect GetFrame() const = 0;
    virtual void SetFrame(const tDrawRect& frame) = 0;
    virtual bool IsShown() const = 0;
    virtual void Show(bool shown) = 0;
    virtual uint32_t GetID() const { return 0; }
    virtual void SetID(uint32_t) {}
    virtual uint32_t GetKind() const = 0;
};
