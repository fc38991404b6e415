/*
 * Shows the product name, the version and the support contacts in a modal window. Execute reads
 * the version information first and builds the form from it. The constructor puts the picture,
 * names and contacts on a white panel above the closing button, and a click on the mail address is
 * passed on to OpenSupportMail.
 */
#include "app/windows/dialogs/about_form.h"

#include "app/windows/controls/link_label.h"
#include "app/windows/support/dialog_parts.h"
#include "app/windows/support/program_help.h"
#include "app/windows/support/program_images.h"
#include "app/windows/support/support_contacts.h"
#include "platform/event_guard.h"
#include "util/version/file_version_info.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* NamedLabel(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

void TAbout_Form::Execute(QWidget* parent, const QString& programFile)
{
    const TUtFileVersionInfo info(programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile);
    TAbout_Form form(info, parent);
    form.exec();
}

TAbout_Form::TAbout_Form(const TUtFileVersionInfo& versionInfo, QWidget* parent)
    : TWorkstationDialog(parent, 425, 310),
      AppName_Label(NamedLabel(this, QStringLiteral("AppName_Label"), versionInfo.ProductName())),
      Version_Label(NamedLabel(this, QStringLiteral("Version_Label"),
                               QStringLiteral("Версия ") + versionInfo.BinFileVersion())),
      EMailLabel(new TLinkLabel(SupportEMail, this))
{
    setWindowTitle(QStringLiteral("О программе"));

    auto* panel = new QFrame(this);
    // A child widget paints no background of its own by default; without this the white Window
    // colour would not show.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setFrameShape(QFrame::StyledPanel);

    QLabel* image = NamedLabel(panel, QStringLiteral("Image1"));
    image->setPixmap(QPixmap::fromImage(ProductImage()));
    image->setFixedSize(105, 87);
    // The member labels are created in the initialiser list, before the panel exists, with the
    // dialog as their parent. Here they move to the panel.
    AppName_Label->setParent(panel);
    AppName_Label->setAlignment(Qt::AlignCenter);
    AppName_Label->setWordWrap(true);
    AppName_Label->setFixedWidth(266);
    // Evaluated from left to right in whole numbers this is three line spacings: 15 gives 30, 90
    // and then 45. It is measured in the font before the enlargement below and is a minimum, so
    // the layout may give the label more.
    AppName_Label->setMinimumHeight(2 * AppName_Label->fontMetrics().lineSpacing() * 3 / 2);
    QFont title = AppName_Label->font();
    // The enlargement is relative, 10 points become 16, so the title follows the font the label
    // started with.
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    AppName_Label->setFont(title);
    Version_Label->setParent(panel);
    Version_Label->setAlignment(Qt::AlignCenter);

    auto* names = new QVBoxLayout;
    // Equal stretches above and below centre the two labels vertically beside the picture.
    names->addStretch(1);
    names->addWidget(AppName_Label);
    names->addWidget(Version_Label);
    names->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addLayout(names, 1);

    auto* rule = new QFrame(panel);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    EMailLabel->setParent(panel);
    EMailLabel->setObjectName(QStringLiteral("EMailLabel"));
    EMailLabel->OnClick = [] { OpenSupportMail(); };
    auto* support = new QGridLayout;
    support->setHorizontalSpacing(12);
    support->addWidget(new QLabel(QStringLiteral("Техническая поддержка:"), panel), 0, 0, 1, 2);
    support->addWidget(new QLabel(QStringLiteral("Телефон:"), panel), 1, 0);
    support->addWidget(NamedLabel(panel, QStringLiteral("Phone_Label"), SupportPhone), 1, 1);
    support->addWidget(new QLabel(QStringLiteral("E-mail:"), panel), 2, 0);
    support->addWidget(EMailLabel, 2, 1);
    // Spare width goes to the column of values, so the captions keep their natural width.
    support->setColumnStretch(1, 1);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(16, 16, 16, 16);
    panelLayout->addLayout(top);
    panelLayout->addSpacing(8);
    panelLayout->addWidget(rule);
    panelLayout->addSpacing(8);
    panelLayout->addLayout(support);
    panelLayout->addStretch(1);

    const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("Ok_But"), QStringLiteral("Закрыть"));
    // reject ends exec() just as accept would, and Execute ignores the result.
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons.Row);
    buttons.Ok->setFocus();
}
