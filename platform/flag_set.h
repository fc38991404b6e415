// A small set of enumeration members kept as bits (up to 64 members).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <class E>
class TFlagSet
{
public:
    constexpr TFlagSet() = default;
    constexpr TFlagSet(std::initializer_list<E> members)
    {
        for (E m : members)
            FBits |= bit(m);
    }
    static constexpr TFlagSet fromBits(std::uint64_t bits)
    {
        TFlagSet s;
        s.FBits = bits;
        return s;
    }

    constexpr std::uint64_t bits() const { return FBits; }
    constexpr bool contains(E m) const { return (FBits & bit(m)) != 0; }
    constexpr bool empty() const { return FBits == 0; }
    // True when every member of other is in this set.
    constexpr bool containsAll(TFlagSet other) const { return (FBits & other.FBits) == other.FBits; }
    constexpr bool intersects(TFlagSet other) const { return (FBits & other.FBits) != 0; }

    constexpr TFlagSet& include(E m) { FBits |= bit(m); return *this; }
    constexpr TFlagSet& exclude(E m) { FBits &= ~bit(m); return *this; }
    constexpr TFlagSet& set(E m, bool on) { return on ? include(m) : exclude(m); }

    constexpr TFlagSet operator|(TFlagSet o) const { return fromBits(FBits | o.FBits); }
    constexpr TFlagSet operator&(TFlagSet o) const { return fromBits(FBits & o.FBits); }
    constexpr TFlagSet operator-(TFlagSet o) const { return fromBits(FBits & ~o.FBits); }
    constexpr TFlagSet operator^(TFlagSet o) const { return fromBits(FBits ^ o.FBits); }
    constexpr TFlagSet& operator|=(TFlagSet o) { FBits |= o.FBits; return *this; }
    constexpr TFlagSet& operator&=(TFlagSet o) { FBits &= o.FBits; return *this; }
    constexpr TFlagSet& operator-=(TFlagSet o) { FBits &= ~o.FBits; return *this; }
    constexpr bool operator==(const TFlagSet&) const = default;

private:
    static constexpr std::uint64_t bit(E m)
    {
        return std::uint64_t{1} << static_cast<std::underlying_type_t<E>>(m);
    }
    std::uint64_t FBits = 0;
};
