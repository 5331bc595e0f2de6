#include <sys/stat.h>

#include "KWVIniDocument.h"
#include "monitor/controller/CKWVSetupBlock.h"

bool CKWVSetupBlock::SaveAtSessionEnd(const std::function<void(const std::string&)>& log)
{
    std::string path;
    if (!GetSetupFilePath(path) || path == kKWVNoSetupFile)
        return false;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        // A set-up of other hardware stays for the day that hardware is
        // back; the session's state of this one is not worth its loss.
        const std::optional<std::string> made = KWVIniDocument::Read(path).Get("General", "Driver");
        std::string machine;
        if (made.has_value() && ReadHardwareDriverName(machine) && *made != machine) {
            if (log)
                log("kept " + path + ": it is the set-up of the hardware driver " + *made);
            return false;
        }
    }
    return Save(path);
}
