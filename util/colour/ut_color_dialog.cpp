/*
 * Lets the user pick a colour through a replaceable chooser and converts the custom colours
 * between text lines and an array. Execute parses the lines, hands working copies to whichever
 * chooser Current() points at, and stores the results only after a confirmation. That pointer is
 * shared by the whole program, so chooser scopes must end in the reverse order of their creation
 * and the chooser put in place must outlive its scope.
 */
#include "util/colour/ut_color_dialog.h"

#include "platform/event_guard.h"

#include <QColorDialog>

namespace {

// The toolkit's colour dialog; its custom colours are shared by every dialog, so they are
// set before and read back after each choice.
class TQtColorChooser : public IUtColorChooser
{
public:
    bool Choose(QWidget* parent, TColor& color, TCustomColors& customColors, TColorDialogOptions options) override
    {
        for (int i = 0; i < CustomColorCount; ++i)
            QColorDialog::setCustomColor(i, ToQColor(customColors[static_cast<std::size_t>(i)]));
        QColorDialog dialog(ToQColor(color), parent);
        // A cancelled dialog returns before anything is written, so color and customColors keep
        // their starting values.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        color = FromQColor(dialog.selectedColor());
        for (int i = 0; i < CustomColorCount; ++i)
            customColors[static_cast<std::size_t>(i)] = FromQColor(QColorDialog::customColor(i));
        return true;
    }
};

// Returns a reference to the pointer itself, so that TColorChooserScope can both read and replace
// it.
IUtColorChooser*& Current()
{
    static TQtColorChooser toolkitChooser;
    static IUtColorChooser* current = &toolkitChooser;
    return current;
}

} // namespace

IUtColorChooser& CurrentColorChooser()
{
    return *Current();
}

TColorChooserScope::TColorChooserScope(IUtColorChooser& chooser) : FSaved(Current())
{
    Current() = &chooser;
}

TColorChooserScope::~TColorChooserScope()
{
    Current() = FSaved;
}

TCustomColors CustomColorsFromList(const QStringList& list)
{
    TCustomColors colors;
    colors.fill(clWhite);
    for (const QString& line : list) {
        const qsizetype equals = line.indexOf(u'=');
        const QString name = line.left(equals);
        // Without an equals sign, left(-1) gives the whole line, hence the test for a negative
        // position.
        if (equals < 0 || name.size() != 6 || !name.startsWith(QLatin1String("Color"), Qt::CaseInsensitive))
            continue;
        // "ColorC=0000FF" gives index 2 and value 0xFF; "ColorQ" gives 16 and fails the range test
        // below. If a letter occurs twice, the later valid line wins.
        const int index = name.at(5).toUpper().unicode() - u'A';
        bool ok = false;
        const uint value = line.mid(equals + 1).trimmed().toUInt(&ok, 16);
        if (index >= 0 && index < CustomColorCount && ok)
            colors[static_cast<std::size_t>(index)] = static_cast<TColor>(value & 0xFFFFFF);
    }
    return colors;
}

QStringList CustomColorsToList(const TCustomColors& colors)
{
    QStringList list;
    for (int i = 0; i < CustomColorCount; ++i)
    {
        const TColor rgb = ColorToRGB(colors[static_cast<std::size_t>(i)]) & 0xFFFFFF;
        list.append(QStringLiteral("Color%1=%2").arg(QChar(u'A' + i), QString::number(rgb, 16).rightJustified(6, u'0').toUpper()));
    }
    return list;
}

bool TUtColorDialog::Execute(QWidget* parent)
{
    if (OnShow)
        OnShow();
    // Runs on both return paths; after a confirmation, OnClose already sees the new Color and
    // CustomColors.
    const auto closed = OnScopeExit([this] {
        if (OnClose)
            OnClose();
    });
    TColor color = Color;
    TCustomColors custom = CustomColorsFromList(CustomColors);
    if (!CurrentColorChooser().Choose(parent, color, custom, Options))
        return false;
    Color = color;
    CustomColors = CustomColorsToList(custom);
    return true;
}
