/*
 * Keeps a live widget as one item of a document and carries it through layout, painting, printing,
 * undo and storage. The widget's own size drives the layout, except that a percent width makes the
 * layout resize the widget. Insertion hides the widget and gives it a parent, and AdjustInserted
 * later places and shows it; a move to the undo list detaches it again. SaveDVF and ReadDVFLine
 * must agree on the order and number of lines, while the widget's contents pass through the
 * control streaming functions. A parent window can destroy the widget, so FControl and FGuard have
 * to change together.
 */
#include "richtext/model/items/control_item_info.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/items/control_streaming.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QPainter>

TDVControlItemInfo::TDVControlItemInfo(TCustomDVData* DVData) : TDVRectItemInfo(DVData)
{
    StyleNo = dvsComponent;
}

TDVControlItemInfo::TDVControlItemInfo(TCustomDVData* DVData, std::unique_ptr<QWidget> AControl, TDVVAlign AVAlign)
    : TDVControlItemInfo(DVData)
{
    // Goes through SetControl so that the guard is set and a widget without an explicit size gets
    // its preferred one before layout.
    SetControl(std::move(AControl));
    VAlign = AVAlign;
}

TDVControlItemInfo::~TDVControlItemInfo()
{
    // A null guard beside a non-null pointer means that the widget is already destroyed. Releasing
    // drops the stale address, which the unique_ptr would otherwise delete a second time.
    if (FControl && !FGuard)
        (void)FControl.release();
}

void TDVControlItemInfo::SetControl(std::unique_ptr<QWidget> AControl)
{
    // The same check as in the destructor, needed because the assignment below deletes the old
    // widget.
    if (FControl && !FGuard)
        (void)FControl.release();
    FControl = std::move(AControl);
    // The guard must follow the new pointer. Left null, it would make the destructor release a
    // live widget instead of deleting it.
    FGuard = FControl.get();
    // A widget never given a size takes its preferred one when it is first shown, after the layout
    // measured it; it takes it now, so that the layout measures the size it is shown at.
    if (FControl && !FControl->testAttribute(Qt::WA_Resized))
        FControl->adjustSize();
}

void TDVControlItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    // Only settings are copied. The widget has a single owner and stays with the source, so this
    // item keeps whatever control it already had. A source of another class contributes just its
    // base part.
    if (const auto* s = dynamic_cast<const TDVControlItemInfo*>(&Source)) {
        PercentWidth = s->PercentWidth;
        FResizable = s->FResizable;
        FVisible = s->FVisible;
    }
    TDVRectItemInfo::Assign(Source);
}

void TDVControlItemInfo::AdjustInserted(int x, int y, bool)
{
    if (!FControl)
        return;
    // Only the horizontal position is applied, inside the spacing: x = 10 with Spacing = 2 puts
    // the widget at 12. The vertical one is recorded as a property of the widget, whose own y
    // stays as it was.
    FControl->move(x + Spacing, FControl->y());
    FControl->setProperty("DVDocumentTop", y + Spacing);
    // Shows a widget that Inserting or ReadDVFLine has hidden, unless the item is set invisible.
    FControl->setVisible(FVisible);
}

int TDVControlItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas*, TCustomDVData*) const
{
    // With a percent width the item can shrink, so its minimum is a fixed 20 pixels; otherwise it
    // is the widget's width plus the spacing on both sides. Given a device, the value is scaled:
    // 20 at 96 dpi becomes 125 at 600 dpi.
    const int w = PercentWidth != 0 ? 20 : GetImageWidth(nullptr) + 2 * Spacing;
    return sad ? MulDiv(w, sad->ppixDevice, sad->ppixScreen) : w;
}

