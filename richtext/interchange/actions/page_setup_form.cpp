/*
 * Builds the page-setup window in code and carries values between its controls and three places:
 * the print component, the printer, and the shared header, footer and page-number settings. The
 * constructor makes the controls, Init fills them and Apply writes them back. Nothing in the class
 * calls Init or Apply, so the code that opens the window must do it. UseInches, if wanted, has to
 * come before Init, because both Init and Apply convert margins by FInches. Fonts are edited in
 * FHeaderFont and FFooterFont, copies that reach the settings only through Apply.
 */
#include "richtext/interchange/actions/page_setup_form.h"

#include "platform/printer.h"
#include "richtext/interchange/actions/dialog_service.h"
#include "richtext/interchange/actions/dv_office_radio_group.h"
#include "richtext/interchange/actions/dv_spin_edit.h"
#include "richtext/interchange/actions/dva_localization.h"
#include "richtext/interchange/actions/dva_pictures.h"
#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/interchange/print/dv_print.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

namespace {

// Starts out for millimetres, in steps of 1 up to 100; UseInches changes limit, step and digits
// for the other unit.
TDVSpinEdit* MarginEdit(QWidget* Parent)
{
    auto* edit = new TDVSpinEdit(Parent);
    edit->SetMaxValue(100);
    edit->SetIncrement(1);
    edit->setFixedWidth(80);
    return edit;
}

// Three image radio buttons (left, centre, right) in a row of their own, so that they exclude
// each other alone.
QWidget* AlignmentRow(QWidget* Parent, TImageList* Images, TDVOfficeRadioButton* Buttons[3])
{
    auto* row = new QWidget(Parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        Buttons[i] = new TDVOfficeRadioButton(row);
        Buttons[i]->SetImages(Images);
        // The index relies on the picture list being filled in the order left, centre, right.
        Buttons[i]->SetImageIndex(i);
        Buttons[i]->setCheckable(true);
        Buttons[i]->setAutoExclusive(true);
        Buttons[i]->setProperty("tag", i);
        Buttons[i]->setFixedSize(72, 64);
        layout->addWidget(Buttons[i]);
    }
    layout->addStretch(1);
    return row;
}

// A header or footer group: text, on the first page, font, alignment.
QGroupBox* HFGroup(QWidget* Parent, QLabel*& Label, QLineEdit*& Text, QCheckBox*& OnFirstPage, QPushButton*& Font,
    TImageList* Images, TDVOfficeRadioButton* Buttons[3])
{
    auto* group = new QGroupBox(Parent);
    auto* grid = new QGridLayout(group);
    // Label, Text, OnFirstPage and Font are references to the form's own fields, which get their
    // values here. The captions stay empty until Localize sets them.
    Label = new QLabel(group);
    Text = new QLineEdit(group);
    Label->setBuddy(Text);
    OnFirstPage = new QCheckBox(group);
    OnFirstPage->setChecked(true);
    Font = new QPushButton(group);
    grid->addWidget(Label, 0, 0);
    grid->addWidget(Text, 0, 1, 1, 2);
    grid->addWidget(OnFirstPage, 1, 0, 1, 2);
    grid->addWidget(Font, 1, 2);
    grid->addWidget(AlignmentRow(group, Images, Buttons), 2, 0, 1, 3);
    return group;
}

} // namespace

