// Test fixtures that take a module back out of the broker when the scope
// ends, however the test leaves it: a failed assertion must not leave the
// broker holding a module that is about to be destroyed. Declare one right
// after the module it guards, so that it goes first.
#pragma once

#include "framework/BonjORB.h"
#include "framework/ClientModule.h"
#include "framework/ServerModule.h"

// Unregisters the server module's service (nothing when none is registered).
class ScopedServiceRegistration {
public:
    ScopedServiceRegistration(KyDOF::BonjORB& broker, KyDOF::ServerModule& server) : broker_(broker), server_(server) {}
    ~ScopedServiceRegistration() { broker_.UnregisterService(server_); }

    ScopedServiceRegistration(const ScopedServiceRegistration&) = delete;
    ScopedServiceRegistration& operator=(const ScopedServiceRegistration&) = delete;

private:
    KyDOF::BonjORB& broker_;
    KyDOF::ServerModule& server_;
};

// Removes the client module from the broker (nothing when it is not there).
class ScopedClientModule {
public:
    ScopedClientModule(KyDOF::BonjORB& broker, KyDOF::ClientModule& client) : broker_(broker), client_(client) {}
    ~ScopedClientModule() { broker_.RemoveClientModule(client_); }

    ScopedClientModule(const ScopedClientModule&) = delete;
    ScopedClientModule& operator=(const ScopedClientModule&) = delete;

private:
    KyDOF::BonjORB& broker_;
    KyDOF::ClientModule& client_;
};
