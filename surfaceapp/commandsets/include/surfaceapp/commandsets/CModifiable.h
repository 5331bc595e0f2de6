// CModifiable: what a holder of commands passes a change of its stored
// settings up to, so that the document that holds it records the change.
#pragma once

class CModifiable {
public:
    virtual ~CModifiable() = default;
    virtual void MarkModified() = 0;
};