TfrmDVPageSetup::TfrmDVPageSetup(TDVPrint* Print, QWidget* parent)
    : TfrmDVBase(parent)
    , FPrint(Print)
{
    setWindowTitle(QStringLiteral("Page Setup"));
    resize(426, 442);
    // Picture 0 is portrait and 1 is landscape. The two radio items, Localize, Init and Apply all
    // use the same numbers, so the order must not change.
    FOrientationImages.Add(DVAPicture(dvapPortrait, 32));
    FOrientationImages.Add(DVAPicture(dvapLandscape, 32));
    for (TDVAPicture picture : {dvapAlignLeft, dvapAlignCenter, dvapAlignRight})
        FAlignImages.Add(DVAPicture(picture, 24));
    // Copies, so that a font picked in a window that is then cancelled leaves the settings as they
    // were.
    FHeaderFont = GetHeaderInfo().Font;
    FFooterFont = GetFooterInfo().Font;

    pc = new QTabWidget(this);
    tsPage = new QWidget(pc);
    tsHF = new QWidget(pc);
    // The tabs are added without titles; Localize names them by position, page tab 0 and
    // header/footer tab 1.
    pc->addTab(tsPage, QString());
    pc->addTab(tsHF, QString());

    gbMargins = new QGroupBox(tsPage);
    auto* margins = new QGridLayout(gbMargins);
    lblTop = new QLabel(gbMargins);
    lblBottom = new QLabel(gbMargins);
    lblLeft = new QLabel(gbMargins);
    lblRight = new QLabel(gbMargins);
    seTop = MarginEdit(gbMargins);
    seBottom = MarginEdit(gbMargins);
    seLeft = MarginEdit(gbMargins);
    seRight = MarginEdit(gbMargins);
    lblTop->setBuddy(seTop);
    lblBottom->setBuddy(seBottom);
    lblLeft->setBuddy(seLeft);
    lblRight->setBuddy(seRight);
    margins->addWidget(lblTop, 0, 0);
    margins->addWidget(seTop, 0, 1);
    margins->addWidget(lblBottom, 0, 2);
    margins->addWidget(seBottom, 0, 3);
    margins->addWidget(lblLeft, 1, 0);
    margins->addWidget(seLeft, 1, 1);
    margins->addWidget(lblRight, 1, 2);
    margins->addWidget(seRight, 1, 3);
    cbMirrorMargins = new QCheckBox(gbMargins);
    margins->addWidget(cbMirrorMargins, 2, 0, 1, 4);

    rgOrientation = new TDVOfficeRadioGroup(tsPage);
    rgOrientation->SetImages(&FOrientationImages);
    rgOrientation->SetColumns(2);
    rgOrientation->SetSquare(true);
    // Both items must exist before Localize runs, since it sets the captions of items 0 and 1
    // directly.
    for (int i = 0; i < 2; ++i)
        rgOrientation->Items().Add()->SetImageIndex(i);
    rgOrientation->setMinimumHeight(110);

    gbPaper = new QGroupBox(tsPage);
    auto* paper = new QFormLayout(gbPaper);
    lblSize = new QLabel(gbPaper);
    cmbSize = new QComboBox(gbPaper);
    cmbSize->setMaxVisibleItems(20);
    lblSource = new QLabel(gbPaper);
    cmbSource = new QComboBox(gbPaper);
    cmbSource->setMaxVisibleItems(20);
    lblSize->setBuddy(cmbSize);
    lblSource->setBuddy(cmbSource);
    paper->addRow(lblSize, cmbSize);
    paper->addRow(lblSource, cmbSource);

    auto* pageLayout = new QVBoxLayout(tsPage);
    pageLayout->addWidget(gbMargins);
    pageLayout->addWidget(rgOrientation);
    pageLayout->addWidget(gbPaper);
    pageLayout->addStretch(1);

    // HFGroup returns its buttons by position: 0 left, 1 centre, 2 right. They are kept in named
    // fields, and Init and Apply put them back into arrays of the same order.
    TDVOfficeRadioButton* header[3];
    TDVOfficeRadioButton* footer[3];
    gbHeader = HFGroup(tsHF, lblHText, txtHText, cbHOnFirstPage, btnHFont, &FAlignImages, header);
    gbFooter = HFGroup(tsHF, lblFText, txtFText, cbFOnFirstPage, btnFFont, &FAlignImages, footer);
    rbHLeft = header[0];
    rbHCenter = header[1];
    rbHRight = header[2];
    rbFLeft = footer[0];
    rbFCenter = footer[1];
    rbFRight = footer[2];
    // Only a starting text: Init replaces it with the text from the header settings.
    txtHText->setText(QStringLiteral("- &p -"));
    gbNumbers = new QGroupBox(tsHF);
    auto* numbers = new QHBoxLayout(gbNumbers);
    lblStartFrom = new QLabel(gbNumbers);
    seStartFrom = new TDVSpinEdit(gbNumbers);
    seStartFrom->SetMaxValue(10000);
    seStartFrom->setFixedWidth(80);
    lblStartFrom->setBuddy(seStartFrom);
    numbers->addWidget(lblStartFrom);
    numbers->addWidget(seStartFrom);
    numbers->addStretch(1);
    lblCodes = new QLabel(tsHF);
    lblCodes->setWordWrap(true);
    lblCodes->setTextFormat(Qt::PlainText);
    auto* hfLayout = new QVBoxLayout(tsHF);
    hfLayout->addWidget(gbHeader);
    hfLayout->addWidget(gbFooter);
    hfLayout->addWidget(gbNumbers);
    hfLayout->addWidget(lblCodes);
    hfLayout->addStretch(1);

    btnOk = new QPushButton(this);
    btnOk->setDefault(true);
    SetModalResult(btnOk, QDialog::Accepted);
    btnCancel = new QPushButton(this);
    SetModalResult(btnCancel, QDialog::Rejected);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pc);
    layout->addLayout(buttons);

    // The buttons only end the dialog. OK does not write anything by itself; the values stay in
    // the controls until Apply is called.
    connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Each button edits the form's copy of its font and shows the result in the text field next to
    // it.
    connect(btnHFont, &QPushButton::clicked, this, [this] { ChooseFont(FHeaderFont, txtHText); });
    connect(btnFFont, &QPushButton::clicked, this, [this] { ChooseFont(FFooterFont, txtFText); });
    SetHelpContext(PageSetupHelpContext);
    // Kept at the end because Localize uses the controls made above, so no set-up step that may
    // lead to it can come earlier.
    FormCreate();
}

