// KyObjectNames: the four name prefixes a processor or surface receives from
// its node, and the rule by which its full names are made: full = prefix,
// "/" and the simple name, each family (friendly name 1/2, persistence ID
// 3/4, user-visible name 5/6, internal name 7/8) stored without
// notification.
#pragma once

#include <array>
#include <cstdint>

#include "platform/TString.h"

class KyAttributes;

enum class KyNameFamily : int32_t {
    kPersistence = 0,
    kFriendly = 1,
    kInternal = 2,
    kUserVisible = 3,
};

class KyObjectNames {
public:
    explicit KyObjectNames(KyAttributes& store) : m_store(store) {}

    // A client's setter: stores the simple name, then the full name built
    // from the stored prefix; the full name.
    tString SetSimpleName(KyNameFamily family, const tString& name);
    // A node's prefix setter: stores the prefix, reads the simple name and
    // stores the full name; the full name.
    tString SetPrefix(KyNameFamily family, const tString& prefix);
    tString GetPrefix(KyNameFamily family) const;

    static int32_t SimpleKey(KyNameFamily family);
    static int32_t FullKey(KyNameFamily family) { return SimpleKey(family) + 1; }

private:
    tString StoreFull(KyNameFamily family);

    KyAttributes& m_store;
    // Written by the node's registration and by identity changes, which the
    // node makes one at a time.
    std::array<tString, 4> m_prefixes;
};
