// RecordingTop: a bridge side that writes down every report and every sent message.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "adapters/hui/HUIReceiver.h"

// Stands in for the bridge and keeps two separate lists in order of arrival: reports for what the
// HUI object decoded, sent for the MIDI it wanted to send. Each call becomes one line, so a test
// compares a whole exchange with a list of strings. The lists are never cleared here and no lock
// is taken.
class RecordingTop : public HuiTop {
public:
    void OnMeter(int32_t port, uint8_t strip, int32_t side, uint8_t bit5, uint8_t bit6, int32_t level) override
    {
        Add("meter", {port, strip, side, bit5, bit6, level});
    }
    void OnSwitchLed(int32_t port, uint8_t zone, uint8_t zonePort, uint8_t bit5, int32_t on) override
    {
        Add("led", {port, zone, zonePort, bit5, on});
    }
    void OnFader(int32_t port, uint8_t strip, int32_t position) override { Add("fader", {port, strip, position}); }
    void OnVpotRing(int32_t port, uint8_t ring, uint8_t centre, int32_t mode, int32_t position) override
    {
        Add("ring", {port, ring, centre, mode, position});
    }
    void OnStripName(int32_t port, uint8_t strip, const char* name) override { Add("name", {port, strip}, name); }
    void OnTimeCode(int32_t port, const char* text) override { Add("timecode", {port}, text); }
    void OnMainDisplay(int32_t port, const char* text) override { Add("display", {port}, text); }
    void OnPing(int32_t port) override { Add("ping", {port}); }
    void SendMidi(int32_t portIndex, const uint8_t* bytes, uint32_t length) override
    {
        // Bytes 4C 52 after status B0 from port 1 become "P1 B0 4C 52".
        std::string line = "P" + std::to_string(portIndex);
        for (uint32_t i = 0; i < length; ++i) {
            // Four characters fit exactly: the blank, two hex digits and the closing null.
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
            line += hex;
        }
        sent.push_back(line);
    }

    std::vector<std::string> reports;
    std::vector<std::string> sent;

private:
    void Add(const char* kind, std::initializer_list<int> values, const char* text = nullptr)
    {
        std::string line = kind;
        for (int v : values)
            line += " " + std::to_string(v);
        // Null means the report has no text, while an empty string still adds a pair of quotes.
        if (text != nullptr)
            line += std::string(" '") + text + "'";
        reports.push_back(line);
    }
};
