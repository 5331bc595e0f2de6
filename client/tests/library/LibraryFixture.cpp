#include "client/tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <new>

namespace {

template <typename T>
void FillValues(KyStringBuffer& record, const std::vector<T>& values)
{
    static_assert(sizeof(T) == 4);
    if (!KyStringBufferAssignBytes(&record, values.size() * sizeof(T), values.data()))
        throw std::bad_alloc();
}

}  // namespace

namespace LibraryTest {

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
