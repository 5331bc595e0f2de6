/*
 * Holds the fixed tables of the global HUI controls and the lookup that leads from a HUI zone and
 * port back to a switch. An array row claims a contiguous run of switch rows through its first and
 * count, so a switch's position in the second table decides which array it belongs to and is also
 * what the lookup returns. The tables are constant, so there is no call order to keep. Persistence
 * ids are unique only within an array: pidMute stands in Select/Assign, Monitor and Auto Enable,
 * so an id needs its array beside it to name one switch.
 */
#include "HuiGlobalControls.h"

// The rows of the global controls as the processor publishes them; a
// switch's LED colour is 2 in "Transport", 1 for "Rec", 4 elsewhere.

const HuiGlobalArray kHuiGlobalArrayRows[kHuiGlobalArrays] = {
    {0, u"Transport", u"pidTransportArray", 0, 16},
    {1, u"Auto Mode", u"pidAutoMode", 16, 6},
    {2, u"Zoom Array", u"pidZoomArray", 22, 7},
    {3, u"Modifiers", u"pidModArray", 29, 6},
    {4, u"Select/Assign", u"pidSelectAssign", 35, 15},
    {5, u"Bank/Scroll", u"pidBankSCroll", 50, 4},
    {6, u"Window", u"pidWindow", 54, 6},
    {7, u"Monitor", u"pidMonitor", 60, 10},
    {8, u"DSP Edit", u"pidDspEdit", 70, 8},
    {9, u"Auto Enable", u"pidAutoEnable", 78, 6},
    {10, u"Status/Group", u"pidStatusGroup", 84, 6},
    {11, u"Edit", u"pidEdit", 90, 8},
    {12, u"Surround Panner", u"pidSurroundPanner", 98, 9},
};

