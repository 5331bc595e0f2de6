// Prints the four multicast settings as the program in this folder sees
// them, one per line: meters group, meters port, controls group, controls port.
#include <cstdio>

#include "framework/KyMulticastSettings.h"
#include "platform/KyProgramHelp.h"

int main(int argc, char** argv)
{
    if (KyHelpAsked(argc, argv,
                    "usage: multicast_probe\n"
                    "Prints the meters group and port and the controls group and port, one a line."))
        return 0;
    std::printf("%s\n%s\n%s\n%s\n", KyGetMetersGroup().c_str(), KyGetMetersPort().c_str(), KyGetControlsGroup().c_str(),
                KyGetControlsPort().c_str());
    return 0;
}
