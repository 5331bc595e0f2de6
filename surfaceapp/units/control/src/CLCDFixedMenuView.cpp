/*
 * Builds a row of four menu buttons and keeps their states. SelectItem tells the listeners about a
 * press and then marks that button as pressed and the others as normal. The Post methods set a
 * single button's state through the main queue, and they drop the change if the owner's life token
 * has expired by then.
 */
#include "surfaceapp/units/control/CLCDFixedMenuView.h"

#include <functional>
#include <utility>

#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

namespace {

struct tMenuItem {
    const char* text;
    int32_t shape;
};
constexpr tMenuItem kItems[CLCDFixedMenuView::kButtonCount] = {
    {"TRACKS", CMenuButtonView::kLeftEnd},
    {"SOFT KEYS", CMenuButtonView::kMiddle},
    {"SURROUND", CMenuButtonView::kMiddle},
    {"SETUP", CMenuButtonView::kRightEnd},
};

}  // namespace

CLCDFixedMenuView::CLCDFixedMenuView() = default;

CLCDFixedMenuView::~CLCDFixedMenuView() = default;

void CLCDFixedMenuView::Create(const tDrawRect& rect, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, rect, flags | 1u);
    for (int i = 0; i < kButtonCount; ++i) {
        auto button = std::make_unique<CMenuButtonView>();
        button->Create({CMenuButtonView::kWidth * float(i), 0}, *this, 0);
        button->SetIndex(uint16_t(i));
        button->SetID(uint32_t(i));
        button->SetOwner(this);
        button->SetState(CMenuButtonView::kNormal);
        button->SetText(kItems[i].text);
        button->SetShape(kItems[i].shape);
        // The first button starts out selected, replacing the normal state it was given above.
        if (i == 0)
            button->SetState(CMenuButtonView::kSelected);
        buttons_[size_t(i)] = std::move(button);
    }
    // The cached answer is cleared so that IsCreated asks the new buttons.
    created_ = false;
    IsCreated();
}

// Once all buttons are created the answer is kept and they are not asked again. Until then each
// call checks them afresh, and an empty slot counts as not created.
bool CLCDFixedMenuView::IsCreated()
{
    if (created_)
        return true;
    bool all = true;
    for (const std::unique_ptr<CMenuButtonView>& button : buttons_)
        all = all && button && button->IsCreated();
    created_ = all;
    return created_;
}

CMenuButtonView* CLCDFixedMenuView::GetButton(int index) const
{
    return index >= 0 && index < kButtonCount ? buttons_[size_t(index)].get() : nullptr;
}

void CLCDFixedMenuView::SelectItem(uint16_t index)
{
    CQDEventInfo info;
    info.first = index;
    // The event goes out before the loop sets the states, so a button state that a handler sets
    // during this call is overwritten.
    FireEvent(events_, this, &info, kQDEventPressed);
    for (const std::unique_ptr<CMenuButtonView>& button : buttons_)
        if (button && button->IsCreated())
            button->SetState(button->GetIndex() == index ? CMenuButtonView::kPressed : CMenuButtonView::kNormal);
    if (CQDWindow* window = GetQDWindow()) {
        window->EndHold();
        window->RequestDraw(true);
    }
}

void CLCDFixedMenuView::SetItemState(uint16_t index, int32_t state)
{
    // An index outside the row gives null and the call does nothing.
    CMenuButtonView* button = GetButton(index);
    if (button != nullptr && button->IsCreated())
        button->SetState(state);
}

void CLCDFixedMenuView::PostDeselectSetup(std::weak_ptr<const void> life)
{
    // Index 3 is the SETUP entry of kItems.
    PostItemState(3, CMenuButtonView::kNormal, std::move(life));
}

void CLCDFixedMenuView::PostSelectItem(uint16_t index, std::weak_ptr<const void> life)
{
    PostItemState(index, CMenuButtonView::kSelected, std::move(life));
}

void CLCDFixedMenuView::PostItemState(uint16_t index, int32_t state, std::weak_ptr<const void> life)
{
    // Without a main queue the change is dropped, not applied on the calling thread.
    KyWorkQueue* main = KyWorkQueue::GetQueue(1);
    if (main == nullptr)
        return;
    // The menu lives as long as its owner; a call that runs after the owner
    // went does nothing.
    KyWorkQueue::CommandPtr command =
        std::make_shared<KyAutoWorkerCommand>([this, index, state, life = std::move(life)] {
            // The command captures a bare this, so the token must not outlive the menu. Locking it
            // keeps the token alive until the state is set.
            if (const std::shared_ptr<const void> held = life.lock())
                SetItemState(index, state);
        });
    main->PostCommand(command, nullptr, false);
}
