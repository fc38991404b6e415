// The viewer's selection, copy commands, selection readers, words at a point and drag source, forwarded to its document.
#include "richtext/model/text/unicode_text.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool TCustomDocView::SelectionExists() const { return DVData()->SelectionExists(true, true); }

void TCustomDocView::GetSelectionBounds(
    int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize) const
{
    DVData()->GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, Normalize);
}

void TCustomDocView::SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs)
{
    DVData()->SetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
}

QRect TCustomDocView::GetSelectionRect() const { return DVData()->GetSelectionRect(); }
void TCustomDocView::SelectWordAt(int X, int Y) { DVData()->SelectWordAt(X, Y); }
bool TCustomDocView::SelectControl(const QWidget* AControl) { return DVData()->SelectControl(AControl); }

// The colour comes from GetEffectiveColor here and in CopyDef, while CopyDVF and CopyRTF hand over
// the stored FColor.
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
    DVData()->CopyDVF(FColor, &Background());
}

// A null background goes to the document, unlike CopyDVF, which passes the viewer's own.
void TCustomDocView::CopyRTF()
{
    DVData()->CopyRTF(FColor, nullptr);
}

void TCustomDocView::CopyText()
{
    DVData()->CopyText();
}

void TCustomDocView::CopyTextA()
{
    // An empty selection text returns before the clipboard is touched, so its previous content
    // stays.
    const QByteArray text = GetSelTextA();
    if (text.isEmpty())
        return;
    auto mime = std::make_unique<QMimeData>();
    // The ANSI bytes are widened with the document's default code page, since the mime data takes
    // a QString.
    mime->setText(DVURawToWide(DVUAnsiToRaw(DVData()->GetDefaultCodePage(), text)));
    // The clipboard takes ownership of the mime data, hence release().
    QGuiApplication::clipboard()->setMimeData(mime.release());
}

void TCustomDocView::CopyTextW()
{
    DVData()->CopyText();
}

void TCustomDocView::CopyImage()
{
    DVData()->CopyImage();
}

// Passing true asks the document for the raw Unicode form, which is then widened to a QString;
// GetSelTextA passes false and returns the bytes as they come.
QString TCustomDocView::GetSelTextW()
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

void TCustomDocView::GetWordAtR(
    int X, int Y, TCustomDVFormattedData*& ADVData, int& AItemNo, TDVRawByteString& AWord)
{
    DVData()->GetWordAtR(X, Y, ADVData, AItemNo, AWord);
}

void TCustomDocView::GetWordAt(int X, int Y, TCustomDVFormattedData*& ADVData, int& AItemNo, QString& AWord)
{
    TDVRawByteString word;
    GetWordAtR(X, Y, ADVData, AItemNo, word);
    // Cleared first, so a point without a document or item gives an empty word and not the
    // caller's old text.
    AWord.clear();
    // The item decides how its bytes are read: as Unicode when it has dvioUnicode, otherwise
    // through its code page. The index is checked before GetItem uses it.
    if (ADVData && AItemNo >= 0)
        AWord = DVUItemTextToWide(word, ADVData->GetItem(AItemNo)->ItemOptions.Contains(dvioUnicode),
            ADVData->GetItemCodePage(AItemNo));
}

QByteArray TCustomDocView::GetWordAtA(int X, int Y)
{
    TCustomDVFormattedData* data = nullptr;
    int itemNo = -1;
    TDVRawByteString word;
    GetWordAtR(X, Y, data, itemNo, word);
    if (!data || itemNo < 0)
        return {};
    // A Unicode item's raw bytes are converted to its code page; another item's word is returned
    // unchanged, because it is not stored as Unicode.
    if (data->GetItem(itemNo)->ItemOptions.Contains(dvioUnicode))
        return DVURawToAnsi(data->GetItemCodePage(itemNo), word);
    return word;
}

QString TCustomDocView::GetWordAtW(int X, int Y)
{
    TCustomDVFormattedData* data = nullptr;
    int itemNo = -1;
    QString word;
    // Both locals start as "nothing found", and GetWordAt leaves the word empty in that case.
    GetWordAt(X, Y, data, itemNo, word);
    return word;
}

bool TCustomDocView::IsDraggingFromHere()
{
    return DVData()->IsDragging();
}
