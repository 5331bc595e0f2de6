/*
 * Carries the host's calls to an OmAdapter and keeps one COM identity for plain and aggregated
 * objects. The public IUnknown methods forward to outer_, which is either the aggregating object
 * or the object's own inner_; only inner_ moves references_ and deletes the object. Start, Stop
 * and Receive take the adapter's lock and pass the call on, while an object without an adapter
 * answers S_OK and does nothing.
 */
#include "CRwKIVASRazev.h"

#include "KivaslinkModule.h"
#include "adapters/kivas/adapter/OmAdapter.h"

namespace {

// Objects are made and called on the host's one apartment thread.
int32_t g_instances = 0;

// Runs `call`; an exception ends in `failure` instead of leaving the method.
template <class Call>
HRESULT Guarded(HRESULT failure, Call&& call)
{
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

}  // namespace

CRwKIVASRazev::CRwKIVASRazev(IUnknown* outer) : outer_(outer != nullptr ? outer : &inner_)
{
    // This comes before both counts: if making the adapter throws, neither has moved, and the
    // destructor that would lower them does not run for a half-built object. An object made at a
    // count of 1 gains no adapter later.
    if (g_instances == 0)
        adapter_ = std::make_unique<OmAdapter>();
    ++g_instances;
    KivaslinkLockModule();
}

CRwKIVASRazev::~CRwKIVASRazev()
{
    --g_instances;
    try {
        // The adapter goes while the module is still locked. An exception must not leave a
        // destructor, as that would end the process.
        adapter_.reset();
    } catch (...) {
    }
    KivaslinkUnlockModule();
}

int32_t CRwKIVASRazev::InstanceCount()
{
    return g_instances;
}

HRESULT CRwKIVASRazev::InnerUnknown::QueryInterface(const IID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown)
        *object = static_cast<IUnknown*>(this);
    else if (iid == IID_IRwKIVASTransport)
        *object = static_cast<IRwKIVASTransport*>(&owner);
    else if (iid == IID_IRwKIVASRazev || iid == IID_IDispatch)
        *object = static_cast<IRwKIVASRazev*>(&owner);
    else
        return E_NOINTERFACE;
    // Counts through the pointer handed out: for IID_IUnknown that is the inner count, for the
    // other interfaces it is the owner's AddRef, which goes to outer_.
    static_cast<IUnknown*>(*object)->AddRef();
    return S_OK;
}

uint32_t CRwKIVASRazev::InnerUnknown::AddRef()
{
    return ++owner.references_;
}

uint32_t CRwKIVASRazev::InnerUnknown::Release()
{
    // Kept in a local, since the delete also ends this inner object and owner can no longer be
    // read.
    const uint32_t left = --owner.references_;
    if (left == 0)
        delete &owner;
    return left;
}

HRESULT CRwKIVASRazev::QueryInterface(const IID& iid, void** object)
{
    return outer_->QueryInterface(iid, object);
}

uint32_t CRwKIVASRazev::AddRef()
{
    return outer_->AddRef();
}

uint32_t CRwKIVASRazev::Release()
{
    return outer_->Release();
}

HRESULT CRwKIVASRazev::Start()
{
    // The host gets S_OK even when the adapter throws.
    return Guarded(S_OK, [&] {
        KyScopedLock hold(OmAdapter::AdapterLock());
        if (adapter_ != nullptr)
            adapter_->Start();
        return S_OK;
    });
}

HRESULT CRwKIVASRazev::Stop()
{
    return Guarded(S_OK, [&] {
        KyScopedLock hold(OmAdapter::AdapterLock());
        if (adapter_ != nullptr)
            adapter_->Stop();
        return S_OK;
    });
}

HRESULT CRwKIVASRazev::QueryTriple(int32_t* a, int32_t* b, int32_t* c)
{
    if (a == nullptr || b == nullptr || c == nullptr)
        return E_POINTER;
    *a = *b = *c = 0;
    return S_OK;
}

HRESULT CRwKIVASRazev::QueryValue(int32_t* value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = 0;
    return S_OK;
}

HRESULT CRwKIVASRazev::Unsupported(void*, void*)
{
    return E_NOTIMPL;
}

HRESULT CRwKIVASRazev::Reserved1(void*, void*)
{
    return S_OK;
}

HRESULT CRwKIVASRazev::Receive(const KivasMessageHeader* header, const void* data)
{
    return Guarded(S_OK, [&] {
        KyScopedLock hold(OmAdapter::AdapterLock());
        if (adapter_ != nullptr)
            adapter_->Dispatch(header, data);
        return S_OK;
    });
}

HRESULT CRwKIVASRazev::SetSink(IRwKIVASSink* sink)
{
    // Without an adapter the sink is dropped, and the host still gets S_OK.
    if (adapter_ != nullptr) {
        sink_ = sink;
        adapter_->SetSink(sink);
    }
    return S_OK;
}

HRESULT CRwKIVASRazev::Reserved2(void*, void*)
{
    return S_OK;
}

HRESULT CRwKIVASRazev::GetTypeInfoCount(uint32_t* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CRwKIVASRazev::GetTypeInfo(uint32_t index, uint32_t, void** info)
{
    if (info == nullptr)
        return E_POINTER;
    *info = nullptr;
    return index == 0 ? E_NOTIMPL : DISP_E_BADINDEX;
}

HRESULT CRwKIVASRazev::GetIDsOfNames(const IID&, char16_t**, uint32_t, uint32_t, int32_t*)
{
    return E_NOTIMPL;
}

HRESULT CRwKIVASRazev::Invoke(int32_t, const IID&, uint32_t, uint16_t, void*, void*, void*, uint32_t*)
{
    return E_NOTIMPL;
}