// The row order must agree with first and count in the array rows, where each run starts at the
// end of the one before: 0 + 16 = 16, 16 + 6 = 22, and so on to 98 + 9 = 107. A row added in the
// middle shifts all later ones, so its array's count, the first of every later array and
// kHuiGlobalSwitches have to change with it. Too many rows fail to compile, but missing ones are
// filled with zeros: null names and a zone 0, port 0 entry sent as kFirstPort, which the lookup
// would match.
const HuiGlobalSwitch kHuiGlobalSwitchRows[kHuiGlobalSwitches] = {
    // Transport
    {u"Stop", u"pidStop", 14, 3, HuiGlobalSend::kFirstPort, 2},
    {u"Play", u"pidPlay", 14, 4, HuiGlobalSend::kFirstPort, 2},
    {u"Rec", u"pidRecord", 14, 5, HuiGlobalSend::kFirstPort, 1},
    {u"FFWD", u"pidFFW", 14, 2, HuiGlobalSend::kFirstPort, 2},
    {u"RWD", u"pidRewind", 14, 1, HuiGlobalSend::kFirstPort, 2},
    {u"RTZ", u"pidPrevious", 15, 0, HuiGlobalSend::kFirstPort, 2},
    {u"End", u"pidNext", 15, 1, HuiGlobalSend::kFirstPort, 2},
    {u"Talkback", u"pidTalkback", 14, 0, HuiGlobalSend::kFirstPort, 2},
    {u"Online", u"pidOnline", 15, 2, HuiGlobalSend::kFirstPort, 2},
    {u"Loop", u"pidLoop", 15, 3, HuiGlobalSend::kFirstPort, 2},
    {u"QPunch", u"pidQuickpunch", 15, 4, HuiGlobalSend::kFirstPort, 2},
    {u"Audition", u"pidAudition", 16, 0, HuiGlobalSend::kFirstPort, 2},
    {u"Pre", u"pidPre", 16, 1, HuiGlobalSend::kFirstPort, 2},
    {u"Post", u"pidPost", 16, 4, HuiGlobalSend::kFirstPort, 2},
    {u"In", u"pidIn", 16, 2, HuiGlobalSend::kFirstPort, 2},
    {u"Out", u"pidOut", 16, 3, HuiGlobalSend::kFirstPort, 2},
    // Auto Mode
    {u"Trim", u"pidAutoTrim", 24, 0, HuiGlobalSend::kFirstPort, 4},
    {u"Latch", u"pidAutoLatch", 24, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Read", u"pidAutoRead", 24, 2, HuiGlobalSend::kFirstPort, 4},
    {u"Off", u"pidAutoOff", 24, 3, HuiGlobalSend::kFirstPort, 4},
    {u"Write", u"pidAutoWrite", 24, 4, HuiGlobalSend::kFirstPort, 4},
    {u"Touch", u"pidAutoTouch", 24, 5, HuiGlobalSend::kFirstPort, 4},
    // Zoom Array
    {u"Zoom", u"pidZoomZoom", 13, 2, HuiGlobalSend::kFirstPort, 4},
    {u"Left", u"pidZoomLeft", 13, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Right", u"pidZoomRight", 13, 3, HuiGlobalSend::kFirstPort, 4},
    {u"Up", u"pidZoomUp", 13, 4, HuiGlobalSend::kFirstPort, 4},
    {u"Down", u"pidZoomDown", 13, 0, HuiGlobalSend::kFirstPort, 4},
    {u"Shuttle", u"pidZoomShuttle", 13, 6, HuiGlobalSend::kFirstPort, 4},
    {u"Scrub", u"pidZoomScrub", 13, 5, HuiGlobalSend::kFirstPort, 4},
    // Modifiers
    {u"Shf/Add", u"pidModShift", 8, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Opt/All", u"pidModOption", 8, 5, HuiGlobalSend::kFirstPort, 4},
    {u"Ctl/Clt", u"pidModControl", 8, 0, HuiGlobalSend::kFirstPort, 4},
    {u"Alt/Fin", u"pidModCommand", 8, 4, HuiGlobalSend::kFirstPort, 4},
    {u"Undo", u"pidUndo", 8, 3, HuiGlobalSend::kFirstPort, 4},
    {u"Save", u"pidSave", 8, 7, HuiGlobalSend::kFirstPort, 4},
    // Select/Assign
    {u"Output", u"pidOutput", 11, 0, HuiGlobalSend::kAllPorts, 4},
    {u"Input", u"pidInput", 11, 1, HuiGlobalSend::kAllPorts, 4},
    {u"Pan", u"pidPan", 11, 2, HuiGlobalSend::kAllPorts, 4},
    {u"Send A", u"pidSendA", 11, 7, HuiGlobalSend::kAllPorts, 4},
    {u"Send B", u"pidSendB", 11, 6, HuiGlobalSend::kAllPorts, 4},
    {u"Send C", u"pidSendC", 11, 5, HuiGlobalSend::kAllPorts, 4},
    {u"Send D", u"pidSendD", 11, 4, HuiGlobalSend::kAllPorts, 4},
    {u"Send E", u"pidSendE", 11, 3, HuiGlobalSend::kAllPorts, 4},
    {u"Assign", u"pidAssign", 12, 0, HuiGlobalSend::kAllPorts, 4},
    {u"Default", u"pidDefault", 12, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Suspend", u"pidSuspend", 12, 2, HuiGlobalSend::kFirstPort, 4},
    {u"Shift", u"pidShift", 12, 3, HuiGlobalSend::kAllPorts, 4},
    {u"Mute", u"pidMute", 12, 4, HuiGlobalSend::kFirstPort, 4},
    {u"Bypass", u"pidBypass", 12, 5, HuiGlobalSend::kFirstPort, 4},
    {u"RecOff", u"pidRecOff", 12, 6, HuiGlobalSend::kFirstPort, 4},
    // Bank/Scroll
    {u"Left", u"pidLeft", 10, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Right", u"pidRight", 10, 3, HuiGlobalSend::kFirstPort, 4},
    {u"ChanLeft", u"pidChanLeft", 10, 0, HuiGlobalSend::kFirstPort, 4},
    {u"ChanRight", u"pidChanRight", 10, 2, HuiGlobalSend::kFirstPort, 4},
    // Window
    {u"Mix", u"pidMix", 9, 0, HuiGlobalSend::kMix, 4},
    {u"Edit", u"pidEdit", 9, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Transport", u"pidTransport", 9, 2, HuiGlobalSend::kFirstPort, 4},
    {u"Loc", u"pidLoc", 9, 3, HuiGlobalSend::kFirstPort, 4},
    {u"Status", u"pidStatus", 9, 4, HuiGlobalSend::kFirstPort, 4},
    {u"Alternate", u"pidAlternate", 9, 5, HuiGlobalSend::kFirstPort, 4},
    // Monitor
    {u"Src 3", u"pidSource3", 17, 0, HuiGlobalSend::kFirstPort, 4},
    {u"Src 2", u"pidSource2", 17, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Src 1", u"pidSource1", 17, 2, HuiGlobalSend::kFirstPort, 4},
    {u"Mute", u"pidMute", 17, 3, HuiGlobalSend::kFirstPort, 4},
    {u"Discrete", u"pidDiscrete", 17, 4, HuiGlobalSend::kFirstPort, 4},
    {u"Spkr3", u"pidSpkr3", 18, 0, HuiGlobalSend::kFirstPort, 4},
    {u"Spkr2", u"pidSpkr2", 18, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Spkr1", u"pidSpkr1", 18, 2, HuiGlobalSend::kFirstPort, 4},
    {u"Dim", u"pidDim", 18, 3, HuiGlobalSend::kFirstPort, 4},
    {u"Mono", u"pidMono", 18, 4, HuiGlobalSend::kFirstPort, 4},
    // DSP Edit
    {u"Insert", u"pidInsert", 28, 0, HuiGlobalSend::kFirstPort, 4},
    {u"DSP Assign", u"pidAssign", 28, 1, HuiGlobalSend::kFirstPort, 4},
    {u"SelectA", u"pidSelectA", 28, 2, HuiGlobalSend::kFirstPort, 4},
    {u"SelectB", u"pidSelectB", 28, 3, HuiGlobalSend::kFirstPort, 4},
    {u"SelectC", u"pidSelectC", 28, 4, HuiGlobalSend::kFirstPort, 4},
    {u"SelectD", u"pidSelectD", 28, 5, HuiGlobalSend::kFirstPort, 4},
    {u"Bypass", u"pidBypass", 28, 6, HuiGlobalSend::kFirstPort, 4},
    {u"Compare", u"pidCompare", 28, 7, HuiGlobalSend::kFirstPort, 4},
    // Auto Enable
    {u"Plugin", u"pidPlugin", 23, 0, HuiGlobalSend::kFirstPort, 4},
    {u"Pan", u"pidPan", 23, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Fader", u"pidFader", 23, 2, HuiGlobalSend::kFirstPort, 4},
    {u"SendMute", u"pidSendMute", 23, 3, HuiGlobalSend::kFirstPort, 4},
    {u"Send", u"pidSend", 23, 4, HuiGlobalSend::kFirstPort, 4},
    {u"Mute", u"pidMute", 23, 5, HuiGlobalSend::kFirstPort, 4},
    // Status/Group
    {u"Phase", u"pidPhase", 25, 0, HuiGlobalSend::kFirstPort, 4},
    {u"Monitor", u"pidMonitor", 25, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Auto", u"pidAuto", 25, 2, HuiGlobalSend::kFirstPort, 4},
    {u"Suspend", u"pidSuspend", 25, 3, HuiGlobalSend::kFirstPort, 4},
    {u"Create", u"pidCreate", 25, 4, HuiGlobalSend::kFirstPort, 4},
    {u"Group", u"pidGroup", 25, 5, HuiGlobalSend::kFirstPort, 4},
    // Edit
    {u"Edit Tool", u"pidEditTool", 8, 6, HuiGlobalSend::kFirstPort, 4},
    {u"Edit Mode", u"pidEditMode", 8, 2, HuiGlobalSend::kFirstPort, 4},
    {u"Paste", u"pidPaste", 26, 0, HuiGlobalSend::kFirstPort, 4},
    {u"Cut", u"pidCut", 26, 1, HuiGlobalSend::kFirstPort, 4},
    {u"Capture", u"pidCapture", 26, 2, HuiGlobalSend::kFirstPort, 4},
    {u"Delete", u"pidDelete", 26, 3, HuiGlobalSend::kFirstPort, 4},
    {u"Copy", u"pidCopy", 26, 4, HuiGlobalSend::kFirstPort, 4},
    {u"Separate", u"pidSeparate", 26, 5, HuiGlobalSend::kFirstPort, 4},
    // Surround Panner
    {u"Prev Track", u"pidS1", 0, 0, HuiGlobalSend::kPanner, 4},
    {u"Show Surrnd Panner", u"pidS2", 1, 0, HuiGlobalSend::kPanner, 4},
    {u"Step Up", u"pidS3", 2, 0, HuiGlobalSend::kPanner, 4},
    {u"Step Down", u"pidS4", 3, 0, HuiGlobalSend::kPanner, 4},
    {u"Next Track", u"pidS5", 4, 0, HuiGlobalSend::kPanner, 4},
    {u"Right Pan", u"pidS6", 5, 0, HuiGlobalSend::kPanner, 4},
    {u"Page 2", u"pidS7", 6, 0, HuiGlobalSend::kPanner, 4},
    {u"Mute", u"pidS8", 7, 0, HuiGlobalSend::kPanner, 4},
    {u"Select", u"pidSelect", 8, 0, HuiGlobalSend::kPanner, 4},
};

// Scans from the top and returns the first row whose zone and port both match. Outside the
// panner's rows no pair occurs twice, so the first match is the only one; a new row that reuses a
// pair would be hidden behind the earlier one. For example 14, 4 gives row 1, Play, and 28, 7
// gives row 77, Compare, which is entry 7 of the DSP Edit run that starts at 70.
int32_t FindHuiGlobalSwitch(uint8_t zone, uint8_t port)
{
    // The zone alone does not lead to an array, so the whole table is searched: zone 8 is split
    // between Modifiers (rows 29 to 34) and Edit (rows 90 and 91), while Transport spreads over
    // zones 14, 15 and 16.
    for (int32_t row = 0; row < kHuiGlobalSwitches; ++row) {
        const HuiGlobalSwitch& s = kHuiGlobalSwitchRows[row];
        // Panner rows keep a key number from 0 to 8 in the zone field and 0 in the port field, so
        // they look like real pairs. Without the send test 3, 0 would find Step Down at row 101
        // instead of nothing. Key 8 even equals the pair of Ctl/Clt, which would still win, but
        // only because row 31 comes before row 106.
        if (s.send != HuiGlobalSend::kPanner && s.zone == zone && s.port == port)
            return row;
    }
    // The result has to be tested before it indexes kHuiGlobalSwitchRows. Pairs that belong to
    // other controls end here too, such as 27, 7 (the knob sets' flip switch) or a strip's v-pot
    // select, zone 3 with port 5.
    return -1;
}
