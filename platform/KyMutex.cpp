#include "platform/KyMutex.h"

KyMutex::KyMutex() : KyMutex("unnamed") {}

KyMutex::KyMutex(const std::string& name) : m_name(name) {}

KyMutex::~KyMutex() = default;
