// A small set of enumeration members stored as bits (up to 64 members).
#pragma once

#include <cstdint>
#include <initializer_list>

// A member's numeric value is its bit position, so the members have to lie between 0 and 63. The
// set is a single number and is cheap to pass by value.
template <typename E>
class TFlagSet
{
public:
    constexpr TFlagSet() = default;
    // Not explicit, so a single member can stand wherever a set is expected.
    constexpr TFlagSet(E e) : FBits(bit(e)) {}
    constexpr TFlagSet(std::initializer_list<E> list)
    {
        for (E e : list)
            FBits |= bit(e);
    }
    // The bits are taken as they are, including any that belong to no member.
    static constexpr TFlagSet FromBits(std::uint64_t bits)
    {
        TFlagSet s;
        s.FBits = bits;
        return s;
    }

    constexpr std::uint64_t Bits() const { return FBits; }
    constexpr bool Contains(E e) const { return (FBits & bit(e)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    // True when every member of Other is in this set.
    constexpr bool ContainsAll(TFlagSet other) const { return (FBits & other.FBits) == other.FBits; }
    // An empty set intersects nothing, itself included, whereas ContainsAll is true for an empty
    // Other.
    constexpr bool Intersects(TFlagSet other) const { return (FBits & other.FBits) != 0; }

    constexpr TFlagSet& operator+=(TFlagSet other) { FBits |= other.FBits; return *this; }
    constexpr TFlagSet& operator-=(TFlagSet other) { FBits &= ~other.FBits; return *this; }
    constexpr TFlagSet& operator*=(TFlagSet other) { FBits &= other.FBits; return *this; }
    // The left operand is a copy, so the compound operator leaves the caller's set unchanged.
    friend constexpr TFlagSet operator+(TFlagSet a, TFlagSet b) { return a += b; }
    friend constexpr TFlagSet operator-(TFlagSet a, TFlagSet b) { return a -= b; }
    friend constexpr TFlagSet operator*(TFlagSet a, TFlagSet b) { return a *= b; }
    friend constexpr bool operator==(TFlagSet a, TFlagSet b) { return a.FBits == b.FBits; }

    // Sets or clears one member.
    constexpr void Set(E e, bool on)
    {
        if (on)
            FBits |= bit(e);
        else
            FBits &= ~bit(e);
    }

private:
    // The one is widened before the shift, since an int has too few bits for the higher members.
    // The member with value 3 gives 8.
    static constexpr std::uint64_t bit(E e) { return std::uint64_t(1) << static_cast<unsigned>(e); }
    std::uint64_t FBits = 0;
};
