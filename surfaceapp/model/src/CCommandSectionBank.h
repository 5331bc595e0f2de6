// CCommandSectionBank: the section-bank command: moves the unit section of a
// command-set section index to its next, its previous or a given bank.
#pragma once

#include <cstdint>
#include <memory>

#include "surfaceapp/commandsets/CCommand.h"

class CCommandSectionBank : public CCommand {
public:
    // Actions.
    static constexpr uint32_t kNextBank = 0;
    static constexpr uint32_t kPreviousBank = 1;
    static constexpr uint32_t kSelectBank = 2;
    // The section of none.
    static constexpr uint32_t kNoSection = 0xFFFFFFFFu;

    // As a file makes it: no section, the bank given by BANKNO, bank 0.
    explicit CCommandSectionBank(uint32_t id, uint32_t section = kNoSection, uint32_t action = kSelectBank,
                                 int32_t bank = 0);

    // "Command" with "ID", "TYPE" "SectionBank", "SECT" ("-1" for none),
    // "ACTION" and "BANKNO"; 0.
    int Serialize(CFileFormat& writer) override;
    // On "Command": SECT when 0 to 17, ACTION when 0 to 2, BANKNO when at
    // least 0; 0.
    int Deserialize(CFileFormat& reader) override;
    std::shared_ptr<CCommand> Clone() const override;
    // The first unit section of the surface under SECT moves by ACTION;
    // nothing without one. 0.
    int Perform() override;
    int PerformEx() override { return 0; }
    // Lights a smart switch from its first label of layer 0; 0.
    int Attach(CQVSurfaceControl* control) override;
    int Detach() override { return 0; }

    uint32_t GetId() const { return id_; }
    uint32_t GetSection() const { return section_; }
    void SetSection(uint32_t section) { section_ = section; }
    uint32_t GetAction() const { return action_; }
    void SetAction(uint32_t action) { action_ = action; }
    int32_t GetBank() const { return bank_; }
    void SetBank(int32_t bank) { bank_ = bank; }

private:
    const uint32_t id_;
    uint32_t section_;
    uint32_t action_;
    int32_t bank_;
};
