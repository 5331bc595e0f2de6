// Cost of a soft-key press whose command set holds 16 keystroke commands,
// from the key's press through the compound command and the key context to
// the workstation injector's call, against handing the same key records to
// the injector directly, the two alternating in rounds in this process.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/CQVKeyCommand.h"
#include "surfaceapp/controls/CQVCommandSetSmartSwitch.h"
#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/model/CQV2Surface.h"

namespace {

using namespace Bench;

constexpr int kCommands = 16;

// Sums the virtual keys of the records it is handed, as a workstation's
// injector takes them.
class CountingInjector : public InputFilter::CNullInjector {
public:
    void InjectKeySequence(const std::vector<CKeyRecord>& keys) override
    {
        for (const CKeyRecord& key : keys)
            records_ += key.virtualKey;
    }
    bool IsNullInjector() const override { return false; }
    uint64_t records_ = 0;
};

// The key context as the application gives it: the keys as key records to
// the current workstation's injector.
class WorkstationContext : public CQVKeyCommandContextCallback, public CQVKeyCommandContextCallback::CKeySink {
public:
    CQVKeyCommandContextCallback::CKeySink* GetKeyInjector() override { return this; }
    void InjectKeySequence(const std::vector<Key>& keys) override
    {
        std::vector<CKeyRecord> records;
        records.reserve(keys.size());
        for (const Key& key : keys)
            records.push_back(CKeyRecord{key.flags, key.pause, 0, static_cast<uint16_t>(key.virtualKey)});
        GetCurrentWorkstationInjector()->InjectKeySequence(records);
    }
};

}  // namespace

int main()
{
    auto injector = std::make_shared<CountingInjector>();
    SetCurrentWorkstationInjector(injector);
    WorkstationContext context;

    CQV2Surface root;
    auto section = std::make_shared<CQV2SurfaceSectionSoftKey>("SoftKeys", &root, 1, 4);
    root.AddSection(section, 0);
    CQVSurfaceControlSmartSwitch* key = section->GetKey(0);
    auto set = std::make_shared<CQVCommandSetSmartSwitch>(key);
    auto compound = std::make_shared<CCompoundCommand>();
    std::vector<std::vector<CKeyRecord>> direct;
    for (int i = 0; i < kCommands; ++i) {
        auto command = std::make_shared<CQVKeyCommand>(1, &context);
        command->SetKeys(std::u16string(1, char16_t(u'a' + i)));
        std::vector<CKeyRecord>& records = direct.emplace_back();
        for (const CQVKeyCommand::KeyEvent& event : command->GetKeyEvents())
            records.push_back(CKeyRecord{event.flags, event.pause, 0, event.virtualKey});
        compound->Insert(command, CCompoundCommand::kAppend);
    }
    set->SetCommand(1, compound, false);
    key->SetCommandSet(0, set);
    set->Attach();

    const auto press = [&](int) {
        key->OnPress();
        return true;
    };
    const auto inject = [&](int) {
        for (const std::vector<CKeyRecord>& records : direct)
            injector->InjectKeySequence(records);
        return true;
    };
    // Both roads hand the injector the same records.
    const uint64_t before = injector->records_;
    press(0);
    const uint64_t pressed = injector->records_ - before;
    inject(0);
    const uint64_t injected = injector->records_ - before - pressed;
    if (pressed != injected || pressed == 0) {
        std::fprintf(stderr, "the press handed the injector %llu, the direct road %llu\n",
                     static_cast<unsigned long long>(pressed), static_cast<unsigned long long>(injected));
        return 1;
    }

    Rounds rounds;
    AlternateRounds(15, 2000, press, inject, rounds);
    char note[160];
    std::snprintf(note, sizeof note, "[press %.2f us, direct %.2f us for %d commands; checksum %llu]",
                  Median(rounds.aMedians), Median(rounds.bMedians), kCommands,
                  static_cast<unsigned long long>(injector->records_ % 10));
    PrintRatio("key press / direct inject ratio", rounds.ratios, note);
    set->Detach();
    SetCurrentWorkstationInjector(nullptr);
    return 0;
}
