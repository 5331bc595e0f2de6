// CFirmwareImage: one unit model's firmware image, read from its file in the
// application's firmware folder and checked against its trailer; an image
// that is missing, of a wrong size or fails the check holds no data and
// reports version 0.0.0. One subclass per unit model names its unit type.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CFirmwareImage {
public:
    // An image file is read only when its size lies within these bounds.
    static constexpr uint32_t kMinimumSize = 41;
    static constexpr uint32_t kMaximumSize = 16u * 1024u * 1024u;

    virtual ~CFirmwareImage();
    CFirmwareImage(const CFirmwareImage&) = delete;
    CFirmwareImage& operator=(const CFirmwareImage&) = delete;

    virtual uint32_t GetUnitType() const = 0;

    // The file name the images of a unit type are read from; empty for none.
    static const char* FileNameOf(uint32_t unitType);

    // Reads this image's file from folder (ending with its separator) and
    // checks it; false leaves the image empty.
    bool Load(const std::string& folder);

    bool HasData() const { return !data_.empty(); }
    std::span<const uint8_t> Data() const { return data_; }
    uint32_t Size() const { return uint32_t(data_.size()); }
    uint32_t Major() const { return major_; }
    uint32_t Minor() const { return minor_; }
    uint32_t Build() const { return build_; }
    // "major.minor.build" in decimal.
    std::string VersionString() const;

protected:
    CFirmwareImage() = default;

private:
    // Empties the image unless its bytes check out; stores the version then.
    bool Validate();

    std::vector<uint8_t> data_;
    uint32_t major_ = 0;
    uint32_t minor_ = 0;
    uint32_t build_ = 0;
};

class CFaderUnitFirmwareImage final : public CFirmwareImage {
public:
    uint32_t GetUnitType() const override { return 2; }
};

class CControlUnitFirmwareImage final : public CFirmwareImage {
public:
    uint32_t GetUnitType() const override { return 1; }
};

class CTransportUnitFirmwareImage final : public CFirmwareImage {
public:
    uint32_t GetUnitType() const override { return 4; }
};

class CColorUnitFirmwareImage final : public CFirmwareImage {
public:
    uint32_t GetUnitType() const override { return 3; }
};
