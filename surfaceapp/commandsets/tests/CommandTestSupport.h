// What the command tests share: a command of a chosen kind that counts its
// runs, can refuse to attach and says whether it is ready, and the writing
// of a command into a file of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "surfaceapp/commandsets/CCommand.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace CommandTest {

class CountingCommand : public CCommand {
public:
    explicit CountingCommand(int kind = kKey, int attachStatus = 0) : CCommand(kind), attachStatus_(attachStatus) {}
    int Perform() override
    {
        ++performed_;
        performedWith_ = GetArgument();
        return performStatus_;
    }
    int Attach(CQVSurfaceControl* control) override
    {
        return attachStatus_ != 0 ? attachStatus_ : CCommand::Attach(control);
    }
    bool IsReady() const override { return ready_; }

    int performed_ = 0;
    uint64_t performedWith_ = 0;
    int performStatus_ = 0;
    int attachStatus_;
    bool ready_ = true;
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

}  // namespace CommandTest
