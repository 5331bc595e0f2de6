/*
 * Serves the application's settings as typed values over the text entries of the configuration
 * file. An index selects a row of a fixed table; a getter looks up the row's section and key,
 * parses the text and falls back to the row's default when nothing usable is stored. Setters turn
 * the value into text, store it in memory and tell the listeners if the text changed; the file is
 * written by Save, or at once by SetByName. One process-wide instance is published through an
 * atomic pointer, and its entries are guarded by a lock handed in from outside.
 */
#include "surfaceapp/config/CDeravuSettings.h"

#include <atomic>
#include <filesystem>
#include <locale>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/KySettingsFolder.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

std::atomic<CDeravuSettings*> g_instance{nullptr};

// Parses a decimal signed 32-bit number after leading whitespace; what
// follows the digits is ignored. False when the text does not begin with one.
bool ParseInt(const tString& text, int32_t& value)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    const std::size_t digits = at;
    int64_t result = 0;
    // The limit depends on the sign because the negative range reaches one further: "-2147483648"
    // parses, "2147483648" does not. Checking after each digit keeps the 64-bit result far from
    // overflowing itself.
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        result = result * 10 + (text[at++] - u'0');
        if (result > limit)
            return false;
    }
    if (at == digits)
        return false;
    value = static_cast<int32_t>(negative ? -result : result);
    return true;
}

// Parses a decimal floating-point number after leading whitespace, in the
// classic locale; what follows the number is ignored. False when the text
// does not begin with one.
bool ParseFloat(const tString& text, float& value)
{
    std::istringstream stream(KyNarrowString(text));
    // Without this a process-wide locale with a decimal comma could change how "0.6" reads.
    // FloatText writes in the same locale, so the two must stay alike.
    stream.imbue(std::locale::classic());
    float parsed = 0;
    if (!(stream >> parsed))
        return false;
    value = parsed;
    return true;
}

// Parses a decimal unsigned 32-bit number after leading whitespace; what
// follows the digits is ignored. False when the text does not begin with
// one (a sign included: a negative number is no unsigned one).
bool ParseUInt(const tString& text, uint32_t& value)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    if (at < text.size() && text[at] == u'+')
        ++at;
    // A minus sign is not skipped, so "-1" has no digits here and fails.
    const std::size_t digits = at;
    uint64_t result = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        result = result * 10 + uint64_t(text[at++] - u'0');
        if (result > UINT32_MAX)
            return false;
    }
    if (at == digits)
        return false;
    value = static_cast<uint32_t>(result);
    return true;
}

// A float as the file keeps it: the classic locale, six significant digits.
tString FloatText(float value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // 0.3f becomes "0.3" and 1234567 becomes "1.23457e+06", which ParseFloat reads back as
    // 1234570.
    stream << value;
    return KyWideString(stream.str());
}

// Indexed by the wheel number, so the order must follow the wheel constants.
constexpr const char16_t* kWheelKeys[] = {u"TUJog", u"CUJog", u"TUShuttle"};
constexpr const char16_t* kWheelSensSection = u"WheelSens";

bool IsWheel(int32_t wheel)
{
    return wheel >= CDeravuSettings::kWheelTransportJog && wheel <= CDeravuSettings::kWheelTransportShuttle;
}

// An ASCII character an element name may hold after its first.
bool IsNameCharacter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' ||
           c == u'_';
}

// The installed options push; its lock is held while it runs.
struct OptionsPushSeam {
    KyLock lock{"Options Push"};
    CDeravuSettings::OptionsPush push;
};

OptionsPushSeam& Seam()
{
    // Made on first use, and not part of the settings instance: a push can be installed before the
    // settings exist and stays installed after they are released.
    static OptionsPushSeam seam;
    return seam;
}

}  // namespace