TfrmDVPageSetup::~TfrmDVPageSetup() = default;

// Sets the captions from the message table. The title of the margins group depends on FInches, so
// a repeated call keeps the right unit.
void TfrmDVPageSetup::Localize()
{
    TfrmDVBase::Localize();
    btnOk->setText(DVAGetMessage(dvam_btn_OK));
    btnCancel->setText(DVAGetMessage(dvam_btn_Cancel));
    setWindowTitle(DVAGetMessage(dvam_pg_Title));
    pc->setTabText(0, DVAGetMessagePadded(dvam_pg_PageTab));
    pc->setTabText(1, DVAGetMessagePadded(dvam_pg_HFTab));
    gbMargins->setTitle(DVAGetMessagePadded(FInches ? dvam_pg_MarginsInch : dvam_pg_MarginsMM));
    rgOrientation->setTitle(DVAGetMessagePadded(dvam_pg_Orientation));
    gbPaper->setTitle(DVAGetMessagePadded(dvam_pg_Paper));
    gbHeader->setTitle(DVAGetMessagePadded(dvam_pg_Header));
    gbFooter->setTitle(DVAGetMessagePadded(dvam_pg_Footer));
    gbNumbers->setTitle(DVAGetMessagePadded(dvam_pg_PageNumbers));
    lblLeft->setText(DVAGetMessage(dvam_pg_Left));
    lblTop->setText(DVAGetMessage(dvam_pg_Top));
    lblRight->setText(DVAGetMessage(dvam_pg_Right));
    lblBottom->setText(DVAGetMessage(dvam_pg_Bottom));
    cbMirrorMargins->setText(DVAGetMessage(dvam_pg_MirrorMargins));
    rgOrientation->Items()[0]->SetCaption(DVAGetMessage(dvam_pg_Portrait));
    rgOrientation->Items()[1]->SetCaption(DVAGetMessage(dvam_pg_Landscape));
    lblSize->setText(DVAGetMessage(dvam_pg_Size));
    lblSource->setText(DVAGetMessage(dvam_pg_Source));
    lblHText->setText(DVAGetMessage(dvam_pg_HText));
    cbHOnFirstPage->setText(DVAGetMessage(dvam_pg_HOnFirstPage));
    btnHFont->setText(DVAGetMessage(dvam_pg_HFont));
    rbHLeft->setText(DVAGetMessage(dvam_pg_HLeft));
    rbHCenter->setText(DVAGetMessage(dvam_pg_HCenter));
    rbHRight->setText(DVAGetMessage(dvam_pg_HRight));
    lblFText->setText(DVAGetMessage(dvam_pg_FText));
    cbFOnFirstPage->setText(DVAGetMessage(dvam_pg_FOnFirstPage));
    btnFFont->setText(DVAGetMessage(dvam_pg_FFont));
    rbFLeft->setText(DVAGetMessage(dvam_pg_FLeft));
    rbFCenter->setText(DVAGetMessage(dvam_pg_FCenter));
    rbFRight->setText(DVAGetMessage(dvam_pg_FRight));
    lblStartFrom->setText(DVAGetMessage(dvam_pg_StartFrom));
    // The codes are shown as written: "&&p" is the pair the user types.
    lblCodes->setText(DVAGetMessage(dvam_pg_Codes).replace(u'\r', u'\n').replace(QStringLiteral("&&"), QStringLiteral("&")));
}

