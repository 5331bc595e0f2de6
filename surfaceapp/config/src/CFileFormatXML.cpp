#include "surfaceapp/config/CFileFormatXML.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "XmlElementDepth.h"
#include "platform/KyLock.h"
#include "platform/KyReadFile.h"
#include "platform/KyReplaceFile.h"
#include "platform/KyText.h"

using namespace xercesc;

namespace {

// Serialises every use of the XML library in the process, from its
// initialisation to its termination.
KyLock& XmlLibraryLock()
{
    static KyLock lock("XML Library Lock");
    return lock;
}

constexpr XMLCh kFeatureLS[] = u"LS";
constexpr XMLCh kEncoding[] = u"UTF-8";
constexpr XMLCh kSystemId[] = u"configuration";

std::string Narrow(const XMLCh* text)
{
    return text == nullptr ? std::string() : KyNarrowString(tString(text));
}

// Releases an object of the XML library.
struct Releaser {
    template <class T>
    void operator()(T* object) const
    {
        object->release();
    }
};

// Keeps the first error the parser reports and stops the parse there.
class FirstError : public DOMErrorHandler {
public:
    bool handleError(const DOMError& error) override
    {
        if (error.getSeverity() == DOMError::DOM_SEVERITY_WARNING)
            return true;
        if (message_.empty()) {
            const DOMLocator* where = error.getLocation();
            message_ = Narrow(error.getMessage());
            if (where != nullptr)
                message_ += " (line " + std::to_string(where->getLineNumber()) + ", column " +
                            std::to_string(where->getColumnNumber()) + ")";
        }
        return false;
    }
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// The parser every reader parses with, made by the first parse and released
// when the last reader or writer goes, before the library stops: making one
// costs more than parsing a small document. Its documents go to the readers
// that parsed them, so it keeps nothing of one parse for the next. Used
// under the library's lock only.
struct SharedParser {
    DOMLSParser* parser = nullptr;
    // Readers and writers alive, each holding the library started.
    std::size_t users = 0;
};

SharedParser& Shared()
{
    static SharedParser shared;
    return shared;
}

void ReleaseSharedParser()
{
    if (Shared().parser != nullptr)
        Shared().parser->release();
    Shared().parser = nullptr;
}

DOMLSParser& ParserOf(DOMImplementation& implementation)
{
    SharedParser& shared = Shared();
    if (shared.parser == nullptr) {
        // Shared only once it is set up.
        std::unique_ptr<DOMLSParser, Releaser> made(
            implementation.createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr));
        DOMConfiguration* config = made->getDomConfig();
        // A configuration has no use for a document type: refusing one keeps
        // the parser from loading DTDs and from expanding any entity they
        // declare.
        config->setParameter(XMLUni::fgDOMDisallowDoctype, true);
        config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
        config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        config->setParameter(XMLUni::fgDOMEntities, false);
        config->setParameter(XMLUni::fgXercesUserAdoptsDOMDocument, true);
        shared.parser = made.release();
    }
    return *shared.parser;
}

// Stops the library for a reader or writer that goes (or failed to be made);
// the last one releases the shared parser first.
void StopLibrary()
{
    if (--Shared().users == 0)
        ReleaseSharedParser();
    XMLPlatformUtils::Terminate();
}

// Copies a node's value, with its terminating zero, into text; false when
// there is no node or it has no value.
bool CopyValue(const DOMNode* node, XmlText& text)
{
    const XMLCh* value = node == nullptr ? nullptr : node->getNodeValue();
    if (value == nullptr)
        return false;
    text.Assign(value, XMLString::stringLen(value) + 1);
    return true;
}

// How deep elements nest below root (the root alone: 1), walked without
// recursion; stops counting once past CFileFormatXML::kMaxDepth.
std::size_t NestingDepth(const DOMNode& root)
{
    std::size_t depth = 1;
    std::size_t deepest = 1;
    const DOMNode* node = &root;
    while (node != nullptr && deepest <= CFileFormatXML::kMaxDepth) {
        if (const DOMNode* child = node->getFirstChild()) {
            node = child;
            deepest = std::max(deepest, ++depth);
            continue;
        }
        while (node != &root && node->getNextSibling() == nullptr) {
            node = node->getParentNode();
            --depth;
        }
        node = node == &root ? nullptr : node->getNextSibling();
    }
    return deepest;
}

}  // namespace

