// The viewer's search commands: the document finds, selects and scrolls to the text.
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include "richtext/model/text/unicode_text.h"

namespace {

bool Search(TCustomDVFormattedData* Data, const TDVRawByteString& s, bool Unicode, TDVSearchOptions SrchOptions)
{
    return Data
        && Data->SearchTextR(SrchOptions.Contains(dvsroDown), SrchOptions.Contains(dvsroMatchCase),
            SrchOptions.Contains(dvsroWholeWord), SrchOptions.Contains(dvsroFromStart), Unicode, s);
}

} // namespace

bool TCustomDocView::SearchTextW(const QString& s, TDVSearchOptions SrchOptions)
{
    return Search(DVData(), DVUWideToRaw(s), true, SrchOptions);
}

bool TCustomDocView::SearchTextA(const QByteArray& s, TDVSearchOptions SrchOptions)
{
    return Search(DVData(), s, false, SrchOptions);
}
