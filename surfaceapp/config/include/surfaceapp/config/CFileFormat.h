// CFileFormat: how a stored object writes and reads itself. A document is a
// tree of named elements holding text; a writer builds it top-down in one
// pass, a reader hands out names and texts as its cursor moves over it.
#pragma once

#include <map>
#include <utility>

#include "platform/TString.h"

class CFileFormat {
public:
    // The attributes of one element, by name.
    using tAttributes = std::map<tString, tString>;

    virtual ~CFileFormat();

    // Writing. The outermost BeginElement/EndElement pair stands for the
    // root element, which always bears the document name; closing it writes
    // the document out. Failures throw std::runtime_error.
    virtual void BeginElement(const tString& name) = 0;
    // The same with attributes on the new element.
    virtual void BeginElement(const tString& name, const tAttributes& attributes) = 0;
    virtual void WriteText(const tString& text) = 0;
    virtual void EndElement() = 0;

    // Reading. Each returns the name of the node it moved to ("#text" for a
    // text node) and makes it the current name; empty when there is none.
    // ReadFirstChild then leaves the cursor where it was, ReadNextSibling
    // moves it up to the parent.
    virtual tString ReadFirstChild() = 0;
    virtual tString ReadNextSibling() = 0;
    // The value of the first child of the node under the cursor (the text
    // of an element holding one text node). False, text unchanged, when that
    // child is missing or has no value.
    virtual bool ReadElementText(tString& text) = 0;
    // As ReadFirstChild and ReadNextSibling, passing over every node that is
    // no element (texts, comments): the name of the element moved to, or
    // empty, the cursor left as those leave it.
    virtual tString ReadFirstChildElement() = 0;
    virtual tString ReadNextSiblingElement() = 0;
    // Replaces attributes with those of the element under the cursor (none
    // for a node that is no element).
    virtual void ReadAttributes(tAttributes& attributes) = 0;

    const tString& GetCurrentName() const { return currentName_; }
    const tString& DocumentName() const { return documentName_; }

protected:
    explicit CFileFormat(tString documentName) : documentName_(std::move(documentName)) {}
    void SetCurrentName(const tString& name) { currentName_ = name; }

private:
    tString documentName_;
    tString currentName_;
};
