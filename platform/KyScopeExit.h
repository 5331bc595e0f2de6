// KyScopeExit: runs a call when the block it was made in is left, however
// it is left (a return, an exception).
#pragma once

#include <utility>

template <typename Call>
class KyScopeExit {
public:
    explicit KyScopeExit(Call call) : m_call(std::move(call)) {}
    ~KyScopeExit() { m_call(); }
    KyScopeExit(const KyScopeExit&) = delete;
    KyScopeExit& operator=(const KyScopeExit&) = delete;

private:
    Call m_call;
};
