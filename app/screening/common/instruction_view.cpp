#include "app/screening/common/instruction_view.h"

#include "app/core/workstation_error.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <memory>

#include <fcntl.h>

namespace {

// The Cyrillic character set of a font.
constexpr int CyrillicCharset = 204;

} // namespace

TInstructionView::TInstructionView(QWidget* parent) : TDocView(parent)
{
    TFontInfo& normal = FInstructionStyle.TextStyles()[0];
    normal.Unicode = true;
    normal.Charset = CyrillicCharset;
    SetStyle(&FInstructionStyle);
    auto reading = std::make_unique<TDVRTFReaderProperties>();
    reading->TextStyleMode = dvrsAddIfNeeded;
    reading->ParaStyleMode = dvrsAddIfNeeded;
    SetRTFReadProperties(std::move(reading));
}

bool TInstructionView::LoadInstruction(const QString& FileName)
{
    Clear();
    FProblem.clear();
    FProblemTold = false;
    QString why;
    const QFileInfo info(FileName);
    if (info.isDir()) {
        why = SystemErrorText(EISDIR);
    } else if (info.exists() || info.isSymLink()) {
        // Opened here to learn why a file that is there cannot be read.
        const int handle = ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC);
        QFile file;
        if (handle < 0)
            why = SystemErrorText(errno);
        else if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            why = SystemErrorText(EIO);
        else if (!IsRTFStream(file))
            why = QStringLiteral("Файл не является документом RTF");
        else {
            // The import keeps what it read of a file that ends with groups open and nothing of a
            // file it refuses.
            const TDVRTFErrorCode code = DVData()->LoadRTFFromStream(file);
            if (code != rtf_ec_OK && code != rtf_ec_UnmatchedBrace)
                why = QStringLiteral("Файл повреждён");
        }
    }
    const bool shown = why.isEmpty() && info.exists();
    if (!why.isEmpty())
        FProblem = QStringLiteral("Файл инструкции %1 не удалось прочитать: %2.")
                       .arg(QDir::toNativeSeparators(info.absoluteFilePath()), why);
    if (!shown)
        Clear();
    Format();
    return shown;
}

void TInstructionView::showEvent(QShowEvent* event)
{
    TDocView::showEvent(event);
    Guarded("TInstructionView.showEvent", [this] {
        if (FProblem.isEmpty() || FProblemTold)
            return;
        FProblemTold = true;
        // Told over the window that shows the empty box, once it is on the screen.
        QTimer::singleShot(0, this, [this] {
            Guarded("TInstructionView.Problem",
                    [this] { ShowMessageBox(ErrorCaption, FProblem, TMsgButtons::Ok, TMsgIcon::Error); });
        });
    });
}
