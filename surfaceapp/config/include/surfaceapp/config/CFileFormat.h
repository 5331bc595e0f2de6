// CFileFormat: how a stored object writes and reads itself. A document is a
// tree of named elements with attributes and text; a writer builds it
// top-down in one pass, a reader hands out names, attributes and texts as
// its cursor moves over it.
#pragma once

#include <utility>

#include "platform/TString.h"
#include "surfaceapp/config/CXmlAttributeMap.h"
#include "surfaceapp/config/XmlText.h"

class CFileFormat {
public:
    // The name a reader gives a text node.
    static constexpr const char16_t* kTextNodeName = u"#text";

    virtual ~CFileFormat();

    // Writing. The outermost BeginElement/EndElement pair stands for the
    // root element, which always bears the document name and no attributes
    // (name and attributes of that call are ignored); closing it writes the
    // document out. Failures throw std::runtime_error.
    // Opens the named element as the last child of the current element with
    // the attributes (null: none), in name order, and makes it current.
    virtual void BeginElement(const tString& name, const CXmlAttributeMap* attributes) = 0;
    // Appends to the current element a child element of that name holding
    // one text node; the current element stays.
    virtual void WriteTextElement(const tString& name, const tString& text) = 0;
    // Appends one text node to the current element.
    virtual void WriteText(const XmlText& text) = 0;
    // Closes the current element; its parent becomes current.
    virtual void EndElement() = 0;

    // Reading. Each returns the name of the node it moved to ("#text" for a
    // text node) and makes it the current name; empty when there is none.
    // ReadFirstChild then leaves the cursor where it was, ReadNextSibling
    // moves it up to the parent.
    virtual tString ReadFirstChild() = 0;
    virtual tString ReadNextSibling() = 0;
    // Replaces attributes with those of the node under the cursor (none for
    // a node that is no element); a reader without a document leaves them.
    virtual void ReadAttributes(CXmlAttributeMap& attributes) = 0;
    // The value of the node under the cursor (a text node's text). False,
    // text unchanged, for a node without one (an element).
    virtual bool ReadNodeValue(XmlText& text) = 0;
    // The value of the first child of the node under the cursor (the text
    // of an element written by WriteTextElement). False, text unchanged,
    // when that child is missing or has no value.
    virtual bool ReadElementText(XmlText& text) = 0;
    // As ReadFirstChild and ReadNextSibling, passing over every node that is
    // no element: the name of the element moved to, or empty, the cursor
    // left as those leave it.
    virtual tString ReadFirstChildElement() = 0;
    virtual tString ReadNextSiblingElement() = 0;

    // The same with wide strings.
    void BeginElement(const tString& name) { BeginElement(name, nullptr); }
    void BeginElement(const tString& name, const CXmlAttributeMap& attributes) { BeginElement(name, &attributes); }
    void WriteText(const tString& text) { WriteText(XmlText(text)); }
    bool ReadElementText(tString& text);

    // The reading idiom: ReadFirstChild and ReadNextSibling, taking the next
    // sibling while the name is "#text".
    tString ReadFirstChildSkippingText();
    tString ReadNextSiblingSkippingText();

    const tString& GetCurrentName() const { return currentName_; }
    const tString& DocumentName() const { return documentName_; }

protected:
    explicit CFileFormat(tString documentName) : documentName_(std::move(documentName)) {}
    void SetCurrentName(const tString& name) { currentName_ = name; }

private:
    tString documentName_;
    tString currentName_;
};
