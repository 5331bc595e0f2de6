// The node roles of the razevprobe test peer, over the object broker and the
// system's DNS-SD daemon: "node" publishes a node-browser service, "observe"
// publishes a node observer of this host (or of the host id given), "browse" reaches a node by its
// instance name (process, friendly name, processor count). Each prints what it does, one line each.
#pragma once

namespace KyDOF::Probe {

int RunNode(int argc, char** argv);
int RunObserver(int argc, char** argv);
int RunBrowser(int argc, char** argv);

}  // namespace KyDOF::Probe