// Switches the margin fields to inches. Numbers already in them are not converted: a 20 entered as
// millimetres would be taken by Apply as 20 inches, hence the call before Init.
void TfrmDVPageSetup::UseInches()
{
    FInches = true;
    gbMargins->setTitle(DVAGetMessagePadded(dvam_pg_MarginsInch));
    for (TDVSpinEdit* edit : {seTop, seBottom, seLeft, seRight}) {
        // Whole numbers are too coarse for inches. The printed margins still end up in whole
        // millimetres, so nearby entries can mean the same: 0.99 and 1.00 are 25.146 and 25.4 mm,
        // and both are stored as 25.
        edit->SetIntegerValue(false);
        edit->SetMaxValue(40);
        edit->SetIncrement(0.01);
        edit->SetDigits(3);
    }
}

// Gives the text field the look of the chosen font, but at a fixed size of 8, so that a large
// header font still fits the line. Only the local copy is resized; Font keeps its real size.
void TfrmDVPageSetup::ShowFont(const TFont& Font, QLineEdit* Text)
{
    TFont shown = Font;
    shown.SetPixelsPerInch(Text->logicalDpiY());
    shown.SetSize(8);
    Text->setFont(shown.ToQFont());
}

// Font is passed by reference, so the dialog's choice lands in the form's copy. When the dialog is
// not confirmed, the field's look is left alone.
void TfrmDVPageSetup::ChooseFont(TFont& Font, QLineEdit* Text)
{
    if (DVADialogs().ExecuteFontDialog(Font))
        ShowFont(Font, Text);
}

void TfrmDVPageSetup::ReadInfo(
    const THFInfo& Info, QLineEdit* Text, QCheckBox* OnFirstPage, TDVOfficeRadioButton* const Buttons[3])
{
    Text->setText(Info.Text);
    OnFirstPage->setChecked(Info.PrintOnFirstPage);
    // Any alignment other than left or centre checks the third button. Checking one button
    // unchecks the others of its row, as they are auto-exclusive.
    Buttons[Info.Alignment == taLeftJustify ? 0 : Info.Alignment == taCenter ? 1 : 2]->setChecked(true);
    ShowFont(Info.Font, Text);
}

// The counterpart of ReadInfo. The font comes as a separate argument because the text field
// carries only the version reduced to size 8.
void TfrmDVPageSetup::WriteInfo(
    THFInfo& Info, const TFont& Font, QLineEdit* Text, QCheckBox* OnFirstPage, TDVOfficeRadioButton* const Buttons[3])
{
    Info.Text = Text->text();
    Info.PrintOnFirstPage = OnFirstPage->isChecked();
    // With no button checked, Info keeps the alignment it had.
    if (Buttons[0]->isChecked())
        Info.Alignment = taLeftJustify;
    else if (Buttons[1]->isChecked())
        Info.Alignment = taCenter;
    else if (Buttons[2]->isChecked())
        Info.Alignment = taRightJustify;
    Info.Font = Font;
}

