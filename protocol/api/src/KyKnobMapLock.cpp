#include "protocol/api/KyKnobMapLock.h"

#include <algorithm>

#include "protocol/api/KyKnobMapSets.h"

KyLock& KyKnobMapLock()
{
    static KyLock* const lock = new KyLock("KnobMap");
    return *lock;
}

namespace {

// Per thread: how deep the knob-map guards nest, and the node stores whose
// changes wait to be sent once the outermost guard has let the lock go.
thread_local int t_depth = 0;
thread_local std::vector<KyKnobMapSets*> t_sends;

}  // namespace

KyKnobMapCall::KyKnobMapCall() : lock_(KyKnobMapLock())
{
    ++t_depth;
}

KyKnobMapCall::~KyKnobMapCall()
{
    lock_.Release();
    if (--t_depth != 0 || t_sends.empty())
        return;
    std::vector<KyKnobMapSets*> sends;
    sends.swap(t_sends);
    for (KyKnobMapSets* sets : sends)
        sets->SendChanges();
}

void KyKnobMapCall::RequestSend(KyKnobMapSets& sets)
{
    if (std::find(t_sends.begin(), t_sends.end(), &sets) == t_sends.end())
        t_sends.push_back(&sets);
}

void KyKnobMapCall::ForgetSend(KyKnobMapSets& sets)
{
    std::erase(t_sends, &sets);
}
