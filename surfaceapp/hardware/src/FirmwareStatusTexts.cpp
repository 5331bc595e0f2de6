/*
 * Builds the message for one step of a firmware update from a code and the details of the run.
 * Text picks the wording, and two helpers supply the parts that depend on how many units there
 * are. Nothing is stored between calls.
 */
#include "FirmwareStatusTexts.h"

namespace FirmwareStatusTexts {
namespace {

constexpr const char* kCrlf = "\r\n";

// The wording for several units starts at 2; 0 and 1 share the singular text, which ends without a
// line break.
std::string AllComplete(size_t units)
{
    if (units >= 2)
        return std::string(kCrlf) +
               "Firmware update is complete on all units.  Click 'Done' and power on units to run the updated "
               "firmware." +
               kCrlf;
    return std::string(kCrlf) + "Click 'Done' and power on unit to run the updated firmware.";
}

// Gives an empty text when no units remain, so callers can add it unconditionally.
const char* Stopped(bool more)
{
    return more ? "Updates on remaining units were stopped.\r\n" : "";
}

}  // namespace

std::string Text(int code, const std::string& name, bool more, size_t units, const std::string& support)
{
    // A std::string, because two character pointers cannot be joined with +. Starting a message
    // with it makes the whole chain a string.
    const std::string crlf = kCrlf;
    switch (code) {
        case kSending:
            return crlf + "Sending firmware image to " + name + "." + crlf;
        case kNotSent:
            return crlf + "Could not send firmware to " + name + "." + crlf + Stopped(more) +
                   "Make sure your network and power cables are firmly connected and update this unit " +
                   (more ? "and any remaining units " : "") + "again." + crlf;
        case kCanceled:
            return crlf + "Firmware update was canceled by user." + crlf;
        case kWriting:
            return crlf + "Updating firmware image on " + name + "." + crlf + crlf + "DO NOT POWER OFF UNIT!" + crlf +
                   crlf + "It will be powered off automatically once the update completes." + crlf;
        case kUnitComplete:
            return crlf + "Firmware update complete on " + name + ".  Powering unit off." + crlf;
        case kNotVerified:
            return crlf + "Could not verify firmware sent to " + name + "." + crlf + Stopped(more) +
                   "Make sure your network and power cables are firmly connected.  Click 'Done', power off and on "
                   "your unit " +
                   (more ? "and any remaining units," : "") + "and update again." + crlf;
        case kPowerCycle:
            // Unlike the other messages, this one has no leading line break: it opens with the
            // note on stopped units or directly with "Power off". The explicit std::string is
            // needed because Stopped gives a character pointer.
            return Stopped(more) + std::string("Power off and power on ") + name + "." + crlf +
                   "If it does not power on correctly, contact Vize Technical Support at " + support + crlf;
        case kMaybeFailed:
            return crlf + "There may have been an error updating firmware on " + name + "." + crlf +
                   "If the unit says 'Updating Firmware' wait until the progress message disappears and the unit "
                   "turns itself off, and power the unit back on.  " +
                   "Make sure all cables are firmly connected and try running the firmware updater again.  " +
                   "If it says the firmware is up to date then click 'Done' - the unit has been updated." + crlf +
                   "If the unit does not power on correctly, contact Vize Technical Support at " + support;
        // The one message that uses the number of units.
        case kAllComplete:
            return AllComplete(units);
        default:
            // An unknown code gives an empty text, not an error.
            return std::string();
    }
}

}  // namespace FirmwareStatusTexts
