/*
 * Loads the firmware file that belongs to a unit type and keeps it only when it passes the image
 * check. Load empties the object, picks the file name by unit type, reads within the size limits
 * and hands over to Validate, which either takes the version from the trailer or drops the bytes
 * again. A failed load thus leaves no data and version 0.0.0.
 */
#include "surfaceapp/hardware/CFirmwareImage.h"

#include "platform/KyReadFile.h"
#include "platform/QLSLog.h"
#include "surfaceapp/unitwire/FirmwareTrailer.h"

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 128>;

}  // namespace

// These tie the class's limits to the wire format: the smallest image is a trailer and one byte
// more.
static_assert(CFirmwareImage::kMaximumSize == UnitWire::kFirmwareMaxImageSize);
static_assert(CFirmwareImage::kMinimumSize == UnitWire::kFirmwareTrailerSize + 1);

CFirmwareImage::~CFirmwareImage() = default;

const char* CFirmwareImage::FileNameOf(uint32_t unitType)
{
    switch (unitType) {
        case 1:
            return "ControlUnitImage.bin";
        case 2:
            return "MixUnitImage.bin";
        case 3:
            return "ColorUnitImage.bin";
        case 4:
            return "TransportUnitImage.bin";
        default:
            return "";
    }
}

// The folder is put straight before the file name, so it must end in a separator.
bool CFirmwareImage::Load(const std::string& folder)
{
    data_.clear();
    major_ = minor_ = build_ = 0;
    const std::string name = FileNameOf(GetUnitType());
    if (name.empty())
        return false;
    std::string bytes;
    // The size is checked before anything is read: a larger file is refused.
    if (KyReadWholeFile(folder + name, bytes, kMaximumSize) != KyReadFileResult::Ok || bytes.size() < kMinimumSize) {
        QLS::Log(kTags, "Firmware image %s not loaded", name.c_str());
        return false;
    }
    data_.assign(bytes.begin(), bytes.end());
    return Validate();
}

bool CFirmwareImage::Validate()
{
    UnitWire::FirmwareTrailer trailer;
    if (!UnitWire::IsValidFirmwareImage(data_, GetUnitType(), trailer)) {
        QLS::Log(kTags, "Firmware image for unit type %u failed its check", GetUnitType());
        data_.clear();
        data_.shrink_to_fit();
        return false;
    }
    major_ = trailer.major;
    minor_ = trailer.minor;
    build_ = trailer.build;
    return true;
}

std::string CFirmwareImage::VersionString() const
{
    return std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(build_);
}
