// CAlertPresenter: the decisions of an alert without its toolkit: a button
// shows only when it has a text, and a press ends the alert unless its
// callback answers true (it keeps the alert open).
#pragma once

#include <array>
#include <functional>
#include <string>

class CAlertPresenter {
public:
    static constexpr int kButtonCount = 3;
    using Buttons = std::array<std::string, kButtonCount>;
    // Called with the number of the button pressed; true keeps it open.
    using Callback = std::function<bool(int button)>;

    CAlertPresenter(Buttons buttons, Callback callback) : buttons_(std::move(buttons)), callback_(std::move(callback))
    {}

    bool IsButtonShown(int button) const
    {
        return button >= 0 && button < kButtonCount && !buttons_[size_t(button)].empty();
    }
    const std::string& ButtonText(int button) const { return buttons_[size_t(button)]; }
    // A press of a shown button: true when the alert ends with it.
    bool Press(int button)
    {
        if (!IsButtonShown(button))
            return false;
        return !(callback_ && callback_(button));
    }

private:
    const Buttons buttons_;
    const Callback callback_;
};
