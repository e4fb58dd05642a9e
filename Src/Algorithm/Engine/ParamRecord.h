#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

// Parameter records of the algorithms. A record is a plain struct whose first
// field is a uint16_t `nSize` holding the record's size in bytes; the same
// bytes travel in history steps and automation schemes, so a caller's record
// may be shorter (an older layout) or carry any values. Each record declares
// its defaults once, as the initialisers of its fields, and its fields with
// their ranges once, in a static Fields() list:
//
//     struct BLUR_PARAM {
//         uint16_t nSize = sizeof(BLUR_PARAM);
//         int32_t nRadius = 2;
//         CChannel8* pMask = nullptr;
//         static constexpr auto Fields()
//         {
//             return std::make_tuple(ParamField(&BLUR_PARAM::nRadius, 0, 100),
//                                    ParamField(&BLUR_PARAM::pMask));
//         }
//     };
//
// and every algorithm reads its record with ReadParamRecord.

template <class T>
struct ParamIdentity {
    using type = T;
};

// A field kept within [lo, hi].
template <class Record, class T>
struct PARAM_RANGE {
    T Record::*member;
    T lo;
    T hi;
};

// An array of numbers, every element kept within [lo, hi].
template <class Record, class T, size_t N>
struct PARAM_RANGE_ARRAY {
    T (Record::*member)[N];
    T lo;
    T hi;
};

// A field that may hold anything (pointers, colours, reserved bytes, tables).
template <class Record, class T>
struct PARAM_ANY {
    T Record::*member;
};

template <class Record, class T>
constexpr PARAM_RANGE<Record, T> ParamField(T Record::*member, typename ParamIdentity<T>::type lo,
                                            typename ParamIdentity<T>::type hi)
{
    static_assert(std::is_arithmetic<T>::value, "only numbers have a range");
    return {member, lo, hi};
}

template <class Record, class T, size_t N>
constexpr PARAM_RANGE_ARRAY<Record, T, N> ParamField(T (Record::*member)[N], typename ParamIdentity<T>::type lo,
                                                     typename ParamIdentity<T>::type hi)
{
    static_assert(std::is_arithmetic<T>::value, "only numbers have a range");
    return {member, lo, hi};
}

template <class Record, class T>
constexpr PARAM_ANY<Record, T> ParamField(T Record::*member)
{
    return {member};
}

namespace param_record_detail {

template <class Record, class T>
size_t OffsetOf(const Record& r, T Record::*member)
{
    return size_t(reinterpret_cast<const char*>(&(r.*member)) - reinterpret_cast<const char*>(&r));
}

// A field the caller's bytes did not wholly reach keeps its default.
template <class Record, class T>
bool Reached(const Record& r, T Record::*member, size_t copied)
{
    return OffsetOf(r, member) + sizeof(T) <= copied;
}

// Written so that a NaN ends at the lower bound.
template <class T>
void Clamp(T& v, T lo, T hi)
{
    if (!(v >= lo))
        v = lo;
    else if (!(v <= hi))
        v = hi;
}

template <class Record, class T>
void Fit(Record& r, const Record& defaults, size_t copied, const PARAM_RANGE<Record, T>& f)
{
    T& v = r.*f.member;
    if (!Reached(r, f.member, copied)) {
        v = defaults.*f.member;
        return;
    }
    Clamp(v, f.lo, f.hi);
}

// An array counts as one field: a caller that does not reach all of it
// leaves all of it at the default.
template <class Record, class T, size_t N>
void Fit(Record& r, const Record& defaults, size_t copied, const PARAM_RANGE_ARRAY<Record, T, N>& f)
{
    T(&v)[N] = r.*f.member;
    if (!Reached(r, f.member, copied)) {
        std::memcpy(v, defaults.*f.member, sizeof v);
        return;
    }
    for (T& e : v)
        Clamp(e, f.lo, f.hi);
}

template <class Record, class T>
void Fit(Record& r, const Record& defaults, size_t copied, const PARAM_ANY<Record, T>& f)
{
    if (!Reached(r, f.member, copied))
        std::memcpy(&(r.*f.member), &(defaults.*f.member), sizeof(T));
}

// Zeroes the bytes of a pointer field inside a record's bytes.
template <class Record, class T>
void ClearPointer(const Record& layout, uint8_t* bytes, const PARAM_ANY<Record, T>& f)
{
    if constexpr (std::is_pointer<T>::value)
        std::memset(bytes + OffsetOf(layout, f.member), 0, sizeof(T));
}

// Ranged fields are numbers: nothing to clear.
template <class Record, class Field>
void ClearPointer(const Record&, uint8_t*, const Field&)
{
}

template <class Record>
void ClearPointers(const Record& layout, uint8_t* bytes)
{
    std::apply([&](const auto&... field) { (ClearPointer(layout, bytes, field), ...); }, Record::Fields());
}

} // namespace param_record_detail

