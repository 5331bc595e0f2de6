#include "client/tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <new>

namespace {

// What a client passes when it initialises.
constexpr int32_t kPriority = 2;
constexpr uint32_t kRevision = 26;
constexpr uint32_t kBuild = 6865161;

int32_t g_initializationStatus = -1;

class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_initializationStatus = RazevExports::RazevManagerInitializeV21(kPriority, kRevision, kBuild);
        ASSERT_EQ(g_initializationStatus, 0) << "libRazev2.so beside the program must load and initialise";
    }
    void TearDown() override { EXPECT_EQ(RazevExports::RazevManagerDestroy(), 0); }
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

template <typename T>
void FillValues(KyStringBuffer& record, const std::vector<T>& values)
{
    static_assert(sizeof(T) == 4);
    if (!KyStringBufferAssignBytes(&record, values.size() * sizeof(T), values.data()))
        throw std::bad_alloc();
}

}  // namespace

namespace LibraryTest {

int32_t InitializationStatus()
{
    return g_initializationStatus;
}

Exported::Exported(Constructor make, Destructor destroy) : Exported(make, destroy, &ownWrapper_) {}

Exported::Exported(Constructor make, Destructor destroy, void* wrapper)
    : wrapper_(wrapper), destroy_(destroy), handle_(make(wrapper))
{}

Exported::~Exported()
{
    Destroy();
}

void Exported::Destroy()
{
    if (handle_ != nullptr)
        destroy_(handle_);
    handle_ = nullptr;
}

Control::Control(Constructor make) : Exported(make, RazevExports::KyControlFaderDestructor) {}

Primitive::Primitive(Constructor make, Destructor destroy, void* wrapper) : Exported(make, destroy, wrapper) {}

void* PrimitiveOf(void* control, uint32_t id)
{
    void* wrapper = nullptr;
    void* primitive = nullptr;
    int32_t type = -1;
    EXPECT_EQ(RazevExports::KyControlFaderGetPrimitiveV21(control, id, &wrapper, &primitive, &type), 0) << "id " << id;
    return primitive;
}

ValueArray::ValueArray(const std::vector<int32_t>& values)
{
    KyStringBufferInit(&record_);
    FillValues(record_, values);
}

ValueArray::ValueArray(const std::vector<float>& values)
{
    KyStringBufferInit(&record_);
    FillValues(record_, values);
}

ValueArray::~ValueArray()
{
    KyStringBufferRelease(&record_);
}

std::vector<float> FloatsOf(const KyListResult& array)
{
    std::vector<float> floats;
    for (uint32_t bits : array.Ints())
        floats.push_back(std::bit_cast<float>(bits));
    return floats;
}

uint64_t BytesOf(const KyListResult& array)
{
    return array.record()->header.size;
}

}  // namespace LibraryTest