bool TfrmDVPageSetup::Init()
{
    TPrinter& printer = Printer();
    // Without a usable page size there is nothing to set up; the method leaves before it touches
    // any control.
    if (printer.PageWidth() <= 0 || printer.PageHeight() <= 0)
        return false;
    TPrintDevice& device = printer.Device();
    // Emptied first, so that a second Init does not double the entries.
    cmbSource->clear();
    const QStringList sources = device.PaperSources();
    // Each entry carries its index in the device's list as item data; Apply reads that number and
    // not the text.
    for (int i = 0; i < sources.size(); ++i)
        cmbSource->addItem(sources[i], i);
    // findData gives -1 when the current source is not listed. The box then shows no choice, and
    // Apply leaves the source alone.
    cmbSource->setCurrentIndex(cmbSource->findData(device.PaperSource()));
    cmbSource->setEnabled(!sources.isEmpty());
    cmbSize->clear();
    const QList<QPageSize> sizes = device.SupportedPageSizes();
    for (int i = 0; i < sizes.size(); ++i)
        cmbSize->addItem(sizes[i].name(), i);
    // Qt selects the first entry when items are added to an empty box. Clearing that matters when
    // no size matches below: Apply would otherwise set the first paper size without the user
    // having chosen it.
    cmbSize->setCurrentIndex(-1);
    // The match goes by the dimensions, not the name, and the first equal size wins.
    for (int i = 0; i < sizes.size(); ++i)
        if (sizes[i].isEquivalentTo(printer.PageSize())) {
            cmbSize->setCurrentIndex(i);
            break;
        }
    rgOrientation->SetItemIndex(printer.Orientation() == poLandscape ? 1 : 0);
    // 5/127 is 1/25.4, so a margin of 20 mm is shown as about 0.787 inches.
    const auto show = [&](TDVSpinEdit* Edit, int MM) { Edit->SetValue(FInches ? MM * 5.0 / 127.0 : MM); };
    show(seLeft, FPrint->LeftMarginMM());
    show(seTop, FPrint->TopMarginMM());
    show(seRight, FPrint->RightMarginMM());
    show(seBottom, FPrint->BottomMarginMM());
    cbMirrorMargins->setChecked(FPrint->MirrorMargins());
    // ReadInfo and WriteInfo tell the alignment by position, so both arrays must stay in the order
    // left, centre, right.
    TDVOfficeRadioButton* const header[3] = {rbHLeft, rbHCenter, rbHRight};
    TDVOfficeRadioButton* const footer[3] = {rbFLeft, rbFCenter, rbFRight};
    ReadInfo(GetHeaderInfo(), txtHText, cbHOnFirstPage, header);
    ReadInfo(GetFooterInfo(), txtFText, cbFOnFirstPage, footer);
    seStartFrom->SetValue(DVASettings().FirstPageNumber);
    return true;
}

// Writes the margins to the print component, the paper choices to the printer and the rest to the
// shared settings. Fields without a valid choice leave the old value in place.
void TfrmDVPageSetup::Apply()
{
    // Set is a pointer to one of the four margin setters, so blank fields and the unit are handled
    // in one place. An indeterminate field changes nothing.
    const auto store = [&](TDVSpinEdit* Edit, void (TDVPrint::*Set)(int)) {
        if (Edit->Indeterminate())
            return;
        (FPrint->*Set)(FInches ? int(std::nearbyint(Edit->Value() * 127.0 / 5.0)) : Edit->AsInteger());
    };
    store(seLeft, &TDVPrint::SetLeftMarginMM);
    store(seTop, &TDVPrint::SetTopMarginMM);
    store(seRight, &TDVPrint::SetRightMarginMM);
    store(seBottom, &TDVPrint::SetBottomMarginMM);
    FPrint->SetMirrorMargins(cbMirrorMargins->isChecked());
    TPrinter& printer = Printer();
    // Only item 1 means landscape; item 0 and no selection both give portrait.
    printer.SetOrientation(rgOrientation->ItemIndex() == 1 ? poLandscape : poPortrait);
    // The list is fetched again, and the index noted by Init is checked against its present
    // length, since it may have become shorter. With no size chosen the index is -1 and the
    // printer keeps its paper.
    const QList<QPageSize> sizes = printer.Device().SupportedPageSizes();
    const int size = cmbSize->currentData().isValid() ? cmbSize->currentData().toInt() : -1;
    if (size >= 0 && size < sizes.size())
        printer.SetPageSize(sizes[size]);
    if (cmbSource->currentData().isValid())
        printer.Device().SetPaperSource(cmbSource->currentData().toInt());
    TDVOfficeRadioButton* const header[3] = {rbHLeft, rbHCenter, rbHRight};
    TDVOfficeRadioButton* const footer[3] = {rbFLeft, rbFCenter, rbFRight};
    // The header and footer records are changed in place, with the fonts taken from the form's
    // copies.
    WriteInfo(GetHeaderInfo(), FHeaderFont, txtHText, cbHOnFirstPage, header);
    WriteInfo(GetFooterInfo(), FFooterFont, txtFText, cbFOnFirstPage, footer);
    DVASettings().FirstPageNumber = seStartFrom->AsInteger();
}
