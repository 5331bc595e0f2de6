// Custom wheel functions on a real surface root: the fixed tables of the jog
// wheel and the shuttle ring, the default entries on the transport wheel
// section's keys, entries read from a file placed by key name, the
// function's element, and the document that holds the functions by UID and
// hears of their edits.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/model/CCustomWheelFunction.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/src/WheelSoftKeyTables.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"

namespace {

using Function = CCustomWheelFunction;

// The keys whose positions a new function of the type fills.
std::vector<int> FilledPositions(const Function& function, int layer)
{
    std::vector<int> filled;
    for (int p = 0; p < function.GetEntryCount(layer); ++p)
        if (function.GetEntry(layer, p))
            filled.push_back(p);
    return filled;
}

std::vector<int> Range(int first, int last)
{
    std::vector<int> range;
    for (int i = first; i <= last; ++i)
        range.push_back(i);
    return range;
}

class CustomWheelFunctionTest : public ::testing::Test {
protected:
    CQV2SurfaceSectionTransportUnitWheel& Wheel() { return *surface_.Root().GetTransportWheelSection(); }

    ModelTest::RecordingAdapter adapter_;
    ModelTest::CurrentSurface surface_{{}};
};

TEST_F(CustomWheelFunctionTest, ANewFunctionBindsTheKeysOfItsWheelOnLayers0And1)
{
    const struct {
        int32_t type;
        std::vector<int> positions;
    } cases[] = {{Function::kJog, {7, 8}}, {Function::kShuttle, Range(9, 51)}, {5, {}}};
    for (const auto& c : cases) {
        const auto function = Function::Make(u"F", c.type, u"U");
        for (int layer = 0; layer < 8; ++layer)
            EXPECT_EQ(function->GetEntryCount(layer), layer <= 1 ? 52 : 0) << c.type << " " << layer;
        for (int layer = 0; layer <= 1; ++layer) {
            EXPECT_EQ(FilledPositions(*function, layer), c.positions) << c.type;
            for (const int p : c.positions) {
                const auto entry = function->GetEntry(layer, p);
                const std::string name = FormatSoftKeyName(12, p);
                EXPECT_EQ(entry->GetName(), std::u16string(name.begin(), name.end())) << p;
                EXPECT_EQ(entry->LockOwner(), function);
                ASSERT_EQ(entry->GetCommandSetCount(), 1);
                EXPECT_EQ(entry->GetCommandSet(0)->GetControl(), Wheel().GetKey(p));
                ASSERT_EQ(entry->GetLabels().size(), 1u);
                EXPECT_EQ(entry->GetLabels()[0]->GetColourWord(), 0xB2FFFFFFu);
                EXPECT_FALSE(entry->GetLabels()[0]->HasColour());
            }
        }
    }
}

TEST_F(CustomWheelFunctionTest, TheTablesTieMovementsToKeysInOrdinalOrder)
{
    const WheelSoftKeyTable& jog = *WheelSoftKeyTableForType(0);
    ASSERT_EQ(jog.records.size(), 2u);
    EXPECT_EQ(jog.records[0].text, u"Turn Jog Left");
    EXPECT_EQ(jog.records[0].keyName, u"WheelSoftKey9");
    EXPECT_EQ(jog.records[1].text, u"Turn Jog Right");
    EXPECT_EQ(jog.records[1].softKeyIndex, 7);

    const WheelSoftKeyTable& shuttle = *WheelSoftKeyTableForType(1);
    ASSERT_EQ(shuttle.records.size(), 43u);
    const struct {
        size_t ordinal;
        const char16_t* text;
    } rows[] = {
        {0, u"Shuttle Zone -7"},      {7, u"Shuttle Zone 0"},      {14, u"Shuttle Zone 7"},
        {15, u"Transition -7 to -6"}, {21, u"Transition -1 to 0"}, {22, u"Transition 0 to -1"},
        {28, u"Transition -6 to -7"}, {29, u"Transition 7 to 6"},  {35, u"Transition 1 to 0"},
        {36, u"Transition 0 to 1"},   {42, u"Transition 6 to 7"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(shuttle.records[row.ordinal].text, row.text) << row.ordinal;
    for (size_t n = 0; n < shuttle.records.size(); ++n) {
        const WheelSoftKeyRecord& record = shuttle.records[n];
        EXPECT_EQ(record.ordinal, static_cast<int32_t>(n));
        EXPECT_EQ(record.softKeyIndex, static_cast<int32_t>(n) + 9);
        EXPECT_EQ(shuttle.FindByKeyName(record.keyName), &record);
        EXPECT_EQ(shuttle.byText.at(record.text), n) << "each text names one record";
    }
    EXPECT_EQ(WheelSoftKeyTableForType(2), nullptr);
    EXPECT_EQ(WheelSoftKeyTableForType(1), &shuttle) << "built once";
}

TEST_F(CustomWheelFunctionTest, KeyNamesGiveTheirPositionOnlyOnTheirOwnWheel)
{
    const auto jog = Function::Make(u"J", Function::kJog, u"J");
    const auto shuttle = Function::Make(u"S", Function::kShuttle, u"S");
    const auto other = Function::Make(u"O", 3, u"O");
    const struct {
        const Function* function;
        const char16_t* name;
        uint32_t index;
    } cases[] = {
        {jog.get(), u"WheelSoftKey8", 7},
        {jog.get(), u"WheelSoftKey9", 8},
        {jog.get(), u"WheelSoftKey10", 0xFFFFFFFFu},
        {jog.get(), u"wheelsoftkey8", 0xFFFFFFFFu},
        {shuttle.get(), u"WheelSoftKey10", 9},
        {shuttle.get(), u"WheelSoftKey52", 51},
        {shuttle.get(), u"WheelSoftKey8", 0xFFFFFFFFu},
        {other.get(), u"WheelSoftKey8", 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.function->SoftKeyIndexForKeyName(c.name), c.index) << std::string(c.name, c.name + 14);
}

TEST_F(CustomWheelFunctionTest, AnEmptyUidBecomesANewGuid)
{
    const auto first = Function::Make(u"A", Function::kJog, u"");
    const auto second = Function::Make(u"B", Function::kJog, u"");
    EXPECT_EQ(first->GetUid().size(), 36u);
    EXPECT_EQ(first->GetUid()[8], u'-');
    EXPECT_NE(first->GetUid(), second->GetUid());
    EXPECT_EQ(Function::Make(u"C", Function::kJog, u"Mine")->GetUid(), u"Mine");
}

TEST_F(CustomWheelFunctionTest, PlacedEntriesReplaceTheDefaultOfTheirKeyOrAreDropped)
{
    const auto function = Function::Make(u"S", Function::kShuttle, u"S");
    const auto zone = std::make_shared<CQVAppSetControlEntry>(u"WheelSoftKey17", u"SmartSwitch");
    const auto foreign = std::make_shared<CQVAppSetControlEntry>(u"WheelSoftKey3", u"SmartSwitch");
    function->SetCurrentLayer(1);
    EXPECT_TRUE(function->PlaceEntry(zone));
    EXPECT_FALSE(function->PlaceEntry(foreign));
    EXPECT_FALSE(function->PlaceEntry(nullptr));
    EXPECT_EQ(function->GetEntry(1, 16), zone);
    EXPECT_EQ(zone->LockOwner(), function);
    EXPECT_NE(function->GetEntry(0, 16), zone) << "layer 0 keeps its default";
    EXPECT_FALSE(foreign->LockOwner());
    EXPECT_EQ(FilledPositions(*function, 1), Range(9, 51));
}

TEST_F(CustomWheelFunctionTest, TheElementHoldsEveryFilledLayerAndTheListSize)
{
    KyTestSettingsHome home;
    const std::string path = home.Folder() + "/function.xml";
    const auto function = Function::Make(u"Nudge", Function::kJog, u"U1");
    {
        CFileFormatXML writer(path, CFileFormatXML::Mode::Write, u"AppSet", false);
        writer.BeginElement(u"AppSet");
        EXPECT_EQ(function->Serialize(writer), 0);
        writer.EndElement();
    }
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const char* part : {"<CustomWheelFunction", "UID=\"U1\"", "NAME=\"Nudge\"", "TYPE=\"0\"", "SIZE=\"52\"",
                             "<NormalKeys>", "<ShiftKeys>"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(text.find("<AltKeys"), std::string::npos);
    size_t controls = 0;
    for (size_t at = text.find("<Control "); at != std::string::npos; at = text.find("<Control ", at + 1))
        ++controls;
    EXPECT_EQ(controls, 4u) << "two keys on two layers";
    EXPECT_LT(text.find("WheelSoftKey8"), text.find("WheelSoftKey9")) << "in position order";
}

class DocumentFunctionsTest : public CustomWheelFunctionTest {
protected:
    void SetUp() override
    {
        document_->ConnectChanged([this](const std::shared_ptr<CQVAppSet>&) { ++signals_; });
        ASSERT_TRUE(document_->Complete());
        document_->ClearModified();
    }
    std::shared_ptr<CQVAppSet> document_ = std::make_shared<CQVAppSet>(u"App", false);
    int signals_ = 0;
};

TEST_F(DocumentFunctionsTest, TheDocumentHoldsFunctionsByUidAndListsThemByType)
{
    const auto b = Function::Make(u"B", Function::kJog, u"b");
    const auto a = Function::Make(u"A", Function::kJog, u"a");
    const auto s = Function::Make(u"S", Function::kShuttle, u"c");
    for (const auto& function : {b, a, s})
        ASSERT_TRUE(document_->AddCustomWheelFunction(function));
    EXPECT_TRUE(document_->IsModified());
    EXPECT_EQ(signals_, 3);
    EXPECT_EQ(a->GetDocument(), document_);

    const auto taken = Function::Make(u"Again", Function::kShuttle, u"a");
    EXPECT_FALSE(document_->AddCustomWheelFunction(taken));
    EXPECT_FALSE(taken->GetDocument());
    EXPECT_FALSE(document_->AddCustomWheelFunction(nullptr));
    EXPECT_EQ(document_->FindCustomWheelFunction(u"a"), a);
    EXPECT_FALSE(document_->FindCustomWheelFunction(u"A"));

    std::vector<std::shared_ptr<Function>> listed = {s};
    document_->GetCustomWheelFunctions(Function::kJog, listed);
    EXPECT_EQ(listed, (std::vector<std::shared_ptr<Function>>{a, b}));
    document_->GetCustomWheelFunctions(7, listed);
    EXPECT_TRUE(listed.empty());
}

// The defaults are the function's own: editing one marks the document.
TEST_F(DocumentFunctionsTest, EditingANewFunctionsDefaultEntryMarksTheDocument)
{
    const auto function = Function::Make(u"F", Function::kShuttle, u"F");
    ASSERT_TRUE(document_->AddCustomWheelFunction(function));
    document_->ClearModified();
    signals_ = 0;
    function->GetEntry(0, 20)->GetLabels()[0]->SetText(u"Fast", 0);
    EXPECT_TRUE(document_->IsModified());
    EXPECT_EQ(signals_, 1);
}

TEST_F(DocumentFunctionsTest, RemovingAFunctionDropsTheWheelModeCommandsThatSelectIt)
{
    ASSERT_TRUE(document_->AddCustomWheelFunction(Function::Make(u"F", Function::kJog, u"U1")));
    const auto wheel = CWheelModeWheelID::Make(4, 0, 0);
    auto select = [&](const char16_t* uid) {
        return std::make_shared<CWheelModeCommand>(1, wheel, CWheelMode::kCustomFunction, uid, 0, nullptr);
    };
    std::shared_ptr<CCommand> press;
    document_->GetSection(3)->GetBank(0)->GetEntry(0, 2)->GetCommandSet(0)->GetCommand(1, press);
    auto& top = static_cast<CCompoundCommand&>(*press);
    const auto kept = select(u"U2");
    top.Insert(select(u"U1"), CCompoundCommand::kAppend);
    top.Insert(kept, CCompoundCommand::kAppend);
    auto inner = std::make_shared<CCompoundCommand>();
    auto innermost = std::make_shared<CCompoundCommand>();
    innermost->Insert(select(u"U1"), CCompoundCommand::kAppend);
    inner->Insert(innermost, CCompoundCommand::kAppend);
    top.Insert(inner, CCompoundCommand::kAppend);
    document_->ClearModified();

    EXPECT_FALSE(document_->RemoveCustomWheelFunction(u"U2"));
    EXPECT_FALSE(document_->IsModified());
    EXPECT_TRUE(document_->RemoveCustomWheelFunction(u"U1"));
    EXPECT_FALSE(document_->FindCustomWheelFunction(u"U1"));
    EXPECT_TRUE(document_->IsModified());
    ASSERT_EQ(top.GetCount(), 2u);
    EXPECT_EQ(top.GetAt(0), kept);
    EXPECT_EQ(innermost->GetCount(), 0u);
}

}  // namespace