const std::array<CDeravuSettings::Entry, CDeravuSettings::kEntryCount>& CDeravuSettings::Table()
{
    // A row's position is its index, so a row inserted or moved shifts the meaning of the indexes
    // after it. Each row carries a default for every type it can be read as, and they may differ:
    // with nothing stored, DimPercent gives 0.6 through GetFloat but 1 through GetInt. The three
    // wheel rows must stay together and in wheel order, since their index is computed as
    // kFirstWheelSensitivity plus the wheel.
    static const std::array<Entry, kEntryCount> table{{
        {u"Gen", u"NotifyDAW", true, 1, 1, 1},
        {u"Gen", u"OpenPlugin", true, 1, 1, 1},
        {u"Gen", u"ClosePlugin", true, 1, 1, 1},
        {u"Gen", u"AttenWhenSelect", true, 1, 1, 1},
        {u"Gen", u"SelectWhenAtten", true, 1, 1, 1},
        {u"Gen", u"SelectViaTouch", false, 0, 0, 0},
        {u"Gen", u"SelectMode", false, 0, 0, 0},
        {u"Gen", u"AutoBankSelect", true, 1, 1, 1},
        {u"Gen", u"ShowTrackNumbers", true, 1, 1, 1},
        {u"Gen", u"UnifiedBanking", true, 1, 1, 1},
        {u"Gen", u"AutoGrabSurfaces", true, 1, 1, 1},
        {u"Solo", u"Sum", true, 1, 1, 1},
        {u"Solo", u"Mode", true, 0, 0, 0},
        {u"Output", u"Format", true, 1, 1, 1},
        {u"Output", u"CallLevel", true, 1, 1, 1},
        {u"Output", u"Phase", true, 1, 1, 1},
        {u"", u"", false, 0, 0, 0},
        {u"", u"", false, 0, 0, 0},
        {u"SoftKeys", u"Contrast", true, 1, 1, 0.3f},
        {u"SoftKeys", u"DimPercent", true, 1, 1, 0.6f},
        {u"SoftKeys", u"TimeoutLatch", true, 1, 350, 1},
        {u"SoftKeys", u"RepeatRate", true, 1, 100, 1},
        {u"SoftKeys", u"RepeatDelay", true, 1, 500, 1},
        {u"Footswitch", u"FS1Polarity", true, 1, 1, 1},
        {u"Footswitch", u"FS2Polarity", true, 1, 1, 1},
        {u"Footswitch", u"FS3Polarity", true, 1, 1, 1},
        {u"Footswitch", u"FS4Polarity", true, 1, 1, 1},
        {u"Footswitch", u"FS5Polarity", true, 1, 1, 1},
        {u"Footswitch", u"FS1Operation", false, 0, 0, 0},
        {u"Footswitch", u"FS2Operation", false, 0, 0, 0},
        {u"Footswitch", u"FS3Operation", false, 0, 0, 0},
        {u"Footswitch", u"FS4Operation", false, 0, 0, 0},
        {u"Footswitch", u"FS5Operation", false, 0, 0, 0},
        {u"HW", u"Brightness", false, 0, 0, 0},
        {u"HW", u"DimTime", false, 10, 10, 10},
        {u"HW", u"LEDBrightness", false, 255, 255, 1},
        {u"HW", u"HasJoystick", true, 1, 1, 1},
        {u"HW", u"FilterEnable", true, 1, 1, 1},
        {u"HW", u"FilterType", false, 0, 0, 0},
        {u"HW", u"FilterSize", false, 8, 8, 0},
        {u"HW", u"FilterPeriod", false, 8, 8, 0},
        {u"HW", u"JogWheelSpeed", false, 0, 10, 0},
        {u"Misc", u"PeriodicUpdateInterval", false, 42, 42, 42},
        {u"Misc", u"EnableSetFaderTo0DBOnShiftTouch", true, 42, 42, 42},
        {u"Modules", u"WrapAroundBanking", false, 0, 0, 0},
        {u"WS", u"ForwardKeyMouse", false, 0, 0, 0},
        {u"Surround", u"MultiView", false, 0, 0, 0},
        {u"Surround", u"MultiPan", false, 0, 0, 0},
        {u"WheelSens", u"TUJog", false, 0, 0, 0},
        {u"WheelSens", u"CUJog", false, 0, 0, 0},
        {u"WheelSens", u"TUShuttle", false, 0, 0, 0},
        {u"WheelSens", u"WheelSensMode", true, 0, 0, 0},
    }};
    return table;
}