// The library's objects of one document; made and released under the lock.
struct CFileFormatXML::Dom {
    DOMImplementation* implementation = nullptr;
    DOMDocument* document = nullptr;  // a writer's
    DOMDocument* parsed = nullptr;    // a reader's, taken from the parser
    DOMTreeWalker* walker = nullptr;  // belongs to the parsed document
    DOMElement* current = nullptr;
    std::vector<DOMElement*> stack;
};

template <class Step>
void CFileFormatXML::Guarded(Step step)
{
    try {
        step();
    } catch (...) {
        Release();
        throw;
    }
}

CFileFormatXML::CFileFormatXML(std::string path, Mode mode, const tString& documentName, bool prettyPrint)
    : CFileFormat(documentName), path_(std::move(path)), prettyPrint_(prettyPrint)
{
    KyScopedLock held(XmlLibraryLock());
    Start(mode == Mode::Read);
    if (mode == Mode::Read)
        Guarded([this] { Parse(); });
}

CFileFormatXML::CFileFormatXML(std::string_view bytes, const tString& documentName, const char16_t* systemId,
                               std::string refusal)
    : CFileFormat(documentName), prettyPrint_(false)
{
    KyScopedLock held(XmlLibraryLock());
    Start(true);
    if (!refusal.empty()) {
        result_ = ReadResult::Unreadable;
        problem_ = std::move(refusal);
        return;
    }
    Guarded([&] { ParseBytes(bytes, systemId); });
}

void CFileFormatXML::Start(bool reader)
{
    try {
        XMLPlatformUtils::Initialize();
    } catch (const XMLException& e) {
        throw std::runtime_error("the XML library did not start: " + Narrow(e.getMessage()));
    }
    ++Shared().users;
    Guarded([&] {
        dom_ = std::make_unique<Dom>();
        dom_->implementation = DOMImplementationRegistry::getDOMImplementation(kFeatureLS);
        if (dom_->implementation == nullptr)
            throw std::runtime_error("the XML library offers no load and save");
        if (!reader) {
            dom_->document = dom_->implementation->createDocument(nullptr, DocumentName().c_str(), nullptr);
            dom_->current = dom_->document->getDocumentElement();
        }
    });
}

CFileFormatXML::~CFileFormatXML()
{
    KyScopedLock held(XmlLibraryLock());
    Release();
}

void CFileFormatXML::Release()
{
    if (dom_ != nullptr && dom_->parsed != nullptr)
        dom_->parsed->release();  // with its walker
    if (dom_ != nullptr && dom_->document != nullptr)
        dom_->document->release();
    dom_.reset();
    StopLibrary();
}

void CFileFormatXML::Parse()
{
    std::string bytes;
    switch (KyReadWholeFile(path_, bytes, kMaxFileSize)) {
        case KyReadFileResult::Ok:
            break;
        case KyReadFileResult::Missing:
            result_ = ReadResult::Missing;
            return;
        case KyReadFileResult::Failed:
            result_ = ReadResult::Unreadable;
            problem_ =
                "cannot be read, is no regular file or is larger than " + std::to_string(kMaxFileSize) + " bytes";
            return;
    }
    ParseBytes(bytes, kSystemId);
}

