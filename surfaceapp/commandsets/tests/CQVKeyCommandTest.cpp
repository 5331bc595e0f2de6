// Keystroke commands: the key text compiled into key events with their
// modifiers, the text written back for them, their element and what a press
// sends to the bound workstation.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/commandsets/CQVKeyCommand.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace {

using Event = CQVKeyCommand::KeyEvent;
using Key = CQVKeyCommandContextCallback::Key;

// (virtual key, flags, pause) of every event.
std::vector<Key> Keys(const CQVKeyCommand& command)
{
    std::vector<Key> keys;
    for (const Event& event : command.GetKeyEvents())
        keys.push_back({event.virtualKey, event.flags, event.pause});
    return keys;
}

CQVKeyCommand Compiled(const std::u16string& text, uint32_t modifiers = 0)
{
    CQVKeyCommand command(0, nullptr);
    command.SetModifiers(modifiers);
    command.SetKeys(text);
    return command;
}

constexpr uint32_t kDown = 0;
constexpr uint32_t kUp = CQVKeyCommand::kKeyUp;
constexpr uint32_t kExt = CQVKeyCommand::kExtended;

TEST(KeyCommandText, CompilesToTheKeyEventsWithTheirModifiers)
{
    struct Case {
        const char* what;
        std::u16string text;
        uint32_t modifiers;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"LCTL ab",
         u"ab",
         CQVKeyCommand::kLeftControl,
         {{0xA2, kDown, 0}, {0x41, kDown, 0}, {0x41, kUp, 0}, {0x42, kDown, 0}, {0x42, kUp, 0}, {0xA2, kUp, 0}}},
        {"F5 takes the backslash after it",
         u"\\f5\\t",
         0,
         {{116, kDown, 0}, {116, kUp, 0}, {0x54, kDown, 0}, {0x54, kUp, 0}}},
        {"F5 takes the space after it", u"\\f5 \\t", 0, {{116, kDown, 0}, {116, kUp, 0}, {9, kDown, 0}, {9, kUp, 0}}},
        {"F23 is no key", u"\\f23 x", 0, {{0x58, kDown, 0}, {0x58, kUp, 0}}},
        {"both Windows keys, released last first",
         u"",
         CQVKeyCommand::kLeftWindows | CQVKeyCommand::kRightWindows,
         {{0x5B, kExt, 0}, {0x5C, kExt, 0}, {0x5C, kExt | kUp, 0}, {0x5B, kExt | kUp, 0}}},
        {"right-hand keys press the left ones",
         u"",
         CQVKeyCommand::kRightAlt | CQVKeyCommand::kRightShift,
         {{0xA4, kDown, 0}, {0xA0, kDown, 0}, {0xA0, kUp, 0}, {0xA4, kUp, 0}}},
        {"a pause goes to the key's down and up", u"x\\a\\a", 0, {{0x58, kDown, 10}, {0x58, kUp, 10}}},
        {"a trailing backslash adds nothing", u"x\\", 0, {{0x58, kDown, 0}, {0x58, kUp, 0}}},
        {"blanks and line breaks are skipped; extended keys",
         u" \\u\r\n\\pe\t\\p. ",
         0,
         {{38, kExt, 0},
          {38, kExt | kUp, 0},
          {13, kExt, 0},
          {13, kExt | kUp, 0},
          {110, kExt, 0},
          {110, kExt | kUp, 0}}},
        {"no key for an unknown pad character, none for a character off the layout",
         u"\\pq\u00e9",
         0,
         {{0xFF, kDown, 0}, {0xFF, kUp, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(Compiled(c.text, c.modifiers)), c.keys) << c.what;
}

TEST(KeyCommandText, ToTextWritesTheEscapesAndReadsBackTheSameEvents)
{
    struct Case {
        std::u16string text;
        std::u16string written;
    };
    const Case cases[] = {
        {u"\\y", u"\\p= "},
        {u"\\k", u"\\pe "},
        {u"\\n", u"\\n "},
        {u"ab", u"ab"},
        {u"x\\a\\a\\a", u"x\\a \\a \\a "},
        {u"\\f12 \\a", u"\\f12 \\a "},
        {u"\\p7\\a", u"\\p7 \\a "},
        {u"\\\\\\t\\e\\b\\s\\v\\w\\z\\h\\l\\u\\r\\d\\i\\x",
         u"\\\\\\t \\e \\b \\s \\v \\w \\z \\h \\l \\u \\r \\d \\i \\x "},
        {u"\\p*\\p+\\p-\\p/\\p0\\p9", u"\\p* \\p+ \\p- \\p/ \\p0 \\p9 "},
        {u"\\q", u"q"},
        {u"\\f \\f0", u"ff"},
        {u"[;']", u"[;']"},
    };
    for (const Case& c : cases) {
        const CQVKeyCommand command = Compiled(c.text, CQVKeyCommand::kLeftShift);
        EXPECT_EQ(command.ToText(), c.written) << std::string(c.text.begin(), c.text.end());
        const CQVKeyCommand again = Compiled(command.ToText(), CQVKeyCommand::kLeftShift);
        EXPECT_EQ(Keys(again), Keys(Compiled(c.written, CQVKeyCommand::kLeftShift)))
            << std::string(c.text.begin(), c.text.end());
    }
    // Over the plain characters and escapes, SetKeys(ToText(x)) gives x's
    // keys with their flags and pauses.
    for (const std::u16string text : {u"ab", u"\\f5\\t", u"x\\a\\a\\a", u"\\y\\k\\n", u"\\p.\\p/\\pe"}) {
        const CQVKeyCommand command = Compiled(text, CQVKeyCommand::kLeftAlt);
        EXPECT_EQ(Keys(Compiled(command.ToText(), CQVKeyCommand::kLeftAlt)), Keys(command))
            << std::string(text.begin(), text.end());
    }
}

class RecordingSink : public CQVKeyCommandContextCallback::CKeySink {
public:
    void InjectKeySequence(const std::vector<Key>& keys) override { sequences_.push_back(keys); }
    std::vector<std::vector<Key>> sequences_;
};

class BoundWorkstation : public CQVKeyCommandContextCallback {
public:
    CKeySink* GetKeyInjector() override { return sink_; }
    CKeySink* sink_ = nullptr;
};

TEST(KeyCommand, APressSendsTheSequenceToTheBoundWorkstationOnly)
{
    BoundWorkstation workstation;
    CQVKeyCommand command(3, &workstation);
    command.SetModifiers(CQVKeyCommand::kLeftControl);
    command.SetKeys(u"ab");
    EXPECT_EQ(command.Perform(), 0) << "no workstation bound";

    RecordingSink sink;
    workstation.sink_ = &sink;
    ASSERT_EQ(command.SetValue(1), 0);
    EXPECT_EQ(command.Perform(), 0);
    ASSERT_EQ(sink.sequences_.size(), 1u);
    EXPECT_EQ(sink.sequences_[0], Keys(command));
    EXPECT_EQ(command.PerformEx(), 2);

    CQVKeyCommand unbound(3, nullptr);
    unbound.SetKeys(u"a");
    EXPECT_EQ(unbound.Perform(), 0);
    EXPECT_EQ(sink.sequences_.size(), 1u);
}

TEST(KeyCommand, CloneIsACopyOfItsKeysAndModifiers)
{
    BoundWorkstation workstation;
    CQVKeyCommand command(7, &workstation);
    command.SetModifiers(CQVKeyCommand::kLeftWindows);
    command.SetKeys(u"\\f3\\a");
    command.SetLayer(1);
    const auto clone = std::dynamic_pointer_cast<CQVKeyCommand>(command.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetId(), 7u);
    EXPECT_EQ(clone->GetModifiers(), CQVKeyCommand::kLeftWindows);
    EXPECT_EQ(clone->GetKeyEvents(), command.GetKeyEvents());
    EXPECT_EQ(clone->GetLayer(), 0);
}

class KeyCommandFileTest : public ::testing::Test {
protected:
    void Read(const std::string& element, CQVKeyCommand& command)
    {
        CommandTest::ReadFromAppSet(element, command, path_);
    }

    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/key.xml";
};

TEST_F(KeyCommandFileTest, TheElementCarriesTheModifiersThatAreOnAndTheKeyText)
{
    CQVKeyCommand written(4, nullptr);
    written.SetModifiers(CQVKeyCommand::kLeftControl | CQVKeyCommand::kRightShift);
    written.SetKeys(u"ab\\t");
    const std::string text = CommandTest::WriteBelowAppSet(written, path_);
    for (const char* part : {"ID=\"4\"", "TYPE=\"Key\"", "LCTL=\"ON\"", "RSHFT=\"ON\"", ">ab\\t <"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    EXPECT_EQ(text.find("LALT"), std::string::npos) << text;

    CQVKeyCommand read(4, nullptr);
    Read(R"(<Command ID="4" TYPE="Key" LCTL="ON" RSHFT="ON" LALT="on">ab\t </Command>)", read);
    EXPECT_EQ(read.GetModifiers(), CQVKeyCommand::kLeftControl | CQVKeyCommand::kRightShift) << "\"on\" is not ON";
    EXPECT_EQ(read.GetKeyEvents(), written.GetKeyEvents());
}

}  // namespace
