#include "WSKeyInjectorStub.h"

#include "WSLogCategories.h"
#include "dof_comm/RecordCodec.h"
#include "framework/RPCPacketReader.h"
#include "platform/QLSLog.h"

uint64_t WSKeyInjectorStub::SequenceCount(KyDOF::RPCPacket& packet)
{
    const uint64_t readPos = packet.ReadPos();
    KyDOF::RPCPacketReader reader(packet, KyDOF::RPCPacketReader::kFromArguments);
    uint32_t marker = 0, count = 0;
    if (reader.Remaining() >= 8) {
        reader.ReadUInt32(marker);
        reader.ReadUInt32(count);
    }
    packet.SetReadPos(readPos);
    return marker == DOF_RAZEV_Types::kSequenceMarker ? count : 0;
}

int32_t WSKeyInjectorStub::Dispatch(KyDOF::RPCPacket& packet)
{
    if (packet.methodNumber == WSKeyEventInjectorMethods::InjectKeySequence::kNumber) {
        const uint64_t count = SequenceCount(packet);
        if (count > DOF_WSKeyEventInjector::kMaxSequence) {
            QLS::Log(QLS::kTags<QLS::kWarning, kWSCategoryInject>, "refused a key sequence of %llu keys unread",
                     static_cast<unsigned long long>(count));
            return KyDOF::kDispatchHandled;
        }
    }
    return WSCallerStub<SDOF_WSKeyEventInjector>::Dispatch(packet);
}
