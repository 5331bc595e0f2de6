// KyObjectCallLease: keeps an implementation object found in the handle
// table from being destroyed while a call to it is under way. A lease is
// taken under the table's lock (RazevHandleTable::LeaseForCall); the object's
// ImplKyObject::CloseToCalls, which every destructor runs first, releases the
// handle and then waits until the leases that other threads hold are given
// back. A lease on an object that borrows another's lock (a control, its
// container's) holds the lender too: the call may take that lock and reach
// the lender's callbacks through the object.
#pragma once

class ImplKyObject;

class KyObjectCallLease {
public:
    KyObjectCallLease() = default;
    ~KyObjectCallLease() { Release(); }
    KyObjectCallLease(KyObjectCallLease&& other) noexcept;
    KyObjectCallLease& operator=(KyObjectCallLease&& other) noexcept;
    KyObjectCallLease(const KyObjectCallLease&) = delete;
    KyObjectCallLease& operator=(const KyObjectCallLease&) = delete;

    ImplKyObject* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Gives the object (and its lender) back; nothing when none is held.
    void Release();

    // The leases the calling thread holds on the object (a call that ends up
    // destroying the object it was made to must not wait for itself).
    static int HeldByThisThread(const ImplKyObject* object);
    // The object is being destroyed by the thread that holds these leases
    // (a call that ended up destroying the object it was made to): they hold
    // it no more and give nothing back when they go.
    static void AbandonHeldByThisThread(const ImplKyObject* object);

private:
    friend class ImplKyObject;
    // Takes a lease on an object that is still open to calls; the caller
    // holds the handle table's lock.
    void Take(ImplKyObject* object);
    // Adds the lender of the leased object's lock, while the handle table
    // still names it; the caller holds the table's lock.
    void TakeLender(ImplKyObject* lender);

    ImplKyObject* object_ = nullptr;
    ImplKyObject* lender_ = nullptr;
};
