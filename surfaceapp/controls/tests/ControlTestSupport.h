// What the control tree tests share: a control of a chosen type that
// counts its flushes and refreshes and dispatches a press as a switch does.
#pragma once

#include <string>
#include <vector>

#include "surfaceapp/controls/CControlInterceptor.h"
#include "surfaceapp/controls/CQVSurfaceControl.h"

namespace ControlTest {

class TestControl : public CQVSurfaceControl {
public:
    TestControl(const char* name, CQVSurfaceControl* parent, int type, int hooks = 1, uint32_t flags = 0,
                std::vector<std::string>* trace = nullptr)
        : CQVSurfaceControl(name, parent, hooks, flags), type_(type), trace_(trace)
    {}
    int GetType() const override { return type_; }
    void FlushOutput() override { ++flushes_; }
    void BeginRefresh() override { Note("begin "); }
    void EndRefresh() override { Note("end "); }

    // A press: interceptors, hook 0 with 1, then slot 1 of set 0 with 1.
    int Press()
    {
        return Dispatch(
            &CControlInterceptors::Lock(), [this](CControlInterceptor& i) { return i.OnSwitchPress(this); }, 0, 1, 0, 1,
            1);
    }

    int flushes_ = 0;

private:
    void Note(const std::string& what)
    {
        if (trace_ != nullptr)
            trace_->push_back(what + GetName());
    }
    const int type_;
    std::vector<std::string>* const trace_;
};

}  // namespace ControlTest
