// Test helper: a node manager with one application node of four channel
// strips ("Sa" to "Sd"; or as many as asked, StripName) on a mix unit of
// eight channels, whose strip sections (and its colour-grading section,
// "ColorGrader") answer the display items a test scripts for them and log
// the item actions asked of them, and the
// personality whose mode flags the test sets. Channels 4 to 7 show no
// strip; the selected strip is the last.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"

namespace ChanInfoTest {

// What each strip answers: values by (item, argument), else by item alone
// (argument kAny); texts by item.
class Script {
public:
    static constexpr int32_t kAny = INT32_MIN;
    struct Action {
        std::string strip;
        int32_t item;
        int32_t argument;
        uint32_t flags;
        int32_t value;
        bool operator==(const Action&) const = default;
    };

    void Value(const std::string& strip, int32_t item, int32_t value, int32_t argument = kAny)
    {
        std::lock_guard<std::mutex> held(mutex_);
        values_[{strip, item, argument}] = value;
    }
    void Text(const std::string& strip, int32_t item, const std::u16string& text)
    {
        std::lock_guard<std::mutex> held(mutex_);
        texts_[{strip, item}] = text;
    }
    int32_t ValueOf(const std::string& strip, int32_t item, int32_t argument)
    {
        std::lock_guard<std::mutex> held(mutex_);
        auto found = values_.find({strip, item, argument});
        if (found == values_.end())
            found = values_.find({strip, item, kAny});
        return found != values_.end() ? found->second : 0;
    }
    std::u16string TextOf(const std::string& strip, int32_t item)
    {
        std::lock_guard<std::mutex> held(mutex_);
        const auto found = texts_.find({strip, item});
        return found != texts_.end() ? found->second : std::u16string();
    }

    void Acted(Action action)
    {
        std::lock_guard<std::mutex> held(mutex_);
        actions_.push_back(std::move(action));
    }
    std::vector<Action> Actions()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return actions_;
    }

private:
    std::mutex mutex_;
    std::vector<Action> actions_;
    std::map<std::tuple<std::string, int32_t, int32_t>, int32_t> values_;
    std::map<std::pair<std::string, int32_t>, std::u16string> texts_;
};

class ScriptedStrip : public NodeTest::FakeSection {
public:
    ScriptedStrip(std::string name, NodeTest::Journal& journal, Script& script)
        : FakeSection(name, journal), name_(std::move(name)), script_(script)
    {}
    int32_t GetItemValue(int32_t item, int32_t argument, uint32_t, CSectionPersonality*, int32_t) override
    {
        return script_.ValueOf(name_, item, argument);
    }
    tString GetItemText(int32_t item, int32_t, uint32_t, CSectionPersonality*, int32_t) override
    {
        return script_.TextOf(name_, item);
    }
    void DoItemAction(int32_t item, int32_t argument, uint32_t flags, CSectionPersonality*, int32_t value) override
    {
        script_.Acted({name_, item, argument, flags, value});
    }

private:
    std::string name_;
    Script& script_;
};

// A mix unit's personality whose first three mode flags the test sets.
class ModePersonality : public NodeTest::FakePersonality {
public:
    ModePersonality() : FakePersonality(2, 8) {}
    bool GetModeFlag1() override { return active.load(); }
    bool GetModeFlag2() override { return flip.load(); }
    bool GetModeFlag3() override { return config.load(); }
    std::atomic<bool> active{false};
    std::atomic<bool> flip{false};
    std::atomic<bool> config{false};
};

class NodeFixture {
public:
    static constexpr int32_t kStrips = 4;
    static constexpr int32_t kChannels = 8;

    // The strip name of position `strip` (as NodeTest::AddChannelStrips
    // names them).
    static std::string StripName(int strip) { return std::string("S") + char('a' + strip); }

    explicit NodeFixture(int strips = kStrips) : manager_(CNodeManagerSettings{Makers(), "", nullptr})
    {
        NodeTest::AddChannelStrips(*state_, strips);
        units_->AddUnit(2, kChannels, kChannels);
        node_ = manager_.AssignActive(NodeTest::App("ws1", u"Mixer", 42), state_, units_);
        manager_.OnWorker([&] { node_->Attention().SetSurfaceSelectedStrip(node_->VisibleStrips().back()); });
    }

    // Fires the channel's signal as a strip's change does, on the worker.
    void Notify(int32_t channel, int32_t item, int32_t subitem, int32_t value)
    {
        manager_.OnWorker([&] { node_->Banking().FireChannelSignal(channel, item, subitem, value); });
    }
    void OnWorker(const std::function<void()>& call) { manager_.OnWorker(call); }
    CKyNodeQV2& Node() { return *node_; }

    Script script;
    std::shared_ptr<ModePersonality> personality = std::make_shared<ModePersonality>();

private:
    CSectionMakers Makers()
    {
        CSectionMakers makers = NodeTest::FakeMakers(journal_, {CSectionKind::System, CSectionKind::Transport});
        makers[CSectionKind::ColorGrader] = [this](CKyNodeQV2&, const CSectionRequest&) {
            return std::make_unique<ScriptedStrip>("ColorGrader", journal_, script);
        };
        makers[CSectionKind::ChannelStrip] = [this](CKyNodeQV2&, const CSectionRequest& request) {
            const tString& label = request.channelType;
            return std::make_unique<ScriptedStrip>(std::string(label.begin(), label.end()), journal_, script);
        };
        return makers;
    }

    NodeTest::Journal journal_;
    std::shared_ptr<NodeTest::AppNodeState> state_ = std::make_shared<NodeTest::AppNodeState>();
    std::shared_ptr<NodeTest::FakeUnitChannels> units_ = std::make_shared<NodeTest::FakeUnitChannels>();
    NodeTest::ManagerFixture manager_;
    CKyNodeQV2* node_ = nullptr;
};

}  // namespace ChanInfoTest
