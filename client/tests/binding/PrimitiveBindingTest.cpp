// The primitive, shared-table and table-manager wrappers when the library or
// their exports cannot be bound (each test its own process): status methods
// answer 46 without the library and 47 without the export, flag and
// value-less methods answer 0, false or nothing, the safe index and the
// table's algorithm id carry the binding status, and no out value is
// touched. Wrappers made while the library was missing keep no library
// object and answer 41 once it loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "client/KyControl.h"
#include "client/KyPrimitiveControlBrowser.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExports.h"
#include "client/tests/binding/BindingLibrary.h"

namespace {

using BindingTest::Library;

// The calls run while the statuses list is being built; their results and out values are compared
// afterwards. A failing method therefore does not stop the ones after it.
void ExpectEveryMethodUnbound(Library library)
{
    // Must come before the wrappers, whose constructors already try the library.
    BindingTest::UseLibrary(library);
    const tERR unbound = BindingTest::UnboundStatus(library);

    KyPrimitiveSlider slider;
    KyPrimitiveGraph graph;
    KyPrimitiveKnob knob;
    KyPrimitiveBitmapDisplay bitmap;
    KyPrimitiveTable table;
    KyPrimitiveControlBrowser browserWrapper;
    EXPECT_EQ(slider.Handle(), nullptr) << "the constructor export could not be bound";
    EXPECT_EQ(table.Handle(), nullptr);
    // The manager is a shared instance that is handed out even when its constructor export cannot
    // be bound; the wrapper exists and its handle is null. Destroy at the end removes it again.
    KyTableManager* manager = KyTableManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Handle(), nullptr);

    // The presets of 5 differ from 0 and from the two binding statuses, so a stray zero or status
    // written to an output would be noticed. Several calls share one variable: value, for example,
    // is passed to GetValueType, GetType and GetCurveStyle, so a change tells that some call wrote
    // it but not which.
    int32_t value = 5;
    uint16_t index = 5;
    float number = 5;
    tString text = u"untouched";
    // The variable's own address serves as a non-null preset that is compared and not
    // dereferenced. parentBefore keeps a copy, because parent itself is what GetParent could
    // overwrite.
    KyControl* parent = reinterpret_cast<KyControl*>(&parent);
    KyControl* const parentBefore = parent;
    KyPrimitiveControlBrowser* browser = &browserWrapper;
    KyPrimitiveGraph::tPoint point{5, 5};
    std::vector<KyPrimitiveGraph::tPoint> curve{{5, 5}};
    int64_t count = 5;
    KyPrimitiveTable* found = &table;
    uint32_t third = 5;
    // A braced list is evaluated from left to right, so the calls happen in the order written. The
    // prefixes slider, graph and table tell apart methods of the same name on different wrappers.
    const std::vector<std::pair<const char*, tERR>> statuses = {
        {"Initialize", slider.Initialize(0, 2)},
        {"GetValueType", slider.GetValueType(value)},
        {"GetValueTableSize", slider.GetValueTableSize(index)},
        {"LoadValueAtString", slider.LoadValueAtString(0, u"a")},
        {"LoadValueTableInt32", slider.LoadValueTableInt32({1, 2})},
        {"LoadValueTableFloat", slider.LoadValueTableFloat({1.0F}, 1)},
        {"GetValueAtFloat", slider.GetValueAtFloat(0, number)},
        {"GetValueAtString", slider.GetValueAtString(0, text, 2)},
        {"GetCurrentValueString", slider.GetCurrentValueString(text, 2)},
        {"GetIndexForValueString", slider.GetIndexForValueString(u"a", index)},
        {"GetCurrentIndex", slider.GetCurrentIndex(index)},
        {"RequestToChangeStringValues", slider.RequestToChangeStringValues(u"a", u"b", u"c")},
        {"SetAlternateTable", slider.SetAlternateTable(table)},
        {"GetParent", slider.GetParent(parent)},
        {"GetKyPrimitiveControlBrowser", slider.GetKyPrimitiveControlBrowser(browser)},
        {"GetPersistenceIDForAssignedControl", slider.GetPersistenceIDForAssignedControl(text)},
        {"KyPrimitiveControlCommand", slider.KyPrimitiveControlCommand(1, 2, 3, &third, nullptr, nullptr)},
        {"Freeze", slider.Freeze()},
        {"slider GetType", slider.GetType(value)},
        {"graph GetType", graph.GetType(value)},
        {"GetPoint", graph.GetPoint(point)},
        {"DrawPoint", graph.DrawPoint({1, 2})},
        {"DrawCurve", graph.DrawCurve({{1, 2}})},
        {"GetCurve", graph.GetCurve(curve)},
        {"GetBitmapBackgroundSize", graph.GetBitmapBackgroundSize(point)},
        {"GetCurveStyle", graph.GetCurveStyle(value)},
        {"GetPositionRingMode", knob.GetPositionRingMode(value)},
        {"SetBitmapTable", bitmap.SetBitmapTable(bitmap)},
        {"table Initialize", table.Initialize(0, 2)},
        {"table GetValueType", table.GetValueType(value)},
        {"table GetTableTUID", table.GetTableTUID(text)},
        {"table LoadValueTableStringV25", table.LoadValueTableStringV25({u"a"})},
        {"table LoadValueTableInt", table.LoadValueTableInt({1})},
        {"table GetValueAtString", table.GetValueAtString(0, text, 2)},
        {"table Freeze", table.Freeze()},
        {"table Thaw", table.Thaw()},
        {"AddTable", manager->AddTable(u"a", table)},
        {"RemoveAllTables", manager->RemoveAllTables()},
        {"GetTableCount", manager->GetTableCount(count)},
        {"GetTableByName", manager->GetTableByName(u"a", found)},
        {"GetTableByIndex", manager->GetTableByIndex(0, found)},
    };
    // By now all the calls in the list have been made; this loop compares their recorded results
    // and names the method that differs.
    for (const auto& [what, status] : statuses)
        EXPECT_EQ(status, unbound) << what;
    // Both answer the binding status in place of their result.
    EXPECT_EQ(table.GetSafeIndex(3), unbound);
    // The table carries the binding status here, 46 or 47, while the slider's method of the same
    // name is expected to answer 0 further down. Code that handles both kinds must not treat the
    // two results alike.
    EXPECT_EQ(table.GetAlgorithmId(), unbound);