void TDVControlItemInfo::OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas&, TCustomDVData*,
    const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool, bool)
{
    HShift = 0;
    // Outside 1 to 100 the widget keeps its own width, and dli is left as the caller prepared it.
    if (PercentWidth < 1 || PercentWidth > 100) {
        Desc = Spacing;
        return;
    }
    // Used when no device is given; equal screen and device values mean a scale of one to one.
    const TDVScreenAndDevice screen{96, 96, 96, 96, 0, 0};
    const TDVScreenAndDevice& s = sad ? *sad : screen;
    // Printing must not resize the live widget, so only the line info follows the printed width.
    // With DocWidth 600, 50 percent and Spacing 2, the widget becomes 300 - 4 = 296 wide and the
    // line box 300.
    if (!Printing && FControl)
        FControl->resize(DocWidth * PercentWidth / 100 - 2 * Spacing, FControl->height());
    if (dli) {
        // DocWidth is used as it comes, while the height is read from the widget in screen pixels
        // and has to be converted.
        dli->Width = DocWidth * PercentWidth / 100;
        dli->Height = DVYToDevice(GetImageHeight(nullptr) + 2 * Spacing, s);
    }
    Desc = DVYToDevice(Spacing, s);
}

bool TDVControlItemInfo::GetBoolValue(TDVItemBoolProperty Prop) const
{
    switch (Prop) {
    case dvbpValid: return FControl != nullptr;
    // The layout recomputes a percent width, so resizing is refused while one is set.
    case dvbpResizable: return FResizable && PercentWidth == 0;
    case dvbpCanSaveUnicode:
    case dvbpImmediateControlOwner:
    case dvbpResizeHandlesOutside: return true;
    default: return TDVRectItemInfo::GetBoolValue(Prop);
    }
}

bool TDVControlItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    switch (Prop) {
    case dvbpDisplayActiveState: return true;
    case dvbpAllowsFocus:
        // The & binds tighter than &&, so this tests the tab bit of the policy, which
        // Qt::StrongFocus contains too. isVisible is also false while a parent of the widget is
        // hidden.
        return FControl && FControl->focusPolicy() & Qt::TabFocus && FControl->isEnabled() && FControl->isVisible();
    case dvbpXORFocus: return false;
    case dvbpActualPrintSize: return PercentWidth >= 1 && PercentWidth <= 100;
    default: return TDVRectItemInfo::GetBoolValueEx(Prop, DVStyle);
    }
}

void TDVControlItemInfo::Focusing()
{
    if (FControl)
        FControl->setFocus();
}

void TDVControlItemInfo::Inserting(TCustomDVData* DVData, TDVRawByteString& Text, bool Safe)
{
    if (FControl) {
        // Hidden first, because a widget shown without a parent is a window of its own. A safe
        // insertion, or one without a document, leaves it with no parent.
        FControl->hide();
        FControl->setParent(Safe || !DVData ? nullptr : DVData->GetParentControl());
    }
    TDVRectItemInfo::Inserting(DVData, Text, Safe);
}

void TDVControlItemInfo::MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem)
{
    // Without a parent the widget survives the destruction of the document's window while it waits
    // for undo, and the item alone owns it. The notification comes afterwards, so a handler sees
    // the widget detached.
    if (FControl)
        FControl->setParent(nullptr);
    if (DVData)
        DVData->ControlAction(DVData, dvcaMoveToUndoList, ItemNo, this);
    TDVRectItemInfo::MovingToUndoList(ItemNo, DVData, AContainerUndoItem);
}

void TDVControlItemInfo::MovingFromUndoList(int ItemNo, TCustomDVData* DVData)
{
    if (!DVData)
        return;
    // The reverse order of MovingToUndoList: first the notification, then the parent. The widget
    // stays hidden until AdjustInserted shows it.
    DVData->ControlAction(DVData, dvcaMoveFromUndoList, ItemNo, this);
    if (FControl)
        FControl->setParent(DVData->GetParentControl());
}

