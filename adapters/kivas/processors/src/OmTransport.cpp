/*
 * Turns the host's transport parameters into a time display, status-lit transport keys and plain
 * soft keys. BindParameter sorts each declaration by area and group; the active and internal
 * machines each have a status control, to which AddTransportCommand attaches the keys it makes. On
 * a tick the bound time display and status controls request their values, and incoming blocks
 * change the shown text or the key LEDs. Both remember the last block's content so that a repeat
 * does no work. Hardware keys belong to the active machine alone.
 */
#include "adapters/kivas/processors/OmTransport.h"

#include <cstdio>
#include <cstring>

#include "OmEditorDetail.h"
#include "adapters/kivas/public/KivasMessage.h"

namespace {

constexpr int32_t kFirstGroup = 6;
constexpr int32_t kSimpleUserVisibleName = 5;
constexpr int32_t kProcessorType = 17;
constexpr int32_t kLayoutRule0 = 27;
constexpr int32_t kContainsSoftKeys = 48;

constexpr uint32_t kTimeDisplayId = 0;
constexpr int32_t kTimeDisplayLayout = 10;
constexpr int32_t kTextTable = 2;

// Keys of the transport send a trigger of this value type.
constexpr uint16_t kTransportTrigger = 6;
constexpr int32_t kKeyLedColor = 2;
constexpr uint16_t kKeyStates = 2;

constexpr uint8_t kPlayBit = 0x01;
constexpr uint8_t kPlayReverseBit = 0x40;

// One transport command the status word tracks; the hardware key is the
// active machine's only. Bits 0: the stop pair, lit on state 0.
struct StatusCommand {
    const char16_t* label;
    // Mask against the top byte of the status word, so 0x02 here is bit 25 of the word.
    int32_t bits;
    int32_t ledColor;
    // Null for a command without a hardware key, such as Pause; the three fields after it are then
    // not used, and its null keyText must not reach a std::u16string parameter.
    OmKyControlSwitch& (OmTransport::*hardwareKey)();
    uint32_t controlId;
    const char16_t* keyText;
    int32_t layoutCode;
};

constexpr StatusCommand kStatusCommands[] = {
    {u"Play", 0x01, 2, &OmTransport::PlayKey, 1, u"Play", 2},
    {u"Record", 0x02, 1, &OmTransport::RecordKey, 3, u"Record", 3},
    {u"Pause", 0x04, 2, nullptr, 0, nullptr, -1},
    {u"Fast Rewind", 0x08, 2, &OmTransport::RewindKey, 5, u"Rewind", 5},
    {u"Fast Forward", 0x10, 2, &OmTransport::FastForwardKey, 4, u"FastForward", 4},
    {u"Play Reverse", 0x40, 2, nullptr, 0, nullptr, -1},
    {u"Stop", 0, 2, &OmTransport::StopKey, 2, u"Stop", 1},
};

const StatusCommand* FindStatusCommand(const std::u16string& label)
{
    for (const StatusCommand& command : kStatusCommands)
        if (label == command.label)
            return &command;
    return nullptr;
}

uint32_t ReadLittle32(const uint8_t* bytes)
{
    // Each byte is widened before the shift: a promoted int would overflow at bytes[3] of 0x80 or
    // more. Reading bytewise also needs no alignment and gives the same value on any machine.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

void OmKyControlTimeDisplay::Bind(int32_t parameter, uint32_t controlId, int32_t layoutCode)
{
    parameterId = parameter;
    display_.SetId(controlId);
    display_.SetAttributeInt32Int32(OmKyProcessorSoftKey::kLayoutName0, layoutCode, 0);
    KyPrimitiveControl* text = nullptr;
    if (display_.GetPrimitive(0, text) != 0 || text == nullptr)
        return;
    text->Initialize(kTextTable, 1);
    // Stands until the first block that differs from the remembered one.
    text->LoadValueAtString(0, u"00:00:00:00");
}

void OmKyControlTimeDisplay::OnHostBlock(uint32_t, const void* data, uint32_t length)
{
    if (data == nullptr || length < kRecordLength)
        return;
    // Bytes 1 to 3 are the first three fields and bytes 4 to 7 the little-endian frames: 00 01 0A
    // 05 0C 00 00 00 shows 01:10:05:12.
    const auto* record = static_cast<const uint8_t*>(data);
    const uint32_t frames = ReadLittle32(record + 4);
    // Byte 0 is left out of the comparison, so a change there alone does not redraw.
    if (std::memcmp(record + 1, last_.data() + 1, 3) == 0 && frames == ReadLittle32(last_.data() + 4))
        return;
    // At most 19 characters: frames far out of range are cut, not overrun.
    char narrow[20];
    std::snprintf(narrow, sizeof narrow, "%.2d:%.2d:%.2d:%.2d", record[1], record[2], record[3],
                  static_cast<int32_t>(frames));
    const std::u16string text(narrow, narrow + std::strlen(narrow));
    KyPrimitiveControl* shown = nullptr;
    if (display_.GetPrimitive(0, shown) == 0 && shown != nullptr)
        shown->ChangeText(text, 0);
    std::memcpy(last_.data(), record, last_.size());
}

void OmKyControlTransport::AddStatusKey(OmKyControlSwitch* softKey, OmKyControlSwitch* hardwareKey, int32_t bits)
{
    // A zero mask can never match a state bit, so the stop pair is kept apart from the masked
    // keys.
    if (bits == 0) {
        stopSoftKey_ = softKey;
        stopHardwareKey_ = hardwareKey;
        return;
    }
    keys_.push_back({softKey, hardwareKey, bits});
}

void OmKyControlTransport::OnHostBlock(uint32_t, const void* data, uint32_t length)
{
    if (data == nullptr || length < 4)
        return;
    // Only the fourth byte counts: 00 00 00 02 gives state 2, which lights Record and darkens
    // Stop.
    const auto state = static_cast<int32_t>(ReadLittle32(static_cast<const uint8_t*>(data)) >> 24);
    if (state == lastState_)
        return;
    // Any set bit, even one that no key tracks, puts Stop out.
    const uint16_t stopped = state == 0 ? 1 : 0;
    if (stopSoftKey_ != nullptr)
        stopSoftKey_->SetLedIndex(stopped);
    if (stopHardwareKey_ != nullptr)
        stopHardwareKey_->SetLedIndex(stopped);
    for (const StatusKey& key : keys_) {
        // Several keys can be lit at once: 0x03 lights Play and Record. 0x41 lights Play Reverse
        // while Play goes dark.
        bool lit = (state & key.bits) != 0;
        // Playing in reverse is not playing.
        if (key.bits == kPlayBit && (state & kPlayReverseBit) != 0)
            lit = false;
        key.softKey->SetLedIndex(lit ? 1 : 0);
        if (key.hardwareKey != nullptr)
            key.hardwareKey->SetLedIndex(lit ? 1 : 0);
    }
    lastState_ = state;
}

OmTransport::OmTransport(OmAdapterLink* adapter) : OmKyProcessorSoftKey(adapter, kFirstGroup)
{
    SetAttributeInt32Int32(kProcessorType, 5, 0);
    SetAttributeInt32Int32(kLayoutRule0, 3, 0);
    SetAttributeInt32Int32(kContainsSoftKeys, 1, 0);
    SetAttributeInt32String(kSimpleUserVisibleName, u"Transport", 0);
    SetPersistenceID(u"Transport");
}

OmTransport::~OmTransport()
{
    DestroyLibraryObject();
    if (timeDisplay_.IsBound())
        RemoveControl(&timeDisplay_.Wrapper());
    for (OmKyControlSwitch* key : {&rewind_, &fastForward_, &record_, &stop_, &play_})
        if (key->IsBound())
            RemoveControl(&key->Switch());
}

OmKyControl* OmTransport::BindParameter(OmParameterDescriptor& descriptor)
{
    OmEditorDetail d;
    if (!d.Read(descriptor))
        return nullptr;
    const int32_t id = descriptor.parameterId;
    if (d.area == u"Machines") {
        if (d.group == u"Active" && d.name == u"TimeCode")
            return BindTimeCode(id);
        if (d.group == u"Active" && d.name == u"Transport") {
            // The same object collects the status keys of its machine's commands, so it is bound
            // here and filled through AddTransportCommand.
            activeTransport_.SetParameter(id);
            return &activeTransport_;
        }
        if (d.group == u"Internal" && d.name == u"Transport") {
            internalTransport_.SetParameter(id);
            return &internalTransport_;
        }
        return nullptr;
    }
    if (d.area != u"Editor")
        return nullptr;
    if (d.group == u"Active Machine")
        return AddTransportCommand(id, descriptor.valueType, d.group, d.groupOrder, d.name, d.keyOrder,
                                   activeTransport_);
    if (d.group == u"Internal Machine")
        return AddTransportCommand(id, descriptor.valueType, d.group, d.groupOrder, d.name, d.keyOrder,
                                   internalTransport_);
    // External machines have no status control, so even a label such as Play becomes a plain soft
    // key.
    if (d.group == u"External Machines")
        return CreateSoftKey(id, descriptor.valueType, d.group, d.groupOrder, d.name, d.keyOrder);
    return nullptr;
}

void OmTransport::OnHostTick()
{
    // The list type is spelled out because the pointers have different types, from which a bare
    // braced list could not be deduced.
    for (OmKyControl* control :
         std::initializer_list<OmKyControl*>{&timeDisplay_, &activeTransport_, &internalTransport_})
        if (control->IsBound())
            control->RequestValues();
}

OmKyControlTimeDisplay* OmTransport::BindTimeCode(int32_t parameter)
{
    timeDisplay_.Bind(parameter, kTimeDisplayId, kTimeDisplayLayout);
    AddControl(&timeDisplay_.Wrapper());
    RegisterControl(kTimeDisplayId, &timeDisplay_);
    return &timeDisplay_;
}

OmKyControlSwitch* OmTransport::AddTransportCommand(int32_t parameter, uint16_t valueType,
                                                    const std::u16string& groupName, int32_t groupOrder,
                                                    const std::u16string& label, int32_t keyOrder,
                                                    OmKyControlTransport& transport)
{
    const StatusCommand* command = FindStatusCommand(label);
    // Unknown labels keep the declared value type; known commands ignore it and send
    // kTransportTrigger.
    if (command == nullptr)
        return CreateSoftKey(parameter, valueType, groupName, groupOrder, label, keyOrder);
    OmKyControlSwitch* hardwareKey = nullptr;
    // The group name is tested as well because the internal machine comes through here too and
    // must not take over the hardware keys.
    if (groupName == u"Active Machine" && command->hardwareKey != nullptr) {
        hardwareKey = &(this->*command->hardwareKey)();
        // A second declaration of the command keeps the key's first binding.
        if (!hardwareKey->IsBound())
            BindTransportKey(*hardwareKey, parameter, command->controlId, command->keyText, command->layoutCode);
    }
    auto key = std::make_unique<OmKyControlSwitch>();
    key->Bind(OmKyControlSwitch::kTrigger, parameter, kTransportTrigger, 0, label, -1, command->ledColor, true, true,
              kKeyStates, nullptr);
    // The move leaves key empty, so the pointer to attach comes from AddSoftKey; the status
    // control holds it without owning it.
    auto* softKey = static_cast<OmKyControlSwitch*>(AddSoftKey(groupName, groupOrder, std::move(key), keyOrder));
    transport.AddStatusKey(softKey, hardwareKey, command->bits);
    return softKey;
}

void OmTransport::BindTransportKey(OmKyControlSwitch& key, int32_t parameter, uint32_t controlId,
                                   const std::u16string& text, int32_t layoutCode)
{
    key.Bind(OmKyControlSwitch::kTrigger, parameter, kTransportTrigger, controlId, text, layoutCode, kKeyLedColor, true,
             true, kKeyStates, nullptr);
    AddControl(&key.Switch());
    RegisterControl(controlId, &key);
}
