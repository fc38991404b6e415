// The viewer's copy commands, selection readers and drag source, forwarded to its document.
#include "richtext/model/unicode_text.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

void TCustomDocView::Copy()
{
    DVData()->Copy(GetEffectiveColor(), &Background());
}

bool TCustomDocView::CopyDef()
{
    return DVData()->CopyDef(GetEffectiveColor(), &Background());
}

void TCustomDocView::CopyDVF()
{
    DVData()->CopyDVF(Color, &Background());
}

void TCustomDocView::CopyRTF()
{
    DVData()->CopyRTF(Color, nullptr);
}

void TCustomDocView::CopyText()
{
    DVData()->CopyText();
}

void TCustomDocView::CopyImage()
{
    DVData()->CopyImage();
}

QString TCustomDocView::GetSelText()
{
    return DVURawToWide(DVData()->GetSelTextR(true));
}

QByteArray TCustomDocView::GetSelTextA()
{
    return DVData()->GetSelTextR(false);
}

const TDVGraphic* TCustomDocView::GetSelectedImage()
{
    return DVData()->GetSelectedImage();
}

bool TCustomDocView::IsDraggingFromHere()
{
    return DVData()->IsDragging();
}
