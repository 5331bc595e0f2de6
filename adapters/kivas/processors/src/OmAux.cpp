/*
 * Gathers the send parameters of a strip into one knob cell per send and puts the cells on a knob
 * set. AddParameter finds or makes the send by its number and binds the parameter to that send's
 * cell. Publish then sorts the sends and hands the cells to the knob set, after which each send
 * keeps just a plain pointer. SetSendName looks sends up by place in the list, so it belongs after
 * Publish.
 */
#include "adapters/kivas/processors/OmAux.h"

#include <algorithm>
#include <climits>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "adapters/kivas/core/KivasText.h"

namespace {

// Fills the label slots of a new cell until SetSendName replaces them.
constexpr char16_t kUnnamed[] = u"*";

// Undoes the minus one of SendNumber: number 2 gives "A3". The sum is taken in 64 bits so that no
// int32_t can overflow it.
std::u16string Numbered(int32_t number)
{
    const std::string text = "A" + std::to_string(static_cast<int64_t>(number) + 1);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

// Sorts the highest number first; a send whose number is INT32_MIN comes last.
bool CompareSendNumbers(const std::unique_ptr<AuxSend>& first, const std::unique_ptr<AuxSend>& second)
{
    return first->number > second->number;
}

OmAux::OmAux(OmKyProcessor* owner, int32_t knobSetId) : owner_(owner), knobSetId_(knobSetId) {}

OmAux::~OmAux()
{
    // Published cells belong to the knob set, so from here on the sends' cell pointers to them are
    // dangling and must not be followed.
    knobSet_.reset();
    sends_.clear();
}

int32_t OmAux::SendNumber(const std::u16string& field)
{
    // The first character is skipped whatever it is, then any run of 'a'. "a3a7" reads "3" and
    // yields 2.
    size_t from = 1;
    while (from < field.size() && field[from] == u'a')
        ++from;
    // An empty field leaves from at 1, past the end, where substr would throw.
    if (from > field.size())
        from = field.size();
    const size_t to = field.find(u'a', from);
    const int32_t value =
        KivasLeadingNumber(std::u16string_view(field).substr(from, to == std::u16string::npos ? to : to - from));
    // INT32_MIN is passed on unchanged, since subtracting one would overflow.
    return value == INT32_MIN ? INT32_MIN : value - 1;
}

void OmAux::EnsureKnobSet()
{
    OmKnobSet::Ensure(knobSet_, knobSetId_, kLayout, owner_);
}

AuxSend* OmAux::FindSend(int32_t number)
{
    for (const auto& send : sends_) {
        if (send->number == number)
            return send.get();
    }
    return nullptr;
}

// Does not look for duplicates; AddParameter calls FindSend first. The reference survives growth
// of the vector because each send is a separate allocation.
AuxSend& OmAux::AddSend(int32_t number)
{
    auto send = std::make_unique<AuxSend>();
    send->number = number;
    sends_.push_back(std::move(send));
    return *sends_.back();
}

OmKyControlKnobCell* OmAux::BindSend(AuxSend& send, int32_t scale, OmParameterDescriptor& descriptor, int32_t kind)
{
    EnsureKnobSet();
    // Tests cell, not owned: owned is empty again after Publish, while cell still points to the
    // bound cell.
    if (send.cell == nullptr) {
        send.owned = std::make_unique<OmKyControlKnobCell>();
        send.owned->SetLabels(kUnnamed, true, kUnnamed, kUnnamed, kUnnamed, owner_);
        send.cell = send.owned.get();
    }
    switch (kind) {
        case kLevel:
            send.cell->BindKnob(descriptor.parameterId, scale, descriptor.firstNumber, descriptor.secondNumber, 2, true,
                                true);
            break;
        case kPre:
            send.cell->BindSecondSwitch(descriptor.parameterId);
            break;
        case kOn:
            send.cell->BindSwitch(descriptor.parameterId, false, OmKyControlKnobCell::kTwoState, 0.0F, 1.0F);
            break;
        default:
            return nullptr;
    }
    return send.cell;
}

OmKyControl* OmAux::AddParameter(OmParameterDescriptor& descriptor)
{
    const std::u16string name = descriptor.GetPathField(3);
    const int32_t number = SendNumber(descriptor.GetPathField(2));
    // The send is entered before the name is checked, so an unknown name can leave a send without
    // a cell.
    AuxSend* send = FindSend(number);
    if (send == nullptr)
        send = &AddSend(number);
    if (name == u"Gain")
        return BindSend(*send, OmScale::kGain144, descriptor, kLevel);
    if (name == u"On")
        return BindSend(*send, OmScale::kNone, descriptor, kOn);
    if (name == u"Pre")
        return BindSend(*send, OmScale::kNone, descriptor, kPre);
    return OmKyControl::GetNullControl();
}

void OmAux::Publish()
{
    if (knobSet_ == nullptr)
        return;
    std::stable_sort(sends_.begin(), sends_.end(), CompareSendNumbers);
    int32_t position = 0;
    for (const auto& send : sends_) {
        // Skips sends without a cell, and those already handed over by an earlier call. The
        // position does not advance, so the page has no gaps.
        if (send->owned == nullptr)
            continue;
        knobSet_->AddExistingCell({position++, false}, std::move(send->owned));
    }
    knobSet_->Publish();
}

void OmAux::Refresh()
{
    if (knobSet_ != nullptr)
        knobSet_->Refresh();
}

// With sends 0, 1 and 2 published, position 0 is number 2, labelled "A3" beside the given name.
void OmAux::SetSendName(int32_t position, const std::u16string& name)
{
    if (knobSet_ == nullptr || position < 0 || static_cast<size_t>(position) >= sends_.size())
        return;
    const AuxSend& send = *sends_[static_cast<size_t>(position)];
    if (send.cell != nullptr)
        send.cell->ChangeLabels(Numbered(send.number), Numbered(send.number), name);
}
