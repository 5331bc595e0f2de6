// Prints the four multicast settings as the program in this folder sees
// them, one per line: meters group, meters port, controls group, controls port.
#include <cstdio>

#include "framework/KyMulticastSettings.h"

int main()
{
    std::printf("%s\n%s\n%s\n%s\n", KyGetMetersGroup().c_str(), KyGetMetersPort().c_str(), KyGetControlsGroup().c_str(),
                KyGetControlsPort().c_str());
    return 0;
}