// The lock is kept by reference and must outlive the settings. It has to be re-entrant: Save holds
// it while PushOptionsToNodes and, below that, StoredText take it again.
CDeravuSettings::CDeravuSettings(std::string path, KyLock& lock) : CConfigFile(std::move(path)), lock_(lock) {}

int32_t CDeravuSettings::Instance()
{
    if (g_instance.load() != nullptr)
        return 0;
    return InstanceIn(KyGetSettingsFolder());
}

int32_t CDeravuSettings::InstanceIn(const std::string& folder)
{
    if (g_instance.load() != nullptr)
        return 0;
    if (folder.empty()) {
        QLS::Log(QLS::kTags<QLS::kError>, "No configuration folder: the settings are neither read nor saved");
        return kCannotCreate;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Not fatal: the settings are still made and serve their defaults.
    if (error)
        QLS::Log(QLS::kTags<QLS::kError>, "Cannot create the configuration folder %s: %s", folder, error.message());
    auto settings = std::make_unique<CDeravuSettings>(folder + "/" + kFileName, KyGlobalAppLock());
    CDeravuSettings* expected = nullptr;
    // Of several threads arriving together only one exchange succeeds. The others return here, and
    // their unique_ptr frees the object they made for nothing.
    if (!g_instance.compare_exchange_strong(expected, settings.get()))
        return 0;
    CDeravuSettings* created = settings.release();
    KyScopedLock held(created->lock_);
    created->Load();
    return 0;
}

CDeravuSettings* CDeravuSettings::Current()
{
    return g_instance.load();
}

void CDeravuSettings::Release()
{
    // The exchange lets a second call find null, which delete ignores. Pointers obtained from
    // Current are invalid from here on.
    delete g_instance.exchange(nullptr);
}

void CDeravuSettings::InstallOptionsPush(OptionsPush push)
{
    // Waits for a push that is under way, so once this returns the former function is no longer
    // running.
    KyScopedLock held(Seam().lock);
    Seam().push = std::move(push);
}

int32_t CDeravuSettings::PushOptionsToNodes()
{
    // The settings lock is taken before the seam's, and both are held while the push runs. A push
    // that waits for another thread needing either lock would never return.
    KyScopedLock held(lock_);
    OptionValues values{};
    for (std::size_t i = 0; i < kPushedOptions.size(); ++i)
        GetInt(kPushedOptions[i], values[i]);
    KyScopedLock pushing(Seam().lock);
    if (Seam().push)
        Seam().push(values);
    return 0;
}

void CDeravuSettings::ApplyToSystemSwitches(const OptionValues& values,
                                            const std::function<void(int32_t switchIndex, int32_t value)>& request)
{
    // The system switch of each pushed option, in the push order.
    static constexpr std::array<int32_t, 6> kSwitchOfOption{2, 3, 4, 6, 5, 10};
    // Values pair with switches by position, not by number: the fourth value goes to switch 6 and
    // the fifth to switch 5. The values must not outnumber the switch list.
    for (std::size_t i = 0; i < values.size(); ++i)
        request(kSwitchOfOption[i], values[i]);
}

int32_t CDeravuSettings::Save()
{
    KyScopedLock held(lock_);
    CConfigFile::Save();
    // The nodes are sent the values held in memory, not what is read back from the file.
    PushOptionsToNodes();
    return 0;
}

bool CDeravuSettings::StoredText(const tString& section, const tString& key, tString& text) const
{
    // Works on a copy of the section. If a key occurs twice the first one counts, and text is
    // untouched when the key is not found.
    KyScopedLock held(lock_);
    CConfigEntries entries;
    if (FindEntry(section, entries) != 0)
        return false;
    for (const CConfigEntry& stored : entries) {
        if (stored.first == key) {
            text = stored.second;
            return true;
        }
    }
    return false;
}

bool CDeravuSettings::StoredInt(const Entry& entry, int32_t& value) const
{
    tString text;
    return StoredText(entry.section, entry.key, text) && ParseInt(text, value);
}

bool CDeravuSettings::StoredFloat(const tString& section, const tString& key, float& value) const
{
    tString text;
    return StoredText(section, key, text) && ParseFloat(text, value);
}

const CDeravuSettings::Entry* CDeravuSettings::EntryAt(int32_t index)
{
    if (index < 0 || index >= kEntryCount) {
        QLS::Log(QLS::kTags<QLS::kError>, "Settings entry %d does not exist", index);
        return nullptr;
    }
    return &Table()[static_cast<std::size_t>(index)];
}

bool CDeravuSettings::GetInt(int32_t index, int32_t& out)
{
    const Entry* entry = EntryAt(index);
    if (entry == nullptr)
        return false;
    int32_t value = 0;
    // Text that does not parse is treated like a missing entry: "abc" gives the default, while
    // "0.6" gives 0 because parsing stops at the point.
    out = StoredInt(*entry, value) ? value : entry->intDefault;
    return true;
}

bool CDeravuSettings::CurrentBool(int32_t index)
{
    const Entry* entry = EntryAt(index);
    if (entry == nullptr)
        return false;
    // Starting from the table's default gives callers a usable answer before the instance is made
    // and after it is released.
    bool value = entry->boolDefault;
    if (CDeravuSettings* settings = Current())
        settings->GetBool(index, value);
    return value;
}

int32_t CDeravuSettings::CurrentInt(int32_t index)
{
    const Entry* entry = EntryAt(index);
    if (entry == nullptr)
        return 0;
    int32_t value = entry->intDefault;
    if (CDeravuSettings* settings = Current())
        settings->GetInt(index, value);
    return value;
}

bool CDeravuSettings::GetBool(int32_t index, bool& out)
{
    const Entry* entry = EntryAt(index);
    if (entry == nullptr)
        return false;
    int32_t value = 0;
    // Stored as a number, so "2" is true, while the word "true" does not parse and gives the
    // default.
    out = StoredInt(*entry, value) ? value != 0 : entry->boolDefault;
    return true;
}

bool CDeravuSettings::GetFloat(int32_t index, float& out)
{
    const Entry* entry = EntryAt(index);
    if (entry == nullptr)
        return false;
    float value = 0;
    out = StoredFloat(entry->section, entry->key, value) ? value : entry->floatDefault;
    return true;
}

// Builds the key of one application's sensitivity from characters an element name can hold. A
// space becomes an underscore, and other ASCII characters become an underscore and four
// hexadecimal digits: wheel 0 with "My App" gives "TUJog-My_App", and "A+B" gives "TUJog-A_002BB".
// A wheel out of range gives an empty key.
tString CDeravuSettings::WheelSensKeyName(int32_t wheel, const tString& application)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    if (!IsWheel(wheel))
        return {};
    tString key = tString(kWheelKeys[wheel]) + u"-";
    for (const char16_t c : application) {
        if (c == u' ')
            key += u'_';
        else if (c >= 0x80 || IsNameCharacter(c))
            key += c;  // what an element name cannot hold of the others is dropped when the file is saved
        else {
            key += u'_';
            for (int shift = 12; shift >= 0; shift -= 4)
                key += kHex[(c >> shift) & 0xF];
        }
    }
    return key;
}

