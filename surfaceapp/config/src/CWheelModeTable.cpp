/*
 * Answers whether a control ID is a wheel-mode switch and whether it selects a given wheel mode.
 * Build expands the fixed tables into a flat set of wheel-mode IDs and a map from each mode to the
 * IDs that select it; the lookups read only these two. A single shared object is created on first
 * request and dropped by Destroy. The mutex covers that creation and removal, while a lookup on
 * the object takes no lock.
 */
#include "surfaceapp/config/CWheelModeTable.h"

#include <initializer_list>
#include <memory>
#include <mutex>

namespace {

// Held only while the pointer below is tested, filled or reset, not while a caller uses the table.
std::mutex instanceMutex;
// Null until the first GetInstance and again after Destroy.
std::unique_ptr<CWheelModeTable> instance;

// The IDs that select a mode but are no wheel-mode switches themselves: one
// row per mode, prefixed with each of these.
constexpr const char16_t* kSelectOnlyPrefixes[] = {u"*/LeftEditControl/", u"*/Kinemark Left EditControl/"};

// Build turns one row into one set. The scrub row gives 2 wheel switches, 7 family IDs, 2
// select-only IDs and lastId, 12 in all.
struct ModeRow {
    // Key into modeIds_; two rows with the same mode would merge into one set.
    int32_t mode;
    // The wheel-mode switch of each wheel ("*/pidLeftWheel/pidWheel" + n).
    const char16_t* wheelNumber;
    // The IDs of the application families, in the order they are added;
    // then the select-only IDs named selectOnlyName, then lastId.
    std::initializer_list<const char16_t*> ids;
    const char16_t* selectOnlyName;
    const char16_t* lastId;
};

// Apart from the select-only IDs, every ID built from these rows is also in wheelModeIds_. Nothing
// enforces this, so an ID added here needs an entry in the lists below too. Wheel number 1 is in
// no row: it is a wheel-mode ID that selects none of these modes.
const ModeRow kModeRows[] = {
    {CWheelModeTable::kScrubMode,
     u"0",
     {u"*/129/Scrub", u"*/2892/Scrub", u"*/Left Edit/Jog", u"*/Right Edit/Jog", u"*/Left Wheel Controls/Scrub",
      u"*/Right Wheel Controls/Scrub", u"*/pidWheel/205"},
     u"Jog",
     u"*/270/Scrub"},
    {CWheelModeTable::kShuttleMode,
     u"2",
     {u"*/129/Shuttle", u"*/2892/Shuttle", u"*/Left Edit/Jog Shuttle", u"*/Right Edit/Jog Shuttle",
      u"*/Left Wheel Controls/Shuttle", u"*/Right Wheel Controls/Shuttle", u"*/Left Edit/Shuttle", u"*/pidWheel/202"},
     u"Shuttle",
     u"*/270/Shuttle"},
    {CWheelModeTable::kZoomHorizontalMode,
     u"3",
     {u"*/129/Zoom Horiz", u"*/2892/Zoom Horiz", u"*/Left Edit/Jog Zoom Horizontal",
      u"*/Right Edit/Jog Zoom Horizontal", u"*/Left Wheel Controls/Zoom Horiz", u"*/Right Wheel Controls/Zoom Horiz",
      u"*/Left Edit/Zoom Horiz"},
     u"Zoom Horiz",
     u"*/270/Zoom Horiz"},
    {CWheelModeTable::kZoomVerticalMode,
     u"4",
     {u"*/129/Zoom Vert", u"*/2892/Zoom Vert", u"*/Left Edit/Jog Zoom Vertical", u"*/Right Edit/Jog Zoom Vertical",
      u"*/Left Wheel Controls/Zoom Vert", u"*/Right Wheel Controls/Zoom Vert", u"*/Left Edit/Zoom Wave"},
     u"Zoom Vert",
     u"*/270/Zoom Vert"},
};

constexpr const char16_t* kWheelPrefixes[] = {u"*/pidLeftWheel/pidWheel", u"*/pidRightWheel/pidWheel"};
// Numbers run from 0 to 19, giving 40 IDs over both wheels.
constexpr int kWheelNumbers = 20;
// The side prefixes end in a slash because Build joins them to the names without a separator.
constexpr const char16_t* kEditSides[] = {u"*/Left Edit/", u"*/Right Edit/"};
constexpr const char16_t* kWheelControlSides[] = {u"*/Left Wheel Controls/", u"*/Right Wheel Controls/"};

// The wheel-mode IDs after the numbered wheel switches, group by group.
constexpr const char16_t* kFamilyIds[] = {u"*/129/Scrub",       u"*/129/Shuttle",   u"*/129/Zoom Horiz",
                                          u"*/129/Zoom Vert",   u"*/2892/Scrub",    u"*/2892/Shuttle",
                                          u"*/2892/Zoom Horiz", u"*/2892/Zoom Vert"};
// Each name is valid on both edit sides, so these 17 names give 34 IDs.
constexpr const char16_t* kEditNames[] = {u"Jog",
                                          u"Jog Automation Pass",
                                          u"Jog Clip Gain",
                                          u"Jog Fade In",
                                          u"Jog Fade Out",
                                          u"Jog Move",
                                          u"Jog Move Vertical",
                                          u"Jog Position",
                                          u"Jog Shuttle",
                                          u"Jog Slip",
                                          u"Jog Track Select",
                                          u"Jog Trim Head",
                                          u"Jog Trim Tail",
                                          u"Jog Zoom Horizontal",
                                          u"Jog Zoom Vertical",
                                          u"Jog Zoom Waveform",
                                          u"Mouse Wheel"};
constexpr const char16_t* kWheelControlNames[] = {u"Scrub", u"Shuttle", u"Zoom Horiz", u"Zoom Vert"};
// The two blanks after "Trim" belong to the application's ID.
constexpr const char16_t* kLeftEditIds[] = {u"*/Left Edit/Jog",       u"*/Left Edit/Move",
                                            u"*/Left Edit/Nudge",     u"*/Left Edit/Shuttle",
                                            u"*/Left Edit/Slip",      u"*/Left Edit/Trim  Selctn Tail",
                                            u"*/Left Edit/Trim Head", u"*/Left Edit/Trim Selctn Head",
                                            u"*/Left Edit/Trim Tail", u"*/Left Edit/Zoom Horiz",
                                            u"*/Left Edit/Zoom Wave"};
constexpr const char16_t* kLastIds[] = {u"*/pidWheel/202", u"*/pidWheel/205",   u"*/270/Scrub",
                                        u"*/270/Shuttle",  u"*/270/Zoom Horiz", u"*/270/Zoom Vert"};

// Widening char by char is enough because the decimal text holds only ASCII, whose codes are the
// same in UTF-16.
std::u16string Number(int value)
{
    // Kept in a variable so that begin and end belong to the same string.
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

// Creates the table on the first call, and anew on the first call after Destroy. The reference is
// valid only until Destroy.
CWheelModeTable& CWheelModeTable::GetInstance()
{
    // Spans both the test and the creation, so two first callers cannot each build a table.
    const std::lock_guard<std::mutex> guard(instanceMutex);
    if (!instance)
        instance.reset(new CWheelModeTable());
    return *instance;
}

// Ends the life of every reference handed out before; without a table it does nothing.
void CWheelModeTable::Destroy()
{
    const std::lock_guard<std::mutex> guard(instanceMutex);
    instance.reset();
}

// Can be run again, since it starts by emptying both containers. It takes no lock, so no lookup
// may run at the same time.
void CWheelModeTable::Build()
{
    wheelModeIds_.clear();
    modeIds_.clear();
    // Indexing alone enters the mode with an empty set, which the last loop fills.
    for (const ModeRow& row : kModeRows)
        modeIds_[row.mode];

    for (const char16_t* prefix : kWheelPrefixes) {
        for (int number = 0; number < kWheelNumbers; ++number)
            wheelModeIds_.insert(prefix + Number(number));
    }
    for (const char16_t* id : kFamilyIds)
        wheelModeIds_.insert(id);
    // One operand must be a string object, as two character pointers cannot be added.
    for (const char16_t* side : kEditSides) {
        for (const char16_t* name : kEditNames)
            wheelModeIds_.insert(std::u16string(side) + name);
    }
    for (const char16_t* side : kWheelControlSides) {
        for (const char16_t* name : kWheelControlNames)
            wheelModeIds_.insert(std::u16string(side) + name);
    }
    for (const char16_t* id : kLeftEditIds)
        wheelModeIds_.insert(id);
    for (const char16_t* id : kLastIds)
        wheelModeIds_.insert(id);

    for (const ModeRow& row : kModeRows) {
        // A reference, so that the inserts below land in the map and not in a copy.
        std::set<std::u16string>& ids = modeIds_[row.mode];
        for (const char16_t* prefix : kWheelPrefixes)
            ids.insert(prefix + std::u16string(row.wheelNumber));
        for (const char16_t* id : row.ids)
            ids.insert(id);
        // Entered for the mode only, never in wheelModeIds_.
        for (const char16_t* prefix : kSelectOnlyPrefixes)
            ids.insert(std::u16string(prefix) + row.selectOnlyName);
        ids.insert(row.lastId);
    }
}

// Matches the whole ID, case included.
bool CWheelModeTable::IsWheelModeId(const std::u16string& id) const
{
    return wheelModeIds_.count(id) != 0;
}

bool CWheelModeTable::IsWheelModeIdOnSide(const std::u16string& id, bool& right) const
{
    // The upper-case copy serves the side search alone; the lookup needs the ID with its case
    // unchanged.
    std::u16string upper = id;
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    }
    right = upper.find(u"RIGHT") != std::u16string::npos;
    return IsWheelModeId(id);
}

// Uses find and not indexing, so an unknown mode answers false and adds no entry.
bool CWheelModeTable::SelectsMode(int32_t mode, const std::u16string& id) const
{
    const auto set = modeIds_.find(mode);
    return set != modeIds_.end() && set->second.count(id) != 0;
}
