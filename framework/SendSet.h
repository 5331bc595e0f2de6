// KyDOF::SendSet: marks the one-way requests a thread sends while it is open
// as one set, which leaves when the outermost set of the thread ends (one
// write per link, as far as the socket takes it) instead of waiting up to
// the send manager's interval behind the first. Sets nest; only the
// outermost one writes.
#pragma once

namespace KyDOF {

class SendSet {
public:
    SendSet();
    ~SendSet();
    SendSet(const SendSet&) = delete;
    SendSet& operator=(const SendSet&) = delete;
};

}  // namespace KyDOF