void CFileFormatXML::ParseBytes(std::string_view bytes, const char16_t* systemId)
{
    // The parser's time grows with the square of the nesting depth (minutes
    // for a few hundred thousand levels): too deep a document is refused
    // from its markup before any parse.
    if (XmlElementsNestDeeperThan(bytes, kMaxDepth)) {
        result_ = ReadResult::Malformed;
        problem_ = "elements nested deeper than " + std::to_string(kMaxDepth);
        return;
    }
    FirstError errors;
    DOMLSParser& parser = ParserOf(*dom_->implementation);
    parser.getDomConfig()->setParameter(XMLUni::fgDOMErrorHandler, &errors);
    // A parse that throws may leave its document with the parser, or the
    // parser amid a parse: the next parse makes a new one.
    bool broken = true;
    try {
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), systemId, false);
        Wrapper4InputSource input(&source, false);
        dom_->parsed = parser.parse(&input);
        broken = false;
    } catch (const XMLException& e) {
        problem_ = Narrow(e.getMessage());
    } catch (const DOMException& e) {
        problem_ = Narrow(e.getMessage());
    } catch (const OutOfMemoryException&) {
        problem_ = "out of memory";
    } catch (...) {
        ReleaseSharedParser();
        throw;
    }
    if (broken)
        ReleaseSharedParser();
    else
        parser.getDomConfig()->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(nullptr));
    DOMDocument* document = dom_->parsed;
    if (problem_.empty())
        problem_ = errors.Message();
    if (document == nullptr || document->getDocumentElement() == nullptr || !problem_.empty()) {
        if (document != nullptr)
            document->release();
        dom_->parsed = nullptr;
        result_ = ReadResult::Malformed;
        if (problem_.empty())
            problem_ = "no root element";
        return;
    }
    if (NestingDepth(*document->getDocumentElement()) > kMaxDepth) {
        document->release();
        dom_->parsed = nullptr;
        result_ = ReadResult::Malformed;
        problem_ = "elements nested deeper than " + std::to_string(kMaxDepth);
        return;
    }
    constexpr DOMNodeFilter::ShowType kShown = DOMNodeFilter::SHOW_ELEMENT | DOMNodeFilter::SHOW_ATTRIBUTE |
                                               DOMNodeFilter::SHOW_TEXT | DOMNodeFilter::SHOW_DOCUMENT;
    dom_->walker = document->createTreeWalker(document->getDocumentElement(), kShown, nullptr, false);
}

bool CFileFormatXML::IsElementName(const tString& name)
{
    return !name.empty() && XMLChar1_0::isValidNCName(name.c_str(), name.size());
}

void CFileFormatXML::BeginElement(const tString& name, const CXmlAttributeMap* attributes)
{
    KyScopedLock held(XmlLibraryLock());
    if (dom_->document == nullptr)
        throw std::logic_error("BeginElement on a reader");
    const bool root = dom_->stack.empty();  // made with the document
    dom_->stack.push_back(dom_->current);
    if (root)
        return;
    try {
        DOMElement* element = dom_->document->createElement(name.c_str());
        if (attributes != nullptr)
            for (const auto& attribute : *attributes)
                element->setAttribute(attribute.first.c_str(), attribute.second.c_str());
        dom_->current->appendChild(element);
        dom_->current = element;
    } catch (const DOMException& e) {
        dom_->stack.pop_back();
        throw std::runtime_error("element \"" + KyNarrowString(name) + "\" refused: " + Narrow(e.getMessage()));
    }
}

void CFileFormatXML::WriteTextElement(const tString& name, const tString& text)
{
    KyScopedLock held(XmlLibraryLock());
    if (dom_->document == nullptr)
        throw std::logic_error("WriteTextElement on a reader");
    try {
        DOMElement* element = dom_->document->createElement(name.c_str());
        element->appendChild(dom_->document->createTextNode(text.c_str()));
        dom_->current->appendChild(element);
    } catch (const DOMException& e) {
        throw std::runtime_error("element \"" + KyNarrowString(name) + "\" refused: " + Narrow(e.getMessage()));
    }
}

void CFileFormatXML::WriteText(const XmlText& text)
{
    KyScopedLock held(XmlLibraryLock());
    if (dom_->document == nullptr)
        throw std::logic_error("WriteText on a reader");
    const tString value = XmlTextToWString(text);
    dom_->current->appendChild(dom_->document->createTextNode(value.c_str()));
}

void CFileFormatXML::EndElement()
{
    KyScopedLock held(XmlLibraryLock());
    if (dom_->document == nullptr || dom_->stack.empty())
        throw std::logic_error("EndElement without a matching BeginElement");
    dom_->current = dom_->stack.back();
    dom_->stack.pop_back();
    if (dom_->stack.empty())
        Write();
}

