// Fuzzes restoring a window's placement from the settings file: any "ShowCmd", "Flags",
// "PixelsPerInch" and "NormPos" text. A rectangle is applied only when a screen can hold it,
// and what is restored saves and restores again to the same rectangle.
#include "fuzz/fuzz_input.h"

#include "app/core/form_placement.h"
#include "platform/ini_file.h"

#include <QApplication>
#include <QFile>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> Folder;
// Lives until the process ends: Qt must not be torn down among the static destructors.
QApplication* Application = nullptr;

class TFixedPlatform : public TPlacementPlatform
{
public:
    bool MainOrNone = false;
    int PixelsPerInch(const QWidget*) const override { return 96; }
    bool IsMainWindowOrNone(const QWidget*) const override { return MainOrNone; }
    void MinimizeApplication(QWidget*) override { }
};

// A field of the file: a number (often an extreme one), text, or nothing.
QString Field(TFuzzInput& input)
{
    switch (input.Byte() % 4) {
    case 0:
        return QString::number(input.Int());
    case 1:
        return QString::number(qint16(input.Int()));
    case 2:
        return QString::fromLatin1(input.Bytes(12));
    default:
        return QString();
    }
}

bool Fits(const QRect& rect)
{
    const auto fits = [](qint64 v) { return v >= -QWIDGETSIZE_MAX && v <= QWIDGETSIZE_MAX; };
    return fits(rect.left()) && fits(rect.top()) && fits(qint64(rect.left()) + rect.width())
        && fits(qint64(rect.top()) + rect.height()) && rect.width() > 0 && rect.height() > 0;
}

TFormPlacement PlacementOf(QWidget& form, TFixedPlatform& platform, const QString& path)
{
    TFormPlacement placement(&form);
    placement.SetFileName(path);
    placement.SetSection(QStringLiteral("Main_Form"));
    placement.SetPlatform(&platform);
    return placement;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application = new QApplication(*argc, *argv);
    Folder = MakeFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const QString path = Folder->filePath(QStringLiteral("pelmar.ini"));
    QFile::remove(path);
    {
        TIniFile ini(path);
        ini.WriteString(QStringLiteral("Main_Form"), QStringLiteral("ShowCmd"), Field(input));
        ini.WriteString(QStringLiteral("Main_Form"), QStringLiteral("Flags"), Field(input));
        ini.WriteString(QStringLiteral("Main_Form"), QStringLiteral("PixelsPerInch"), input.Bool() ? QStringLiteral("96") : Field(input));
        QStringList fields;
        for (int i = input.Byte() % 6; i > 0; --i)
            fields << Field(input);
        ini.WriteString(QStringLiteral("Main_Form"), QStringLiteral("NormPos"), fields.join(QLatin1Char(',')));
    }

    TFixedPlatform platform;
    platform.MainOrNone = input.Bool();
    QWidget form;
    form.setGeometry(qint16(input.Int()), qint16(input.Int()), 1 + input.Byte() * 4, 1 + input.Byte() * 4);
    const std::uint8_t state = input.Byte();
    form.setWindowState((state & 1 ? Qt::WindowMinimized : Qt::WindowNoState) | (state & 2 ? Qt::WindowMaximized : Qt::WindowNoState));
    TFormPlacement placement = PlacementOf(form, platform, path);
    const QRect before = TFormPlacement::NormalRectOf(&form);
    const bool applied = placement.RestorePlacement();
    const QRect restored = TFormPlacement::NormalRectOf(&form);
    FuzzCheck(applied || restored == before, "a refused rectangle keeps the current one");
    FuzzCheck(!applied || Fits(restored), "an applied rectangle fits a screen");

    // What is restored is what is saved and restored again.
    if (!placement.SavePlacement())
        return 0;
    QWidget again;
    TFormPlacement second = PlacementOf(again, platform, path);
    FuzzCheck(second.RestorePlacement(), "a saved rectangle is applied");
    FuzzCheck(TFormPlacement::NormalRectOf(&again) == restored, "a saved rectangle comes back");
    return 0;
}
