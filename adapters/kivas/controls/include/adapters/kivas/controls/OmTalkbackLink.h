// OmTalkbackLink: what a fader passes on to the monitor section when its
// strip is the talkback channel.
#pragma once

class OmTalkbackLink {
public:
    // True while the talkback channel is not muted.
    virtual void FollowTalkbackState(bool on) = 0;
    virtual void FollowTalkbackLevel(float decibels) = 0;

protected:
    ~OmTalkbackLink() = default;
};
