#include "platform/CrashTextFormat.h"

#include <cstdint>

namespace KyCrash {
namespace {

// A bounded sink of code points; the unit type is char16_t or char.
template <typename Unit>
class Sink {
public:
    Sink(Unit* out, size_t capacity) : m_out(out), m_capacity(capacity) {}

    // Stores one code point whole or, once the capacity is reached, nothing more.
    void Put(char32_t cp)
    {
        Unit units[4];
        size_t n = 0;
        if constexpr (sizeof(Unit) == 2) {
            if (cp >= 0x10000) {
                cp -= 0x10000;
                units[n++] = static_cast<Unit>(0xD800 + (cp >> 10));
                units[n++] = static_cast<Unit>(0xDC00 + (cp & 0x3FF));
            } else {
                units[n++] = static_cast<Unit>(cp);
            }
        } else if (cp < 0x80) {
            units[n++] = static_cast<Unit>(cp);
        } else if (cp < 0x800) {
            units[n++] = static_cast<Unit>(0xC0 | (cp >> 6));
            units[n++] = static_cast<Unit>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            units[n++] = static_cast<Unit>(0xE0 | (cp >> 12));
            units[n++] = static_cast<Unit>(0x80 | ((cp >> 6) & 0x3F));
            units[n++] = static_cast<Unit>(0x80 | (cp & 0x3F));
        } else {
            units[n++] = static_cast<Unit>(0xF0 | (cp >> 18));
            units[n++] = static_cast<Unit>(0x80 | ((cp >> 12) & 0x3F));
            units[n++] = static_cast<Unit>(0x80 | ((cp >> 6) & 0x3F));
            units[n++] = static_cast<Unit>(0x80 | (cp & 0x3F));
        }
        if (m_full || m_used + n >= m_capacity) {
            m_full = true;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            m_out[m_used++] = units[i];
    }

    size_t Finish()
    {
        if (m_capacity > 0)
            m_out[m_used] = 0;
        return m_used;
    }

private:
    Unit* m_out;
    size_t m_capacity;
    size_t m_used = 0;
    bool m_full = false;
};

// Decodes one code point of UTF-8; ill-formed bytes give U+FFFD.
char32_t NextUtf8(const char*& p)
{
    const auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || b >= 0xF8)
        return 0xFFFD;
    char32_t cp = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const auto c = static_cast<unsigned char>(*p);
        if ((c & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (c & 0x3F);
        ++p;
    }
    return cp;
}

char32_t NextUtf16(const char16_t*& p)
{
    char32_t u = *p++;
    if (u >= 0xD800 && u < 0xDC00 && *p >= 0xDC00 && *p < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (*p++ - 0xDC00);
    }
    return u;
}

struct Spec {
    bool left = false;
    bool zero = false;
    int width = 0;
    int length = 0;  // 0 int, 1 short (h), 2 long, 3 long long / I64
};

// Writes body (count code points produced by emit) padded to the conversion's width.
template <typename Unit, typename Emit>
void Padded(Sink<Unit>& sink, const Spec& spec, int count, bool zeroAllowed, Emit emit)
{
    const int pad = spec.width > count ? spec.width - count : 0;
    if (!spec.left) {
        for (int i = 0; i < pad; ++i)
            sink.Put(spec.zero && zeroAllowed ? U'0' : U' ');
    }
    emit();
    if (spec.left) {
        for (int i = 0; i < pad; ++i)
            sink.Put(U' ');
    }
}

template <typename Unit>
void PutNumber(Sink<Unit>& sink, const Spec& spec, uint64_t magnitude, bool negative, unsigned base, bool upper)
{
    char digits[24];
    int n = 0;
    do {
        const unsigned d = static_cast<unsigned>(magnitude % base);
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : (upper ? 'A' : 'a') + d - 10);
        magnitude /= base;
    } while (magnitude != 0);
    const int count = n + (negative ? 1 : 0);
    if (negative && spec.zero && !spec.left) {
        sink.Put(U'-');
        Spec rest = spec;
        rest.width = spec.width > 0 ? spec.width - 1 : 0;
        Padded(sink, rest, n, true, [&] {
            for (int i = n - 1; i >= 0; --i)
                sink.Put(static_cast<char32_t>(digits[i]));
        });
        return;
    }
    Padded(sink, spec, count, true, [&] {
        if (negative)
            sink.Put(U'-');
        for (int i = n - 1; i >= 0; --i)
            sink.Put(static_cast<char32_t>(digits[i]));
    });
}

template <typename Unit>
size_t Run(Unit* out, size_t capacity, const char* f, va_list args)
{
    Sink<Unit> sink(out, capacity);
    while (*f != 0) {
        if (*f != '%') {
            sink.Put(NextUtf8(f));
            continue;
        }
        ++f;
        Spec spec;
        for (;; ++f) {
            if (*f == '-')
                spec.left = true;
            else if (*f == '0')
                spec.zero = true;
            else
                break;
        }
        while (*f >= '0' && *f <= '9')
            spec.width = spec.width * 10 + (*f++ - '0');
        if (f[0] == 'I' && f[1] == '6' && f[2] == '4') {
            spec.length = 3;
            f += 3;
        } else if (f[0] == 'l' && f[1] == 'l') {
            spec.length = 3;
            f += 2;
        } else if (*f == 'l') {
            spec.length = 2;
            ++f;
        } else if (*f == 'h') {
            spec.length = 1;
            ++f;
        }
        const char conv = *f;
        if (conv == 0)
            break;
        ++f;
        switch (conv) {
            case 'd':
            case 'i': {
                int64_t v = spec.length == 3   ? va_arg(args, long long)
                            : spec.length == 2 ? va_arg(args, long)
                                               : va_arg(args, int);
                if (spec.length == 1)
                    v = static_cast<short>(v);
                const uint64_t mag = v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                PutNumber(sink, spec, mag, v < 0, 10, false);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                uint64_t v = spec.length == 3   ? va_arg(args, unsigned long long)
                             : spec.length == 2 ? va_arg(args, unsigned long)
                                                : va_arg(args, unsigned);
                if (spec.length == 1)
                    v = static_cast<unsigned short>(v);
                PutNumber(sink, spec, v, false, conv == 'u' ? 10 : 16, conv == 'X');
                break;
            }
            case 'p': {
                Spec p;
                p.zero = true;
                p.width = 16;
                PutNumber(sink, p, reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, 16, true);
                break;
            }
            case 'c': {
                const auto c = static_cast<unsigned char>(va_arg(args, int));
                Padded(sink, spec, 1, false, [&] { sink.Put(c); });
                break;
            }
            case 's': {
                if (spec.length == 2) {
                    const char16_t* s = va_arg(args, const char16_t*);
                    if (s == nullptr)
                        s = u"(null)";
                    int count = 0;
                    for (const char16_t* q = s; *q != 0; NextUtf16(q))
                        ++count;
                    Padded(sink, spec, count, false, [&] {
                        while (*s != 0)
                            sink.Put(NextUtf16(s));
                    });
                } else {
                    const char* s = va_arg(args, const char*);
                    if (s == nullptr)
                        s = "(null)";
                    int count = 0;
                    for (const char* q = s; *q != 0; NextUtf8(q))
                        ++count;
                    Padded(sink, spec, count, false, [&] {
                        while (*s != 0)
                            sink.Put(NextUtf8(s));
                    });
                }
                break;
            }
            case '%':
                sink.Put(U'%');
                break;
            default:
                sink.Put(U'%');
                sink.Put(static_cast<unsigned char>(conv));
                break;
        }
    }
    return sink.Finish();
}

}  // namespace

size_t FormatV(char16_t* out, size_t capacity, const char* format, va_list args)
{
    return Run(out, capacity, format, args);
}

size_t FormatNarrowV(char* out, size_t capacity, const char* format, va_list args)
{
    return Run(out, capacity, format, args);
}

size_t FormatNarrow(char* out, size_t capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const size_t n = FormatNarrowV(out, capacity, format, args);
    va_end(args);
    return n;
}

}  // namespace KyCrash
