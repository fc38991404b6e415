// A small set of enumeration members kept as bits (up to 64 members; a smaller TBits holds fewer).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// TBits must have a bit for every member of E: a set held in many objects can take a byte.
template <class E, class TBits = std::uint64_t>
class TFlagSet
{
public:
    constexpr TFlagSet() = default;
    constexpr TFlagSet(E m) : FBits(Bit(m)) {}
    constexpr TFlagSet(std::initializer_list<E> members)
    {
        for (E m : members)
            FBits |= Bit(m);
    }
    static constexpr TFlagSet FromBits(std::uint64_t bits)
    {
        TFlagSet s;
        s.FBits = static_cast<TBits>(bits);
        return s;
    }

    constexpr std::uint64_t Bits() const { return FBits; }
    constexpr bool Contains(E m) const { return (FBits & Bit(m)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    // True when every member of other is in this set.
    constexpr bool ContainsAll(TFlagSet other) const { return (FBits & other.FBits) == other.FBits; }
    constexpr bool Intersects(TFlagSet other) const { return (FBits & other.FBits) != 0; }

    constexpr TFlagSet& Include(E m) { FBits |= Bit(m); return *this; }
    constexpr TFlagSet& Exclude(E m) { FBits &= ~Bit(m); return *this; }
    constexpr TFlagSet& Set(E m, bool on) { return on ? Include(m) : Exclude(m); }

    // Set algebra: + union, * intersection, - difference.
    constexpr TFlagSet operator+(TFlagSet o) const { return FromBits(FBits | o.FBits); }
    constexpr TFlagSet operator*(TFlagSet o) const { return FromBits(FBits & o.FBits); }
    constexpr TFlagSet operator-(TFlagSet o) const { return FromBits(FBits & ~o.FBits); }
    constexpr TFlagSet& operator+=(TFlagSet o) { FBits |= o.FBits; return *this; }
    constexpr TFlagSet& operator*=(TFlagSet o) { FBits &= o.FBits; return *this; }
    constexpr TFlagSet& operator-=(TFlagSet o) { FBits &= ~o.FBits; return *this; }
    constexpr bool operator==(const TFlagSet&) const = default;

private:
    static constexpr TBits Bit(E m)
    {
        return static_cast<TBits>(std::uint64_t{1} << static_cast<std::underlying_type_t<E>>(m));
    }
    TBits FBits = 0;
};
