// HuiDawScript: the scripted application: tracks with their inserts and
// plug-ins with their pages, drawn on the main display of port 0 as the
// bridge's presses ask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class HuiDawScript {
public:
    struct Message {
        int32_t port = 0;
        std::vector<uint8_t> bytes;
    };
    // What one message of the bridge makes the application do: messages at
    // once, and a page step (+1 or -1, 0 for none) to be made after
    // PageDelayMs.
    struct Reaction {
        std::vector<Message> now;
        int32_t pageStep = 0;
    };

    // Reads the fixture's JSON: {"pageDelayMs": N, "tracks": [{"name",
    // "inserts": [...]}], "plugIns": [{"name", "pages": [line 2 of each
    // page]}]}. False, with the reason in error, for a fixture that is not
    // of that shape; the script is then left as it was.
    bool Load(const std::string& json, std::string& error);
    // The strip names of the tracks (port k / 8, strip k % 8, at most 32)
    // and the insert list of the first track.
    std::vector<Message> Start();
    // A message of the bridge on a port.
    Reaction OnMessage(int32_t port, const std::vector<uint8_t>& message);
    // The page step the last reaction asked for, made now: the page display.
    std::vector<Message> StepPage(int32_t step);
    int64_t PageDelayMs() const { return m_pageDelayMs; }
    // The 80 characters the script shows now.
    std::string Text() const;

private:
    struct Track {
        std::string name;
        std::vector<std::string> inserts;
    };
    struct PlugIn {
        std::string name;
        std::vector<std::string> pages;
    };
    enum class Form { kInserts, kAssign, kPlugIn };

    void Press(int32_t port, int32_t zone, int32_t switchPort, Reaction& reaction);
    Message Draw() const;
    const PlugIn* OpenPlugIn() const;

    int64_t m_pageDelayMs = 0;
    std::vector<Track> m_tracks;
    std::vector<PlugIn> m_plugIns;
    Form m_form = Form::kInserts;
    size_t m_track = 0;
    size_t m_plugIn = 0;
    int32_t m_page = 1;
    bool m_alternate = false;
    int32_t m_zone[4] = {-1, -1, -1, -1};
};
