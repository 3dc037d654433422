/*
 * Reports the screen size, the twips-per-pixel scale and the position of the desktop panel, all
 * taken from one GeometriaSchermo snapshot of the primary screen. A test geometry set with
 * impostaGeometriaSchermo replaces the real screen for every function here until it is cleared.
 * Conversions use 1440 twips per logical inch, so at 96 dpi one pixel is 15 twips.
 */
#include "schermo.h"

#include "arrotondamento.h"
#include "utilgenerali.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

std::optional<GeometriaSchermo> &geometriaDiProva()
{
    static std::optional<GeometriaSchermo> g;
    return g;
}

constexpr double kTwipsPerPollice = 1440.0;

} // namespace

GeometriaSchermo geometriaSchermo()
{
    if (geometriaDiProva())
        return *geometriaDiProva();
    GeometriaSchermo g;
    // Without a QGuiApplication or a screen, an 800x600 geometry with the default twips values is
    // returned.
    const QScreen *s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    if (!s) {
        g.schermo = g.disponibile = QRect(0, 0, 800, 600);
        return g;
    }
    g.schermo = s->geometry();
    g.disponibile = s->availableGeometry();
    // A dpi of zero or below keeps the default scale and avoids dividing by zero.
    if (s->logicalDotsPerInchX() > 0)
        g.twipsPerPixelX = kTwipsPerPollice / s->logicalDotsPerInchX();
    if (s->logicalDotsPerInchY() > 0)
        g.twipsPerPixelY = kTwipsPerPollice / s->logicalDotsPerInchY();
    return g;
}

std::optional<GeometriaSchermo> impostaGeometriaSchermo(std::optional<GeometriaSchermo> g)
{
    // Swaps in the new test geometry and returns the previous one, so a caller can restore it.
    // Passing nullopt goes back to the real screen.
    std::swap(geometriaDiProva(), g);
    return g;
}

double TwipsPerPixelX()
{
    return geometriaSchermo().twipsPerPixelX;
}

double TwipsPerPixelY()
{
    return geometriaSchermo().twipsPerPixelY;
}

double ScreenWidth()
{
    const GeometriaSchermo g = geometriaSchermo();
    // Width in twips; for example, 1920 pixels at 15 twips per pixel give 28800.
    return g.schermo.width() * g.twipsPerPixelX;
}

double ScreenHeight()
{
    const GeometriaSchermo g = geometriaSchermo();
    return g.schermo.height() * g.twipsPerPixelY;
}

int PixelX(double twips)
{
    // lround rounds halves away from zero; for example, 22.5 twips at 15 per pixel is 1.5, which
    // becomes 2.
    return static_cast<int>(std::lround(twips / TwipsPerPixelX()));
}

int PixelY(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixelY()));
}

int TwipsX(int pixel)
{
    return static_cast<int>(std::lround(pixel * TwipsPerPixelX()));
}

int TwipsY(int pixel)
{
    return static_cast<int>(std::lround(pixel * TwipsPerPixelY()));
}

QRect PixelRect(const QRect &twips)
{
    return QRect(PixelX(twips.x()), PixelY(twips.y()), PixelX(twips.width()), PixelY(twips.height()));
}

double LeggiRisSchermo(int16_t &larghezza, int16_t &altezza)
{
    const GeometriaSchermo g = geometriaSchermo();
    larghezza = static_cast<int16_t>(g.schermo.width());
    altezza = static_cast<int16_t>(g.schermo.height());
    // single-precision quotients, as the screen procedures computed them
    const float x = static_cast<float>(larghezza) / 800.0f;
    const float y = static_cast<float>(altezza) / 600.0f;
    const Variant minimo = UtilGenerali::Minimo({Variant(static_cast<double>(x)), Variant(static_cast<double>(y))});
    const double fattore = arrotondaDecimali(minimo, 2);
    return fattore == 0 ? 1.0 : fattore;
}

bool LeggiBarraApp(int16_t &bordo, int16_t &sempreInPrimoPiano, int32_t &top, int32_t &left, int32_t &right,
                   int32_t &bottom)
{
    const GeometriaSchermo g = geometriaSchermo();
    const QRect &s = g.schermo;
    const QRect &d = g.disponibile;
    // The panel's side is where the free area stops short of the screen; the bottom first,
    // where the Windows taskbar lives by default.
    QRect barra;
    if (d.bottom() < s.bottom()) {
        bordo = BordoBarra::Basso;
        // QRect corners are inclusive, so the panel starts one row below the last row of the free
        // area.
        barra = QRect(QPoint(s.left(), d.bottom() + 1), s.bottomRight());
    } else if (d.top() > s.top()) {
        bordo = BordoBarra::Alto;
        barra = QRect(s.topLeft(), QPoint(s.right(), d.top() - 1));
    } else if (d.left() > s.left()) {
        bordo = BordoBarra::Sinistra;
        barra = QRect(s.topLeft(), QPoint(d.left() - 1, s.bottom()));
    } else if (d.right() < s.right()) {
        bordo = BordoBarra::Destra;
        barra = QRect(QPoint(d.right() + 1, s.top()), s.bottomRight());
    } else {
        bordo = BordoBarra::Nessuno;
    }
    // -1 means a panel was found. With no panel, sempreInPrimoPiano is 0 and the four edge outputs
    // are left unchanged.
    sempreInPrimoPiano = bordo == BordoBarra::Nessuno ? 0 : -1;
    if (bordo != BordoBarra::Nessuno) {
        top = barra.top();
        left = barra.left();
        // right and bottom are given one past the panel's last pixel.
        right = barra.right() + 1;
        bottom = barra.bottom() + 1;
    }
    return g.barraAutoNascosta;
}

int32_t PosizioneSopraBarra()
{
    int16_t bordo = BordoBarra::Nessuno, sempre = 0;
    int32_t top = 0, left = 0, right = 0, bottom = 0;
    const bool nascosta = LeggiBarraApp(bordo, sempre, top, left, right, bottom);
    // Only a bottom panel that is not auto-hidden lowers the limit, to its top row in twips (for
    // example, 1040 at 15 gives 15600). Otherwise the full screen height is used.
    if (!nascosta && bordo == BordoBarra::Basso)
        return static_cast<int32_t>(std::lround(top * TwipsPerPixelX()));
    return static_cast<int32_t>(std::lround(ScreenHeight()));
}
