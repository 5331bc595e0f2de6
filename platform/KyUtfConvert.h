// The UTF converters between UTF-8, UTF-16 and UTF-32 that every text
// conversion of the system goes through. Both advance the cursors past what they converted
// and stop at the first character that is cut, does not fit or is ill-formed.
#pragma once

enum tKyUtfResult : int {
    kUTF_Complete = 0,    // the whole source was converted
    kUTF_SourceCut = 1,   // the source ends inside a character
    kUTF_TargetFull = 2,  // the next character does not fit the target
    kUTF_IllFormed = 3,   // the source holds an ill-formed sequence
};

enum tKyUtfFlags : int {
    kUTF_Strict = 0,
    // A surrogate code point without its partner is passed on as its own
    // code point (UTF-16 to UTF-8: encoded in three bytes; UTF-8 to UTF-16:
    // three such bytes become that one unit) instead of stopping, so that
    // such text survives a round trip.
    kUTF_Lenient = 1,
};

// UTF-8 to UTF-16. Overlong forms, stray continuation bytes and values above
// U+10FFFF are ill-formed in both modes.
tKyUtfResult ConvertUTF8toUTF16(const char** sourceStart, const char* sourceEnd, char16_t** targetStart,
                                char16_t* targetEnd, int flags);

// UTF-16 to UTF-8. A high surrogate as the last unit is a cut source.
tKyUtfResult ConvertUTF16toUTF8(const char16_t** sourceStart, const char16_t* sourceEnd, char** targetStart,
                                char* targetEnd, int flags);

// UTF-32 to UTF-16. A value above U+FFFF becomes a surrogate pair and needs
// room for both units. A surrogate value (D800..DFFF) or one above U+10FFFF
// is ill-formed; in lenient mode it becomes U+FFFD instead, since a single
// UTF-32 value has no partner that could make it whole.
tKyUtfResult ConvertUTF32toUTF16(const char32_t** sourceStart, const char32_t* sourceEnd, char16_t** targetStart,
                                 char16_t* targetEnd, int flags);
