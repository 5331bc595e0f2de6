/*
 * Lets a lease stand for up to two open calls, one on an object and one on its lender, and ends
 * both in Release. A thread-local list names the leases of the current thread, so counting or
 * abandoning them needs no lock. The list stores addresses, so a move writes the new lease's
 * address over the old one's.
 */
#include "protocol/core/KyObjectCallLease.h"

#include <algorithm>
#include <vector>

#include "protocol/core/ImplKyObject.h"

namespace {

// The leases this thread holds, once each. A lease is taken, moved and given
// back by the thread of the call it serves.
thread_local std::vector<KyObjectCallLease*> t_held;

void Forget(const KyObjectCallLease* lease)
{
    // Searches from the newest lease back; std::next(found).base() is the forward iterator to the
    // same element.
    const auto found = std::find(t_held.rbegin(), t_held.rend(), lease);
    if (found != t_held.rend())
        t_held.erase(std::next(found).base());
}

}  // namespace

KyObjectCallLease::KyObjectCallLease(KyObjectCallLease&& other) noexcept
    : object_(other.object_), lender_(other.lender_)
{
    other.object_ = nullptr;
    other.lender_ = nullptr;
    if (object_ != nullptr || lender_ != nullptr)
        std::replace(t_held.begin(), t_held.end(), &other, this);
}

KyObjectCallLease& KyObjectCallLease::operator=(KyObjectCallLease&& other) noexcept
{
    if (this != &other) {
        Release();
        object_ = other.object_;
        lender_ = other.lender_;
        other.object_ = nullptr;
        other.lender_ = nullptr;
        if (object_ != nullptr || lender_ != nullptr)
            std::replace(t_held.begin(), t_held.end(), &other, this);
    }
    return *this;
}

void KyObjectCallLease::Take(ImplKyObject* object)
{
    Release();
    object_ = object;
    t_held.push_back(this);
}

void KyObjectCallLease::TakeLender(ImplKyObject* lender)
{
    // Take comes first: it lists the lease, and it would release a lender set before it.
    lender_ = lender;
}

void KyObjectCallLease::Release()
{
    if (object_ == nullptr && lender_ == nullptr)
        return;
    Forget(this);
    // Both fields are emptied before EndCall, so a Release entered again from there finds nothing
    // to end.
    ImplKyObject* object = object_;
    ImplKyObject* lender = lender_;
    object_ = nullptr;
    lender_ = nullptr;
    if (object != nullptr)
        object->EndCall();
    if (lender != nullptr)
        lender->EndCall();
}

int KyObjectCallLease::HeldByThisThread(const ImplKyObject* object)
{
    return static_cast<int>(std::count_if(t_held.begin(), t_held.end(), [object](const KyObjectCallLease* lease) {
        return lease->object_ == object || lease->lender_ == object;
    }));
}

void KyObjectCallLease::AbandonHeldByThisThread(const ImplKyObject* object)
{
    // No EndCall is made for the object, and a lease that still has its other pointer stays
    // listed.
    std::erase_if(t_held, [object](KyObjectCallLease* lease) {
        if (lease->object_ == object)
            lease->object_ = nullptr;
        if (lease->lender_ == object)
            lease->lender_ = nullptr;
        return lease->object_ == nullptr && lease->lender_ == nullptr;
    });
}
