// razevfwimage: writes a unit firmware image for the surface application's
// tests: --size N (41 to 16 MiB), --model NAME (as the trailer names it, for
// example "ZI-ZIV"), --version A.B.C, --out PATH. The image is a filler
// pattern ended by the 40-byte trailer with the model, the version and the
// sum of the bytes before it. Prints one JSON line with the path, the size
// and the digest of the bytes written.
#include "platform/peerlines/PeerBlocks.h"
#include "platform/peerlines/PeerOutput.h"
#include "surfaceapp/unitwire/FirmwareTrailer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool ParseVersion(const std::string& text, uint8_t (&parts)[3])
{
    unsigned a = 0, b = 0, c = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u%c", &a, &b, &c, &end) != 3 || a > 255 || b > 255 || c > 255)
        return false;
    parts[0] = uint8_t(a);
    parts[1] = uint8_t(b);
    parts[2] = uint8_t(c);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string model;
    std::string out;
    long long size = 0;
    uint8_t version[3] = {};
    bool haveVersion = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--size")
            size = std::atoll(value.c_str());
        else if (option == "--model")
            model = value;
        else if (option == "--version")
            haveVersion = ParseVersion(value, version);
        else if (option == "--out")
            out = value;
        else {
            std::fprintf(stderr, "razevfwimage: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (argc % 2 == 0 || out.empty() || !haveVersion || size <= UnitWire::kFirmwareTrailerSize ||
        size > UnitWire::kFirmwareMaxImageSize || model.empty() || model.size() >= UnitWire::kFirmwareModelWidth) {
        std::fprintf(stderr, "razevfwimage --size 41..16777216 --model NAME --version A.B.C --out PATH\n");
        return 2;
    }
    const std::vector<uint8_t> image =
        UnitWire::MakeFirmwareImage(uint32_t(size), model, version[0], version[1], version[2]);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "razevfwimage: cannot write %s\n", out.c_str());
        return 1;
    }
    RazevPeer::JsonLine("image")
        .Add("path", out)
        .Add("size", uint32_t(image.size()))
        .Add("digest", RazevPeer::Digest(image.data(), image.size()))
        .Print();
    return 0;
}
