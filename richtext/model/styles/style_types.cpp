/*
 * Splits the paragraph property set into two stored halves and joins them again; each mask drops
 * bits outside its half, so bits 0..2 of the second are ignored on joining.
 */
#include "richtext/model/styles/style_types.h"

TDVParaInfoProperties DVJoinParaProperties(TDVParaInfoProperties1 Props1, TDVParaInfoProperties2 Props2)
{
    return TDVParaInfoProperties::FromBits((std::uint64_t{Props1} & DVParaProperties1Mask)
        | ((std::uint64_t{Props2} << 24) & DVParaProperties2Mask));
}

TDVParaInfoProperties1 DVParaProperties1Of(TDVParaInfoProperties Props)
{
    return TDVParaInfoProperties1(Props.Bits() & DVParaProperties1Mask);
}

TDVParaInfoProperties2 DVParaProperties2Of(TDVParaInfoProperties Props)
{
    return TDVParaInfoProperties2((Props.Bits() & DVParaProperties2Mask) >> 24);
}