bool TDVControlItemInfo::SetExtraIntProperty(TDVExtraItemProperty Prop, int Value)
{
    switch (Prop) {
    case dvepMinHeightOnPage: FMinHeightOnPage = Value; return true;
    case dvepResizable: FResizable = Value != 0; return true;
    case dvepVisible:
        FVisible = Value != 0;
        // A widget without a parent would open as a separate window, so in that case only the flag
        // is kept and AdjustInserted applies it later.
        if (FControl && FControl->parentWidget())
            FControl->setVisible(FVisible);
        return true;
    default: return TDVRectItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

bool TDVControlItemInfo::GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const
{
    switch (Prop) {
    case dvepMinHeightOnPage: Value = FMinHeightOnPage; return true;
    case dvepResizable: Value = FResizable ? 1 : 0; return true;
    case dvepVisible: Value = FVisible ? 1 : 0; return true;
    default: return TDVRectItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

TDVRawByteString TDVControlItemInfo::AsText(int, TCustomDVData* DVData, const TDVRawByteString&, const QString& Path,
    bool, bool Unicode) const
{
    if (!DVData || !FControl)
        return {};
    // The document supplies the text for the control. It is returned as raw UTF-16 or in the
    // default code page of the style, with 0 as the code page when there is no style.
    const QString text = DVData->SaveComponentToFile(Path, FControl.get(), dvsfText);
    if (Unicode)
        return DVUWideToRaw(text);
    const TDVStyle* style = DVData->GetDVStyle();
    return DVUnicodeTo8Bit(text, false, style ? int(style->DefCodePage) : 0);
}

void TDVControlItemInfo::SaveRTF(QIODevice& Stream, const QString&, TCustomDVData* DVData, int, double, int, TDVColorList&,
    TDVIntegerList*, TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*)
{
    if (!DVData || !FControl)
        return;
    // The path argument is not used here; the document gets an empty one. Its answer is written as
    // RTF just as it stands, and an empty answer writes nothing.
    const QString text = DVData->SaveComponentToFile(QString(), FControl.get(), dvsfRTF);
    if (!text.isEmpty())
        DVWrite(Stream, text);
}

void TDVControlItemInfo::SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int, const TDVRawByteString&,
    const QString& Path, const QString&, int&, TColor, TDVSaveOptions SaveOptions, bool, TDVHTMLBulletList*)
{
    if (!DVData || !FControl)
        return;
    // The answer is taken as finished HTML; only its encoding is converted before writing.
    const QString text = DVData->SaveComponentToFile(Path, FControl.get(), dvsfHTML);
    const TDVStyle* style = DVData->GetDVStyle();
    if (!text.isEmpty())
        Stream.write(DVWideToHTMLStr(text, SaveOptions, style ? int(style->DefCodePage) : 0));
}

void TDVControlItemInfo::Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo*)
{
    if (!FVisible)
        return;
    const int w = GetImageWidth(&Style), h = GetImageHeight(&Style);
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psSolid;
    // The brush is saved and made clear so that the frames are outlines and do not fill the area
    // of the widget. The widget draws itself on the screen.
    const TBrush brush = Canvas.Brush;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    if (State.Contains(dvidsCurrent) && Style.CurrentItemColor != clNone) {
        Canvas.Pen.Color = Style.CurrentItemColor;
        // This frame lies one pixel outside the selection frame below, so both can be seen. With w
        // = 100 and Spacing = 2 it runs from x - 1 to x + 104, the other from x to x + 103.
        Canvas.Rectangle(QRect(QPoint(x - 1, y - 1), QPoint(x + w + 2 * Spacing, y + h + 2 * Spacing)));
    }
    if (State.Contains(dvidsSelected)) {
        const TColor color = State.Contains(dvidsControlFocused) ? Style.SelColor : Style.InactiveSelColor;
        if (color != clNone) {
            Canvas.Pen.Color = color;
            Canvas.Rectangle(QRect(x, y, w + 2 * Spacing, h + 2 * Spacing));
        }
    }
    Canvas.Brush = brush;
}

std::unique_ptr<TDVDrawLineInfo> TDVControlItemInfo::CreatePrintingDrawItem(TCustomDVData* DVData, const TDVScreenAndDevice& sad)
{
    // Printing in several parts needs both bitmap printing and a minimum height on the page;
    // anything else is left to the base class.
    if (!GetBoolValueEx(dvbpPrintToBMP, nullptr) || FMinHeightOnPage == 0)
        return TDVRectItemInfo::CreatePrintingDrawItem(DVData, sad);
    auto info = std::make_unique<TDVMultiImagePrintInfo>(this);
    info->Width = DVXToDevice(ReadWidth(), sad);
    info->Height = DVYToDevice(ReadHeight(), sad);
    return info;
}

bool TDVControlItemInfo::PrintToBitmap(QImage& Bkgnd, bool, const TDVPrintComponentEvent* OnPrintComponent,
    TDVDrawLineInfo* dli, int Part, TDVColorMode)
{
    if (!FVisible || !FControl)
        return false;
    // A handler, when set, supplies the picture in place of the widget's own rendering. A null
    // picture from either source ends the printing of this item.
    const QImage image = OnPrintComponent && *OnPrintComponent ? (*OnPrintComponent)(FControl.get()) : DVControlToBitmap(*FControl);
    if (image.isNull())
        return false;
    if (FMinHeightOnPage > 0) {
        const auto* multi = dynamic_cast<TDVMultiImagePrintInfo*>(dli);
        // Finds where the part for this page starts in the picture. Drawing at -top brings that
        // row to the top of Bkgnd: with ImgTop = 300, row 300 lands in row 0. A part number out of
        // range draws from the start of the picture.
        const int top = multi && Part >= 0 && Part < multi->PartsList.Count()
            ? static_cast<TDVImagePrintPart*>(multi->PartsList[Part])->ImgTop
            : 0;
        QPainter painter(&Bkgnd);
        painter.drawImage(0, -top, image);
        return true;
    }
    // The background grows in whichever direction is too small, so that the picture is not cut. A
    // background of 80 x 50 and a picture of 100 x 40 give 100 x 50, with the old background at
    // the top left and white beside it.
    if (Bkgnd.width() < image.width() || Bkgnd.height() < image.height()) {
        QImage enlarged(std::max(Bkgnd.width(), image.width()), std::max(Bkgnd.height(), image.height()), QImage::Format_RGB32);
        enlarged.fill(Qt::white);
        QPainter painter(&enlarged);
        painter.drawImage(0, 0, Bkgnd);
        painter.end();
        Bkgnd = enlarged;
    }
    QPainter painter(&Bkgnd);
    // Centres the picture; in the example above the offset is 0 across and 5 down.
    painter.drawImage((Bkgnd.width() - image.width()) / 2, (Bkgnd.height() - image.height()) / 2, image);
    return true;
}

int TDVControlItemInfo::GetDVFExtraPropertyCount() const
{
    // A true condition counts as 1. The conditions must match those in SaveDVFExtraProperties one
    // for one, because SaveDVF derives the line count from this number and the reader finds the
    // body by its line number.
    return TDVRectItemInfo::GetDVFExtraPropertyCount() + (FMinHeightOnPage > 0) + FResizable + !FVisible;
}

void TDVControlItemInfo::SaveDVFExtraProperties(QIODevice& Stream) const
{
    TDVRectItemInfo::SaveDVFExtraProperties(Stream);
    if (FMinHeightOnPage > 0)
        DVFWriteExtraIntProperty(Stream, dvepMinHeightOnPage, FMinHeightOnPage);
    // This flag and the next are written only when they differ from a new item's defaults, so a
    // missing line leaves the default in force.
    if (FResizable)
        DVFWriteExtraIntProperty(Stream, dvepResizable, 1);
    if (!FVisible)
        DVFWriteExtraIntProperty(Stream, dvepVisible, 0);
}

void TDVControlItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo,
    const TDVRawByteString& Name, TDVMultiDrawItemPart*, bool ForceSameAsPrev)
{
    const TDVFOptions options = DVData ? DVData->GetDVFOptions() : TDVFOptions();
    const bool body = options.Contains(dvfoSaveControlsBody) && FControl;
    const bool binary = options.Contains(dvfoSaveBinary);
    const int extra = GetDVFExtraPropertyCount();
    // Without a body the lines are the name and the extra properties; with one, the class name and
    // the body are added. Two extra properties thus give 3 or 5 lines. The last argument
    // corresponds to ReadType in ReadDVFLine: 2 for a binary body, 0 for hex text, 1 for no body.
    WriteDVFHeader(Stream, DVData, body ? extra + 3 : extra + 1, ParaNo, ForceSameAsPrev, body ? (binary ? 2 : 0) : 1);
    DVFWriteLine(Stream, Name);
    if (!body) {
        SaveDVFExtraProperties(Stream);
        return;
    }
    DVFWriteLine(Stream, DVControlClassName(*FControl).toLatin1());
    SaveDVFExtraProperties(Stream);
    // The two notifications enclose the writing of the body; a save without a body sends neither.
    if (DVData)
        DVData->ControlAction(DVData, dvcaBeforeDVFSave, ItemNo, this);
    if (binary) {
        const QByteArray bytes = DVControlToStream(*FControl);
        const qint32 n = qint32(bytes.size());
        // Binary data has no line end to stop at, so its length goes first, lowest byte first: 300
        // is written as 2C 01 00 00.
        const char length[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char((n >> 24) & 0xFF)};
        Stream.write(length, 4);
        Stream.write(bytes);
    } else {
        DVFWriteLine(Stream, DVFSaveControl(*FControl));
    }
    if (DVData)
        DVData->ControlAction(DVData, dvcaAfterDVFSave, ItemNo, this);
}

bool TDVControlItemInfo::ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo, int LineCount,
    TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings, bool&)
{
    QWidget* parent = DVData ? DVData->GetParentControl() : nullptr;
    // Type 1 has no body. The document is asked for a control by name and tag at the first line,
    // and the later lines are properties.
    if (ReadType == 1) {
        if (LineNo == 0) {
            Name = s;
            if (DVData) {
                SetControl(DVData->DVFControlNeeded(DVUItemTextToWide(s, false, 0), Tag));
                if (FControl) {
                    FControl->hide();
                    FControl->setParent(parent);
                }
            }
        } else {
            ReadDVFExtraProperty(s, UTF8Strings);
        }
        return true;
    }
    bool result = true;
    if (LineNo == 0) {
        Name = s;
    } else if (LineNo == 1 && LineCount > 2) {
        SetControl(DVCreateControl(QString::fromLatin1(s)));
        if (FControl) {
            FControl->hide();
            FControl->setParent(parent);
        }
    } else if (LineNo == LineCount - 1) {
        TCustomDVData* root = DVData ? DVData->GetAbsoluteRootData() : nullptr;
        // Formatting is held off in the root document while the body loads, since setting
        // properties can change the widget's size. The earlier state is remembered so that a flag
        // set by a caller stays set.
        const bool wasSkipping = root && root->State.Contains(dvstSkipFormatting);
        if (root)
            root->State.Include(dvstSkipFormatting);
        const auto restore = OnScopeExit([&] {
            if (root && !wasSkipping)
                root->State.Exclude(dvstSkipFormatting);
        });
        if (FControl) {
            // Ownership moves to a local pointer because the loading functions can free or replace
            // the control through their reference. SetControl then sets pointer and guard together
            // again.
            std::unique_ptr<QWidget> control = std::move(FControl);
            FGuard = nullptr;
            result = ReadType == 2 ? DVFLoadControlBinary(s, control, QString(), parent)
                                   : DVFLoadControl(s, control, QString(), parent);
            SetControl(std::move(control));
            if (FControl)
                FControl->hide();
        }
        // Reached both for an unknown class and for a body that failed to load. Either adds the
        // warning, and reading counts as successful only when the document ignores unknown
        // controls.
        if (!FControl) {
            if (DVData)
                DVData->SetDVFWarnings(DVData->GetDVFWarnings() + dvfwUnknownCtrls);
            result = DVData && DVData->GetDVFOptions().Contains(dvfoIgnoreUnknownCtrls);
        }
        ReadState = rstSkip;
    } else {
        ReadDVFExtraProperty(s, UTF8Strings);
    }
    if (ReadType == 2 && LineNo == LineCount - 2)
        ReadMode = rmBeforeBinary;
    return result;
}

QImage DVControlToBitmap(QWidget& Control)
{
    // A control sized beyond the picture limits (a stored size can say anything) gives no picture.
    if (qint64(Control.width()) * Control.height() > DVMaxPicturePixels || Control.width() > DVMaxPictureSide
        || Control.height() > DVMaxPictureSide)
        return {};
    // At least 1 x 1, since a QImage with a zero side is null and PrintToBitmap would take it for
    // a failure.
    QImage image(std::max(1, Control.width()), std::max(1, Control.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    Control.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}
