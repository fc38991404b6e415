/*
 * Turns counter values into list or field numbers, maps list types to number forms and steps
 * counters.
 */
#include "richtext/model/numbering/counter_text.h"

#include "richtext/model/text/text_routines.h"

#include <limits>

QString DVCounterText(int Counter, TDVSeqType Form)
{
    switch (Form) {
    case dvseqDecimal: return QString::number(Counter);
    // For example, 28 is 1 * 26 + 2, giving "AB" and here "ab".
    case dvseqLowerAlpha: return DVIntToAlpha(Counter).toLower();
    case dvseqUpperAlpha: return DVIntToAlpha(Counter);
    case dvseqLowerRoman: return DVIntToRoman(Counter).toLower();
    case dvseqUpperRoman: return DVIntToRoman(Counter);
    }
    // Reached only by a value outside the enumeration.
    return {};
}

bool DVListTypeCounterForm(TDVListType ListType, TDVSeqType& Form)
{
    switch (ListType) {
    case dvlstDecimal:
    case dvlstImageListCounter: Form = dvseqDecimal; return true;
    case dvlstLowerAlpha: Form = dvseqLowerAlpha; return true;
    case dvlstUpperAlpha: Form = dvseqUpperAlpha; return true;
    case dvlstLowerRoman: Form = dvseqLowerRoman; return true;
    case dvlstUpperRoman: Form = dvseqUpperRoman; return true;
    // Form keeps the caller's value.
    default: return false;
    }
}

int DVNextCounter(int Value)
{
    // Adding 1 to 2147483647 would overflow a 32-bit int, which is undefined.
    return Value == std::numeric_limits<int>::max() ? Value : Value + 1;
}
