// CKeyRepeatStore: where the auto-repeat dialog reads and writes the edited
// soft key's repeat, and the store over the key's command-set entry.
#pragma once

#include <memory>

#include "surfaceapp/settings/presenters/CRepeatSettingsRules.h"

class CQVAppSetControlEntry;

class CKeyRepeatStore {
public:
    virtual ~CKeyRepeatStore() = default;
    virtual CRepeatSettingsRules::Stored Read() = 0;
    // Writes the repeat flag, then the delay, then the period.
    virtual void Write(const CRepeatSettingsRules::Stored& settings) = 0;
};

// The repeat of one key's entry, read and written under the global
// application lock; a write marks the entry changed. Without an entry it
// reads off and writes nothing.
class CControlEntryRepeatStore final : public CKeyRepeatStore {
public:
    explicit CControlEntryRepeatStore(std::shared_ptr<CQVAppSetControlEntry> entry) : entry_(std::move(entry)) {}
    CRepeatSettingsRules::Stored Read() override;
    void Write(const CRepeatSettingsRules::Stored& settings) override;

private:
    const std::shared_ptr<CQVAppSetControlEntry> entry_;
};
