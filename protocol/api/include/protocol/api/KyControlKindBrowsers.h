// The browsers of the dual-joystick, multi-meter and switch controls of
// another node: a control browser of that kind that adds the one question of
// its kind. They cache nothing: each question is a remote call.
#pragma once

#include <cstdint>
#include <memory>

#include "protocol/api/KyControlBrowserLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"

// Each question sets its default first and returns the remote status (-1
// when the node cannot be asked); an exception of the call gives 41.
inline constexpr int32_t kKyKindBrowserCallBroke = 41;

class KyControlDualJoystickBrowserLegacy : public KyControlBrowserLegacy {
public:
    KyControlDualJoystickBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder, const tRemoteHandleSpec& control);
    ~KyControlDualJoystickBrowserLegacy() override;
    int32_t GetBrowserKind() const override { return kDualJoystickKind; }
    // GetJoystick1Used: false, true when the remote joystick answered 0 with a non-zero value.
    RAZEV_LEGACY_METHODS(KyControlDualJoystickBrowserLegacy);
};

class KyControlMultiMeterBrowserLegacy : public KyControlBrowserLegacy {
public:
    static constexpr int32_t kDefaultMeterType = 2;

    KyControlMultiMeterBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder, const tRemoteHandleSpec& control);
    ~KyControlMultiMeterBrowserLegacy() override;
    int32_t GetBrowserKind() const override { return kMultiMeterKind; }
    // GetMasterMeterType: 2, replaced by the received type whenever a reply arrived, whatever its status.
    RAZEV_LEGACY_METHODS(KyControlMultiMeterBrowserLegacy);
};

class KyControlSwitchBrowserLegacy : public KyControlBrowserLegacy {
public:
    KyControlSwitchBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder, const tRemoteHandleSpec& control);
    ~KyControlSwitchBrowserLegacy() override;
    int32_t GetBrowserKind() const override { return kSwitchKind; }
    // GetSwitchMode: 0, the received mode when the remote switch answered 0.
    RAZEV_LEGACY_METHODS(KyControlSwitchBrowserLegacy);
};
