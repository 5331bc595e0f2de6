// PeerCommands: the command lines of a test peer. A line is words separated
// by blanks; its first word names a command of the peer's table, which says
// how many words must follow. Every line gets one "result" line back with
// its sequence number; "quit" ends the session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "platform/peerlines/PeerOutput.h"

namespace RazevPeer {

using PeerWords = std::vector<std::string>;

PeerWords SplitWords(const std::string& line);
// The words from index from on, joined by single blanks.
std::string JoinWords(const PeerWords& words, size_t from);
// A decimal number; false, with an "error" in result, for any other word.
bool ParseNumber(const std::string& word, int64_t& value, JsonLine& result);
// The same, and false with "bad <what>" when it lies outside low..high.
bool ParseNumberIn(const std::string& word, int64_t low, int64_t high, const char* what, int64_t& value,
                   JsonLine& result);

// The words from index from on as numbers within low..high, in order;
// false, with an "error" in result, at the first that is not one.
bool ParseNumbersIn(const PeerWords& words, size_t from, int64_t low, int64_t high, const char* what,
                    std::vector<int32_t>& values, JsonLine& result);

template <class Session>
struct PeerCommand {
    const char* name;
    const char* arguments;
    size_t argumentCount;
    void (Session::*handler)(const PeerWords& words, JsonLine& result);
};

// One line per command of the table, "name ARGUMENTS", then "help" and
// "quit": what a peer prints for --help and answers to "help".
template <class Session>
std::string PeerCommandsUsage(const std::vector<PeerCommand<Session>>& commands)
{
    std::string text;
    for (const PeerCommand<Session>& command : commands)
        text += std::string("  ") + command.name + (*command.arguments ? " " : "") + command.arguments + "\n";
    return text + "  help\n  quit\n";
}

// Runs one line: the handler of its command, or an "error" for an unknown
// command or too few words; prints the result line. False after "quit";
// "help" answers the commands' names.
template <class Session>
bool RunPeerCommand(Session& session, const std::vector<PeerCommand<Session>>& commands, const std::string& line,
                    uint64_t& sequence)
{
    const PeerWords words = SplitWords(line);
    if (words.empty())
        return true;
    JsonLine result("result");
    result.Add("seq", ++sequence).Add("cmd", words[0]);
    if (words[0] == "quit") {
        result.Add("status", 0).Print();
        return false;
    }
    if (words[0] == "help") {
        std::string names = "[";
        for (const PeerCommand<Session>& command : commands)
            names += JsonQuote(command.name) + ",";
        result.Add("status", 0).AddJson("commands", names + "\"help\",\"quit\"]").Print();
        return true;
    }
    bool known = false;
    for (const PeerCommand<Session>& command : commands) {
        if (words[0] != command.name)
            continue;
        known = true;
        if (words.size() - 1 < command.argumentCount)
            result.Add("error", std::string("usage: ") + command.name + " " + command.arguments);
        else {
            // g++ at -O3 reads a call through a member pointer on a session
            // without members as a read of a vtable pointer past it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
            (session.*command.handler)(words, result);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        }
    }
    if (!known)
        result.Add("error", "unknown command");
    result.Print();
    return true;
}

// A peer's whole session: prints "ready", then runs the lines of standard
// input (each cut to longestLine bytes) until "quit" or their end.
template <class Session>
void RunPeerLines(Session& session, const std::vector<PeerCommand<Session>>& commands, size_t longestLine)
{
    JsonLine("ready").Print();
    uint64_t sequence = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.size() > longestLine)
            line.resize(longestLine);
        if (!RunPeerCommand(session, commands, line, sequence))
            break;
    }
}

}  // namespace RazevPeer
