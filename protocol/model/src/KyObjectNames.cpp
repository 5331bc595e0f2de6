/*
 * Builds an object's full names, one per family, from a prefix kept here and a simple name kept in
 * the attribute store. A change to either part through these setters runs StoreFull, so the stored
 * full name follows and is returned to the caller.
 */
#include "protocol/model/KyObjectNames.h"

#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyPersistencePath.h"

int32_t KyObjectNames::SimpleKey(KyNameFamily family)
{
    switch (family) {
        case KyNameFamily::kPersistence:
            return kATR_SimplePersistenceID;
        case KyNameFamily::kFriendly:
            return kATR_SimpleFriendlyName;
        case KyNameFamily::kInternal:
            return kATR_SimpleInternalName;
        case KyNameFamily::kUserVisible:
            return kATR_SimpleUserVisibleName;
    }
    return kATR_SimpleFriendlyName;
}

tString KyObjectNames::SetSimpleName(KyNameFamily family, const tString& name)
{
    m_store.SetAttribute(SimpleKey(family), name, 0u);
    return StoreFull(family);
}

tString KyObjectNames::SetPrefix(KyNameFamily family, const tString& prefix)
{
    m_prefixes[static_cast<size_t>(family)] = prefix;
    return StoreFull(family);
}

tString KyObjectNames::GetPrefix(KyNameFamily family) const
{
    return m_prefixes[static_cast<size_t>(family)];
}

tString KyObjectNames::StoreFull(KyNameFamily family)
{
    tString simple;
    m_store.GetAttribute(SimpleKey(family), simple);
    // Goes in as the prefix and comes out as the whole name, so it must be a copy for m_prefixes
    // to stay unchanged.
    tString full = m_prefixes[static_cast<size_t>(family)];
    BuildPrefixedName(full, simple);
    m_store.SetAttribute(FullKey(family), full, 0u);
    return full;
}
