// The command-set manager's work-queue commands: the load of an
// application's set, the save of a loaded set and the assignment of an
// application's protocol node, each posted to the worker
// queue without waiting or run at once, and doing nothing once the manager
// is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/node/CAppNodeLink.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

// Reads the application's set (its own file, "Default.xml" or an empty
// set), completes it and puts it on the surface (-2: every section).
class CLoadAppsetCommand : public KyWorkQueue::CCommand {
public:
    CLoadAppsetCommand(CQV2User& user, CAppInfo app, uint32_t flags, int32_t surface);
    ~CLoadAppsetCommand() override;
    void Execute() override;

private:
    CQV2User& user_;
    const std::weak_ptr<bool> alive_;
    const CAppInfo app_;
    const uint32_t flags_;
    const int32_t surface_;
};

// Writes the application's loaded set to the path + ".xml"; once written it
// is no longer modified. Nothing for an application without a loaded set.
class CSaveAppsetCommand : public KyWorkQueue::CCommand {
public:
    CSaveAppsetCommand(CQV2User& user, CAppInfo app, std::string pathWithoutExtension);
    ~CSaveAppsetCommand() override;
    void Execute() override;
    // Whether the last Execute wrote the file.
    bool Written() const { return written_; }

private:
    CQV2User& user_;
    const std::weak_ptr<bool> alive_;
    const CAppInfo app_;
    const std::string path_;
    bool written_ = false;
};

// Makes the application's protocol node the focused one and puts the
// application's set on every section; nothing without a node manager.
class CAssignNodeCommand : public KyWorkQueue::CCommand {
public:
    CAssignNodeCommand(CQV2User& user, std::unique_ptr<CAppNodeLink> node, CAppInfo app);
    ~CAssignNodeCommand() override;
    void Execute() override;

private:
    CQV2User& user_;
    const std::weak_ptr<bool> alive_;
    std::unique_ptr<CAppNodeLink> node_;
    const CAppInfo app_;
};
