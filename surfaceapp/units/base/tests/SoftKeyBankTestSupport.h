// What the soft-key bank tests share: a command-set file written and read
// as the application reads it, and a store that serves it to the bank model
// for the length of a test.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/units/base/CSoftKeyAppSetStore.h"

namespace SoftKeyBankTest {

class FakeStore : public CSoftKeyAppSetStore {
public:
    std::shared_ptr<CQVAppSet> CurrentAppSet() override { return set; }
    bool SaveCurrentAppSet() override { return set != nullptr; }
    std::string IconFolder() override { return iconFolder; }
    uint32_t DefaultTransportKeyColour() override { return 0xFF445566u; }

    std::shared_ptr<CQVAppSet> set;
    std::string iconFolder = "/opt/deravu/res/images/icons";
};

// Publishes a store while it lives.
class PublishedStore {
public:
    PublishedStore() : store_(std::make_shared<FakeStore>()) { CSoftKeyAppSetStore::Publish(store_); }
    ~PublishedStore() { CSoftKeyAppSetStore::Publish(nullptr); }
    PublishedStore(const PublishedStore&) = delete;
    PublishedStore& operator=(const PublishedStore&) = delete;
    FakeStore& operator*() const { return *store_; }
    FakeStore* operator->() const { return store_.get(); }

private:
    std::shared_ptr<FakeStore> store_;
};

// A key entry with one label and a press list of its commands.
inline std::string Key(int number, const std::string& label, const std::string& commands = "")
{
    return "<Control ID=\"SoftKey" + std::to_string(number) + "\" TYPE=\"SmartSwitch\">" + label + "<CommandSet>" +
           commands + "</CommandSet></Control>";
}

inline std::string Page(int id, const std::string& keys)
{
    return "<Bank ID=\"" + std::to_string(id) + "\"><NormalKeys>" + keys + "</NormalKeys></Bank>";
}

inline std::string Section(int id, const std::string& pages)
{
    return "<Section ID=\"" + std::to_string(id) + "\" NAME=\"S" + std::to_string(id) + "\">" + pages + "</Section>";
}

// The set "TestApp" read from path after writing the bindings there.
inline std::shared_ptr<CQVAppSet> ReadSet(const std::filesystem::path& path, const std::string& bindings)
{
    std::ofstream(path) << "<AppSet><AppSetWide></AppSetWide><ControlBindings>" << bindings
                        << "</ControlBindings></AppSet>";
    return CQVAppSet::LoadAppSet(u"TestApp", path.string(), false);
}

}  // namespace SoftKeyBankTest