// Looks for the application's own value first in the cache, then among the stored entries, and
// last takes the wheel's global value. Only values found are cached, so an application without one
// follows later changes of the global value.
float CDeravuSettings::GetByName(const tString& application, int32_t wheel)
{
    if (!IsWheel(wheel))
        return 0.0f;
    if (!application.empty()) {
        const tString key = WheelSensKeyName(wheel, application);
        KyScopedLock held(lock_);
        const auto cached = wheelSensitivities_.find(key);
        if (cached != wheelSensitivities_.end())
            return cached->second[static_cast<std::size_t>(wheel)];
        float value = 0;
        if (StoredFloat(kWheelSensSection, key, value)) {
            // The key already names the wheel, so only this one slot of the key's array is used.
            wheelSensitivities_[key][static_cast<std::size_t>(wheel)] = value;
            return value;
        }
    }
    float global = 0;
    GetFloat(kFirstWheelSensitivity + wheel, global);
    return global;
}

bool CDeravuSettings::SetByName(const tString& application, int32_t wheel, float value)
{
    if (!IsWheel(wheel)) {
        QLS::Log(QLS::kTags<QLS::kError>, "Wheel type %d has no sensitivity", wheel);
        return false;
    }
    if (application.empty())
        SetFloat(kFirstWheelSensitivity + wheel, value);  // tells the listeners outside the lock
    KyScopedLock held(lock_);
    if (!application.empty()) {
        const tString key = WheelSensKeyName(wheel, application);
        // The cache keeps the exact float while the entry keeps six digits: 0.12345678 is served
        // as given until the settings are made anew, then as 0.123457.
        wheelSensitivities_[key][static_cast<std::size_t>(wheel)] = value;
        SetEntries(kWheelSensSection, {{key, FloatText(value)}});
    }
    // The base class's Save writes the file without pushing the options to the nodes, which a
    // wheel sensitivity does not concern.
    CConfigFile::Save();
    return true;
}

