// The object tree reader over a real XML document: the tree it builds, the
// order of attachments, elements that open no object, and nesting limits.
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/KyText.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/commandsets/CObjectTreeReader.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace {

// A stored object that keeps the element it was made for.
struct Node : CSerializable {
    explicit Node(std::string name) : name_(std::move(name)) {}
    int Deserialize(CFileFormat& reader) override
    {
        // The cursor stands on the element the object reads.
        CXmlAttributeMap attributes;
        reader.ReadAttributes(attributes);
        read_.push_back(KyNarrowString(reader.GetCurrentName()) + ":" + KyNarrowString(attributes[u"ID"]));
        return 0;
    }
    std::string name_;
    std::vector<std::string> read_;
    std::vector<std::shared_ptr<CSerializable>> children_;
};

std::string NameOf(const std::shared_ptr<CSerializable>& object)
{
    const auto* node = dynamic_cast<const Node*>(object.get());
    return node == nullptr ? "null" : node->name_;
}

// Makes a Node per element but "Group" and "Wrap", which open none, and logs
// every attach.
struct Factory : CSerializable::CObjectFactory {
    std::shared_ptr<CSerializable> Create(CFileFormat& reader, const CXmlAttributeMap& attributes,
                                          const std::shared_ptr<CSerializable>& /*parent*/) override
    {
        const std::string name = KyNarrowString(reader.GetCurrentName());
        if (name == "Group" || name == "Wrap")
            return nullptr;
        const auto id = attributes.find(u"ID");
        return std::make_shared<Node>(name + (id == attributes.end() ? "" : KyNarrowString(id->second)));
    }
    std::shared_ptr<CSerializable> AfterRead(CFileFormat& /*reader*/, const CXmlAttributeMap& attributes,
                                             const std::shared_ptr<CSerializable>& object,
                                             const std::shared_ptr<CSerializable>& parent) override
    {
        std::ostringstream line;
        line << NameOf(object) << ">" << NameOf(parent);
        for (const auto& attribute : attributes)
            line << " " << KyNarrowString(attribute.first) << "=" << KyNarrowString(attribute.second);
        log_.push_back(line.str());
        if (object != parent && parent)
            static_cast<Node&>(*parent).children_.push_back(object);
        return object;
    }
    std::vector<std::string> log_;
};

// Counts the reader's first-child queries.
class CountingReader : public CFileFormatXML {
public:
    using CFileFormatXML::CFileFormatXML;
    tString ReadFirstChildElement() override
    {
        ++firstChildQueries_;
        return CFileFormatXML::ReadFirstChildElement();
    }
    int firstChildQueries_ = 0;
};

class ObjectTreeReaderTest : public ::testing::Test {
protected:
    std::unique_ptr<CountingReader> Open(const std::string& text)
    {
        std::ofstream(path_, std::ios::binary) << text;
        auto reader = std::make_unique<CountingReader>(path_, CFileFormatXML::Mode::Read, u"Sets", false);
        EXPECT_EQ(reader->Result(), CFileFormatXML::ReadResult::Parsed) << reader->Problem();
        return reader;
    }

    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/sets.xml";
    Factory factory_;
    std::shared_ptr<Node> root_ = std::make_shared<Node>("root");
};

TEST_F(ObjectTreeReaderTest, ChildrenAreAttachedAfterTheirSubtreesInDocumentOrder)
{
    auto reader = Open("<Sets><A ID=\"1\"> <B ID=\"2\"/><C ID=\"3\"/></A><D ID=\"4\"/></Sets>");
    ReadChildren(factory_, *reader, root_);
    EXPECT_EQ(factory_.log_, (std::vector<std::string>{"B2>A1 ID=2", "C3>A1 ID=3", "A1>root ID=1", "D4>root ID=4"}));
    ASSERT_EQ(root_->children_.size(), 2u);
    const auto& a = static_cast<Node&>(*root_->children_[0]);
    EXPECT_EQ(a.read_, (std::vector<std::string>{"A:1"})) << "each object reads its own element";
    EXPECT_EQ(a.GetFactory(), &factory_);
    ASSERT_EQ(a.children_.size(), 2u);
    EXPECT_EQ(a.children_[1]->GetFactory(), &factory_);
    EXPECT_EQ(root_->GetFactory(), nullptr) << "the reader sets the factory only on what it made";
}

TEST_F(ObjectTreeReaderTest, AnElementWithoutAnObjectReadsIntoItsParent)
{
    auto reader = Open("<Sets><Group ID=\"9\" K=\"v\"><E ID=\"5\"/></Group></Sets>");
    ReadChildren(factory_, *reader, root_);
    // Its content is read by the parent, its children go to the parent, and
    // attach gets the parent as object and parent, with its attributes.
    EXPECT_EQ(root_->read_, (std::vector<std::string>{"Group:9"}));
    EXPECT_EQ(factory_.log_, (std::vector<std::string>{"E5>root ID=5", "root>root ID=9 K=v"}));
    ASSERT_EQ(root_->children_.size(), 1u);
    EXPECT_EQ(NameOf(root_->children_[0]), "E5");
}

TEST_F(ObjectTreeReaderTest, FirstChildQueriesOnePerElementRead)
{
    struct Case {
        const char* document;
        int queries;  // ReadChildren on the root, then one per element
    };
    for (const Case& c : {Case{"<Sets/>", 1}, Case{"<Sets>only text</Sets>", 1}, Case{"<Sets><A/></Sets>", 2},
                          Case{"<Sets><A/><B/></Sets>", 3}, Case{"<Sets><A><B/></A></Sets>", 3}}) {
        auto reader = Open(c.document);
        Factory factory;
        ReadChildren(factory, *reader, root_);
        EXPECT_EQ(reader->firstChildQueries_, c.queries) << c.document;
    }
}

TEST_F(ObjectTreeReaderTest, ReadElementReadsTheElementUnderTheCursor)
{
    auto reader = Open("<Sets><A ID=\"1\"><B ID=\"2\"/></A></Sets>");
    ASSERT_EQ(reader->ReadFirstChildElement(), u"A");
    ReadElement(factory_, *reader, root_);
    EXPECT_EQ(factory_.log_, (std::vector<std::string>{"B2>A1 ID=2", "A1>root ID=1"}));
}

TEST_F(ObjectTreeReaderTest, NestingDeeperThanTheLimitIsRefused)
{
    struct Case {
        int depth;
        bool refused;
    };
    // Deeper documents do not read at all (CFileFormatXML::kMaxDepth).
    const int deepest = int(CFileFormatXML::kMaxDepth) - 1;
    for (const Case& c : {Case{kObjectTreeMaxDepth, false}, Case{kObjectTreeMaxDepth + 1, true}, Case{deepest, true}}) {
        std::string text = "<Sets>";
        for (int i = 0; i < c.depth; ++i)
            text += "<Wrap>";
        for (int i = 0; i < c.depth; ++i)
            text += "</Wrap>";
        text += "</Sets>";
        auto reader = Open(text);
        Factory factory;
        if (c.refused)
            EXPECT_THROW(ReadChildren(factory, *reader, root_), std::runtime_error) << c.depth;
        else
            EXPECT_NO_THROW(ReadChildren(factory, *reader, root_)) << c.depth;
    }
}

TEST_F(ObjectTreeReaderTest, NoParentAndNoObjectReadsNothingAndAttachesNull)
{
    auto reader = Open("<Sets><Group/></Sets>");
    ReadChildren(factory_, *reader, nullptr);
    EXPECT_EQ(factory_.log_, (std::vector<std::string>{"null>null"}));
}

}  // namespace
