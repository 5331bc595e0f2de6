// The workstations as the network service binds them: a workstation's
// context (its link, proxies and injectors, kept by the application) and the
// list of known workstations, both implemented by the application. A context
// found in the list stays valid while the global application lock is held.
#pragma once

#include <string>

#include "platform/TString.h"

class QVWorkstationContext {
public:
    virtual ~QVWorkstationContext() = default;
    // The instance id of the workstation's service: its key.
    virtual std::string InstanceId() = 0;
    // The workstation's host name, as the nodes of its applications carry it.
    virtual tString HostName() = 0;
    // The context's link is online and the workstation answers IsBound with
    // true (it is bound to a surface application).
    virtual bool IsConnectedAndBound() = 0;
    // The workstation's Bind with this service's instance name: true when it
    // bound; false when it refused or did not answer.
    virtual bool Bind(const std::string& serviceInstanceName) = 0;
    // The workstation's Unbind.
    virtual void Unbind() = 0;
};

class QVWorkstationList {
public:
    virtual ~QVWorkstationList() = default;
    // The context of the key, or null.
    virtual QVWorkstationContext* Find(const std::string& key) = 0;
    // The key of the workstation that follows the key in the list, or empty.
    virtual std::string NextKey(const std::string& key) = 0;
    // Adds a context for the key; false when the list refuses.
    virtual bool Add(const std::string& key) = 0;
    // Removes the key's context.
    virtual void Remove(const std::string& key) = 0;
};
