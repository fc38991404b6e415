#include "platform/colors.h"

#include <QGuiApplication>

#include <cstddef>

namespace {

constexpr std::uint32_t bgr(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

constexpr std::array<std::uint32_t, SysColorCount> FixedTable = {
    bgr(212, 208, 200), // scroll bar
    bgr(58, 110, 165),  // desktop
    bgr(10, 36, 106),   // active caption
    bgr(128, 128, 128), // inactive caption
    bgr(212, 208, 200), // menu
    bgr(255, 255, 255), // window
    bgr(0, 0, 0),       // window frame
    bgr(0, 0, 0),       // menu text
    bgr(0, 0, 0),       // window text
    bgr(255, 255, 255), // caption text
    bgr(212, 208, 200), // active border
    bgr(212, 208, 200), // inactive border
    bgr(128, 128, 128), // application workspace
    bgr(10, 36, 106),   // highlight
    bgr(255, 255, 255), // highlight text
    bgr(212, 208, 200), // button face
    bgr(128, 128, 128), // button shadow
    bgr(128, 128, 128), // grey text
    bgr(0, 0, 0),       // button text
    bgr(212, 208, 200), // inactive caption text
    bgr(255, 255, 255), // button highlight
    bgr(64, 64, 64),    // 3D dark shadow
    bgr(212, 208, 200), // 3D light
    bgr(0, 0, 0),       // info text
    bgr(255, 255, 225), // info background
    bgr(180, 180, 180), // (unused slot)
    bgr(0, 0, 128),     // hot light
    bgr(166, 202, 240), // gradient active caption
    bgr(192, 192, 192), // gradient inactive caption
    bgr(49, 106, 197),  // menu highlight
    bgr(212, 208, 200), // menu bar
};

TSysColors& current()
{
    // The running application's palette; the fixed table when there is no application yet.
    static TSysColors colors =
        QGuiApplication::instance() ? TSysColors::fromPalette(QGuiApplication::palette()) : TSysColors::fixed();
    return colors;
}

std::uint32_t fromQ(const QColor& c)
{
    return bgr(c.red(), c.green(), c.blue());
}

} // namespace

TSysColors TSysColors::fixed()
{
    TSysColors colors;
    colors.FValues = FixedTable;
    return colors;
}

TSysColors TSysColors::fromPalette(const QPalette& p)
{
    TSysColors c = fixed();
    auto set = [&](TColor sys, QPalette::ColorGroup group, QPalette::ColorRole role) {
        c.setRgb(sys & 0xFF, fromQ(p.color(group, role)));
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

std::uint32_t TSysColors::rgb(int index) const
{
    if (index < 0 || index >= SysColorCount)
        return 0;
    return FValues[static_cast<std::size_t>(index)];
}

void TSysColors::setRgb(int index, std::uint32_t value)
{
    if (index >= 0 && index < SysColorCount)
        FValues[static_cast<std::size_t>(index)] = value & 0xFFFFFF;
}

const TSysColors& currentSysColors()
{
    return current();
}

void setSysColors(const TSysColors& colors)
{
    current() = colors;
}

TSysColorsScope::TSysColorsScope(const TSysColors& colors)
    : FSaved(current())
{
    current() = colors;
}

TSysColorsScope::~TSysColorsScope()
{
    current() = FSaved;
}

bool IsSysColor(TColor color)
{
    return (static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u;
}

TColor ColorToRGB(TColor color)
{
    if (IsSysColor(color))
        return static_cast<TColor>(current().rgb(color & 0xFF));
    if (color == clNone || color == clDefault)
        return color;
    return color & 0xFFFFFF;
}

QColor ToQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    const TColor rgb = ColorToRGB(color == clDefault ? clWindowText : color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0)
        return clNone;
    return RGBColor(color.red(), color.green(), color.blue());
}

std::uint32_t ColorToColorRef(TColor color)
{
    if (color == clNone)
        return CLR_NONE;
    if (color == clDefault)
        return CLR_DEFAULT;
    return static_cast<std::uint32_t>(ColorToRGB(color));
}
