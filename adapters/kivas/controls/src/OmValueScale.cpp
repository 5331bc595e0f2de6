/*
 * Turns a scale, given as a kind with a minimum and a maximum, into value and text entries, either
 * in tables registered by name or directly in a knob's primitive. Both routes normalize the ends,
 * derive a name from the result and look it up; a knob takes the registered table if there is one
 * and otherwise has its own primitive filled. BuildScale picks the builder and writes through
 * OmScaleTarget, so both kinds of target get the same entries. CreateSharedScales has to run
 * before ApplyScale for a knob to find its table there.
 */
#include "adapters/kivas/controls/OmValueScale.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include "OmScaleTarget.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"

namespace {

constexpr int32_t kFloatType = 1;
constexpr size_t kNameLimit = 79;
constexpr uint16_t kExpCount = 1024;
constexpr uint16_t kFallbackCount = 255;

struct ScaleRow {
    int32_t scale;
    float minimum;
    float maximum;
};

// One table is registered per row. A knob matches a row only if the kind and both ends print the
// same to six decimals, so linear -60 to 12 is covered here and -60 to 11 is not.
constexpr ScaleRow kSharedRows[] = {
    {OmScale::kLinear, -144.5F, 0.0F},  {OmScale::kLinear, -60.0F, 12.0F}, {OmScale::kLinear, -48.0F, 12.0F},
    {OmScale::kLinear, -48.0F, 48.0F},  {OmScale::kLinear, -24.0F, 24.0F}, {OmScale::kLinear, 0.0F, 1.0F},
    {OmScale::kLinear, 1.0F, 100.0F},   {OmScale::kLinear, 1.0F, 10.0F},   {OmScale::kLinear, 1.33F, 1000.0F},
    {OmScale::kLinear, 1.33F, 410.0F},  {OmScale::kPanLR, 0.0F, 1.0F},     {OmScale::kPanLR, 0.0F, 2.0F},
    {OmScale::kGain144, -144.5F, 0.0F}, {OmScale::kExp, 5.0F, 20000.0F},   {OmScale::kLinear, -48.0F, 0.0F},
    {OmScale::kLinear, 0.21F, 500.0F},  {OmScale::kLinear, 0.1F, 100.0F},  {OmScale::kLinear, 0.05F, 40.0F},
    {OmScale::kLinear, 1.0F, 16.0F},    {OmScale::kLinear, 1.33F, 11.0F},  {OmScale::kExp, 20.0F, 20000.0F},
};

const char* ScaleName(int32_t scale)
{
    // The scale's number is the index, so reordering these renames the shared tables. A number
    // outside 0 to 7 gets no name and is never shared.
    static constexpr const char* kNames[] = {"kNone",  "kLinear", "kGain144", "kGainAng",
                                             "kPanLR", "kExp",    "kNState",  "kAlgorithmic"};
    return scale >= 0 && scale < 8 ? kNames[scale] : nullptr;
}

// The ends a scale is built from: non-finite ends make a plain 0 to 1
// knob, and a geometric scale needs both ends above zero.
ScaleRow Normalized(int32_t scale, float minimum, float maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return {OmScale::kLinear, 0.0F, 1.0F};
    // An exponential 0 to 20000 becomes linear with the same ends, since its ratio maximum /
    // minimum would divide by zero.
    if (scale == OmScale::kExp && !(minimum > 0.0F && maximum > 0.0F))
        return {OmScale::kLinear, minimum, maximum};
    return {scale, minimum, maximum};
}

std::u16string Widened(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string Formatted(const char* pattern, int32_t number)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, number);
    return Widened(text);
}

uint16_t LinearCount(float minimum, float maximum)
{
    const float range = maximum - minimum;
    // Whole steps per unit, as many as 255 steps allow: -60 to 12 has range 72, 255 / 72 cuts to
    // 3, and 72 * 3 + 1 gives 217 entries a third of a unit apart.
    if (range > 8.0F && range < 80.0F) {
        const auto whole = static_cast<int32_t>(range);
        return static_cast<uint16_t>(whole * static_cast<int32_t>(255.0F / range) + 1);
    }
    // Quarter-unit steps: -48 to 48 gives 4 * 96 + 1 = 385 entries.
    if (range >= 80.0F && range <= 100.0F)
        return static_cast<uint16_t>(4 * static_cast<int32_t>(range) + 1);
    return kFallbackCount;
}

// Entries from `from` by `step` while `more` holds, in single precision.
template <class More>
uint16_t Run(OmScaleTarget& target, uint16_t index, uint16_t count, float from, float step, int32_t precision,
             More more)
{
    // The count bound keeps a run inside the initialized table whatever the condition says; the
    // returned index is where the next run starts.
    for (float value = from; more(value) && index < count; value += step)
        target.Value(index++, value, precision);
    return index;
}

