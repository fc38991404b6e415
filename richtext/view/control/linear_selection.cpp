/*
 * Passes the viewer's linear selection and text requests on to the document's DV functions, and
 * repaints after a selection change.
 */
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "richtext/view/format/linear_positions.h"

void TCustomDocView::GetSel(int& Lower, int& Upper) const
{
    DVGetLinearSelectionBounds(*DVData(), Lower, Upper);
}

void TCustomDocView::SetSel(int Start, int End)
{
    DVSetLinearSelectionBounds(*DVData(), Start, End);
    InvalidateView();
}

QString TCustomDocView::GetTextRange(int Min, int Max) const
{
    // Min 3 and Max 10 ask for length 7; a negative Max passes length -1.
    return DVGetLinearTextRange(*DVData(), Min, Max < 0 ? -1 : Max - Min);
}
