// What an application node asks of the periodic update thread and the
// batched-send manager (KyNodeUpdates), answered by the process's two: the
// thread's creation and the manager's install it, and each call goes to the
// one standing at the time.
#pragma once

// Installs the process's answers for the nodes; again is harmless.
void KyInstallPeriodicNodeUpdates();
