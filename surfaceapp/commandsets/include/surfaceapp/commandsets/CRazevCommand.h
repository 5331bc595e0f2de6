// CRazevCommand: the protocol command: binds its control to a control the
// workstation application publishes, named by the command text, through the
// command adapter it owns, and hands every key press to that adapter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "surfaceapp/commandsets/CCommand.h"
#include "surfaceapp/commandsets/CQVCommandAdapter.h"

class CRazevCommand : public CCommand {
public:
    // The event index, and the modifier layer of the set that holds it.
    CRazevCommand(std::unique_ptr<CQVCommandAdapter> adapter, uint32_t id, int32_t layer);

    uint32_t GetId() const { return id_; }
    int32_t GetLayer() const { return layer_; }
    const std::u16string& GetCommandText() const { return text_; }
    void SetCommandText(std::u16string text) { text_ = std::move(text); }
    CQVCommandAdapter* GetAdapter() const { return adapter_.get(); }

    // The adapter's Execute with the argument's low 16 bits; 0 without adapter.
    int Perform() override;
    // Holds control; attached when the adapter's Bind answers 0, whose status it returns.
    int Attach(CQVSurfaceControl* control) override;
    // The adapter's Unbind of the held control; not attached afterwards.
    int Detach() override;
    // The adapter's Rebind; true without adapter.
    bool Resolve();

private:
    const std::unique_ptr<CQVCommandAdapter> adapter_;
    const uint32_t id_;
    const int32_t layer_;
    std::u16string text_;
};
