// A control kind wrapper whose library handle a test can point elsewhere for
// a while (another control, or none), to see what the wrapper does with the
// answers the library gives for that; its own handle is back before the
// kind's destructor runs.
#pragma once

template <class Kind>
class Retargeted : public Kind {
public:
    ~Retargeted() override { this->handle = own_; }
    void Retarget(void* other) { this->handle = other; }

private:
    void* own_ = this->handle;
};
