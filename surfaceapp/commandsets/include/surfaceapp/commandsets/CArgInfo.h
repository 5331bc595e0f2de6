// NICI::CArgInfo: the description of one argument of an internal action,
// through which the command editor lists the values it can take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NICI {

class CArgInfo {
public:
    CArgInfo(std::u16string name, uint32_t type) : name_(std::move(name)), type_(type) {}
    virtual ~CArgInfo() = default;

    const std::u16string& GetName() const { return name_; }
    uint32_t GetTypeCode() const { return type_; }

    virtual uint32_t GetValueCount() const { return 0; }
    virtual std::u16string GetValueName(uint32_t /*index*/) const { return {}; }
    // An empty holder of one word.
    virtual std::vector<uint32_t> GetDefaultValue() const { return std::vector<uint32_t>(1, 0); }
    // Whether editors show each value name after its number.
    virtual bool IsNumbered() const { return false; }

private:
    std::u16string name_;
    uint32_t type_;
};

// The layout argument of "Recall Layout": the layouts of the focused node,
// each asked under the global application lock.
class CArgInfoLayout : public CArgInfo {
public:
    CArgInfoLayout() : CArgInfo(u"Layout", 2) {}
    uint32_t GetValueCount() const override;
    std::u16string GetValueName(uint32_t index) const override;
    bool IsNumbered() const override { return true; }
};

}  // namespace NICI
