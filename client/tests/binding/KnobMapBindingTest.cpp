// The knob-map set, knob-map and entry wrappers when their exports cannot be
// bound (no library, or a library without them): the binding's status, and
// nothing written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/KyKnobMap.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyKnobMapSet.h"
#include "client/RazevExportBinding.h"
#include "client/tests/binding/BindingLibrary.h"

namespace {

using BindingTest::Library;

// A library object the calls would pass if they bound; never reached.
int g_object = 0;
// A plain int stands behind every wrapper here, so they all hold a non-null handle and the status
// must come from the binding. It would be no valid object for a library that did bind.
void* const kObject = &g_object;

// The outputs every method may touch, preset to values no call produces.
struct Outputs {
    // The map and the entry come first because the reference members below are initialized with
    // their addresses. Being destroyed in reverse order, the references go before the objects they
    // point at.
    KyKnobMap map{kObject};
    KyKnobMapEntry entry{kObject};
    tString text = u"untouched";
    int32_t number = 77;
    // The pair starts with different values, 7 and 8, so that even a swap of the two dimensions
    // would be noticed.
    uint32_t first = 7;
    uint32_t second = 8;
    KyRefPtr<KyKnobMap> heldMap{&map};
    KyRefPtr<KyKnobMapEntry> heldEntry{&entry};
    std::vector<KyRefPtr<KyKnobMap>> maps{KyRefPtr<KyKnobMap>(&map)};
    std::vector<KyRefPtr<KyKnobMapEntry>> entries{KyRefPtr<KyKnobMapEntry>(&entry)};

