#include "client/KyBrowser.h"

#include "client/KyBoundCall.h"
#include "client/KyClientText.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// The text records the library writes into an array one after another (not
// pointers to them): each is read when it holds its own text and released
// through its own free function.
class RecordArray {
public:
    explicit RecordArray(KyStringBuffer* array)
    {
        const KyStringBufferHeader* live = array->owner;
        if (live == nullptr || live->data == nullptr)
            return;
        records_ = static_cast<KyStringBuffer*>(live->data);
        count_ = live->size / sizeof(KyStringBuffer);
    }
    ~RecordArray()
    {
        for (size_t i = 0; i < count_; ++i) {
            if (OwnsItself(i))
                KyStringBufferRelease(&records_[i]);
        }
    }
    RecordArray(const RecordArray&) = delete;
    RecordArray& operator=(const RecordArray&) = delete;

    size_t Count() const { return count_; }
    // The text of record i; empty past the end or for a record that does not
    // hold its text itself (nothing else of it is trusted).
    tString Text(size_t i) const
    {
        return i < count_ && OwnsItself(i) ? KyStringBufferWString(&records_[i]) : tString();
    }

private:
    bool OwnsItself(size_t i) const { return records_[i].owner == &records_[i].header; }

    KyStringBuffer* records_ = nullptr;
    size_t count_ = 0;
};

}  // namespace

KyBrowser::~KyBrowser()
{
    if (handle_ != nullptr)
        KyWrapperRegistry::Forget(handle_, this);
    handle_ = nullptr;
}

void KyBrowser::Destroy(KyBrowser* browser)
{
    if (browser == nullptr)
        return;
    void* const object = browser->Handle();
    // Forgotten before the library object goes, so that no lookup of a new
    // object at the same address meets this wrapper.
    if (object != nullptr)
        KyWrapperRegistry::Forget(object, browser);
    int32_t status = kRazevBindNoResult;
    const auto destroy = RazevExportBind::KyBrowserDestroy(&status);
    if (destroy != nullptr && object != nullptr)
        destroy(object);
    delete browser;
}

tERR KyBrowser::GetAllAttributes2(std::vector<KyBrowserAttributePair>& list, bool refresh)
{
    return KyBoundCall<KyUnbound::kPreset>(RazevExportBind::KyBrowserGetAllAttributes2, handle_, [&](auto bound) {
        KyListResult names;
        KyListResult values;
        const tERR result = bound(handle_, names.record(), values.record(), refresh);
        // The library's strings are the client's: taken over and freed whatever
        // the status.
        std::vector<tString> nameTexts = names.TakeOverTexts();
        std::vector<tString> valueTexts = values.TakeOverTexts();
        if (result != 0)
            return result;
        list.clear();
        list.reserve(nameTexts.size());
        for (size_t i = 0; i < nameTexts.size(); ++i)
            list.emplace_back(std::move(nameTexts[i]), i < valueTexts.size() ? std::move(valueTexts[i]) : tString());
        return result;
    });
}

tERR KyBrowser::GetAllPrimitiveAttributesInStringForm(std::vector<KyBrowserAttributePair>& list, bool unused)
{
    return KyBoundCall<KyUnbound::kPreset>(
        RazevExportBind::KyBrowserGetAllPrimitiveAttributesInStringForm, handle_, [&](auto bound) {
            KyListResult names;
            KyListResult values;
            const tERR result = bound(handle_, names.record(), values.record(), unused);
            // Declared after the arrays: the records are released before them.
            const RecordArray nameRecords(names.record());
            const RecordArray valueRecords(values.record());
            if (result != 0)
                return result;
            std::vector<KyBrowserAttributePair> read;
            read.reserve(nameRecords.Count());
            for (size_t i = 0; i < nameRecords.Count(); ++i)
                read.emplace_back(nameRecords.Text(i), valueRecords.Text(i));
            list = std::move(read);
            return result;
        });
}

KyBrowser* KyBrowserFromLookup(void* registered, void* object, int32_t code)
{
    if (registered != nullptr)
        return static_cast<KyBrowser*>(registered);
    if (object == nullptr)
        return nullptr;
    KyBrowser* made = nullptr;
    WrapBrowserHandle(code, object, made);
    return made;
}
