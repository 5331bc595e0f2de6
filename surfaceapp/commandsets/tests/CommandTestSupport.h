// What the command tests share: a command of a chosen type that counts its
// runs, can refuse to attach and says whether it resolves, an adapter that
// refuses to bind, and the writing
// and reading of a command in a file of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "surfaceapp/commandsets/CCommand.h"
#include "surfaceapp/commandsets/CQVCommandAdapter.h"
#include "surfaceapp/commandsets/CWheelModeCommandHost.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace CommandTest {

class CountingCommand : public CCommand {
public:
    explicit CountingCommand(uint32_t type = kKey, int attachStatus = 0) : CCommand(type), attachStatus_(attachStatus)
    {}
    // A copy of the type and the settings.
    std::shared_ptr<CCommand> Clone() const override
    {
        auto clone = std::make_shared<CountingCommand>(GetType());
        CopySettings(*clone);
        return clone;
    }
    int Perform() override
    {
        ++performed_;
        performedWith_ = GetValue();
        return performStatus_;
    }
    int PerformEx() override { return performStatus_; }
    int Attach(CQVSurfaceControl*) override
    {
        ++attached_;
        return attachStatus_;
    }
    int Detach() override
    {
        ++detached_;
        return 0;
    }
    bool Resolve() override { return resolves_; }

    int performed_ = 0;
    uint64_t performedWith_ = 0;
    int performStatus_ = 0;
    int attachStatus_;
    int attached_ = 0;
    int detached_ = 0;
    bool resolves_ = true;
};

// An adapter that refuses every binding (0x40005, no slot bound).
class RefusingAdapter : public CQVCommandAdapter {
public:
    uint32_t Bind(CQVSurfaceControl*, const std::u16string&, int32_t) override { return 0x40005; }
    uint32_t Unbind(CQVSurfaceControl*, const std::u16string&, int32_t) override { return 0; }
    uint32_t Execute(const uint16_t*) override { return 0; }
    uint32_t Forward() override { return 0; }
};

// A wheel-mode command host that lights nothing, stays on layer 0 and knows
// no transport unit or switch names; tests add what they look at.
class QuietWheelModeHost : public CWheelModeCommandHost {
public:
    void SetKeyLed(CQVSurfaceControl*, bool, bool, int32_t) override {}
    int32_t CurrentCommandLayer() override { return 0; }
    void SelectTransportWheel(int32_t) override {}
    std::u16string SwitchDisplayName(const std::u16string&) override { return {}; }
};

// Writes command as the only element below the root "AppSet" of the file at
// path; the file's text.
inline std::string WriteBelowAppSet(CSerializable& command, const std::string& path)
{
    {
        CFileFormatXML writer(path, CFileFormatXML::Mode::Write, u"AppSet", false);
        writer.BeginElement(u"AppSet");
        EXPECT_EQ(command.Serialize(writer), 0);
        writer.EndElement();
    }
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes element as the only one below the root "AppSet" of the file at
// path and reads it, and its children, into object; the element is named
// name.
inline void ReadFromAppSet(const std::string& element, CSerializable& object, const std::string& path,
                           const char16_t* name = u"Command")
{
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppSet>" << element << "</AppSet>\n";
    }
    CFileFormatXML reader(path, CFileFormatXML::Mode::Read, u"AppSet", false);
    ASSERT_EQ(reader.Result(), CFileFormatXML::ReadResult::Parsed) << reader.Problem();
    ASSERT_EQ(reader.ReadFirstChildElement(), name);
    EXPECT_EQ(object.Deserialize(reader), 0);
    for (tString child = reader.ReadFirstChild(); !child.empty(); child = reader.ReadNextSibling())
        EXPECT_EQ(object.Deserialize(reader), 0);
}

}  // namespace CommandTest
