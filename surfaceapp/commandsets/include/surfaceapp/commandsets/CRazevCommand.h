// CRazevCommand: the protocol command: binds its control to a control the
// workstation application publishes, named by the command text, through the
// command adapter it owns, and hands every key press to that adapter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "surfaceapp/commandsets/CCommand.h"
#include "surfaceapp/commandsets/CQVCommandAdapter.h"

class CRazevCommand : public CCommand {
public:
    // The section type a command read outside every section is made for.
    static constexpr int32_t kNoSectionType = 12;
    // Makes the adapter of a command on a key of a section of that type.
    using AdapterMaker = std::function<std::unique_ptr<CQVCommandAdapter>(int32_t sectionType)>;

    // The event index, and the modifier layer of the set that holds it.
    CRazevCommand(std::unique_ptr<CQVCommandAdapter> adapter, uint32_t id, int32_t layer);

    // The protocol node installs the maker of its smart-key adapters (an
    // empty one makes commands without adapter).
    static void SetAdapterMaker(AdapterMaker maker);
    // A command read from a command-set file: event id, empty text, and the
    // installed maker's adapter for sectionType, or for kNoSectionType when
    // it is read outside every section (sectionType negative).
    static std::unique_ptr<CRazevCommand> Make(uint32_t id, int32_t layer, int32_t sectionType);
    // The installed maker's adapter for sectionType, or for kNoSectionType
    // when sectionType is negative; none without a maker.
    static std::unique_ptr<CQVCommandAdapter> MakeAdapter(int32_t sectionType);

    // "Command" with "ID" (decimal) and "TYPE" "Razev", holding the command
    // text; 0.
    int Serialize(CFileFormat& writer) override;
    // On its "Command" element: the element's text becomes the command text
    // (an element without text leaves it); 0.
    int Deserialize(CFileFormat& reader) override;

    uint32_t GetId() const { return id_; }
    const std::u16string& GetCommandText() const { return text_; }
    void SetCommandText(std::u16string text) { text_ = std::move(text); }
    CQVCommandAdapter* GetAdapter() const { return adapter_.get(); }

    // A protocol command is not copied: an empty pointer.
    std::shared_ptr<CCommand> Clone() const override;
    // The adapter's Execute with the value's low 16 bits; 0 without adapter.
    int Perform() override;
    // The adapter's Forward; 0 without adapter.
    int PerformEx() override;
    // The adapter's Bind of control, whose status it returns.
    int Attach(CQVSurfaceControl* control) override;
    // The adapter's Unbind of the held control.
    int Detach() override;
    // The adapter's Rebind; true without adapter.
    bool Resolve() override;

protected:
    // A command of another kind built on the protocol command.
    CRazevCommand(uint32_t type, std::unique_ptr<CQVCommandAdapter> adapter, uint32_t id, int32_t layer);

private:
    const std::unique_ptr<CQVCommandAdapter> adapter_;
    const uint32_t id_;
    std::u16string text_;
};