    // Checks the whole set after every call, not just the output that was passed, so one helper
    // serves all the cases.
    void ExpectUntouched() const
    {
        EXPECT_EQ(text, u"untouched");
        EXPECT_EQ(number, 77);
        // Comparing as a pair reports both numbers in one failure message.
        EXPECT_EQ(std::make_pair(first, second), std::make_pair(7U, 8U));
        EXPECT_EQ(heldMap.get(), &map);
        EXPECT_EQ(heldEntry.get(), &entry);
        // The ASSERT keeps the index below within the list. When it fails, the rest of this helper
        // is skipped, including the checks of the entries.
        ASSERT_EQ(maps.size(), 1U);
        EXPECT_EQ(maps[0].get(), &map);
        ASSERT_EQ(entries.size(), 1U);
        EXPECT_EQ(entries[0].get(), &entry);
    }
};

// The three wrappers the calls go through, over an object never reached.
struct Wrappers {
    // Kept apart from Outputs: the calls go through these objects, while the map and entry in
    // Outputs are arguments and markers. A method confusing its own wrapper with an output would
    // therefore be seen.
    KyKnobMapSet set{kObject};
    KyKnobMap map{kObject};
    KyKnobMapEntry entry{kObject};
};

struct StatusCase {
    const char* name;
    // Takes all three wrappers in one bundle, and each case picks the one that has its method.
    std::function<tERR(Wrappers&, Outputs&)> call;
};

std::vector<StatusCase> StatusMethods()
{
    using W = Wrappers;
    using O = Outputs;
    // The cases run through the set, then the map, then the entry. Several getters share a preset,
    // `number` for the form factor ID, shape type and position, and `first` for the layout hints
    // and colour, which works because each case starts with fresh outputs.
    return {
        {"SetUserVisibleName", [](W& w, O&) { return w.set.SetUserVisibleName(u"x"); }},
        {"GetUserVisibleName", [](W& w, O& o) { return w.set.GetUserVisibleName(o.text); }},
        {"CreateKnobMap", [](W& w, O& o) { return w.set.CreateKnobMap(1, o.heldMap); }},
        {"DestroyKnobMapPtr", [](W& w, O& o) { return w.set.DestroyKnobMapPtr(&o.map); }},
        {"GetKnobMaps", [](W& w, O& o) { return w.set.GetKnobMaps(o.maps); }},
        {"CreateEntry", [](W& w, O& o) { return w.map.CreateEntry(1, o.heldEntry); }},
        {"GetEntry", [](W& w, O& o) { return w.map.GetEntry(1, o.heldEntry, true); }},
        {"DestroyEntryPtr", [](W& w, O& o) { return w.map.DestroyEntryPtr(&o.entry); }},
        {"DestroyEntryPos", [](W& w, O&) { return w.map.DestroyEntryPos(1); }},
        {"GetEntries", [](W& w, O& o) { return w.map.GetEntries(o.entries); }},
        {"GetFormFactorID", [](W& w, O& o) { return w.map.GetFormFactorID(o.number); }},
        {"SetFormFactorShapeType", [](W& w, O&) { return w.map.SetFormFactorShapeType(1); }},
        {"GetFormFactorShapeType", [](W& w, O& o) { return w.map.GetFormFactorShapeType(o.number); }},
        {"SetFormFactorDimensions", [](W& w, O&) { return w.map.SetFormFactorDimensions(1, 2); }},
        {"GetFormFactorDimensions", [](W& w, O& o) { return w.map.GetFormFactorDimensions(o.first, o.second); }},
        {"SetFormFactorLayoutHints", [](W& w, O&) { return w.map.SetFormFactorLayoutHints(1); }},
        {"GetFormFactorLayoutHints", [](W& w, O& o) { return w.map.GetFormFactorLayoutHints(o.first); }},
        {"GetPosition", [](W& w, O& o) { return w.entry.GetPosition(&o.number); }},
        {"SetKnob", [](W& w, O&) { return w.entry.SetKnob(u"x"); }},
        {"GetKnob", [](W& w, O& o) { return w.entry.GetKnob(o.text); }},
        {"SetKnobTopSwitch", [](W& w, O&) { return w.entry.SetKnobTopSwitch(u"x"); }},
        {"GetKnobTopSwitch", [](W& w, O& o) { return w.entry.GetKnobTopSwitch(o.text); }},
        {"SetUpperSwitch", [](W& w, O&) { return w.entry.SetUpperSwitch(u"x"); }},
        {"GetUpperSwitch", [](W& w, O& o) { return w.entry.GetUpperSwitch(o.text); }},
        {"SetLowerSwitch", [](W& w, O&) { return w.entry.SetLowerSwitch(u"x"); }},
        {"GetLowerSwitch", [](W& w, O& o) { return w.entry.GetLowerSwitch(o.text); }},
        {"SetColor", [](W& w, O&) { return w.entry.SetColor(1); }},
        {"GetColor", [](W& w, O& o) { return w.entry.GetColor(&o.first); }},
    };
}

class KnobMapBindingTest : public ::testing::TestWithParam<Library> {};

// Runs once per library. Each method must fail with the one status BindingTest gives for that
// library, so a method answering a status of its own does not belong in the list.
TEST_P(KnobMapBindingTest, EveryMethodAnswersItsBindingFailureAndTouchesNothing)
{
    BindingTest::UseLibrary(GetParam());
    const int32_t unbound = BindingTest::UnboundStatus(GetParam());
    // One set of wrappers serves every case, so a failed call must also leave its wrapper fit for
    // the calls that follow.
    Wrappers wrappers;
    for (const StatusCase& c : StatusMethods()) {
        SCOPED_TRACE(c.name);
        // Created inside the loop so that the presets are restored before each call.
        Outputs outputs;
        EXPECT_EQ(c.call(wrappers, outputs), unbound);
        outputs.ExpectUntouched();
    }
    // Static registration has its own rule and answers 0 where the methods above answer the
    // binding's status. This is why the three calls stand outside the list, and why their 0 says
    // nothing about a wrapper having been recorded.
    EXPECT_EQ(KyKnobMapSet::SetClientWrapper(kObject, &wrappers.set), 0);
    EXPECT_EQ(KyKnobMap::SetClientWrapper(kObject, &wrappers.map), 0);
    EXPECT_EQ(KyKnobMapEntry::SetClientWrapper(kObject, &wrappers.entry), 0);
}

// Both ways of being unbound are run: with Absent no library is found, while with Stub one loads
// but lacks the exports these wrappers need.
INSTANTIATE_TEST_SUITE_P(WithoutExports, KnobMapBindingTest, ::testing::Values(Library::Absent, Library::Stub),
                         [](const ::testing::TestParamInfo<Library>& info) {
                             // A two-way choice that fits the two values above; a further library
                             // would also be named Stub and clash with it.
                             return info.param == Library::Absent ? std::string("Absent") : std::string("Stub");
                         });

}  // namespace
