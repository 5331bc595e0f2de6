#include "platform/KySocketResult.h"

#include <cerrno>

tKySocketResult KyMapSocketError(int errnum)
{
    if (errnum == 0)
        return kKySockRes_Success;
    if (errnum == EPIPE)
        return kKySockRes_ConnectionReset;
    switch (errnum) {
#define KY_SOCKET_RESULT_CASE(name, errnum, code) \
    case errnum:                                  \
        return code;
        KY_SOCKET_ERROR_TABLE(KY_SOCKET_RESULT_CASE)
#undef KY_SOCKET_RESULT_CASE
        default:
            return kKySockRes_SystemError;
    }
}

tKySocketResult KyLastSocketError()
{
    return KyMapSocketError(errno);
}
