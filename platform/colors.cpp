/*
 * Resolves integer colours to plain 0x00BBGGRR values and converts them to and from QColor and to
 * colour references. System colours are looked up by index in one process-wide table, which is
 * filled on first access and replaced as a whole by SetSysColors and TSysColorsScope. Conversions
 * read that table at call time, so the same system colour can resolve differently after a change.
 * FixedColorToRGB bypasses it and uses its own constant table.
 */
#include "platform/colors.h"

#include <QGuiApplication>

#include <cstddef>

namespace {

// Channels must be 0 to 255, since nothing is masked and a larger one would spill into its
// neighbour. Bgr(58, 110, 165) gives 0xA56E3A.
constexpr std::uint32_t Bgr(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

// Position is the system-colour index, so the order must match the low bytes of the cl constants:
// clHighlight is 13, the fourteenth entry.
constexpr std::array<std::uint32_t, SysColorCount> FixedTable = {
    Bgr(212, 208, 200), // scroll bar
    Bgr(58, 110, 165),  // desktop
    Bgr(10, 36, 106),   // active caption
    Bgr(128, 128, 128), // inactive caption
    Bgr(212, 208, 200), // menu
    Bgr(255, 255, 255), // window
    Bgr(0, 0, 0),       // window frame
    Bgr(0, 0, 0),       // menu text
    Bgr(0, 0, 0),       // window text
    Bgr(255, 255, 255), // caption text
    Bgr(212, 208, 200), // active border
    Bgr(212, 208, 200), // inactive border
    Bgr(128, 128, 128), // application workspace
    Bgr(10, 36, 106),   // highlight
    Bgr(255, 255, 255), // highlight text
    Bgr(212, 208, 200), // button face
    Bgr(128, 128, 128), // button shadow
    Bgr(128, 128, 128), // grey text
    Bgr(0, 0, 0),       // button text
    Bgr(212, 208, 200), // inactive caption text
    Bgr(255, 255, 255), // button highlight
    Bgr(64, 64, 64),    // 3D dark shadow
    Bgr(212, 208, 200), // 3D light
    Bgr(0, 0, 0),       // info text
    Bgr(255, 255, 225), // info background
    Bgr(180, 180, 180), // (unused slot)
    Bgr(0, 0, 128),     // hot light
    Bgr(166, 202, 240), // gradient active caption
    Bgr(192, 192, 192), // gradient inactive caption
    Bgr(49, 106, 197),  // menu highlight
    Bgr(212, 208, 200), // menu bar
};

// The choice is made once, at the first call; an application or palette that appears later changes
// nothing here until the table is set again.
TSysColors& CurrentColors()
{
    // The running application's palette; the fixed table when there is no application yet.
    static TSysColors colors =
        QGuiApplication::instance() ? TSysColors::FromPalette(QGuiApplication::palette()) : TSysColors::Fixed();
    return colors;
}

std::uint32_t FromQ(const QColor& c)
{
    return Bgr(c.red(), c.green(), c.blue());
}

} // namespace

TSysColors TSysColors::Fixed()
{
    TSysColors colors;
    colors.FValues = FixedTable;
    return colors;
}

TSysColors TSysColors::FromPalette(const QPalette& p)
{
    // Starting from the fixed table gives entries not set below, such as captions and borders, a
    // value.
    TSysColors c = Fixed();
    auto set = [&](TColor sys, QPalette::ColorGroup group, QPalette::ColorRole role) {
        // The low byte is the index: clWindow, 0xFF000005, sets entry 5.
        c.SetRgb(sys & 0xFF, FromQ(p.color(group, role)));
    };
    const auto A = QPalette::Active;
    set(clWindow, A, QPalette::Base);
    set(clWindowText, A, QPalette::Text);
    set(clBtnFace, A, QPalette::Button);
    set(clBtnText, A, QPalette::ButtonText);
    set(clBtnShadow, A, QPalette::Dark);
    set(clBtnHighlight, A, QPalette::Light);
    set(cl3DDkShadow, A, QPalette::Shadow);
    set(cl3DLight, A, QPalette::Midlight);
    set(clHighlight, A, QPalette::Highlight);
    set(clHighlightText, A, QPalette::HighlightedText);
    set(clInfoBk, A, QPalette::ToolTipBase);
    set(clInfoText, A, QPalette::ToolTipText);
    set(clGrayText, QPalette::Disabled, QPalette::Text);
    set(clMenu, A, QPalette::Window);
    set(clMenuText, A, QPalette::WindowText);
    set(clMenuBar, A, QPalette::Window);
    set(clScrollBar, A, QPalette::Window);
    set(clHotLight, A, QPalette::Link);
    set(clMenuHighlight, A, QPalette::Highlight);
    return c;
}

std::uint32_t TSysColors::Rgb(int index) const
{
    // ColorToRGB can pass any index up to 255, and those past the table come out black.
    if (index < 0 || index >= SysColorCount)
        return 0;
    return FValues[static_cast<std::size_t>(index)];
}

void TSysColors::SetRgb(int index, std::uint32_t value)
{
    if (index >= 0 && index < SysColorCount)
        FValues[static_cast<std::size_t>(index)] = value & 0xFFFFFF;
}

const TSysColors& CurrentSysColors()
{
    return CurrentColors();
}

void SetSysColors(const TSysColors& colors)
{
    CurrentColors() = colors;
}

// The old table is copied before the body overwrites it. Nested scopes must end in reverse order
// to restore correctly.
TSysColorsScope::TSysColorsScope(const TSysColors& colors)
    : FSaved(CurrentColors())
{
    CurrentColors() = colors;
}

TSysColorsScope::~TSysColorsScope()
{
    CurrentColors() = FSaved;
}

bool IsSysColor(TColor color)
{
    return (static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u;
}

TColor ColorToRGB(TColor color)
{
    return ColorToRGB(color, CurrentColors());
}

TColor ColorToRGB(TColor color, const TSysColors& table)
{
    if (IsSysColor(color))
        return static_cast<TColor>(table.Rgb(color & 0xFF));
    // Must precede the mask below, which would turn clNone into white and clDefault into black.
    if (color == clNone || color == clDefault)
        return color;
    return color & 0xFFFFFF;
}

TColor FixedColorToRGB(TColor color)
{
    static const TSysColors fixed = TSysColors::Fixed();
    return ColorToRGB(color, fixed);
}

QColor ToQColor(TColor color)
{
    // ColorToRGB returns clNone unchanged, and its low bytes would read as opaque white.
    if (color == clNone)
        return QColor(Qt::transparent);
    const TColor rgb = ColorToRGB(color == clDefault ? clWindowText : color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& color)
{
    // Full transparency maps to clNone, mirroring ToQColor; partial alpha is dropped.
    if (!color.isValid() || color.alpha() == 0)
        return clNone;
    return RGBColor(color.red(), color.green(), color.blue());
}

std::uint32_t ColorToColorRef(TColor color)
{
    if (color == clNone)
        return CLR_NONE;
    // CLR_DEFAULT has the same bits as clScrollBar, but the latter is resolved to its RGB value
    // below, so the results stay distinct.
    if (color == clDefault)
        return CLR_DEFAULT;
    return static_cast<std::uint32_t>(ColorToRGB(color));
}