void BuildGain144(OmScaleTarget& target)
{
    constexpr uint16_t kCount = 215;
    target.Initialize(kCount);
    const float mutes[] = {-144.5F, -144.0F, -142.0F};
    uint16_t index = 0;
    for (float value : mutes) {
        target.Value(index, value, 2);
        target.Text(index++, u"Mute");
    }
    // The first three bounds lie halfway between a run's last value and the next run's first. The
    // runs give 29, 22, 80 and 81 entries, which with the 3 mutes make 215, so kCount must change
    // along with any step or bound.
    index = Run(target, index, kCount, -140.0F, 2.0F, 1, [](float v) { return v < -83.0F; });
    index = Run(target, index, kCount, -82.0F, 1.0F, 1, [](float v) { return v < -60.5F; });
    index = Run(target, index, kCount, -60.0F, 0.5F, 1, [](float v) { return v < -20.25F; });
    Run(target, index, kCount, -20.0F, 0.25F, 1, [](float v) { return v <= 0.0F; });
}

void BuildGainAng(OmScaleTarget& target)
{
    constexpr uint16_t kCount = 457;
    target.Initialize(kCount);
    // The runs give 168, 60, 60 and 169 entries, 457 in all. A step of 0.1 is not exact in binary
    // and the sum drifts, so bounds such as -0.05 leave half a step of room, and the fresh start
    // at 0.0 makes zero exact.
    uint16_t index = Run(target, 0, kCount, -48.0F, 0.25F, 1, [](float v) { return v < -6.125F; });
    index = Run(target, index, kCount, -6.0F, 0.1F, 1, [](float v) { return v < -0.05F; });
    index = Run(target, index, kCount, 0.0F, 0.1F, 1, [](float v) { return v < 5.95F; });
    Run(target, index, kCount, 6.0F, 0.25F, 1, [](float v) { return v <= 48.0F; });
}

void BuildPan(OmScaleTarget& target, float maximum)
{
    target.Initialize(PanScaleSize());
    // There are 100 steps on each side of the center: with maximum 2 the step is 0.01, index 1
    // holds 0.01 as "99%L" and index 199 about 1.99 as "99%R".
    const float step = maximum / 200.0F;
    target.Value(0, 0.0F, 2);
    target.Texts(0, u"Left", u"Left", u"Left");
    float value = step;
    for (uint16_t index = 1; index <= 99; ++index, value += step) {
        const int32_t percent = 100 - index;
        target.Value(index, value, 2);
        target.Texts(index, Formatted("%d%%L", percent), Formatted("%d%% L", percent), Formatted("%d%% L", percent));
    }
    // The center and the right end come from the maximum, not from the running sum, so the drift
    // of 99 additions does not reach them.
    target.Value(100, maximum * 0.5F, 2);
    target.Texts(100, u"Center", u"Center", u"Center");
    value = maximum * 0.5F + step;
    for (uint16_t index = 101; index <= 199; ++index, value += step) {
        const int32_t percent = index - 100;
        target.Value(index, value, 2);
        target.Texts(index, Formatted("%d%%R", percent), Formatted("%d%% R", percent), Formatted("%d%% R", percent));
    }
    target.Value(200, maximum, 2);
    target.Texts(200, u"Rght", u"Right", u"Right");
}

void BuildExp(OmScaleTarget& target, float minimum, float maximum)
{
    target.Initialize(kExpCount);
    const int32_t precision = maximum < 100.0F ? 2 : 1;
    // The 1024th root of maximum / minimum, about 1.0068 for 20 to 20000. It needs both ends above
    // zero, which Normalized ensures for ApplyScale and CreateSharedScale.
    const auto ratio = static_cast<float>(
        std::pow(static_cast<double>(maximum) / static_cast<double>(minimum), 1.0 / static_cast<double>(kExpCount)));
    float value = minimum;
    for (uint16_t index = 0; index < kExpCount - 1; ++index, value *= ratio)
        target.Value(index, value, precision);
    // Loaded as given, so the top entry is the exact maximum and not a product of many rounded
    // steps.
    target.Value(kExpCount - 1, maximum, precision);
}

void BuildStepped(OmScaleTarget& target, float minimum, float maximum)
{
    uint16_t count = WholeNumberCount(minimum, maximum);
    if (count == 0)
        count = kFallbackCount;
    target.Initialize(count);
    target.Interpolated(minimum, maximum);
    // A range such as 0 to 1 holds two whole numbers and reads Off and On instead of 0 and 1.
    if (count == 2) {
        target.Text(0, u"Off");
        target.Text(1, u"On");
        return;
    }
    for (uint16_t index = 0; index < count; ++index)
        target.Text(index, Formatted("%d", index));
}

