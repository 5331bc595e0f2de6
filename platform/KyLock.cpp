#include "platform/KyLock.h"

KyLock::KyLock() : m_name("KyLock") {}

KyLock::KyLock(const std::string& name) : m_name(name), m_mutex(name) {}

KyLock::~KyLock() = default;
