// The program's command line and the choice it makes with the environment:
// whether Deravu runs with a display (its windows on Qt) or headless, and
// the main window's menu commands to run once the window is up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DeravuOptions {
    // A display is used when the environment names one (DISPLAY or
    // QT_QPA_PLATFORM) and "--headless" was not given.
    bool display = false;
    // "--menu-command <number>", in the order given: each runs as the menu
    // item of that number would, after the window was made.
    std::vector<int32_t> menuCommands;
    // What could not be read (an unknown argument, a command that is not a
    // number); each is logged and otherwise left alone.
    std::vector<std::string> rejected;
};

// args: the arguments after the program's name; environment: the value of
// a variable, empty when unset.
DeravuOptions ReadDeravuOptions(const std::vector<std::string>& args,
                                const std::function<std::string(const char* name)>& environment);
