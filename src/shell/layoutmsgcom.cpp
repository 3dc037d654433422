/*
 * Works out the message dialog's layout in one pass. The width comes from whichever is widest: the
 * row of buttons, or the message on one line with its side room. When neither is wider, it comes
 * from the screen's share, with the message wrapped to fit. The height is the label's, or the
 * whole usable height with a scrolling text box when the label would not fit or the text box is
 * always asked for. Last, the buttons are placed along one row.
 */
#include "layoutmsgcom.h"

#include <algorithm>

namespace {

constexpr int kSpazioPulsante = 400; // room beside each button
constexpr int kSopraPulsanti = 290;  // between the message and the buttons
constexpr int kSottoPulsanti = 150;  // under the buttons

} // namespace

LayoutMsgCom calcolaLayoutMsgCom(const MisureMsgCom &m)
{
    LayoutMsgCom l;
    const int w = m.larghezzaPulsante;
    const int n = m.pulsanti;

    // The screen's share in percent, truncated: 12000 * 80 / 100 gives 9600.
    l.larghezza = static_cast<int>(m.larghezzaSchermo * m.piLargForm / 100);
    l.larghezzaInterna = l.larghezza - m.bordoLaterale;
    // The row the buttons need with their spacing: two buttons of 1515 give 2 * (1515 + 400) =
    // 3830.
    const int riga = n * (w + kSpazioPulsante);

    QSize etichetta = m.misuraMessaggio(0);
    const int lati = etichetta.width() + m.piLatiForm;
    // When the buttons' row is wider than the message with its side room, the buttons set the
    // width and keep the fixed gap between them.
    const bool decidonoPulsanti = riga > lati;
    if (decidonoPulsanti) {
        l.larghezza = riga + m.bordoLaterale;
    } else if (lati > l.larghezzaInterna) {
        // wrapped inside the same side room a short message has, not against the borders
        l.aCapo = true;
        int larghezzaRighe = l.larghezzaInterna - std::max(0, static_cast<int>(m.piLatiForm));
        // Should the side room take all the inner width, lines are wrapped at the whole inner
        // width instead.
        if (larghezzaRighe <= 0)
            larghezzaRighe = l.larghezzaInterna;
        // The label takes the wrap width and the height measured when wrapped at it.
        etichetta = QSize(larghezzaRighe, m.misuraMessaggio(larghezzaRighe).height());
    } else {
        l.larghezza = lati + m.bordoLaterale;
    }
    // Recomputed because the first and third branches changed the width.
    l.larghezzaInterna = l.larghezza - m.bordoLaterale;

    const int altezzaChiesta = m.bordoVerticale + m.topEtichetta + etichetta.height() + kSopraPulsanti +
                               m.altezzaPulsante + kSottoPulsanti;
    int topPulsanti = 0;
    // A window cannot grow taller than the room above the taskbar: the message then scrolls.
    if (altezzaChiesta > m.altezzaUtile || m.sempreTesto) {
        l.casellaTesto = true;
        l.altezza = m.altezzaUtile;
        l.altezzaInterna = l.altezza - m.bordoVerticale;
        // The buttons stand kSopraPulsanti above the inner bottom, and the text box ends
        // kSopraPulsanti above them.
        topPulsanti = l.altezzaInterna - m.altezzaPulsante - kSopraPulsanti;
        const int larghezzaTesto = l.larghezzaInterna;
        l.testo = QRect((l.larghezzaInterna - larghezzaTesto) / 2, m.topTesto, larghezzaTesto,
                        topPulsanti - m.topTesto - kSopraPulsanti);
    } else {
        topPulsanti = m.topEtichetta + etichetta.height() + kSopraPulsanti;
        l.altezza = m.bordoVerticale + topPulsanti + m.altezzaPulsante + kSottoPulsanti;
        l.altezzaInterna = l.altezza - m.bordoVerticale;
        l.etichetta = QRect((l.larghezzaInterna - etichetta.width()) / 2, m.topEtichetta, etichetta.width(),
                            etichetta.height());
    }

    // pulsanti must be at least 1 here. Otherwise the spare width is shared between the buttons:
    // an inner width of 9600 and two buttons of 1515 give (9600 - 3030) / 2 = 3285.
    l.distanza = decidonoPulsanti ? kSpazioPulsante : (l.larghezzaInterna - n * w) / n;
    // Half a gap before the first button. With a gap of 3285, the buttons stand at 1642 and 1642 +
    // 1515 + 3285 = 6442.
    int sinistra = l.distanza / 2;
    for (int i = 0; i < n; ++i) {
        l.pulsanti.emplace_back(sinistra, topPulsanti);
        sinistra += w + l.distanza;
    }
    return l;
}
