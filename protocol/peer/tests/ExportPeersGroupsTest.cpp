// Groups shared between a processor peer (P) and an attached surface peer
// (S), both driving the library only through the exports: P's groups reach
// S as mirrors with event 53, a member resolves to S's surface assigned to
// P's processor, a master follows, and S can ask for every group again.
#include <gtest/gtest.h>

#include <string>

#include "protocol/peer/tests/ExportPeers.h"

namespace {

constexpr int kGroupEvent = 53;

class ExportPeersGroups : public ExportPeers {
protected:
    // P and S attached, S's surface 0 assigned to P's processor 0.
    void SetUpAssigned()
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessor());
        ASSERT_NO_FATAL_FAILURE(StartSurface());
        ASSERT_NO_FATAL_FAILURE(AttachSurface());
        const std::string processor = s_.Command("nodeproc " + browser_ + " 0");
        ASSERT_EQ(IntField(processor, "status"), 0) << processor;
        const std::string pbrowser = Field(processor, "browser");
        ASSERT_FALSE(pbrowser.empty()) << processor;
        // The assignment is made when the call returns.
        ASSERT_EQ(s_.Status("grpassign " + pbrowser + " 0"), 0);
    }

    // S's next event 53 for that group name and subtype; empty by the deadline.
    std::string WaitGroupEvent(const std::string& name, int subtype)
    {
        const std::string code = std::to_string(kGroupEvent);
        const std::string wanted = std::to_string(subtype);
        return s_.WaitLine(
            [&](const std::string& line) {
                return Field(line, "kind") == "event" && Field(line, "event") == code && Field(line, "text") == name &&
                       Field(line, "int") == wanted;
            },
            kNetworkMilliseconds);
    }
};

TEST_F(ExportPeersGroups, ProcessorGroupsReachTheSurfaceAsMirrorsOfItsOwnSurfaces)
{
    ASSERT_NO_FATAL_FAILURE(SetUpAssigned());

    ASSERT_EQ(p_.Status("grpcreate 0 Drums"), 0);
    EXPECT_FALSE(WaitGroupEvent("Drums", 2).empty());
    // Names are unique and case-sensitive.
    EXPECT_EQ(p_.Status("grpcreate 0 Drums"), 32);
    EXPECT_EQ(p_.Status("grpcreate 0 drums"), 0);

    ASSERT_EQ(p_.Status("grpmember 0 Drums processor 0"), 0);
    EXPECT_FALSE(WaitGroupEvent("Drums", 12).empty());
    std::string shown = s_.Command("grpshow 0 Drums");
    EXPECT_EQ(Field(shown, "members"), "surface:0") << shown;

    ASSERT_EQ(p_.Status("grpmaster 0 Drums processor 0"), 0);
    EXPECT_FALSE(WaitGroupEvent("Drums", 14).empty());
    shown = s_.Command("grpshow 0 Drums");
    EXPECT_EQ(IntField(shown, "masterStatus"), 0) << shown;
    EXPECT_EQ(Field(shown, "master"), "surface:0") << shown;

    // Only a surface-side node may ask for a push.
    EXPECT_EQ(p_.Status("grppush 0"), 35);
}

TEST_F(ExportPeersGroups, APushRebuildsTheSurfacesMirrors)
{
    ASSERT_NO_FATAL_FAILURE(SetUpAssigned());
    ASSERT_EQ(p_.Status("grpcreate 0 Drums"), 0);
    ASSERT_FALSE(WaitGroupEvent("Drums", 2).empty());
    ASSERT_EQ(p_.Status("grpmember 0 Drums processor 0"), 0);
    ASSERT_EQ(p_.Status("grpmaster 0 Drums processor 0"), 0);
    ASSERT_FALSE(WaitGroupEvent("Drums", 14).empty());

    // S forgets its mirror, then asks for every group again.
    ASSERT_EQ(s_.Status("grpdestroy 0 Drums"), 0);
    EXPECT_EQ(IntField(s_.Command("grpall 0"), "count"), 0);
    ASSERT_EQ(s_.Status("grppush 0"), 0);
    EXPECT_FALSE(WaitGroupEvent("Drums", 2).empty());

    const std::string shown = s_.Command("grpshow 0 Drums");
    EXPECT_EQ(IntField(shown, "status"), 0) << shown;
    EXPECT_EQ(Field(shown, "members"), "surface:0") << shown;
    EXPECT_EQ(Field(shown, "master"), "surface:0") << shown;
    EXPECT_EQ(Field(shown, "dead"), "false") << shown;
    EXPECT_EQ(Field(s_.Command("grpall 0"), "names"), "Drums");
}

}  // namespace
