#include "platform/KySocketResult.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(KyMapSocketError, SystemErrorsMapOntoTheSocketCodes)
{
    const struct {
        int errnum;
        tKySocketResult code;
    } cases[] = {
        {0, 0},
        {EINTR, 16},
        {EBADF, 19},
        {EACCES, 22},
        {EINVAL, 24},
        {EWOULDBLOCK, 29},
        {EAGAIN, 29},
        {EINPROGRESS, 30},
        {ENOTSOCK, 32},
        {EMSGSIZE, 34},
        {EPROTOTYPE, 35},
        {EADDRINUSE, 42},
        {EADDRNOTAVAIL, 43},
        {ENETUNREACH, 45},
        {ECONNABORTED, 47},
        {ECONNRESET, 48},
        {EPIPE, 48},
        {ENOBUFS, 49},
        {EISCONN, 50},
        {ENOTCONN, 51},
        {ETIMEDOUT, 54},
        {ECONNREFUSED, 55},
        {EHOSTDOWN, 56},
        {EHOSTUNREACH, 57},
        {ENOENT, 7},
        {EIO, 7},
        {-1, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyMapSocketError(c.errnum), c.code) << "errno " << c.errnum;
}

}  // namespace
