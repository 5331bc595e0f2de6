// The wrapper of one knob-map entry: the texts and colour of one knob
// position. Made over an entry the library reported and freed when the
// library reports it discarded.
#pragma once

#include <cstdint>

#include "client/KyRefCountedObj.h"
#include "client/KyText.h"

class KyKnobMapEntry : public KyRefCountedObj {
public:
    explicit KyKnobMapEntry(void* object) : KyRefCountedObj(object) {}
    // Destroys the library entry only when this wrapper owns it.
    ~KyKnobMapEntry();

    tERR GetPosition(int32_t* position);
    tERR SetKnob(const tString& text);
    tERR GetKnob(tString& text);
    tERR SetKnobTopSwitch(const tString& text);
    tERR GetKnobTopSwitch(tString& text);
    tERR SetUpperSwitch(const tString& text);
    tERR GetUpperSwitch(tString& text);
    tERR SetLowerSwitch(const tString& text);
    tERR GetLowerSwitch(tString& text);
    tERR SetColor(uint32_t color);
    tERR GetColor(uint32_t* color);

    // Registers `wrapper` as the client wrapper of the library entry; 0.
    static int32_t SetClientWrapper(void* object, void* wrapper);
};
