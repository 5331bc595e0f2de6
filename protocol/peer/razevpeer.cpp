// razevpeer: the test peer over the library's client objects. "razevpeer
// processor" (P) or "razevpeer surface" (S) reads one command per line from
// standard input and prints each result and each client callback as one
// JSON line with a monotonic time stamp (PeerSession.h). It ends at "quit" or
// at the end of its input, stopping what the commands left running.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/KyProgramHelp.h"
#include "platform/KyVersionNote.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/peer/PeerSession.h"

KY_PROGRAM_VERSION(2, 6, 865, 161);

int main(int argc, char** argv)
{
    if (KyHelpAsked(argc, argv,
                    "usage: razevpeer processor|surface\n"
                    "The test peer over the library's client objects: plays the application (processor) or the\n"
                    "surface side, reads one command per line and prints each result and callback as a JSON line.\n"
                    "commands, one per line:\n" +
                        RazevPeer::PeerSession::Usage()))
        return 0;
    if (argc != 2 || (std::strcmp(argv[1], "processor") != 0 && std::strcmp(argv[1], "surface") != 0)) {
        std::fprintf(stderr, "usage: razevpeer processor|surface\ncommands, one per line:\n%s",
                     RazevPeer::PeerSession::Usage().c_str());
        return 2;
    }
    const bool processor = std::strcmp(argv[1], "processor") == 0;
    {
        RazevPeer::PeerSession session(processor ? RazevPeer::Role::kProcessor : RazevPeer::Role::kSurface);
        RazevPeer::JsonLine("ready").Add("role", argv[1]).Print();
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!session.Run(line))
                break;
        }
    }
    RazevPeer::JsonLine("stopped").Print();
    return 0;
}
