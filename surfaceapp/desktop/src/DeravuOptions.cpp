/*
 * Reads the arguments in one pass, in which a bad argument does not stop the rest: it goes to
 * rejected and reading goes on. The environment is asked through a function, so a caller can
 * supply its own values.
 */
#include "DeravuOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// A whole decimal number that fits 32 bits.
bool ReadCommand(const std::string& text, int32_t& command)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Refuses "12x", where reading stops at the x; 3000000000 may fit a long but not 32 bits.
    if (errno != 0 || end == nullptr || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    command = static_cast<int32_t>(value);
    return true;
}

}  // namespace

DeravuOptions ReadDeravuOptions(const std::vector<std::string>& args,
                                const std::function<std::string(const char* name)>& environment)
{
    DeravuOptions options;
    bool headless = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--menu-command") {
            int32_t command = 0;
            if (i + 1 < args.size() && ReadCommand(args[i + 1], command)) {
                options.menuCommands.push_back(command);
                ++i;
            } else {
                // The unreadable value is consumed too, so "--menu-command x" makes one rejected
                // entry, not two.
                options.rejected.push_back(i + 1 < args.size() ? arg + " " + args[++i] : arg);
            }
        } else {
            options.rejected.push_back(arg);
        }
    }
    options.display = !headless && (!environment("DISPLAY").empty() || !environment("QT_QPA_PLATFORM").empty());
    return options;
}
