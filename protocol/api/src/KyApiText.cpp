#include "protocol/api/KyApiText.h"

namespace {

// A view of the client's record: works on its data, never frees it.
KyStringBuffer ViewOf(const KyStringBuffer* client)
{
    KyStringBuffer view;
    KyStringBufferInit(&view);
    KyStringBufferShare(&view, const_cast<KyStringBufferHeader*>(&client->header), false);
    return view;
}

}  // namespace

tString KyApiTextIn(const KyStringBuffer* client)
{
    if (client == nullptr)
        return {};
    const KyStringBuffer view = ViewOf(client);
    return KyStringBufferWString(&view);
}

void KyApiTextOut(KyStringBuffer* client, const tString& text)
{
    if (client == nullptr || client->header.allocate == nullptr || client->header.reallocate == nullptr ||
        client->header.free == nullptr)
        return;
    KyStringBuffer view = ViewOf(client);
    KyStringFromWString(&view, text);
}
