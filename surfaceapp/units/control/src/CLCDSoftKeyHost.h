// CLCDSoftKeyHost: what the control unit's touch-screen window needs of
// the control unit personality: a replaceable soft-key interceptor, asked
// before the personality acts on a physical soft key or page key.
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

protected:
    ~CLCDSoftKeyHost() = default;
};
