// RecordingRoutes: the processors' side of the routing, writing down each call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "CalderHuiTop.h"
#include "HuiRoutes.h"
#include "platform/KyText.h"

// Turns routing calls into lines of text that a test can compare: the kind, its numbers in decimal
// and, where there is one, a quoted text. Most overrides do nothing but record. Selecting and
// deselecting also update g_selectedStrip, while the match score and the knob view return an
// answer and record nothing. Tests read the lines through Calls(), which takes the bridge lock the
// routes run under.
class RecordingRoutes : public HuiRoutes {
public:
    void StripMeter(int32_t s, int32_t side, uint8_t b5, uint8_t b6, int32_t level) override
    {
        Add("meter", {s, side, b5, b6, level});
    }
    void StripAutoLed(int32_t s, uint8_t b5, int32_t on) override { Add("autoled", {s, b5, on}); }
    void StripLed(int32_t s, uint8_t zone, uint8_t port, bool on) override { Add("stripled", {s, zone, port, on}); }
    void StripFader(int32_t s, int32_t position) override { Add("fader", {s, position}); }
    void StripRing(int32_t s, uint8_t ring, uint8_t centre, int32_t mode, int32_t position) override
    {
        Add("ring", {s, ring, centre, mode, position});
    }
    void StripName(int32_t s, uint8_t n, const std::u16string& name) override { Add("name", {s, n}, name); }
    // Only the arrival is recorded; the text is dropped, so a test cannot check it here.
    void StripMainDisplay(int32_t s, const std::u16string&) override { Add("stripdisplay", {s}); }
    void StripSelect(int32_t s) override
    {
        Add("select", {s});
        // Recording alone would leave the shared selection stale for code that reads it after this
        // call.
        g_selectedStrip = s;
    }
    void StripDeselect(int32_t s) override
    {
        Add("deselect", {s});
        // Clears the selection whichever strip is named, without comparing s with the current one.
        g_selectedStrip = -1;
    }
    void StripClearSelection(int32_t s) override { Add("clear", {s}); }
    double StripNameMatchScore(int32_t s, const std::u16string& abbreviation) override
    {
        // Holds just the latest abbreviation; each call overwrites the one before.
        lastAbbreviation = abbreviation;
        auto found = scores.find(s);
        // A strip without an entry in scores counts as no match, so a test fills in just the
        // strips it cares about.
        return found == scores.end() ? 0.0 : found->second;
    }
    void StripFocusFromDisplay(int32_t s) override { Add("focus", {s}); }
    // Gives neighbouring strips different views, so a mixed-up strip shows: strip 9 answers 2 and
    // strip 10 answers 3.
    int32_t StripKnobView(int32_t s) override { return s % 7; }
    void StripKnobSetPing(int32_t s) override { Add("knobping", {s}); }
    void GlobalLed(uint8_t zone, uint8_t port, bool on) override { Add("globalled", {zone, port, on}); }
    void GlobalPannerLed(int32_t value, bool state) override { Add("pannerled", {value, state}); }
    void EditLed(uint8_t zone, uint8_t port, bool on) override { Add("editled", {zone, port, on}); }
    void EditPing() override { Add("editping", {}); }
    void TransportLed(uint8_t zone, uint8_t port, bool on) override { Add("transportled", {zone, port, on}); }
    void TransportTimeCode(const std::u16string& text) override { Add("timecode", {}, text); }
    void SystemDisplayText(const std::u16string&) override { Add("systemdisplay", {}); }

    // Taken under the bridge lock: the routes run under it.
    std::vector<std::string> Calls()
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        // The copy is made before hold is released, so the caller can go through it while routes
        // add more lines.
        return calls;
    }

    std::vector<std::string> calls;
    std::map<int32_t, double> scores;
    std::u16string lastAbbreviation;

private:
    // The int list makes uint8_t and bool arguments print as numbers, not as characters.
    void Add(const char* kind, std::initializer_list<int> values, const std::u16string& text = u"")
    {
        std::string line = kind;
        for (int v : values)
            line += " " + std::to_string(v);
        // An empty text leaves no quotes: an empty name for strip 3 is recorded as "name 3 8" when
        // n is 8.
        if (!text.empty()) {
            std::string narrow;
            KyWideToNarrow(text.c_str(), narrow);
            line += " '" + narrow + "'";
        }
        calls.push_back(line);
    }
};
