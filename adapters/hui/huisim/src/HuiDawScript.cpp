/*
 * Plays the application's side of a session. Load reads tracks and plug-ins from JSON, Start gives
 * the opening messages, and OnMessage turns the bridge's presses into changes of one view: the
 * insert list, the assign list or a plug-in page. Nothing is sent from here: messages go back to
 * the caller, and a page step goes back as a number to be given to StepPage later. The class takes
 * no lock, so its callers must.
 */
#include "HuiDawScript.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "HuiDawEncoders.h"

namespace {

constexpr int32_t kPorts = 4;
constexpr size_t kStrips = 32;
constexpr size_t kFieldLength = 10;
constexpr size_t kShownInserts = 4;
constexpr size_t kTrackColumn = 14;
constexpr size_t kLine = 40;
constexpr int64_t kLongestDelayMs = 10000;
constexpr size_t kLongestList = 256;
// The HUI switches the script answers.
constexpr int32_t kStripInsert = 6;
constexpr int32_t kDspZone = 28;
constexpr int32_t kDspInsert = 0;
constexpr int32_t kDspAssign = 1;
constexpr int32_t kDspSelectA = 2;
constexpr int32_t kWindowZone = 9;
constexpr int32_t kWindowAlternate = 5;

std::string Padded(std::string text, size_t length)
{
    text.resize(length, ' ');
    return text;
}

// On an item that is no string, out keeps the items before it; Load then throws the whole entry
// away.
bool Strings(const nlohmann::json& list, std::vector<std::string>& out)
{
    if (!list.is_array() || list.size() > kLongestList)
        return false;
    out.clear();
    for (const nlohmann::json& item : list) {
        if (!item.is_string())
            return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}

}  // namespace

bool HuiDawScript::Load(const std::string& json, std::string& error)
{
    // With exceptions off, bad JSON yields a discarded value, which is no object and fails the
    // next test.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (!root.is_object()) {
        error = "the fixture is no JSON object";
        return false;
    }
    // Fetched as JSON so that its type can be tested; a missing delay counts as 0.
    const nlohmann::json delay = root.value("pageDelayMs", nlohmann::json(0));
    if (!delay.is_number_integer() || delay.get<int64_t>() < 0 || delay.get<int64_t>() > kLongestDelayMs) {
        error = "pageDelayMs must be 0 to 10000";
        return false;
    }
    std::vector<Track> tracks;
    const nlohmann::json trackList = root.value("tracks", nlohmann::json());
    if (!trackList.is_array() || trackList.empty() || trackList.size() > kStrips) {
        error = "tracks must be a list of 1 to 32";
        return false;
    }
    for (const nlohmann::json& entry : trackList) {
        Track track;
        // The object test must come first, because value() throws on anything else.
        if (!entry.is_object() || !entry.value("name", nlohmann::json()).is_string() ||
            !Strings(entry.value("inserts", nlohmann::json::array()), track.inserts)) {
            error = "a track needs a name and a list of inserts";
            return false;
        }
        track.name = entry["name"].get<std::string>();
        tracks.push_back(std::move(track));
    }
    std::vector<PlugIn> plugIns;
    const nlohmann::json plugInList = root.value("plugIns", nlohmann::json::array());
    if (!plugInList.is_array() || plugInList.size() > kLongestList) {
        error = "plugIns must be a list";
        return false;
    }
    for (const nlohmann::json& entry : plugInList) {
        PlugIn plugIn;
        if (!entry.is_object() || !entry.value("name", nlohmann::json()).is_string() ||
            !Strings(entry.value("pages", nlohmann::json()), plugIn.pages) || plugIn.pages.empty()) {
            error = "a plug-in needs a name and one or more pages";
            return false;
        }
        plugIn.name = entry["name"].get<std::string>();
        plugIns.push_back(std::move(plugIn));
    }
    // The members change only after every check has passed, so a refused fixture leaves the old
    // session whole. The view returns to the first track's inserts.
    m_pageDelayMs = delay.get<int64_t>();
    m_tracks = std::move(tracks);
    m_plugIns = std::move(plugIns);
    m_form = Form::kInserts;
    m_track = 0;
    m_page = 1;
    return true;
}

std::vector<HuiDawScript::Message> HuiDawScript::Start()
{
    std::vector<Message> out;
    // Eight strips a port: track index 9 is strip 1 of port 1.
    for (size_t k = 0; k < m_tracks.size(); ++k)
        out.push_back({int32_t(k / 8), HuiDawStripName(uint8_t(k % 8), m_tracks[k].name)});
    if (!m_tracks.empty())
        out.push_back(Draw());
    return out;
}

