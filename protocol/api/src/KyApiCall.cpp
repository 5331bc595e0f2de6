#include "protocol/api/KyApiCall.h"

#include <exception>

void KyApiCaught(const char* name) noexcept
{
    try {
        const char* what = "unknown exception";
        if (const std::exception_ptr caught = std::current_exception()) {
            try {
                std::rethrow_exception(caught);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
        }
        QLS::Log(QLS::kTags<QLS::kError, 20>, "%s: caught exception: %s", name, what);
    } catch (...) {
        // Logging itself failed: nothing more can be said.
    }
}

void KyLogDefaultCallback(const char* signature, const void* object)
{
    QLS::Log(KyApiTags::kCallback, "%s this = %x", signature, object);
}
