#include "platform/KyServiceSocket.h"
#include "platform/tests/LoopbackPair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

namespace {

int IntOption(const KySocket& socket, int level, int name)
{
    int value = -1;
    socklen_t length = sizeof value;
    EXPECT_EQ(getsockopt(socket.GetHandle(), level, name, &value, &length), 0);
    return value;
}

TEST(KySocket, OpenBindAndCloseStates)
{
    KyDataSocket socket;
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.Close(), 0);  // nothing to close
    EXPECT_EQ(socket.Bind(LoopbackAddress()), kKySockRes_NotOpen);
    ASSERT_EQ(socket.Open(AF_INET, KySocket::kDatagram), 0);
    EXPECT_TRUE(socket.IsBlocking());
    EXPECT_EQ(socket.Open(AF_INET, KySocket::kDatagram), kKySockRes_AlreadyOpen);
    EXPECT_EQ(socket.Bind(LoopbackAddress()), 0);
    EXPECT_EQ(socket.Bind(LoopbackAddress()), kKySockRes_AlreadyBound);
    EXPECT_NE(fcntl(socket.GetHandle(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(socket.Close(), 0);
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_FALSE(socket.IsBound());
    EXPECT_EQ(socket.Close(), 0);
}

TEST(KySocket, OperationsOnAClosedSocketReturnNotOpen)
{
    KyDataSocket socket;
    char byte = 0;
    size_t size = 1;
    int64_t receive = 0, send = 0;
    KySocketAddress address;
    const tKySocketResult results[] = {socket.SetBlocking(false),
                                       socket.SetReuseAddress(true),
                                       socket.SetBufferSizes(1, 1),
                                       socket.GetBufferSizes(receive, send),
                                       socket.Connect(LoopbackAddress(1)),
                                       socket.Read(&byte, size),
                                       socket.Write(&byte, size),
                                       socket.ReadAll(&byte, size),
                                       socket.WriteAll(&byte, size),
                                       socket.ReadFrom(address, &byte, size),
                                       socket.WriteTo(address, &byte, size),
                                       socket.WaitForReadReady(KyTime(0)),
                                       socket.WaitForWriteReady(KyTime(0)),
                                       socket.SetBroadcast(true),
                                       socket.SetNoDelay(true),
                                       socket.JoinMulticastGroup(KySocketAddress(239, 1, 1, 1)),
                                       socket.Shutdown()};
    for (size_t i = 0; i < std::size(results); ++i)
        EXPECT_EQ(results[i], kKySockRes_NotOpen) << "operation " << i;
    // No separate check: the system's answer for an invalid handle.
    EXPECT_EQ(socket.GetLocalAddress(address), kKySockRes_BadHandle);
}

TEST(KySocket, OpenFailureLeavesHandleInvalidWithMappedError)
{
    KySocket socket;
    EXPECT_EQ(socket.Open(12345, KySocket::kStream), kKySockRes_AddressFamilyNotSupported);
    EXPECT_FALSE(socket.IsOpen());
}

TEST(KySocket, WrappedHandleIsClosedOnlyWhenOwned)
{
    const int handle = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(handle, 0);
    {
        KySocket borrowed(handle, false);
        EXPECT_EQ(borrowed.Close(), 0);
    }
    EXPECT_NE(fcntl(handle, F_GETFD), -1);  // still open
    {
        KySocket owner(handle, true);
    }
    EXPECT_EQ(fcntl(handle, F_GETFD), -1);
}

TEST(KySocket, OptionsReachTheSystem)
{
    KyDataSocket stream;
    ASSERT_EQ(stream.Open(AF_INET, KySocket::kStream), 0);
    EXPECT_EQ(stream.SetNoDelay(true), 0);
    EXPECT_EQ(IntOption(stream, IPPROTO_TCP, TCP_NODELAY), 1);
    EXPECT_EQ(stream.SetReuseAddress(true), 0);
    EXPECT_EQ(IntOption(stream, SOL_SOCKET, SO_REUSEADDR), 1);
    EXPECT_EQ(stream.SetBufferSizes(65536, 16384), 0);
    int64_t receive = 0, send = 0;
    EXPECT_EQ(stream.GetBufferSizes(receive, send), 0);
    EXPECT_GE(receive, 65536);
    EXPECT_GE(send, 16384);
    EXPECT_EQ(stream.SetBlocking(false), 0);
    EXPECT_FALSE(stream.IsBlocking());
    EXPECT_NE(fcntl(stream.GetHandle(), F_GETFL) & O_NONBLOCK, 0);

    KyDataSocket datagram;
    ASSERT_EQ(datagram.Open(AF_INET, KySocket::kDatagram), 0);
    EXPECT_EQ(datagram.SetBroadcast(true), 0);
    EXPECT_EQ(IntOption(datagram, SOL_SOCKET, SO_BROADCAST), 1);
}

TEST(KySocket, OptionsOfTheWrongSocketTypeReturn35)
{
    KyDataSocket stream, datagram;
    ASSERT_EQ(stream.Open(AF_INET, KySocket::kStream), 0);
    ASSERT_EQ(datagram.Open(AF_INET, KySocket::kDatagram), 0);
    EXPECT_EQ(datagram.SetNoDelay(true), kKySockRes_WrongType);
    EXPECT_EQ(stream.SetBroadcast(true), kKySockRes_WrongType);
    EXPECT_EQ(stream.SetMulticastInterface(LoopbackAddress()), kKySockRes_WrongType);
    EXPECT_EQ(stream.JoinMulticastGroup(KySocketAddress(239, 1, 1, 1)), kKySockRes_WrongType);
}

TEST(KySocket, MulticastArgumentsAreChecked)
{
    KyDataSocket socket;
    // The interface is checked and recorded before the socket itself.
    EXPECT_EQ(socket.SetMulticastInterface(KySocketAddress(239, 1, 1, 1)), kKySockRes_InvalidArgument);
    EXPECT_EQ(socket.SetMulticastInterface(LoopbackAddress()), kKySockRes_NotOpen);
    EXPECT_EQ(socket.GetMulticastInterface(), 0x7F000001u);
    ASSERT_EQ(socket.Open(AF_INET, KySocket::kDatagram), 0);
    EXPECT_EQ(socket.JoinMulticastGroup(KySocketAddress(10, 0, 0, 1)), kKySockRes_InvalidArgument);
    EXPECT_EQ(socket.SetMulticastInterface(LoopbackAddress()), 0);
    in_addr chosen{};
    socklen_t length = sizeof chosen;
    ASSERT_EQ(getsockopt(socket.GetHandle(), IPPROTO_IP, IP_MULTICAST_IF, &chosen, &length), 0);
    EXPECT_EQ(chosen.s_addr, htonl(0x7F000001u));
}

TEST(KySocket, LocalAndRemoteAddressesOfAConnectedPair)
{
    LoopbackPair pair;
    KySocketAddress clientLocal, serverRemote, clientRemote, serverLocal;
    ASSERT_EQ(pair.client.GetLocalAddress(clientLocal), 0);
    ASSERT_EQ(pair.server->GetRemoteAddress(serverRemote), 0);
    ASSERT_EQ(pair.client.GetRemoteAddress(clientRemote), 0);
    ASSERT_EQ(pair.server->GetLocalAddress(serverLocal), 0);
    EXPECT_EQ(clientLocal, serverRemote);
    EXPECT_EQ(clientRemote, serverLocal);
    EXPECT_EQ(clientLocal.GetAddress(), 0x7F000001u);
    EXPECT_NE(clientLocal.GetPort(), 0);
}

TEST(KyServiceSocket, OpenSetsReuseAddressAndAcceptNeedsAnOpenSocket)
{
    KyServiceSocket service;
    KyDataSocketPtr accepted(KyHeapNew<KyDataSocket>());
    EXPECT_EQ(service.Accept(accepted), kKySockRes_NotOpen);
    EXPECT_EQ(accepted, nullptr);
    EXPECT_EQ(service.Listen(1), kKySockRes_NotOpen);
    ASSERT_EQ(service.Open(AF_INET, KySocket::kStream), 0);
    EXPECT_EQ(IntOption(service, SOL_SOCKET, SO_REUSEADDR), 1);
}

}  // namespace
