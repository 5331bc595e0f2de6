#include "client/KyControlBrowser.h"

#include <array>
#include <new>

#include "client/KyBoundCall.h"
#include "client/KyBrowserLists.h"
#include "client/KyPrimitiveControlBrowser.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// A name handed to the library by value: this module's record of the name
// and a full copy of it with its own block, which the library takes over and
// frees through the copy's own function. Both live in the method's frame.
class HandedOverName {
public:
    explicit HandedOverName(const tString& name) : own_(name)
    {
        if (!KyStringBufferCopyConstruct(&copy_, own_.record()))
            throw std::bad_alloc();
    }
    HandedOverName(const HandedOverName&) = delete;
    HandedOverName& operator=(const HandedOverName&) = delete;

    // The copy as the export receives it; its block is the library's to free.
    KyStringBuffer Copy() const { return copy_; }

private:
    KyTextArgument own_;
    KyStringBuffer copy_{};
};

}  // namespace

tERR KyControlBrowser::GetAttributeForContainedPrimitiveStringInt32(int32_t index, tString name, int32_t& value)
{
    return KyBoundCall(RazevExportBind::KyControlBrowserGetAttributeForContainedPrimitiveStringInt32V21, handle_,
                       [&](auto bound) {
                           const HandedOverName key(name);
                           return bound(handle_, index, key.Copy(), &value);
                       });
}

tERR KyControlBrowser::GetAttributeForContainedPrimitiveStringString(int32_t index, tString name, tString& value)
{
    return KyBoundCall(RazevExportBind::KyControlBrowserGetAttributeForContainedPrimitiveStringString, handle_,
                       [&](auto bound) {
                           const HandedOverName key(name);
                           KyTextResult result;
                           return result.Deliver(bound(handle_, index, key.Copy(), result.record()), value);
                       });
}

tERR KyControlBrowser::GetOneContainedControl(int32_t index, KyControlBrowser*& control)
{
    return KyBrowserLookupCall<KyControlBrowser>(RazevExportBind::KyControlBrowserGetOneContainedControl, handle_,
                                                 control, index);
}

tERR KyControlBrowser::GetAllContainedControls(std::vector<OneKyControlBrowserEntryW>& controls)
{
    return KyContainedControlsCall(RazevExportBind::KyControlBrowserGetAllContainedControlsV21, handle_, controls);
}

tERR KyControlBrowser::GetAllContainedPrimitiveControls(std::vector<OneKyPrimitiveControlBrowserEntryW>& primitives)
{
    return KyBoundCall<KyUnbound::kPreset>(
        RazevExportBind::KyControlBrowserGetAllContainedPrimitiveControlsV21, handle_, [&](auto bound) {
            // Registered wrappers, object ids, specific types, persistence ids,
            // library browsers, type codes.
            std::array<KyListResult, 6> arrays;
            const tERR result = bound(handle_, arrays[0].record(), arrays[1].record(), arrays[2].record(),
                                      arrays[3].record(), arrays[4].record(), arrays[5].record());
            // The persistence ids are the client's strings: freed whatever the status.
            std::vector<tString> ids = arrays[3].TakeOverTexts();
            if (result != 0)
                return result;
            const std::vector<void*> registered = arrays[0].Values();
            const std::vector<uint32_t> objectIds = arrays[1].Ints();
            const std::vector<uint32_t> types = arrays[2].Ints();
            const std::vector<void*> handles = arrays[4].Values();
            const std::vector<uint32_t> codes = arrays[5].Ints();
            std::vector<OneKyPrimitiveControlBrowserEntryW> read(handles.size());
            for (size_t i = 0; i < handles.size(); ++i) {
                OneKyPrimitiveControlBrowserEntryW& entry = read[i];
                entry.browser = KyBrowserFromLookupAs<KyPrimitiveControlBrowser>(
                    KyValueAt(registered, i), handles[i], static_cast<int32_t>(KyValueAt(codes, i)));
                entry.objectId = static_cast<int32_t>(KyValueAt(objectIds, i));
                entry.specificObjectType = static_cast<int32_t>(KyValueAt(types, i));
                if (i < ids.size())
                    entry.fullPersistenceId = std::move(ids[i]);
            }
            primitives = std::move(read);
            return result;
        });
}

tERR KyControlBrowser::GetInfoForAllContainedControls(std::vector<tOneKyControlInfo>& infos)
{
    return KyBoundCall<KyUnbound::kPreset>(
        RazevExportBind::KyControlBrowserGetInfoForAllContainedControls, handle_, [&](auto bound) {
            // The names, six value arrays, four flag arrays.
            std::array<KyListResult, 11> arrays;
            const tERR result = bound(handle_, arrays[0].record(), arrays[1].record(), arrays[2].record(),
                                      arrays[3].record(), arrays[4].record(), arrays[5].record(), arrays[6].record(),
                                      arrays[7].record(), arrays[8].record(), arrays[9].record(), arrays[10].record());
            std::vector<tString> names = arrays[0].TakeOverTexts();
            if (result != 0)
                return result;
            std::array<std::vector<uint32_t>, 10> columns;
            for (size_t c = 0; c < columns.size(); ++c)
                columns[c] = arrays[c + 1].Ints();
            std::vector<tOneKyControlInfo> read(columns[0].size());
            for (size_t i = 0; i < read.size(); ++i) {
                tOneKyControlInfo& info = read[i];
                if (i < names.size())
                    info.name = std::move(names[i]);
                for (size_t v = 0; v < info.values.size(); ++v)
                    info.values[v] = static_cast<int32_t>(KyValueAt(columns[v], i));
                for (size_t f = 0; f < info.flags.size(); ++f)
                    info.flags[f] = KyValueAt(columns[info.values.size() + f], i) == 1;
            }
            infos = std::move(read);
            return result;
        });
}