bool CDeravuSettings::StoreText(const Entry& entry, int32_t index, const tString& text)
{
    bool stored = false;
    bool changed = false;
    {
        // Reading the old text and storing the new one under one hold keeps another thread's store
        // from slipping between them and spoiling the comparison.
        KyScopedLock held(lock_);
        tString before;
        const bool had = StoredText(entry.section, entry.key, before);
        stored = SetEntries(entry.section, {{entry.key, text}}) == 0;
        // A first store counts as a change even if it equals the default; storing the same text
        // again does not.
        changed = stored && (!had || before != text);
    }
    // Raised after this method has let go of the lock, so that listeners do not run under its
    // hold.
    if (changed)
        RaiseChanged(index);
    return stored;
}

bool CDeravuSettings::SetInt(int32_t index, int32_t value)
{
    const Entry* entry = EntryAt(index);
    return entry != nullptr && StoreText(*entry, index, KyWideString(std::to_string(value)));
}

bool CDeravuSettings::SetUInt(int32_t index, uint32_t value)
{
    const Entry* entry = EntryAt(index);
    // Values above 2147483647 read back through GetUInt only; GetInt cannot parse them and gives
    // its default.
    return entry != nullptr && StoreText(*entry, index, KyWideString(std::to_string(value)));
}

bool CDeravuSettings::SetFloat(int32_t index, float value)
{
    const Entry* entry = EntryAt(index);
    return entry != nullptr && StoreText(*entry, index, FloatText(value));
}

bool CDeravuSettings::GetUInt(int32_t index, uint32_t& out)
{
    const Entry* entry = EntryAt(index);
    if (entry == nullptr)
        return false;
    tString text;
    uint32_t value = 0;
    out = StoredText(entry->section, entry->key, text) && ParseUInt(text, value) ? value : entry->unsignedDefault;
    return true;
}

CDeravuSettings::Connection CDeravuSettings::ConnectChanged(ChangeListener listener)
{
    // The returned connection is the only owner, the list holding just a weak reference. The
    // caller must keep it for as long as it wants calls; dropping it disconnects, and the dead
    // entry is swept out by the next connect.
    auto kept = std::make_shared<ChangeListener>(std::move(listener));
    KyScopedLock held(listenersLock_);
    std::erase_if(listeners_, [](const std::weak_ptr<ChangeListener>& l) { return l.expired(); });
    listeners_.push_back(kept);
    return kept;
}

void CDeravuSettings::RaiseChanged(int32_t index)
{
    // Strong references are gathered under the lock and called after it, so a listener may connect
    // or disconnect during its call. One whose connection is dropped meanwhile stays alive and may
    // still get this last call.
    std::vector<Connection> live;
    {
        KyScopedLock held(listenersLock_);
        for (const auto& listener : listeners_)
            if (Connection kept = listener.lock())
                live.push_back(std::move(kept));
    }
    for (const Connection& listener : live)
        (*listener)(index);
}

bool CDeravuSettings::SetBool(int32_t index, bool value)
{
    // Kept as "1" or "0", the number form GetBool parses.
    return SetInt(index, value ? 1 : 0);
}