// A shared table or a primitive: the same loads, but for the call that
// takes an entry's three texts.
template <class Table>
class TargetOf final : public OmScaleTarget {
public:
    explicit TargetOf(Table& table) : table_(table) {}
    void Initialize(uint16_t count) override { table_.Initialize(kFloatType, count); }
    void Value(uint16_t index, float value, int32_t precision) override
    {
        table_.LoadValueAtFloat(index, value, precision);
    }
    void Text(uint16_t index, const std::u16string& text) override { table_.LoadValueAtString(index, text); }
    void Texts(uint16_t index, const std::u16string& shortText, const std::u16string& mediumText,
               const std::u16string& longText) override
    {
        // Decided at compile time: the branch not taken is not instantiated, so each Table type
        // needs only its own one of these two calls.
        if constexpr (std::is_same_v<Table, KyPrimitiveTable>)
            table_.LoadValueAtStringAll(index, shortText, mediumText, longText);
        else
            table_.LoadValueAtStrings48Long(index, shortText, mediumText, longText);
    }
    void Interpolated(float minimum, float maximum) override
    {
        table_.LoadValueTableInterpolatedFloat(minimum, maximum, 2);
    }

private:
    Table& table_;
};

// The registered tables; the library keeps their addresses.
std::vector<std::unique_ptr<KyPrimitiveTable>>& SharedTables()
{
    // Holding pointers lets the vector grow without moving a table whose address the library has.
    // Nothing is removed, so the tables live until static destruction.
    static std::vector<std::unique_ptr<KyPrimitiveTable>> tables;
    return tables;
}

KyPrimitiveTable* Registered(const std::u16string& name)
{
    KyTableManager* manager = KyTableManager::GetInstance();
    KyPrimitiveTable* table = nullptr;
    if (manager == nullptr || manager->GetTableByName(name, table) != 0)
        return nullptr;
    return table;
}

}  // namespace

uint16_t WholeNumberCount(float minimum, float maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return 0;
    // Both ends are cut toward zero first: 0.5 to 3.9 counts 0, 1, 2 and 3 and gives 4. Reversed
    // ends such as 3 to 1 come to -1 and return 0, as do counts above 1023.
    const double count = std::trunc(static_cast<double>(maximum)) - std::trunc(static_cast<double>(minimum)) + 1.0;
    return count >= 1.0 && count <= 1023.0 ? static_cast<uint16_t>(count) : 0;
}

bool BuildScale(OmScaleTarget& target, int32_t scale, float minimum, float maximum)
{
    switch (scale) {
        case OmScale::kLinear:
            target.Initialize(LinearCount(minimum, maximum));
            target.Interpolated(minimum, maximum);
            return true;
        case OmScale::kGain144:
            BuildGain144(target);
            return true;
        case OmScale::kGainAng:
            BuildGainAng(target);
            return true;
        case OmScale::kPanLR:
            BuildPan(target, maximum);
            return true;
        case OmScale::kExp:
            BuildExp(target, minimum, maximum);
            return true;
        case OmScale::kStepped:
            BuildStepped(target, minimum, maximum);
            return true;
        default:
            return false;
    }
}

std::u16string SharedScaleName(int32_t scale, float minimum, float maximum)
{
    const char* name = ScaleName(scale);
    if (name == nullptr)
        return {};
    // Formatted without the locale: the point is always ".".
    std::string text = name;
    // Linear -144.5 to 0 becomes "kLinear.-144.500000.0.000000".
    for (float end : {minimum, maximum}) {
        char number[400];
        const auto made =
            std::to_chars(number, number + sizeof number, static_cast<double>(end), std::chars_format::fixed, 6);
        text += '.';
        text.append(number, made.ptr);
    }
    if (text.size() > kNameLimit)
        text.resize(kNameLimit);
    return Widened(text);
}

void ApplyScale(KyPrimitiveControl& primitive, int32_t scale, float minimum, float maximum)
{
    const ScaleRow row = Normalized(scale, minimum, maximum);
    const std::u16string name = SharedScaleName(row.scale, row.minimum, row.maximum);
    if (!name.empty()) {
        if (KyPrimitiveTable* table = Registered(name)) {
            primitive.SetAlternateTable(*table);
            return;
        }
    }
    // With no registered table the entries go into the primitive itself; a scale that builds
    // nothing loads nothing, and that is not reported.
    TargetOf<KyPrimitiveControl> target(primitive);
    BuildScale(target, row.scale, row.minimum, row.maximum);
}

void CreateSharedScale(int32_t scale, float minimum, float maximum)
{
    // Normalized just as in ApplyScale, or the table would sit under a name that no knob asks for.
    const ScaleRow row = Normalized(scale, minimum, maximum);
    const std::u16string name = SharedScaleName(row.scale, row.minimum, row.maximum);
    KyTableManager* manager = KyTableManager::GetInstance();
    if (name.empty() || manager == nullptr || manager->Handle() == nullptr || Registered(name) != nullptr)
        return;
    auto table = std::make_unique<KyPrimitiveTable>();
    if (table->Handle() == nullptr)
        return;
    TargetOf<KyPrimitiveTable> target(*table);
    // Filled before it is added, so no lookup can find it half built. Some numbers have a name but
    // no builder; they end here, and the new table is freed unregistered.
    if (!BuildScale(target, row.scale, row.minimum, row.maximum) || manager->AddTable(name, *table) != 0)
        return;
    SharedTables().push_back(std::move(table));
}

void CreateSharedScales()
{
    for (const ScaleRow& row : kSharedRows)
        CreateSharedScale(row.scale, row.minimum, row.maximum);
}
