// The program's command line and display choice.
#include <gtest/gtest.h>

#include <map>

#include "surfaceapp/desktop/src/DeravuOptions.h"

namespace {

// One row of the table: `args` and `environment` go in, the other three fields are what must come
// out.
struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    // Replaces the process's own variables, so a DISPLAY set on the machine running the test
    // cannot change a result.
    std::map<std::string, std::string> environment;
    bool display;
    std::vector<int32_t> commands;
    // An option and its bad value form one entry joined by a space; an option lacking its value
    // stands alone.
    std::vector<std::string> rejected;
};

TEST(DeravuOptionsTest, DisplayAndCommandsFollowArgumentsAndEnvironment)
{
    // "12x" is refused whole, not read as 12, and the `--headless` after it still counts: display
    // stays false despite DISPLAY=":1". A value of "-1" is taken as a number, not as an option.
    const std::vector<OptionsCase> cases = {
        {"no display named", {}, {}, false, {}, {}},
        {"X display", {}, {{"DISPLAY", ":91"}}, true, {}, {}},
        {"platform named", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, true, {}, {}},
        {"empty display", {}, {{"DISPLAY", ""}}, false, {}, {}},
        {"headless wins", {"--headless"}, {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "xcb"}}, false, {}, {}},
        {"commands in order", {"--menu-command", "32791", "--menu-command", "57665"}, {}, false, {32791, 57665}, {}},
        {"not a number",
         {"--menu-command", "12x", "--headless"},
         {{"DISPLAY", ":1"}},
         false,
         {},
         {"--menu-command 12x"}},
        {"beyond 32 bits", {"--menu-command", "4294967296"}, {}, false, {}, {"--menu-command 4294967296"}},
        {"command missing", {"--menu-command"}, {}, false, {}, {"--menu-command"}},
        {"unknown argument", {"-x", "--menu-command", "-1"}, {}, false, {-1}, {"-x"}},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DeravuOptions options = ReadDeravuOptions(c.args, [&c](const char* name) {
            const auto found = c.environment.find(name);
            // An unset variable reads as empty, just like one set to "".
            return found == c.environment.end() ? std::string() : found->second;
        });
        EXPECT_EQ(options.display, c.display);
        EXPECT_EQ(options.menuCommands, c.commands);
        EXPECT_EQ(options.rejected, c.rejected);
    }
}

}  // namespace