    // Flags and values read 0 / false; methods without a result do nothing.
    EXPECT_FALSE(slider.IsInitializedByProcessorModeler());
    EXPECT_FALSE(slider.IsAlgorithmic());
    EXPECT_FALSE(slider.IsUsingAlternateTable());
    EXPECT_EQ(slider.GetAlgorithmId(), 0);
    EXPECT_FALSE(graph.GetPointIsCleared());
    EXPECT_FALSE(table.IsInitialized());
    EXPECT_FALSE(table.IsValueIsCalculatedByTable());
    // Preset to true because false is what the flag methods answer when unbound; only a value that
    // stays true shows that nothing was written.
    bool confirm = true;
    slider.GetMakeConfirmationCallbackStatus(confirm);
    EXPECT_TRUE(confirm);
    // This method returns no status either, so the preset is the sole evidence that it left its
    // output alone.
    uint32_t member = 5;
    slider.GetParentMemberControlId(member);
    EXPECT_EQ(member, 5U);
    // These three calls give nothing to compare. What is tested is that they return at all with no
    // library object behind the wrappers.
    slider.Reset();
    slider.SetAlgorithmId(3);
    table.Reset();

    // No out value was written.
    EXPECT_EQ(value, 5);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(number, 5.0F);
    EXPECT_EQ(text, u"untouched");
    EXPECT_EQ(parent, parentBefore);
    EXPECT_EQ(browser, &browserWrapper);
    EXPECT_EQ(point.x, 5.0F);
    // An ASSERT, because the next line reads curve[0].
    ASSERT_EQ(curve.size(), 1U);
    EXPECT_EQ(curve[0].y, 5.0F);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(found, &table);
    EXPECT_EQ(third, 5U);

    // Without its registration export a factory still hands out a wrapper.
    int object = 0;
    // The address of a local int stands for the library handle. WrapPrimitiveHandle is expected to
    // return 0 and a wrapper although nothing can be bound.
    KyPrimitiveControl* wrapper = nullptr;
    EXPECT_EQ(WrapPrimitiveHandle(kKyPrimitiveSwitch, &object, wrapper), 0);
    ASSERT_NE(wrapper, nullptr);
    // The kind passed in decides the class that is made; kKyPrimitiveSwitch has to give a
    // KyPrimitiveSwitch.
    EXPECT_NE(dynamic_cast<KyPrimitiveSwitch*>(wrapper), nullptr);
    // The wrapper belongs to the caller once the factory has handed it out. The int behind it is
    // on the stack and is not freed.
    delete wrapper;
    KyTableManager::Destroy();
}

}  // namespace