HuiDawScript::Reaction HuiDawScript::OnMessage(int32_t port, const std::vector<uint8_t>& message)
{
    Reaction reaction;
    if (port < 0 || port >= kPorts || message.size() != 3 || message[0] != 0xB0 || m_tracks.empty())
        return reaction;
    if (message[1] == 0x0F) {
        // Remembered for each port until its next select, so one select can serve several presses.
        m_zone[port] = message[2];
    } else if (message[1] == 0x2F && m_zone[port] >= 0 && (message[2] & 0x40) != 0) {
        Press(port, m_zone[port], message[2] & 0x0F, reaction);
    } else if (message[1] == 0x4C && port == 0 && m_form == Form::kPlugIn) {
        // The step is only reported, so that the caller can delay it; other values give 0, no
        // step.
        reaction.pageStep = message[2] == 0x52 ? 1 : message[2] == 0x12 ? -1 : 0;
    }
    return reaction;
}

void HuiDawScript::Press(int32_t port, int32_t zone, int32_t switchPort, Reaction& reaction)
{
    if (zone < 8 && switchPort == kStripInsert) {
        // Port 1, zone 2 is track 10. A strip beyond the last track is ignored.
        const size_t track = size_t(port) * 8 + size_t(zone);
        if (track >= m_tracks.size())
            return;
        m_track = track;
        m_form = Form::kInserts;
    } else if (port != 0) {
        return;
    } else if (zone == kWindowZone && switchPort == kWindowAlternate) {
        // Only the switch's light changes, 0x45 for on and 0x05 for off, so this returns without a
        // redraw.
        m_alternate = !m_alternate;
        reaction.now.push_back({0, {0xB0, 0x0C, uint8_t(kWindowZone)}});
        reaction.now.push_back({0, {0xB0, 0x2C, uint8_t(kWindowAlternate | (m_alternate ? 0x40 : 0))}});
        return;
    } else if (zone != kDspZone) {
        return;
    } else if (switchPort == kDspInsert) {
        m_form = Form::kInserts;
    } else if (switchPort == kDspAssign) {
        // A second press goes back to the insert list.
        m_form = m_form == Form::kAssign ? Form::kInserts : Form::kAssign;
    } else if (switchPort >= kDspSelectA && switchPort < kDspSelectA + int32_t(kShownInserts)) {
        // Switch ports 2 to 5 choose inserts 0 to 3. m_track is in range, as Load sets it to 0 and
        // a strip press is checked.
        const std::vector<std::string>& inserts = m_tracks[m_track].inserts;
        const size_t k = size_t(switchPort - kDspSelectA);
        if (k >= inserts.size())
            return;
        const auto known =
            std::find_if(m_plugIns.begin(), m_plugIns.end(), [&](const PlugIn& p) { return p.name == inserts[k]; });
        // An insert that the fixture does not describe as a plug-in cannot be opened, and the view
        // stays.
        if (known == m_plugIns.end())
            return;
        m_plugIn = size_t(known - m_plugIns.begin());
        m_form = Form::kPlugIn;
        m_page = 1;
    } else {
        return;
    }
    reaction.now.push_back(Draw());
}

std::vector<HuiDawScript::Message> HuiDawScript::StepPage(int32_t step)
{
    // The view may have changed during the delay; the step is then dropped.
    const PlugIn* plugIn = OpenPlugIn();
    if (plugIn == nullptr || step == 0)
        return {};
    // Stops at both ends: with three pages, a step on from page 3 stays at 3 and is still redrawn.
    // Load refuses plug-ins without pages, so the upper bound is at least 1.
    m_page = std::clamp(m_page + step, 1, int32_t(plugIn->pages.size()));
    return {Draw()};
}

const HuiDawScript::PlugIn* HuiDawScript::OpenPlugIn() const
{
    // The pointer leads into m_plugIns and holds only until the next Load.
    return m_form == Form::kPlugIn && m_plugIn < m_plugIns.size() ? &m_plugIns[m_plugIn] : nullptr;
}

std::string HuiDawScript::Text() const
{
    // The first line is "Page 2/3" filled to 40 characters, the second the page's text. Pages
    // count from 1, the list from 0.
    if (const PlugIn* plugIn = OpenPlugIn())
        return Padded(Padded("Page " + std::to_string(m_page) + "/" + std::to_string(plugIn->pages.size()), kLine) +
                          plugIn->pages[size_t(m_page - 1)],
                      2 * kLine);
    if (m_track >= m_tracks.size())
        return Padded("", 2 * kLine);
    const Track& track = m_tracks[m_track];
    // The heading takes 14 columns, which leaves 26 for the track's name.
    std::string text = Padded(Padded("Insert 1-4", kTrackColumn) + track.name, kLine);
    for (size_t k = 0; k < kShownInserts; ++k) {
        const std::string name = k < track.inserts.size() ? track.inserts[k] : "";
        // Four fields of ten fill the second line. In the assign list the mark takes one place, so
        // names are cut at nine, and empty places show it too.
        text += Padded(m_form == Form::kAssign ? ">" + name : name, kFieldLength);
    }
    return Padded(text, 2 * kLine);
}

HuiDawScript::Message HuiDawScript::Draw() const
{
    return {0, HuiDawMainDisplay(Text())};
}
