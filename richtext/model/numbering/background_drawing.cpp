// Drawing and printing a document's background.
#include "richtext/model/numbering/background.h"

void TDVBackground::Draw(TCanvas&, QRect, int, int, int, int, int, int, TColor, bool, bool) { }

void TDVBackground::Print(TCanvas&, const QRect&, const QRect&, const TDVScreenAndDevice&, TColor, bool, const void*,
    TCustomDVData*, int)
{
}