TEST(PrimitiveBinding, WithoutTheLibraryEveryMethodAnswers46)
{
    ExpectEveryMethodUnbound(Library::Absent);
}

TEST(PrimitiveBinding, WithoutTheirExportsEveryMethodAnswers47)
{
    ExpectEveryMethodUnbound(Library::Stub);
}

TEST(PrimitiveBinding, GetSafeIndexWithItsExportMissingAnswers47)
{
    BindingTest::UseLibrary(Library::Stub);
    KyPrimitiveTable table;
    // The number is written out here instead of being taken from UnboundStatus. Indexes 3 and
    // 65535 give the same 47, so the answer is the status and not the index passed through or
    // clamped.
    EXPECT_EQ(table.GetSafeIndex(3), 47);
    EXPECT_EQ(table.GetSafeIndex(65535), 47);
}

// Wrappers made while the library was missing hold no library object: once
// the library is in place they answer 41 without handing it a null object,
// while wrappers made afterwards work.
TEST(PrimitiveBinding, WrappersMadeWithoutTheLibraryAnswer41OnceItLoads)
{
    // The order carries the test: library missing, wrappers and manager made, library copied into
    // place, the same wrappers called again.
    BindingTest::UseLibrary(Library::Absent);
    KyPrimitiveSlider early;
    KyPrimitiveTable earlyTable;
    KyTableManager* manager = KyTableManager::GetInstance();
    // Answers 46 now and 41 after the copy, so the export is looked up again once the library can
    // be found.
    EXPECT_EQ(early.Freeze(), 46);

    BindingTest::CopyRealLibraryTo(BindingTest::AbsentLibraryPath());
    // The live part further down needs an initialised library, hence the ASSERT. The matching
    // RazevManagerDestroy is the last line of the test.
    ASSERT_EQ(RazevExports::RazevManagerInitializeV21(2, 26, 6865161), 0);
    // The check for -1 has to stay ahead of the live GetType below, which reuses this variable and
    // overwrites it.
    int32_t type = -1;
    tString text = u"untouched";
    const std::vector<std::pair<const char*, tERR>> statuses = {
        {"Freeze", early.Freeze()},
        {"Initialize", early.Initialize(0, 2)},
        {"GetType", early.GetType(type)},
        {"GetValueAtString", early.GetValueAtString(0, text, 2)},
        {"LoadValueTableInt32", early.LoadValueTableInt32({1, 2})},
        {"table Initialize", earlyTable.Initialize(0, 2)},
        {"table GetTableTUID", earlyTable.GetTableTUID(text)},
        {"AddTable", manager->AddTable(u"early", earlyTable)},
    };
    // For AddTable neither the manager nor the table has a library object, so its 41 does not tell
    // which of the two was looked at first.
    for (const auto& [what, status] : statuses)
        EXPECT_EQ(status, 41) << what;
    EXPECT_EQ(type, -1);
    EXPECT_EQ(text, u"untouched");
    EXPECT_FALSE(early.IsAlgorithmic());
    // The result that carried 47 for a missing export carries 41 for a missing object: a status
    // travels in place of the index in both cases.
    EXPECT_EQ(earlyTable.GetSafeIndex(3), 41);

    {
        // The inner block ends the live slider and table before the table manager and then the
        // library are taken down.
        KyPrimitiveSlider late;
        ASSERT_NE(late.Handle(), nullptr);
        EXPECT_EQ(late.Initialize(0, 2), 0);
        EXPECT_EQ(late.GetType(type), 0);
        EXPECT_EQ(type, kKyPrimitiveSlider);
        KyPrimitiveTable lateTable;
        ASSERT_EQ(lateTable.Initialize(0, 2), 0);
        // A new manager binds its constructor export now.
        KyTableManager::Destroy();
        // Destroy ended the instance that manager pointed to, so the pointer has to be fetched
        // again before it is used.
        manager = KyTableManager::GetInstance();
        ASSERT_NE(manager->Handle(), nullptr);
        ASSERT_EQ(manager->AddTable(u"late", lateTable), 0);
        KyPrimitiveTable* found = nullptr;
        EXPECT_EQ(manager->GetTableByName(u"late", found), 0);
        // The lookup gives back the very wrapper that was added, not a new one for the same table.
        // The entry is then removed while lateTable still exists.
        EXPECT_EQ(found, &lateTable);
        EXPECT_EQ(manager->RemoveTable(u"late"), 0);
    }
    KyTableManager::Destroy();
    EXPECT_EQ(RazevExports::RazevManagerDestroy(), 0);
}