void CFileFormatXML::Write()
{
    MemBufFormatTarget target(1023);  // outlives the output that writes into it
    std::unique_ptr<DOMLSSerializer, Releaser> serializer(dom_->implementation->createLSSerializer());
    std::unique_ptr<DOMLSOutput, Releaser> output(dom_->implementation->createLSOutput());
    try {
        DOMConfiguration* config = serializer->getDomConfig();
        if (prettyPrint_ && config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true))
            config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
        if (config->canSetParameter(XMLUni::fgDOMWRTBOM, true))
            config->setParameter(XMLUni::fgDOMWRTBOM, true);
        output->setEncoding(kEncoding);
        output->setByteStream(&target);
        if (!serializer->write(dom_->document, output.get()))
            throw std::runtime_error("the document could not be serialised");
    } catch (const XMLException& e) {
        throw std::runtime_error(Narrow(e.getMessage()));
    } catch (const DOMException& e) {
        throw std::runtime_error("the document could not be serialised: " + Narrow(e.getMessage()));
    }
    Store(std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()));
}

void CFileFormatXML::Store(const std::string& text)
{
    // What a reader would refuse is not written: the file stays as it was.
    if (text.size() > kMaxFileSize)
        throw std::runtime_error("the document's " + std::to_string(text.size()) + " bytes are more than the " +
                                 std::to_string(kMaxFileSize) + " that are read back");
    if (!KyReplaceFile(path_ + ".new", path_, text))
        throw std::runtime_error("cannot write " + path_);
}

tString CFileFormatXML::ReadFirstChild()
{
    KyScopedLock held(XmlLibraryLock());
    if (dom_->walker == nullptr)
        return GetCurrentName();
    tString name;
    if (const DOMNode* child = dom_->walker->firstChild())
        name = child->getNodeName();
    SetCurrentName(name);
    return name;
}

tString CFileFormatXML::ReadNextSibling()
{
    return MoveToSibling(false);
}

tString CFileFormatXML::MoveToSibling(bool elementsOnly)
{
    KyScopedLock held(XmlLibraryLock());
    if (dom_->walker == nullptr)
        return {};
    tString name;
    const DOMNode* node = dom_->walker->nextSibling();
    while (elementsOnly && node != nullptr && node->getNodeType() != DOMNode::ELEMENT_NODE)
        node = dom_->walker->nextSibling();
    if (node != nullptr)
        name = node->getNodeName();
    else
        dom_->walker->parentNode();
    SetCurrentName(name);
    return name;
}

bool CFileFormatXML::ReadNodeValue(XmlText& text)
{
    KyScopedLock held(XmlLibraryLock());
    return dom_->walker != nullptr && CopyValue(dom_->walker->getCurrentNode(), text);
}

bool CFileFormatXML::ReadElementText(XmlText& text)
{
    KyScopedLock held(XmlLibraryLock());
    return dom_->walker != nullptr && CopyValue(dom_->walker->getCurrentNode()->getFirstChild(), text);
}

tString CFileFormatXML::ReadFirstChildElement()
{
    KyScopedLock held(XmlLibraryLock());
    tString name;
    if (dom_->walker != nullptr) {
        const DOMNode* node = dom_->walker->firstChild();
        if (node != nullptr) {
            while (node != nullptr && node->getNodeType() != DOMNode::ELEMENT_NODE)
                node = dom_->walker->nextSibling();
            if (node != nullptr)
                name = node->getNodeName();
            else
                dom_->walker->parentNode();  // children, but no element among them: back where it was
        }
    }
    SetCurrentName(name);
    return name;
}

tString CFileFormatXML::ReadNextSiblingElement()
{
    return MoveToSibling(true);
}

void CFileFormatXML::ReadAttributes(CXmlAttributeMap& attributes)
{
    KyScopedLock held(XmlLibraryLock());
    if (dom_->walker == nullptr)
        return;
    attributes.clear();
    const DOMNode* node = dom_->walker->getCurrentNode();
    const DOMNamedNodeMap* map = node->getAttributes();
    if (map == nullptr)
        return;
    for (XMLSize_t i = 0; i < map->getLength(); ++i) {
        const DOMNode* attribute = map->item(i);
        const XMLCh* value = attribute->getNodeValue();
        attributes[attribute->getNodeName()] = value == nullptr ? tString() : tString(value);
    }
}
