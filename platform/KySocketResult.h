// tKySocketResult: the numeric result of every socket operation, and the
// mapping of the system's error numbers onto it (KyMapSocketError).
#pragma once

#include <cstdint>

using tKySocketResult = int32_t;

// Codes of the sockets layer itself.
inline constexpr tKySocketResult kKySockRes_Success = 0;
inline constexpr tKySocketResult kKySockRes_Timeout = 2;
inline constexpr tKySocketResult kKySockRes_Closed = 3;  // the peer closed the connection
inline constexpr tKySocketResult kKySockRes_AlreadyOpen = 4;
inline constexpr tKySocketResult kKySockRes_NotOpen = 5;
inline constexpr tKySocketResult kKySockRes_SystemError = 7;  // a system error without a code of its own
inline constexpr tKySocketResult kKySockRes_AlreadyBound = 8;

// System errors with a code of their own: X(name, errno, code). Written once
// here; the named constants and the mapping are generated from it.
#define KY_SOCKET_ERROR_TABLE(X)                   \
    X(IntSysCall, EINTR, 16)                       \
    X(BadHandle, EBADF, 19)                        \
    X(Access, EACCES, 22)                          \
    X(Fault, EFAULT, 23)                           \
    X(InvalidArgument, EINVAL, 24)                 \
    X(TooManyFiles, EMFILE, 26)                    \
    X(WouldBlock, EWOULDBLOCK, 29)                 \
    X(InProgress, EINPROGRESS, 30)                 \
    X(Already, EALREADY, 31)                       \
    X(NotSocket, ENOTSOCK, 32)                     \
    X(DestAddrRequired, EDESTADDRREQ, 33)          \
    X(MessageSize, EMSGSIZE, 34)                   \
    X(WrongType, EPROTOTYPE, 35)                   \
    X(NoProtocolOption, ENOPROTOOPT, 36)           \
    X(ProtocolNotSupported, EPROTONOSUPPORT, 37)   \
    X(SocketTypeNotSupported, ESOCKTNOSUPPORT, 38) \
    X(OperationNotSupported, EOPNOTSUPP, 39)       \
    X(FamilyNotSupported, EPFNOSUPPORT, 40)        \
    X(AddressFamilyNotSupported, EAFNOSUPPORT, 41) \
    X(AddressInUse, EADDRINUSE, 42)                \
    X(AddressNotAvailable, EADDRNOTAVAIL, 43)      \
    X(NetworkDown, ENETDOWN, 44)                   \
    X(NetworkUnreachable, ENETUNREACH, 45)         \
    X(NetworkReset, ENETRESET, 46)                 \
    X(ConnectionAborted, ECONNABORTED, 47)         \
    X(ConnectionReset, ECONNRESET, 48)             \
    X(NoBuffers, ENOBUFS, 49)                      \
    X(IsConnected, EISCONN, 50)                    \
    X(NotConnected, ENOTCONN, 51)                  \
    X(Shutdown, ESHUTDOWN, 52)                     \
    X(TooManyReferences, ETOOMANYREFS, 53)         \
    X(TimedOut, ETIMEDOUT, 54)                     \
    X(ConnectionRefused, ECONNREFUSED, 55)         \
    X(HostDown, EHOSTDOWN, 56)                     \
    X(HostUnreachable, EHOSTUNREACH, 57)

#define KY_SOCKET_RESULT_CONSTANT(name, errnum, code) inline constexpr tKySocketResult kKySockRes_##name = code;
KY_SOCKET_ERROR_TABLE(KY_SOCKET_RESULT_CONSTANT)
#undef KY_SOCKET_RESULT_CONSTANT

// The code for a system error number (errno); 0 for 0, 7 for a number
// without a code of its own. A send on a connection that the peer has reset
// (EPIPE) counts as a reset connection (48).
tKySocketResult KyMapSocketError(int errnum);

// The code for the calling thread's current errno.
tKySocketResult KyLastSocketError();
