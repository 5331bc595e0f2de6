// The wrapper of a browser, the client's view of an object of another node.
// Browsers belong to the client that received them and end through
// KyBrowser::Destroy, which destroys the library browser too.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "client/KyBoundCall.h"
#include "client/KyText.h"
#include "client/RazevWrapperMethods.h"
#include "protocol/api/public/Razev2Types.h"

// One attribute of a browser's attribute lists: its name and its value.
using KyBrowserAttributePair = std::pair<tString, tString>;

class KyBrowser {
public:
    KyBrowser() = default;
    // Adopts a browser the library handed out.
    explicit KyBrowser(void* object) : handle_(object) {}
    KyBrowser(const KyBrowser&) = delete;
    KyBrowser& operator=(const KyBrowser&) = delete;

    void* Handle() const { return handle_; }

    // GetAttributeAtribIDString, GetAttributeUint32Int32, GetAttributeUint32String, GetAttributeStringInt32,
    // GetAttributeStringString: single attributes. With both flags false the browser's copy answers (fetched from the
    // remote object the first time) and the remote object is asked for what it lacks; `forceRemote` skips the copy,
    // `localOnly` never asks the remote object. A text result replaces `value` after every call that reached the
    // library.
    //
    // SetClientWrapper: stores `wrapper` as the client wrapper of the library browser.
    RAZEV_WRAPPER_METHODS(KyBrowser);
    // Every attribute as name and value texts: 45 when the export cannot be
    // bound; the list is replaced only when the library answers 0.
    virtual tERR GetAllAttributes2(std::vector<KyBrowserAttributePair>& list, bool refresh);
    virtual tERR GetAllPrimitiveAttributesInStringForm(std::vector<KyBrowserAttributePair>& list, bool unused);
    // Last in the table of virtual operations. Leaves the library browser
    // alone; forgets this wrapper as the one of its library browser.
    virtual ~KyBrowser();

    // Destroys the library browser (when its export can be bound) and
    // deletes the wrapper (always); nothing for null.
    static void Destroy(KyBrowser* browser);

protected:
    void* handle_ = nullptr;
};

// The browser a lookup hands back: the wrapper the library reported as
// registered with its browser, else one made for the handle by its type
// code (WrapBrowserHandle), else null. The wrapper is given as the class the
// caller asked for; one of another class gives null.
KyBrowser* KyBrowserFromLookup(void* registered, void* object, int32_t code);
template <class T>
T* KyBrowserFromLookupAs(void* registered, void* object, int32_t code)
{
    return dynamic_cast<T*>(KyBrowserFromLookup(registered, object, code));
}

// A method that hands out one browser through the export's three lookup outs
// (registered wrapper, library browser, type code) after `args`: the
// browser is set whatever the export's status, and left alone only when the
// export cannot be bound or the wrapper holds no library browser.
template <class T, class Binder, class... Args>
tERR KyBrowserLookupCall(Binder bind, void* handle, T*& browser, Args... args)
{
    return KyBoundCall(bind, handle, [&](auto bound) {
        void* registered = nullptr;
        void* object = nullptr;
        int32_t code = 0;
        const tERR result = bound(handle, args..., &registered, &object, &code);
        browser = KyBrowserFromLookupAs<T>(registered, object, code);
        return result;
    });
}
