// What the in-process export tests share: the library running
// (LibraryEnvironment.h); the objects made and given back through the exports
// (controls, primitives, processors, surfaces, tables) and the 32-bit value
// arrays a client hands to the exports are made and read here. Texts and
// pointer lists use client/KyClientText.h (KyTextArgument, KyTextResult,
// KyListArgument, KyListResult).
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyClientText.h"
#include "client/RazevExports.h"
#include "client/tests/library/LibraryEnvironment.h"

namespace LibraryTest {

// What several exports answer or write: an operation the library does not
// provide (5), an id or object not found (20), and all ones (a new id, or
// none).
constexpr int32_t kNotProvided = 5;
constexpr int32_t kNotFound = 20;
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

using Constructor = void* (*)(void*);
using Destructor = void (*)(void*);

// An object made through a constructor export and given back through a
// destructor export with the test, unless the test destroys it first. The
// client wrapper handed to the constructor (whose address the library hands
// back) is the object's own unless one is given; a given one may be null.
class Exported {
public:
    Exported(Constructor make, Destructor destroy);
    Exported(Constructor make, Destructor destroy, void* wrapper);
    ~Exported();
    Exported(const Exported&) = delete;
    Exported& operator=(const Exported&) = delete;

    void* get() const { return handle_; }
    void* wrapper() const { return wrapper_; }
    // Gives the object back now; later calls do nothing.
    void Destroy();

private:
    int ownWrapper_ = 0;
    void* wrapper_;
    Destructor destroy_;
    void* handle_;
};

// A control of any kind with a wrapper of its own: one destructor export
// serves every kind.
class Control : public Exported {
public:
    explicit Control(Constructor make);
};

// A primitive, with no client wrapper unless one is given; the primitive
// destructor export serves every kind, a kind's own destructor may be given.
class Primitive : public Exported {
public:
    explicit Primitive(Constructor make, Destructor destroy = RazevExports::KyPrimitiveControlDestructor,
                       void* wrapper = nullptr);
};

// The primitive with that id through the controls' GetPrimitive family (any
// of its names serves every kind), expected to be found; null when it is not.
void* PrimitiveOf(void* control, uint32_t id);

// A record holding copies of 32-bit values (integers or floats, 4 bytes
// each) for the length of one call.
class ValueArray {
public:
    explicit ValueArray(const std::vector<int32_t>& values);
    explicit ValueArray(const std::vector<float>& values);
    ~ValueArray();
    ValueArray(const ValueArray&) = delete;
    ValueArray& operator=(const ValueArray&) = delete;

    KyStringBuffer* record() { return &record_; }

private:
    KyStringBuffer record_;
};

// The 32-bit values of an array the library filled, read as floats.
std::vector<float> FloatsOf(const KyListResult& array);
// Its size in bytes.
uint64_t BytesOf(const KyListResult& array);

}  // namespace LibraryTest
