// The About window: product name and version from the program file, the technical-support section.
#pragma once

#include "app/windows/support/workstation_dialog.h"

class QLabel;
class TLinkLabel;
class TUtFileVersionInfo;

// Components keep their form names as object names (Image1, AppName_Label, Version_Label,
// EMailLabel, Ok_But).
class TAbout_Form : public TWorkstationDialog
{
public:
    // Reads the version information of programFile (empty: the running program) and shows the
    // window. A file without version information raises the reader's error: no window opens.
    static void Execute(QWidget* parent = nullptr, const QString& programFile = {});

    explicit TAbout_Form(const TUtFileVersionInfo& versionInfo, QWidget* parent = nullptr);

private:
    QLabel* AppName_Label;
    QLabel* Version_Label;
    TLinkLabel* EMailLabel;
};
