#include "CWorkstationInjector.h"

#include <exception>

#include "framework/ClientModule.h"
#include "platform/QLSLog.h"

// Each operation makes one remote call under the lock; a failure is logged
// with the operation's text and goes no further, since the key commands and
// the input filter that send these have nothing to do about a lost event.

namespace {

void LogFailure(const char* text)
{
    QLS::Log(QLS::kTags<QLS::kError>, "%s", text);
}

}  // namespace

CWorkstationInjector::~CWorkstationInjector()
{
    UnbindProxies();
}

bool CWorkstationInjector::BindProxies(KyDOF::ClientModule& module, uint32_t keyIndex, uint32_t mouseIndex)
{
    KyScopedLock held(lock_);
    const bool keys = module.BindInterface(keys_, static_cast<int32_t>(keyIndex));
    const bool mouse = module.BindInterface(mouse_, static_cast<int32_t>(mouseIndex));
    return keys && mouse;
}

void CWorkstationInjector::UnbindProxies()
{
    KyScopedLock held(lock_);
    keys_.Unbind();
    mouse_.Unbind();
}

void CWorkstationInjector::SyncToggleKeysState(uint8_t capsLock, uint8_t numLock, uint8_t scrollLock)
{
    KyScopedLock held(lock_);
    try {
        keys_.SyncToggleKeysState(capsLock != 0, numLock != 0, scrollLock != 0);
    } catch (const std::exception&) {
        LogFailure("Key Injector: SyncToggleKeysState error");
    }
}

void CWorkstationInjector::InjectMouseEvent(uint32_t dx, uint32_t dy, uint32_t flags, uint32_t wheel)
{
    KyScopedLock held(lock_);
    try {
        // The workstation reads the same 32 bits as signed movements and
        // amounts.
        mouse_.InjectMouseEvent(static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<int32_t>(flags),
                                static_cast<int32_t>(wheel));
    } catch (const std::exception&) {
        LogFailure("Mouse Injector: InjectMouseEvent error");
    }
}

void CWorkstationInjector::SetMouseDoubleClickSpeed(uint32_t speed)
{
    KyScopedLock held(lock_);
    try {
        mouse_.SetMouseDoubleClickSpeed(speed);
    } catch (const std::exception&) {
        LogFailure("Mouse Injector: SetMouseDoubleClickSpeed error");
    }
}

void CWorkstationInjector::InjectKeyEvent(bool up, uint32_t virtualKey, uint32_t flags, uint32_t extra)
{
    const QVTypes::tKeyEvent key{virtualKey, flags, extra};
    KyScopedLock held(lock_);
    try {
        if (up)
            keys_.InjectKeyUp(key);
        else
            keys_.InjectKeyDown(key);
    } catch (const std::exception&) {
        LogFailure("Key Injector: InjectKeyEvent error");
    }
}

void CWorkstationInjector::SendKeyMethod4()
{
    KyScopedLock held(lock_);
    try {
        keys_.ResetKeys();
    } catch (const std::exception&) {
        LogFailure("Key Injector: ResetKeys error");
    }
}

void CWorkstationInjector::InjectKeySequence(const std::vector<CKeyRecord>& keys)
{
    std::vector<QVTypes::tKeyEvent> events(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        events[i] = QVTypes::tKeyEvent{keys[i].virtualKey, keys[i].flags, keys[i].extra};
    KyScopedLock held(lock_);
    try {
        keys_.InjectKeySequence(events);
    } catch (const std::exception&) {
        LogFailure("Key Injector: InjectKeySequence error");
    }
}
