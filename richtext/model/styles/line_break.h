// Where a line of Unicode text may be broken: the 20 line-break classes and the pair table.
#pragma once

#include <QStringView>

#include <cstdint>

// Classes in table order: OP CL QU GL NS EX SY IS PR PO NU AL ID IN HY BA BB B2 ZW CM.
enum TDVLineBreakClass : std::uint8_t {
    dvlbOP,
    dvlbCL,
    dvlbQU,
    dvlbGL,
    dvlbNS,
    dvlbEX,
    dvlbSY,
    dvlbIS,
    dvlbPR,
    dvlbPO,
    dvlbNU,
    dvlbAL,
    dvlbID,
    dvlbIN,
    dvlbHY,
    dvlbBA,
    dvlbBB,
    dvlbB2,
    dvlbZW,
    dvlbCM
};

// The class of a UTF-16 code unit (unlisted units, spaces and surrogates are AL).
TDVLineBreakClass DVUGetLineBreakClass(char16_t Unit);
// The pair table: 0 a break is allowed, 1 only with a space between, 2 no break.
int DVULineBreakPair(TDVLineBreakClass Before, TDVLineBreakClass After);

// The character after which a line may be broken, searching back from Index (0-based, the first
// character that does not fit): a pointer into Text, or null when there is no opportunity before
// Index. With IgnoreSpace a space at Index does not count. Text must hold more than Index units.
const char16_t* DVUFindLineBreak(const char16_t* Text, int Index, bool IgnoreSpace);
// The same as an index into Text, -1 for none; an Index outside Text answers -1.
int DVUFindLineBreakIndex(QStringView Text, int Index, bool IgnoreSpace);
