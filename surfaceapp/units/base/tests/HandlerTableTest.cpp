// A personality binds its handlers to the controls of the units of its
// type, numbered by their place among them, and the controls' input
// dispatch reaches the handlers with the fixed numbers and the event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlKnobCell.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/units/base/tests/PersonalityTestKit.h"

namespace {

using PersonalityTestKit::RegistryTest;
using ::testing::ElementsAre;

// One unit's controls: a key (one hook), a knob (turn and touch hooks) and
// a knob cell, which takes no hook (binding to it, or to no control, does
// nothing).
struct UnitControls {
    explicit UnitControls(const std::string& id)
        : key((id + " key").c_str(), nullptr, false),
          knob((id + " knob").c_str(), nullptr),
          hookless((id + " cell").c_str(), nullptr)
    {}
    CQVSurfaceControlSwitch key;
    CQVSurfaceControlKnob knob;
    CQVSurfaceControlKnobCell hookless;
};

class BindingPersonality : public SurfacePersonality {
public:
    BindingPersonality(std::map<const SurfaceInfo*, UnitControls*>& controls, std::vector<std::string>& log)
        : SurfacePersonality(2, 8), controls_(controls), log_(log)
    {}
    void BuildHandlerTable() override
    {
        const std::vector<UnitPtr> units = UnitsOfMyType();
        SetUnitCount(int32_t(units.size()));
        for (size_t u = 0; u < units.size(); ++u) {
            UnitControls* c = controls_.at(units[u].get());
            const auto unit = int32_t(u);
            BindHook(&c->key, MakeHandler(&BindingPersonality::OnKey, unit, int32_t(40)));
            BindHooks(&c->knob, MakeHandler(&BindingPersonality::OnTurn, unit),
                      MakeHandler(&BindingPersonality::OnTouch, unit));
            BindHook(&c->hookless, MakeHandler(&BindingPersonality::OnTurn, unit));
            BindHook(nullptr, MakeHandler(&BindingPersonality::OnTurn, unit));
        }
    }
    bool OnKey(int32_t unit, int32_t id, int32_t value, int32_t stamp)
    {
        log_.push_back("key " + Numbers({unit, id, value, stamp}));
        return value != 0;
    }
    bool OnTurn(int32_t unit, int32_t value, int32_t stamp)
    {
        log_.push_back("turn " + Numbers({unit, value, stamp}));
        return true;
    }
    bool OnTouch(int32_t unit, int32_t value, int32_t stamp)
    {
        log_.push_back("touch " + Numbers({unit, value, stamp}));
        return true;
    }

private:
    static std::string Numbers(std::initializer_list<int32_t> numbers)
    {
        std::string text;
        for (int32_t n : numbers) {
            if (!text.empty())
                text += ' ';
            text += std::to_string(n);
        }
        return text;
    }
    std::map<const SurfaceInfo*, UnitControls*>& controls_;
    std::vector<std::string>& log_;
};

TEST_F(RegistryTest, HandlersAreBoundToTheUnitsOfTheTypeByTheirPlaceAmongThem)
{
    const auto control = Unit("A", 1);
    const auto mix0 = Unit("B", 2);
    const auto mix1 = Unit("C", 2);
    UnitControls c0("B");
    UnitControls c1("C");
    std::map<const SurfaceInfo*, UnitControls*> controls{{mix0.get(), &c0}, {mix1.get(), &c1}};
    std::vector<std::string> handled;
    auto personality = std::make_shared<BindingPersonality>(controls, handled);
    registry_->Register(personality);
    QV2SurfaceList mine;
    for (const auto& unit : {control, mix0, mix1})
        mine.Add(unit);
    registry_->Update(mine, mine);
    EXPECT_EQ(personality->GetUnitCount(), 2);

    c1.key.SetHookContext(1234);
    EXPECT_TRUE(c1.key.CallHook(0, 1));
    EXPECT_FALSE(c1.key.CallHook(0, 0)) << "the handler let the command set run";
    c0.knob.SetHookContext(99);
    EXPECT_TRUE(c0.knob.CallHook(0, -3));
    EXPECT_TRUE(c0.knob.CallHook(1, 1));
    EXPECT_THAT(handled, ElementsAre("key 1 40 1 1234", "key 1 40 0 1234", "turn 0 -3 99", "touch 0 1 99"));

    // A unit gone from the list leaves the next table; its hooks stay.
    mine.Remove(mix0, false);
    controls.erase(mix0.get());
    registry_->Update(mine, mine);
    handled.clear();
    EXPECT_TRUE(c1.key.CallHook(0, 1));
    EXPECT_THAT(handled, ElementsAre("key 0 40 1 1234"));
    EXPECT_EQ(personality->GetUnitCount(), 1);
}

}  // namespace
