// CQV2NodeInfo: what the views, the screens and the application manager ask
// of the protocol nodes, answered with plain values: each call takes the
// global application lock and, while no node manager exists, answers its
// default and changes nothing. Here the banks of the nine bank sections: the
// soft-key and transport-unit sections of the control model, by index.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

class CKyNodeManager;
class CQV2SurfaceSection;

class CQV2NodeInfo {
public:
    static constexpr int32_t kBankSectionCount = 9;
    // The control-model section kind of each bank section index: the LCD
    // and physical soft keys, the transport unit's numeric pad, soft keys
    // and wheel keys, and kinds 14 to 17.
    static constexpr std::array<int32_t, kBankSectionCount> kBankSectionKinds{3, 1, 11, 10, 12, 14, 15, 16, 17};

    // Reads the node manager (Refresh).
    CQV2NodeInfo();

    // Reads the process's node manager again; null while there is none.
    void Refresh();

    // The current bank of bank section `index`; 0 without a node manager,
    // for an index outside 0 to 8, or when the control model holds no
    // section of the index's kind.
    int32_t GetSectionBank(int32_t index);
    // Selects `bank` on bank section `index` with the model's select flags
    // `mode` (2: the application hears of it before and after); nothing
    // where GetSectionBank answers its default.
    void SetSectionBank(int32_t index, int32_t bank, int32_t mode);

private:
    // The first section of the index's kind in the control model; empty for
    // none. Global application lock.
    static std::shared_ptr<CQV2SurfaceSection> BankSection(int32_t index);
    // Whether the node manager exists; global application lock.
    bool HasNodeManager();

    CKyNodeManager* nodes_ = nullptr;
};
