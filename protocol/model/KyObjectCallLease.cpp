#include "protocol/model/KyObjectCallLease.h"

#include <algorithm>
#include <vector>

#include "protocol/model/ImplKyObject.h"

namespace {

// The objects this thread holds leases on, once per lease.
thread_local std::vector<const ImplKyObject*> t_held;

}  // namespace

KyObjectCallLease& KyObjectCallLease::operator=(KyObjectCallLease&& other) noexcept
{
    if (this != &other) {
        Release();
        object_ = other.object_;
        other.object_ = nullptr;
    }
    return *this;
}

void KyObjectCallLease::Take(ImplKyObject* object)
{
    Release();
    object_ = object;
    t_held.push_back(object);
}

void KyObjectCallLease::Release()
{
    if (object_ == nullptr)
        return;
    const auto found = std::find(t_held.rbegin(), t_held.rend(), object_);
    if (found != t_held.rend())
        t_held.erase(std::next(found).base());
    ImplKyObject* object = object_;
    object_ = nullptr;
    object->EndCall();
}

int KyObjectCallLease::HeldByThisThread(const ImplKyObject* object)
{
    return static_cast<int>(std::count(t_held.begin(), t_held.end(), object));
}