// Reads the caller's record into `own`: own starts at the defaults, takes as
// many of the caller's bytes as the caller's size field gives (never more
// than its own size), keeps the default of every field the caller does not
// wholly reach, clamps every ranged field and sets its size field to its own
// size. A null caller gives the defaults; the caller may be `own` itself.
template <class Record>
void ReadParamRecord(Record& own, const void* caller)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are copied as bytes");
    static_assert(offsetof(Record, nSize) == 0 && sizeof(Record::nSize) == 2, "records start with their size");
    const Record defaults{};
    Record in = defaults;
    size_t copied = 0;
    if (caller) {
        uint16_t size;
        std::memcpy(&size, caller, sizeof size);
        copied = std::min<size_t>(size, sizeof(Record));
        std::memcpy(static_cast<void*>(&in), caller, copied);
    }
    std::apply([&](const auto&... field) { (param_record_detail::Fit(in, defaults, copied, field), ...); },
               Record::Fields());
    in.nSize = uint16_t(sizeof(Record));
    own = in;
}

// Pointers in a record (documents, kernels, masks) are meaningful only in
// memory. A record that goes into a history step, an automation scheme or any
// file is stored with every pointer field cleared: `out` receives its
// sizeof(Record) bytes.
template <class Record>
void StoreParamRecord(const Record& r, void* out)
{
    std::memcpy(out, static_cast<const void*>(&r), sizeof(Record));
    param_record_detail::ClearPointers(r, static_cast<uint8_t*>(out));
}

// Reads a stored record of `available` bytes as ReadParamRecord does, never
// beyond those bytes, and never takes a pointer from them: every pointer
// field comes out null, whatever the bytes hold. Fewer than two bytes give
// the defaults.
template <class Record>
void ReadStoredParamRecord(Record& own, const void* stored, size_t available)
{
    alignas(Record) uint8_t bytes[sizeof(Record)] = {};
    const void* caller = nullptr;
    if (stored && available >= sizeof(uint16_t)) {
        const size_t n = std::min(available, sizeof(Record));
        std::memcpy(bytes, stored, n);
        uint16_t size;
        std::memcpy(&size, bytes, sizeof size);
        size = uint16_t(std::min<size_t>(size, n));
        std::memcpy(bytes, &size, sizeof size);
        param_record_detail::ClearPointers(own, bytes);
        caller = bytes;
    }
    ReadParamRecord(own, caller);
}

// Reads a fixed-size call block that has no size field (its Fields() list
// every field): all of its bytes are taken, then every ranged field is
// clamped. A null caller gives the defaults.
template <class Record>
void ReadFixedParamRecord(Record& own, const void* caller)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are copied as bytes");
    const Record defaults{};
    Record in = defaults;
    size_t copied = 0;
    if (caller) {
        copied = sizeof(Record);
        std::memcpy(static_cast<void*>(&in), caller, copied);
    }
    std::apply([&](const auto&... field) { (param_record_detail::Fit(in, defaults, copied, field), ...); },
               Record::Fields());
    own = in;
}
