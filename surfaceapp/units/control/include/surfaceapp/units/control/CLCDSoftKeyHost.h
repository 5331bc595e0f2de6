// CLCDSoftKeyHost: what the control unit's touch screen needs of the
// control unit personality: a replaceable soft-key interceptor, asked
// before the personality acts on a physical soft key or page key, and
// whether the surface's shift is on.
#pragma once

#include <cstdint>
#include <functional>

class CLCDSoftKeyHost {
public:
    // (key, value, shift layer on) -> whether the screen took the key.
    using Interceptor = std::function<bool(int32_t, int32_t, bool)>;

    // Replaces the interceptor; an empty one puts the default back.
    virtual void SetSoftKeyInterceptor(Interceptor interceptor) = 0;
    // The default interceptor, which takes no key.
    virtual void ResetSoftKeyInterceptor() = 0;
    // Whether the surface's shift layer is on; from any thread.
    virtual bool IsSurfaceShiftOn() const = 0;

protected:
    ~CLCDSoftKeyHost() = default;
};
