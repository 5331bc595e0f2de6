/*
 * Checks how a driver object's role follows from the program name, and what each role then reports
 * and refuses: registration, channel information, counts, buffer lists and disposal. Where a test
 * needs both roles, the master is initialised first, because a client's init fails without one.
 * Results are read through the driver's own methods and through the exported VAI calls, which show
 * what the master published to the shared state.
 */
#include <fcntl.h>
#include <sys/mman.h>

#include <cstring>

#include "AurvaneFixture.h"
#include "DriverDataBlock.h"
#include "VAIExports.h"
#include "VAINamedMemory.h"
#include "monitor/asiohost/AsioDriverList.h"

namespace {

using AurvaneRoles = AurvaneFixture;

// The match is on the whole name and on case: "Glasmoord" passes as a name in its own right, not
// as a longer form of "Glasmoor", since "Glasmoorpro" is refused. No driver or settings are
// needed, hence the plain TEST.
TEST(AurvaneRoleChoice, OnlyTheControllersExactNamesAreMasters)
{
    const struct {
        const char* name;
        bool master;
    } cases[] = {{"Glasmoor", true},
                 {"Glasmoord", true},
                 {"glasmoor", false},
                 {"GLASMOOR", false},
                 {"Glasmoor.exe", false},
                 {"Glasmoorpro", false},
                 {"razev_asio_host_sim", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(AurvaneIsMasterHost(c.name), c.master) << c.name;
}

TEST_F(AurvaneRoles, RegistrationListsTheDriversWithTheLibrarysPathAndUnregistrationRemovesThem)
{
    const AsioDriverList list = AsioDriverList::Current();
    // The lower-case spelling is deliberate: the lookup must ignore case, as the entry is found as
    // "ASIO Dodoreze KWV" too.
    const AsioDriverEntry* entry = list.Find("asio dodoreze kwv");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->description, "Glasmoor");
    EXPECT_EQ(entry->classId, kAurvaneClassId);
    EXPECT_EQ(entry->factory, "AurvaneCreateDriver");
    char wanted[4096];
    char listed[4096];
    // Both paths are resolved before they are compared, so a relative path or a symbolic link to
    // the same file still matches.
    ASSERT_NE(realpath(AURVANE_PATH, wanted), nullptr);
    ASSERT_NE(realpath(entry->library.c_str(), listed), nullptr);
    EXPECT_STREQ(listed, wanted);
    // One registration call brings in these two drivers as well, and the removal below must take
    // them out again.
    ASSERT_NE(list.Find("Simulated"), nullptr);
    ASSERT_NE(list.Find("JACK"), nullptr);

    const auto unregisterServer = reinterpret_cast<int32_t (*)()>(dlsym(Library(), "DllUnregisterServer"));
    ASSERT_NE(unregisterServer, nullptr);
    EXPECT_EQ(unregisterServer(), 0);
    // The list is fetched anew for each check, because the one above was taken before the removal.
    EXPECT_EQ(AsioDriverList::Current().Find("ASIO Dodoreze KWV"), nullptr);
    EXPECT_EQ(AsioDriverList::Current().Find("Simulated"), nullptr);
    EXPECT_EQ(AsioDriverList::Current().Find("JACK"), nullptr);
    // A second removal finds nothing left and has to say so with -1.
    EXPECT_EQ(unregisterServer(), -1);
}

TEST_F(AurvaneRoles, AClientWithoutAMasterFailsAndLeavesTheDataBlocksNameFree)
{
    // Lower case makes this a client, and no master exists in this test.
    AurvanePtr client = Make("glasmoor");
    EXPECT_EQ(client->init(nullptr), 0);
    EXPECT_FALSE(client->IsMaster());
    EXPECT_EQ(ErrorOf(*client), "Glasmoor must be loaded first!");
    const std::string name = VAINamedMemory::NameOf(kDriverDataBlockName);
    // Opened without O_CREAT, so the probe cannot create the name it is looking for; a negative
    // descriptor means that it is absent.
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    EXPECT_LT(fd, 0) << name << " is still there";
    // Reached only when the check above has failed, to avoid leaking the descriptor.
    if (fd >= 0)
        close(fd);
    // Not initialised, the object still answers as the Part's table says.
    EXPECT_EQ(client->canSampleRate(48000.0), ASE_NoClock);
    EXPECT_EQ(client->canSampleRate(44100.0), ASE_OK);
}

// Numbers run from 0 while names count from 1, so channel 55 is "KY-IN 56" and 56 is the first one
// refused. The driver is never initialised: these answers do not depend on a master.
TEST_F(AurvaneRoles, ChannelInformationNamesTheChannelsAndRefusesChannel56)
{
    AurvanePtr driver = Make("host");
    const struct {
        int32_t channel;
        bool input;
        ASIOError result;
        const char* name;
    } cases[] = {{0, false, ASE_OK, "KY-OUT 1"},
                 {55, true, ASE_OK, "KY-IN 56"},
                 {56, false, ASE_InvalidParameter, ""},
                 {-1, true, ASE_InvalidParameter, ""}};
    for (const auto& c : cases) {
        ASIOChannelInfo info{};
        info.channel = c.channel;
        info.isInput = c.input ? 1 : 0;
        EXPECT_EQ(driver->getChannelInfo(&info), c.result) << c.channel;
        // The name, type and activity are compared only for accepted channels; for a refused one
        // just the result counts.
        if (c.result == ASE_OK) {
            EXPECT_STREQ(info.name, c.name);
            EXPECT_EQ(info.type, ASIOSTFloat32LSB);
            EXPECT_EQ(info.isActive, 0);
        }
    }
}

TEST_F(AurvaneRoles, TheMasterLimitsTheHardwaresCountsAndAClientSeesWhatItPublished)
{
    SimulatedSettings hardware;
    // More inputs than the limit and fewer outputs than the driver offers, so that both
    // adjustments show up.
    hardware.inputs = 64;
    hardware.outputs = 8;
    hardware.sampleRate = 44100.0;
    hardware.bufferSize = 64;
    AurvanePtr master = Master(hardware);
    ASSERT_TRUE(master->IsMaster());
    int32_t inputs = 0;
    int32_t outputs = 0;
    ASSERT_EQ(master->getChannels(&inputs, &outputs), ASE_OK);
    // The 64 inputs are cut to 56. The 32 outputs are the driver's own count; the hardware's 8 is
    // found in hardwareOutputCount.
    EXPECT_EQ(inputs, 56);
    EXPECT_EQ(outputs, 32);
    VAIGeneralInfo info;
    ASSERT_EQ(VAIGetGeneralInfo(&info), kVAIOk);
    EXPECT_EQ(info.hardwareOutputCount, 8);
    EXPECT_EQ(info.inputCount, 56);
    EXPECT_EQ(info.sampleRate, 44100.0);

    // The client is given no settings of its own, so the values below have to come from the
    // running master.
    AurvanePtr client = Make("razev_asio_host_sim");
    ASSERT_EQ(client->init(nullptr), 1) << ErrorOf(*client);
    ASSERT_EQ(client->getChannels(&inputs, &outputs), ASE_OK);
    EXPECT_EQ(inputs, 56);
    EXPECT_EQ(outputs, 32);
    int32_t sizes[4] = {};
    ASSERT_EQ(client->getBufferSize(&sizes[0], &sizes[1], &sizes[2], &sizes[3]), ASE_OK);
    // The third value is the preferred size in ASIO's order of minimum, maximum, preferred and
    // granularity; it equals the hardware's 64.
    EXPECT_EQ(sizes[2], 64);
    int32_t latencies[2] = {};
    ASSERT_EQ(client->getLatencies(&latencies[0], &latencies[1]), ASE_OK);
    EXPECT_EQ(latencies[0], 64);       // the simulated input adds nothing
    EXPECT_EQ(latencies[1], 64 + 64);  // its output the loop's buffer
    // The master runs at 44100, so a client cannot have another rate.
    EXPECT_EQ(client->canSampleRate(48000.0), ASE_NoClock);
    ASIOClockSource clock{};
    int32_t clocks = 0;
    ASSERT_EQ(client->getClockSources(&clock, &clocks), ASE_OK);
    EXPECT_EQ(clocks, 1);
    EXPECT_STREQ(clock.name, "Internal");
    EXPECT_EQ(clock.associatedChannel, -1);
}

TEST_F(AurvaneRoles, TheMastersListTakesEverythingFromTheFirstOutputAsOutputsAndRefusesChannel56)
{
    // Hardware with more than 56 channels would take channel 56.
    SimulatedSettings hardware;
    hardware.inputs = 64;
    hardware.outputs = 64;
    AurvanePtr master = Master(hardware);
    ASIOCallbacks unused{};
    // The last entry is marked as an input but follows the first output. It must therefore count
    // as output 4, which the checks on port 4 confirm from both sides.
    ASIOBufferInfo list[7] = {{1, 0, {}}, {1, 1, {}}, {0, 0, {}}, {0, 1, {}}, {0, 2, {}}, {0, 3, {}}, {1, 4, {}}};
    ASSERT_EQ(master->createBuffers(list, 7, 256, &unused), ASE_OK);
    const auto inUse = [](int32_t port, bool input) {
        // 9 is neither answer, so a call that returned success without writing the flag would be
        // noticed.
        uint8_t used = 9;
        EXPECT_EQ(VAIGetHwChStatus(port, input ? 1 : 0, &used), kVAIOk);
        return used;
    };
    for (int32_t port : {0, 1})
        EXPECT_EQ(inUse(port, true), 1) << port;
    for (int32_t port : {0, 1, 2, 3, 4})
        EXPECT_EQ(inUse(port, false), 1) << port;
    // Input 4 stays free although the last entry asked for it by its input mark.
    EXPECT_EQ(inUse(4, true), 0);
    EXPECT_EQ(master->disposeBuffers(), ASE_OK);
    EXPECT_EQ(inUse(0, true), 0);
    EXPECT_EQ(inUse(0, false), 0);

    // The tables have 56 entries: a larger channel number, or a count
    // outside 1 to 112, never reaches the hardware.
    ASIOBufferInfo beyond[2] = {{1, 0, {}}, {0, 56, {}}};
    // The first entry is valid and the second is one past the last index, 55.
    EXPECT_EQ(master->createBuffers(beyond, 2, 256, &unused), ASE_InvalidParameter);
    EXPECT_EQ(master->createBuffers(beyond, 0, 256, &unused), ASE_InvalidParameter);
    // The array has only two entries, so this count must be refused before the list is read.
    EXPECT_EQ(master->createBuffers(beyond, 113, 256, &unused), ASE_InvalidParameter);
    // The valid first entry of a refused list must not leave its port marked as in use.
    EXPECT_EQ(inUse(0, true), 0);
}

// The client's message callback: it says yes to time info and 0 to every other question.
int32_t AnswersTimeInfo(int32_t selector, int32_t, void*, double*)
{
    return selector == kAsioSupportsTimeInfo ? 1 : 0;
}

TEST_F(AurvaneRoles, AClientRefusesAChannelBeyondTheCountsWithNothingActiveAndDisposalClearsBothHalves)
{
    SimulatedSettings hardware;
    hardware.inputs = 4;
    hardware.outputs = 4;
    hardware.bufferSize = 32;
    AurvanePtr master = Master(hardware);
    // Declared after the master, so it is released before the master when the test ends.
    AurvanePtr client = Make("host");
    ASSERT_EQ(client->init(nullptr), 1) << ErrorOf(*client);
    // No switch callback is given, which works here because neither driver is ever started.
    ASIOCallbacks callbacks{nullptr, nullptr, AnswersTimeInfo, nullptr};
    const auto active = [&](int32_t channel, bool input) {
        ASIOChannelInfo info{};
        info.channel = channel;
        info.isInput = input ? 1 : 0;
        EXPECT_EQ(client->getChannelInfo(&info), ASE_OK);
        return info.isActive;
    };
    // 4 is the first number past this hardware's inputs and 56 the first past the tables.
    for (const int32_t refused : {4, 56}) {
        ASIOBufferInfo list[2] = {{0, 0, {}}, {1, refused, {}}};
        EXPECT_EQ(client->createBuffers(list, 2, 32, &callbacks), ASE_InvalidParameter) << refused;
        // Output 0 came first in the list and was valid, so this shows that a refused list
        // activates nothing.
        EXPECT_EQ(active(0, false), 0);
    }
    // Each number is in range, yet there are five entries for four inputs and input 3 appears
    // twice.
    ASIOBufferInfo twice[5] = {{1, 0, {}}, {1, 1, {}}, {1, 2, {}}, {1, 3, {}}, {1, 3, {}}};
    EXPECT_EQ(client->createBuffers(twice, 5, 32, &callbacks), ASE_InvalidParameter);
    EXPECT_EQ(active(3, true), 0);

    ASIOBufferInfo list[2] = {{0, 1, {}}, {1, 2, {}}};
    // The size asked for, 999, is not the hardware's 32, and the call still succeeds.
    ASSERT_EQ(client->createBuffers(list, 2, 999, &callbacks), ASE_OK);
    EXPECT_EQ(active(1, false), 1);
    EXPECT_EQ(active(2, true), 1);
    EXPECT_EQ(active(0, false), 0);
    for (ASIOBufferInfo& entry : list)
        for (void* half : entry.buffers) {
            ASSERT_NE(half, nullptr);
            // A value other than 0 in both halves makes the clearing by disposeBuffers visible.
            std::fill_n(static_cast<float*>(half), 32, 0.75F);
        }
    // Distinct regions for an output and an input of other numbers.
    EXPECT_NE(list[0].buffers[0], list[1].buffers[0]);
    // The second half follows the first directly, at the hardware's 32 samples and not at the
    // requested 999.
    EXPECT_EQ(static_cast<float*>(list[0].buffers[1]) - static_cast<float*>(list[0].buffers[0]), 32);
    ASSERT_EQ(client->disposeBuffers(), ASE_OK);
    // The old pointers are read after disposal, so the memory must stay mapped while the client
    // lives: disposal clears the halves and does not unmap them.
    for (ASIOBufferInfo& entry : list)
        for (void* half : entry.buffers)
            for (int k = 0; k < 32; ++k)
                ASSERT_EQ(static_cast<float*>(half)[k], 0.0F);
    EXPECT_EQ(active(1, false), 0);
}

}  // namespace
