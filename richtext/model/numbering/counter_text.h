// The text of a list or field counter in one of the number forms.
#pragma once

#include "richtext/model/styles/style_types.h"

#include <QString>

// Decimal; letters A..Z, AA.. (bijective base 26, empty below 1); Roman numerals ("?" below 1,
// decimal above DVRomanLimit); in lower or upper case by the form.
QString DVCounterText(int Counter, TDVSeqType Form);
// The number form of a list level type; false for types that show no number.
bool DVListTypeCounterForm(TDVListType ListType, TDVSeqType& Form);
// A counter one above Value, held at the largest integer.
int DVNextCounter(int Value);
