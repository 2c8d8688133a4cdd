// Room that text is written into, for the readers that write a value's text
// straight where it is kept, with no string of its own.
#pragma once

#include <QtGlobal>

namespace kdb {

class TextSink {
public:
    // Room for n more UTF-16 units at the end.
    virtual char16_t* grow(qsizetype n) = 0;
    // Gives back the last n units.
    virtual void shrink(qsizetype n) = 0;

protected:
    ~TextSink() = default;
};

}  // namespace kdb
