/*
 * Runs the picking form: a header with the customer and an exchange rate, three grids (0 orders, 1
 * lines, 2 expenses) and the footer buttons, with its logic held by the controller m_ctl. Each
 * grid is rebound to a fresh record set built from the colonnegriglie queries and laid out by its
 * Layout function; cell edits go through regolaCella to m_ctl.ControllaCella, and a saved row may
 * queue a rebind through rimetti. A click on a flag goes through a 1 ms timer to commutaFlag,
 * which saves the row and lets the controller switch it. Form_Load must run before use, since it
 * wires the grids; closing stops the timers, unbinds every grid and then unloads the controller,
 * and m_chiusa makes every later rebind return at once.
 */
#include "frmevamanu.h"

#include "colonnegriglie.h"
#include "contesto.h"
#include "dialoghi.h"
#include "frmcalcqtadadim.h"
#include "gestrecordset.h"
#include "grigliaevamanu.h"
#include "guard.h"
#include "inizmaschera.h"
#include "menuclient.h"
#include "modellogriglia.h"
#include "modhtmlhelp.h"
#include "monete.h"
#include "numeridigitati.h"
#include "puntatore.h"
#include "riepiloghilivelli.h"
#include "tastiera.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int32_t kContestoAiuto = 35300;
// Codes Form_KeyDown compares against; dbgLista_KeyUp, fed by the grids' key release, compares
// against Qt::Key values instead.
constexpr int16_t kTastoF8 = 119;
constexpr int16_t kTastoF9 = 120;
// Width of the rate field at rest; adattaCampoCambio widens it only for a longer text.
constexpr int kLarghezzaCambio = 110;
constexpr int kMargineTestoRiga = 3; // the line edit's own margin beside its text, and the cursor

// A handler run from the event loop: an error is shown with the standard error dialog and the
// form stays usable.
template <typename F>
void conErrori(F &&gestore)
{
    // Only AppError is caught here, and Clessidra(false) runs before its message; anything else
    // goes on to guarded.
    guarded("frmEvaManu", [&] {
        try {
            gestore();
        } catch (const AppError &e) {
            Clessidra(false);
            frmMsgCom::MsgErrfrm(e);
        }
    });
}

// Prices and amounts with every decimal of their currency ("133,00", not "133").
QString mascheraValuta(const Variant &decimali)
{
    return UtilGenerali::MascheraNumero(Variant(static_cast<int16_t>(0)), decimali.toInteger(), Variant(QStringLiteral("0")),
                                        true, QStringLiteral("#,##0"), false, QString(), QStringLiteral("0"));
}

QLabel *etichetta(QWidget *form, const QString &nome, int indice, const QString &testo)
{
    auto *l = new QLabel(testo, form);
    l->setObjectName(nome);
    l->setProperty("Index", indice);
    return l;
}

QPushButton *pulsante(QWidget *form, const QString &nome, const QString &testo)
{
    auto *p = new QPushButton(testo, form);
    p->setObjectName(nome);
    // Every footer button is at least 120 pixels wide, whatever its caption.
    p->setMinimumWidth(120);
    return p;
}

} // namespace

FrmEvaManu::FrmEvaManu(QWidget *parent) : QWidget(parent), m_ctl(*this)
{
    setObjectName(QStringLiteral("frmEvaManu"));
    setWindowTitle(QStringLiteral("Selezione ordini da evadere"));
    // The widget is deleted once closed, so a pointer to it must not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls are created here but not connected: collegaGriglie runs from Form_Load.
    creaControlli();
    ImpostaHelpContextID(this, kContestoAiuto);
}

FrmEvaManu::~FrmEvaManu() = default;

void FrmEvaManu::creaControlli()
{
    resize(800, 600);
    Label1[18] = etichetta(this, QStringLiteral("Label1"), 18, QStringLiteral("Ordini del cliente:"));
    lab[10] = etichetta(this, QStringLiteral("lab"), 10, {});
    Label1[20] = etichetta(this, QStringLiteral("Label1"), 20, QStringLiteral("Cambio :"));
    txt20 = new QLineEdit(this);
    txt20->setObjectName(QStringLiteral("txt"));
    txt20->setProperty("Index", 20);
    txt20->setMaximumWidth(kLarghezzaCambio);
    // the rate taken shows as it will be stored
    connect(txt20, &QLineEdit::editingFinished, this, [this] {
        const CambioDigitato c = LeggiCambioDigitato(m_ctl.msMonetaGruppo, txt20->text());
        if (c.rifiuto.isEmpty() && !txt20->text().trimmed().isEmpty()) {
            txt20->setText(TestoDelCambio(c.cambio));
            adattaCampoCambio();
        }
    });
    Label1[30] = etichetta(this, QStringLiteral("Label1"), 30, QStringLiteral("Del:"));
    // The rate row stays hidden until MostraCambio makes it visible.
    for (QWidget *w : {static_cast<QWidget *>(Label1[20]), static_cast<QWidget *>(txt20), static_cast<QWidget *>(Label1[30])})
        w->hide();

    auto *testa = new QHBoxLayout;
    testa->addWidget(Label1[18]);
    testa->addWidget(lab[10], 1);
    testa->addWidget(Label1[20]);
    testa->addWidget(txt20);
    testa->addWidget(Label1[30]);

    auto *colonna = new QVBoxLayout(this);
    colonna->addLayout(testa);
    // Stretch shares 3:5:2, so the line grid gets half of the spare height.
    const std::array<int, 3> quote{3, 5, 2};
    for (int i = 0; i < 3; ++i) {
        dbgLista[static_cast<size_t>(i)] = new GrigliaEvaManu(i, this);
        colonna->addWidget(dbgLista[static_cast<size_t>(i)], quote[static_cast<size_t>(i)]);
        auto *t = new QTimer(this);
        t->setObjectName(QStringLiteral("TimSel"));
        t->setProperty("Index", i);
        // dbgLista_Click starts the timer and TimSel_Timer stops it, so the flag switch runs from
        // the event loop after the click has finished.
        t->setInterval(1);
        TimSel[static_cast<size_t>(i)] = t;
    }

    comLivelli = pulsante(this, QStringLiteral("comLivelli"), QStringLiteral("&Nascondi Livelli"));
    ComVisualizza = pulsante(this, QStringLiteral("ComVisualizza"), QStringLiteral("&Visualizza"));
    // it has nothing to show: greyed, and out of the keys' way
    ComVisualizza->setEnabled(false);
    ComVisualizza->setToolTip(QStringLiteral("Funzione non disponibile"));
    ComAnnulla = pulsante(this, QStringLiteral("ComAnnulla"), QStringLiteral("&Annulla"));
    ComProsegui = pulsante(this, QStringLiteral("ComProsegui"), QStringLiteral("&Prosegui >>>"));
    auto *piede = new QHBoxLayout;
    piede->addWidget(comLivelli);
    piede->addStretch(1);
    piede->addWidget(ComVisualizza);
    piede->addWidget(ComAnnulla);
    piede->addWidget(ComProsegui);
    colonna->addLayout(piede);

    // Tab order: the rate field, the three grids, then the footer buttons left to right.
    int tab = 0;
    for (QWidget *w : {static_cast<QWidget *>(txt20), static_cast<QWidget *>(dbgLista[0]),
                       static_cast<QWidget *>(dbgLista[1]), static_cast<QWidget *>(dbgLista[2]),
                       static_cast<QWidget *>(comLivelli), static_cast<QWidget *>(ComVisualizza),
                       static_cast<QWidget *>(ComAnnulla), static_cast<QWidget *>(ComProsegui)})
        w->setProperty("TabIndex", tab++);
}

// at() throws on an index outside 0 to 2.
ModelloGriglia &FrmEvaManu::griglia(int i) const { return dbgLista.at(static_cast<size_t>(i))->modello(); }

// ---------------------------------------------------------------- grids

void FrmEvaManu::collegaGriglie()
{
    // Every grid gets the cell rule and the saved-row hook; only the line grid gets the
    // blocked-cell check, and each connection captures its grid's index.
    for (int i = 0; i < 3; ++i) {
        GrigliaEvaManu *g = dbgLista[static_cast<size_t>(i)];
        griglia(i).ImpostaRegola([this, i](int riga, const QString &campo, QString &testo) {
            return regolaCella(i, riga, campo, testo);
        });
        griglia(i).ImpostaRigaSalvata([this, i](int riga) { rigaSalvata(i, riga); });
        if (i == 1) {
            griglia(i).ImpostaCellaBloccata([this](int riga, const QString &campo) {
                // a price typed on a level summary row would reach no level row: the run reads those
                if (textEquals(campo, u"ValUnitario"))
                    return textEquals(griglia(1).Valore(riga, QStringLiteral("Livello1")).text(), LivelloRiepilogo());
                // a description line goes into the document as it is: it takes no quantity
                if (textEquals(campo, u"QtaDaEva")) {
                    // The set is keyed by year, reference and the row's RigLiv only, so every
                    // level row of such a line is blocked.
                    const ChiaveRigaManuale k = chiave(1, riga);
                    return m_lineeSenzaQuantita.count({k.anno, k.numRif, k.riga}) > 0;
                }
                return false;
            });
        }
        // The grid asks this for each cell to know whether it is a flag.
        g->ImpostaInterruttori([this, i](const QModelIndex &cella) { return cellaInterruttore(i, cella.column()); });
        connect(g, &GrigliaEvaManu::interruttoreDaTastiera, this,
                [this, i](const QString &valore) { conErrori([&] { InterruttoreDaTastiera(i, valore); }); });
        connect(g, &QAbstractItemView::clicked, this, [this, i] { dbgLista_Click(i); });
        // Leaving a row saves it, so a row is stored before another one is worked on.
        connect(g, &GrigliaEvaManu::rigaLasciata, this, [this, i](int) { SalvaRiga(i); });
        connect(g, &GrigliaEvaManu::tastoRilasciato, this, [this, i](int tasto) {
            guarded("dbgLista_KeyUp", [&] { dbgLista_KeyUp(i, tasto); });
        });
        connect(g, &QAbstractItemView::doubleClicked, this, [this, i] { conErrori([&] { dbgLista_DblClick(i); }); });
        connect(TimSel[static_cast<size_t>(i)], &QTimer::timeout, this, [this, i] { TimSel_Timer(i); });
    }
    // The line grid's pending edit is saved before the controller changes the level view, so it is
    // not lost.
    connect(comLivelli, &QPushButton::clicked, this, [this] {
        conErrori([&] {
            SalvaRiga(1);
            m_ctl.comLivelli_Click();
        });
    });
    // close() goes through closeEvent, which may refuse during a hand-over.
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { close(); });
    connect(ComProsegui, &QPushButton::clicked, this, [this] { conErrori([&] { m_ctl.ComProsegui_Click(); }); });
}

void FrmEvaManu::rilega(int indice, const QString &sql)
{
    ModelloGriglia &m = griglia(indice);
    GestRecordset &rs = m_ctl.mgRecManu();
    QString &alias = m_ctl.msAliasGriglia[static_cast<size_t>(indice)];
    // The model lets go of the old record set before it is closed, so the grid never points at a
    // closed one; on the first call the alias is empty and nothing is closed.
    m.Imposta(nullptr);
    if (!UtilGenerali::Vuoto(Variant(alias)))
        rs.Chiudi(alias);
    alias.clear();
    alias = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, dbOpenDynaset);
    // The grid is bound to the record set opened under the new alias, which the next call will
    // close.
    m.Imposta(&rs.Recordset(alias));
    m.ImpostaModificabile(true);
}

void FrmEvaManu::Imposta_Griglia_Testa()
{
    if (m_chiusa)
        return;
    std::array<int16_t, kCampiTesta> posizioni{};
    const std::vector<CampoAggTesta> &agg = m_ctl.mCampiAgg.testa;
    // ListaTesta fills posizioni while building the select list; the copy in miPosColTesta is what
    // F10 and the first focus use for standard field 4.
    rilega(0, SqlGrigliaTesta(ListaTesta(m_ctl.mCampiAgg.ordColTesta, agg, posizioni), ControlloEvaManu::Utente()));
    m_ctl.miPosColTesta.assign(posizioni.begin(), posizioni.end());
    LayoutTesta(griglia(0), posizioni, agg, fattore());
    // Rows left means the form stays; an empty order grid ends the run.
    if (griglia(0).rowCount() > 0)
        return;
    // no order left: the manual fulfilment is over
    ControlloEvaManu::Messaggio(QStringLiteral("Fine elaborazione"));
    // Chiudi marks the close as coming from code, so it passes even during a hand-over.
    Chiudi();
}

void FrmEvaManu::Imposta_Griglia_Corpo()
{
    if (m_chiusa)
        return;
    // Two sources: the level columns follow the controller's msGesTaglie, while the query's level
    // filter follows the menu parameter "Mag.GesTaglie", compared in upper case.
    const bool livelli = m_ctl.msGesTaglie == QLatin1String("S");
    Variant decPrezzi;
    LeggiMoneta(m_ctl.msMonetaOrdine, &decPrezzi);
    OpzioniCorpo o;
    o.livelli = livelli;
    // Prices are editable only for an open order on a terminal whose price editing is not
    // disabled.
    o.prezzoModificabile = m_ctl.mbOrdAperto && !gbDisabTermPrz;
    o.prezzoNascosto = gbDisabTermVisPrz;
    o.mascheraQta = m_ctl.msMascheraQta;
    o.mascheraPrezzo = mascheraValuta(decPrezzi);
    o.qtaDaDimensioni = m_ctl.mbQtaDaDimen;
    const std::vector<CampoAggCorpo> &agg = m_ctl.mCampiAgg.corpo;
    const bool filtroLivelli =
        ggMenuClient->LeggiParametro(QStringLiteral("Mag.GesTaglie"), QString()).text().toUpper() == QLatin1String("S");
    // Read before rebinding, so the blocked-cell check matches the rows of the new record set.
    m_lineeSenzaQuantita = m_ctl.LineeSenzaQuantita();
    rilega(1, SqlGrigliaCorpo(ListaCorpo(livelli, m_ctl.mCampiAgg.ordColCorpo, agg), ControlloEvaManu::Utente(), filtroLivelli,
                              m_ctl.mbMostraLivelli));
    LayoutCorpo(griglia(1), o, agg, fattore());
    // Makes a timer tick already under way skip once, as the grid's rows may have changed under
    // the click.
    m_ctl.mbGrigliaRicaricata = true;
}

void FrmEvaManu::Imposta_Griglia_Spese()
{
    if (m_chiusa)
        return;
    Variant decImporti;
    // The third argument receives the amounts' decimals, from which the expense grid's mask is
    // built.
    LeggiMoneta(m_ctl.msMonetaOrdine, nullptr, &decImporti);
    const QString maschera = mascheraValuta(decImporti);
    rilega(2, SqlGrigliaSpese(ControlloEvaManu::Utente()));
    LayoutSpese(griglia(2), maschera, fattore());
    m_ctl.mbGrigliaRicaricata = true;
}

bool FrmEvaManu::SalvaRiga(int indice)
{
    GrigliaEvaManu *g = dbgLista[static_cast<size_t>(indice)];
    // The editor is closed first so a value still being typed reaches the model before the save.
    g->ChiudiEditor();
    bool fatto = true;
    guarded("dbgLista_AfterUpdate", [&] {
        try {
            // An AppError from the save is shown and the result is false; callers here go on
            // regardless.
            griglia(indice).SalvaRiga();
        } catch (const AppError &e) {
            Clessidra(false);
            frmMsgCom::MsgErrfrm(e);
            fatto = false;
        }
    });
    return fatto;
}

// ---------------------------------------------------------------- clicks and keys

void FrmEvaManu::dbgLista_Click(int Index)
{
    // Cleared here so only a rebind after this click delays the tick.
    m_ctl.mbGrigliaRicaricata = false;
    TimSel[static_cast<size_t>(Index)]->start();
}

void FrmEvaManu::TimSel_Timer(int Index)
{
    // a grid laid out again between the click and this tick waits one tick more
    if (m_ctl.mbGrigliaRicaricata) {
        m_ctl.mbGrigliaRicaricata = false;
        return;
    }
    // The timer runs until this point, so a skipped tick is followed by another a millisecond
    // later.
    TimSel[static_cast<size_t>(Index)]->stop();
    commutaFlag(Index);
}

void FrmEvaManu::commutaFlag(int Index)
{
    GrigliaEvaManu *g = dbgLista[static_cast<size_t>(Index)];
    const QModelIndex corrente = g->currentIndex();
    if (!corrente.isValid())
        return;
    // The flag is picked by the field of the current column, not by the clicked cell's position.
    const QString campo = griglia(Index).colonna(corrente.column()).campo;
    guarded("TimSel_Timer", [&] {
        try {
            SalvaRiga(Index);
            // the click does what saving the row does; the grid then shows the row as stored
            if (m_ctl.ClicFlag(static_cast<GrigliaManuale>(Index), chiave(Index, corrente.row()), campo))
                rimetti(Index);
        } catch (const AppError &) {
            // a flag that cannot be switched stays as it was
        }
    });
}

// Flags: Selez and, in the order grid only, EvadeTutto for grids 0 and 2; ASaldo alone in the line
// grid; a column out of range is no flag.
bool FrmEvaManu::cellaInterruttore(int indice, int colonna) const
{
    if (colonna < 0 || colonna >= griglia(indice).columnCount())
        return false;
    const QString &campo = griglia(indice).colonna(colonna).campo;
    if (indice == 1)
        return textEquals(campo, u"ASaldo");
    return textEquals(campo, u"Selez") || (indice == 0 && textEquals(campo, u"EvadeTutto"));
}

void FrmEvaManu::InterruttoreDaTastiera(int Index, const QString &valore)
{
    GrigliaEvaManu *g = dbgLista[static_cast<size_t>(Index)];
    const QModelIndex corrente = g->currentIndex();
    if (!corrente.isValid() || !cellaInterruttore(Index, corrente.column()))
        return;
    // "S" or "N" on a flag that already says so changes nothing; Space switches it
    if (!valore.isEmpty() &&
        eSi(griglia(Index).Valore(corrente.row(), griglia(Index).colonna(corrente.column()).campo)) == textEquals(valore, u"S"))
        return;
    commutaFlag(Index);
}

ChiaveRigaManuale FrmEvaManu::chiave(int indice, int riga) const
{
    const ModelloGriglia &m = griglia(indice);
    // Orders are keyed by year and reference; lines add RigLiv and both levels, expenses add Riga.
    ChiaveRigaManuale k{.anno = m.Valore(riga, QStringLiteral("Anno")).toInteger(),
                        .numRif = m.Valore(riga, QStringLiteral("NumRif")).toLong()};
    if (indice == 1) {
        k.riga = m.Valore(riga, QStringLiteral("RigLiv")).toLong();
        k.livello1 = m.Valore(riga, QStringLiteral("Livello1")).text();
        k.livello2 = m.Valore(riga, QStringLiteral("Livello2")).text();
    } else if (indice == 2) {
        k.riga = m.Valore(riga, QStringLiteral("Riga")).toLong();
    }
    return k;
}

bool FrmEvaManu::regolaCella(int indice, int riga, const QString &campo, QString &testo)
{
    // the line's other number as the grid holds it, typed and not yet saved too
    ControlloEvaManu::ValoriInGriglia inGriglia;
    if (indice == 1) {
        // A blank cell gives nullopt, so the controller can tell an empty cell from zero.
        const auto valore = [&](const QString &nome) -> std::optional<double> {
            const Variant v = griglia(1).Valore(riga, nome);
            return v.isBlank() ? std::nullopt : std::optional<double>(UtilGenerali::ValoreNumerico(v, true));
        };
        // Only the line grid passes its quantity and price; the other grids leave both empty.
        inGriglia = {valore(QStringLiteral("QtaDaEva")), valore(QStringLiteral("ValUnitario"))};
    }
    // The controller judges the typed text against the row's key; a false return refuses the edit,
    // true lets the possibly rewritten testo into the cell.
    const EsitoCella e =
        m_ctl.ControllaCella(static_cast<GrigliaManuale>(indice), chiave(indice, riga), campo, Variant(testo), inGriglia);
    // Every refusal is told; after a message the keys go back to the cell, in its grid.
    if (e.rifiutato || !e.messaggio.isEmpty())
        TornaAllaCella(indice, riga, griglia(indice).Colonna(campo));
    if (e.rifiutato)
        return false;
    // The controller's value replaces what was typed; for example a quantity is then rounded by
    // ArrotondaQtaDaEva before it is shown.
    testo = e.valore.isBlank() ? QString() : e.valore.toString();
    if (indice == 1 && textEquals(campo, u"QtaDaEva"))
        testo = Variant(ControlloEvaManu::ArrotondaQtaDaEva(Variant(testo))).toString();
    // A field the controller recomputed from this one is written into the same row without a
    // separate check.
    if (!e.campoCollegato.isEmpty())
        griglia(indice).ImpostaTesto(riga, e.campoCollegato, e.valoreCollegato);
    return true;
}

void FrmEvaManu::TornaAllaCella(int indice, int riga, int colonna)
{
    // Once the editor has handed its value over and closed: a message window took the keys,
    // and the window they come back to would give them to its first control.
    QPointer<GrigliaEvaManu> g = dbgLista[static_cast<size_t>(indice)];
    QMetaObject::invokeMethod(
        this,
        [this, g, riga, colonna] {
            if (!g || m_chiusa)
                return;
            // Focus is given only when no editor is open, so an editor that is still open keeps
            // the keys.
            if (!g->InModifica())
                g->setFocus(Qt::OtherFocusReason);
            // The row is checked against the current row count, as a rebind in between may have
            // removed it.
            if (riga < g->modello().rowCount() && colonna >= 0)
                g->setCurrentIndex(g->modello().index(riga, colonna));
        },
        Qt::QueuedConnection);
}

void FrmEvaManu::VaiAllaRiga(const ChiaveRigaManuale &cercata)
{
    if (m_chiusa)
        return;
    // the row itself, else (levels hidden) the summary row of its line
    int trovata = -1;
    for (int r = 0; r < griglia(1).rowCount() && trovata < 0; ++r) {
        const ChiaveRigaManuale k = chiave(1, r);
        if (k.anno == cercata.anno && k.numRif == cercata.numRif && k.riga == cercata.riga &&
            textEquals(k.livello1, cercata.livello1) && textEquals(k.livello2, cercata.livello2))
            trovata = r;
    }
    // Second pass, ignoring the levels: with levels hidden, only the line's summary row carries
    // its year, reference and RigLiv.
    for (int r = 0; r < griglia(1).rowCount() && trovata < 0; ++r) {
        const ChiaveRigaManuale k = chiave(1, r);
        if (k.anno == cercata.anno && k.numRif == cercata.numRif && k.riga == cercata.riga)
            trovata = r;
    }
    if (trovata >= 0)
        TornaAllaCella(1, trovata, griglia(1).Colonna(QStringLiteral("QtaDaEva")));
}

void FrmEvaManu::rigaSalvata(int indice, int riga)
{
    const ChiaveRigaManuale k = chiave(indice, riga);
    bool daRileggere = false;
    // Only the order and line grids can ask for a reread; a saved expense row never does.
    if (indice == 0)
        daRileggere = m_ctl.TestataSalvata(k.anno, k.numRif);
    else if (indice == 1)
        daRileggere = m_ctl.RigaSalvata(k);
    // the grid is laid out anew once the save that called us is over
    if (daRileggere)
        QMetaObject::invokeMethod(this, [this, indice] { conErrori([&] { rimetti(indice); }); }, Qt::QueuedConnection);
}

void FrmEvaManu::rimetti(int indice)
{
    if (m_chiusa)
        return;
    GrigliaEvaManu *g = dbgLista[static_cast<size_t>(indice)];
    const QModelIndex prima = g->currentIndex();
    // The Imposta_Griglia functions rebind the grid to a new record set, which resets its current
    // cell.
    if (indice == 0)
        Imposta_Griglia_Testa();
    else if (indice == 1)
        Imposta_Griglia_Corpo();
    else
        Imposta_Griglia_Spese();
    // m_chiusa is checked again since an empty order grid closes the form inside
    // Imposta_Griglia_Testa.
    if (!m_chiusa && prima.isValid() && prima.row() < griglia(indice).rowCount())
        g->setCurrentIndex(griglia(indice).index(prima.row(), prima.column()));
}

void FrmEvaManu::dbgLista_KeyUp(int Index, int KeyCode)
{
    if (KeyCode == Qt::Key_F10) {
        SalvaRiga(Index);
        // F10 moves to the next grid in the order 0, 1, 2, then back to 0.
        const int prossima = Index + 1 > 2 ? 0 : Index + 1;
        GrigliaEvaManu *g = dbgLista[static_cast<size_t>(prossima)];
        g->setFocus();
        if (prossima == 0)
            g->VaiAColonna(m_ctl.miPosColTesta[4]);
        else if (prossima == 1)
            g->VaiAColonna(griglia(1).Colonna(QStringLiteral("QtaDaEva")));
        else
            g->VaiAColonna(6);
        return;
    }
    if (KeyCode == Qt::Key_F8 && Index == 1) {
        conErrori([&] { apriQtaDaDim(); });
        return;
    }
    if (KeyCode == Qt::Key_F9 && Index == 1) {
        GrigliaEvaManu *g = dbgLista[1];
        const int riga = g->RigaCorrente();
        if (riga < 0)
            return;
        ModelloGriglia &m = griglia(1);
        // the open quantity from the values, not from the texts shown with their separators
        const double aperta = UtilGenerali::ValoreNumerico(m.Valore(riga, QStringLiteral("Qta")), true) -
                              UtilGenerali::ValoreNumerico(m.Valore(riga, QStringLiteral("QtaEvasa")), true);
        m.setData(m.index(riga, m.Colonna(QStringLiteral("QtaDaEva"))), Variant(aperta).toString(), Qt::EditRole);
        SalvaRiga(1);
        g->setFocus();
    }
}

void FrmEvaManu::Form_KeyDown(int16_t &KeyCode, int16_t Shift)
{
    // Enter and Esc are left to the open editor, which takes or drops the value.
    if ((KeyCode == Tasto::Invio || KeyCode == Tasto::Esc) && cellaInModifica())
        return;
    // A grid key typed in a cell being edited takes the typed value first; the grid then acts
    // on its release, as on the key pressed outside the cell.
    const int inModifica = grigliaInModifica();
    // F10 anywhere, and F8 or F9 while the line grid is being edited, close the editor so its
    // value is taken before the grid acts on the key.
    if (KeyCode == Tasto::F10 || ((KeyCode == kTastoF9 || KeyCode == kTastoF8) && inModifica == 1)) {
        if (inModifica >= 0)
            dbgLista[static_cast<size_t>(inModifica)]->ChiudiEditor();
    }
    // A key GestTastiCtrl handles goes no further.
    if (GestTastiCtrl(KeyCode, Shift, this).toLong() > 0)
        return;
    // F10 is zeroed so the navigation below does not act on it; the grid's key release already
    // moves between grids.
    if (KeyCode == Tasto::F10)
        KeyCode = 0;
    QString pulsante, pulsante2;
    GestTastiNavig(KeyCode, Shift, this, 0, 0, 0, 0, 0, 0, Variant(), pulsante, pulsante2, -1);
}

void FrmEvaManu::Form_KeyPress(int16_t &KeyAscii)
{
    if ((KeyAscii == Tasto::Invio || KeyAscii == Tasto::Esc) && cellaInModifica())
        return;
    // in a number cell the keypad's decimal key types the decimal comma, whatever the setting
    if (KeyAscii == u'.' && giUltimoTasto == Tasto::PuntoTastierino && cellaNumerica()) {
        KeyAscii = u',';
        return;
    }
    // Any other key passes through FiltraTasto, which may change or drop it.
    KeyAscii = FiltraTasto(KeyAscii, this).toInteger();
}

bool FrmEvaManu::cellaInModifica() const
{
    // Enter and Esc in a cell being edited belong to the cell: they take or drop the value
    return grigliaInModifica() >= 0;
}

bool FrmEvaManu::cellaNumerica() const
{
    // Only the grid with the focus counts; with none focused the key is left as typed.
    for (const GrigliaEvaManu *g : dbgLista)
        if (g->HaIlFuoco())
            return g->modello().Numerica(g->currentIndex().column());
    return false;
}

int FrmEvaManu::grigliaInModifica() const
{
    // A grid is in editing when the focus is on a widget inside it but not on the grid itself, as
    // on an open editor; the first such grid is returned.
    QWidget *fuoco = QApplication::focusWidget();
    for (int i = 0; i < 3; ++i) {
        const GrigliaEvaManu *g = dbgLista[static_cast<size_t>(i)];
        if (fuoco && fuoco != g && g->isAncestorOf(fuoco))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------- dimensions

void FrmEvaManu::dbgLista_DblClick(int Index)
{
    // only a line of the line grid: the quantity goes to the line the user double-clicked
    if (Index == 1)
        apriQtaDaDim();
}

void FrmEvaManu::apriQtaDaDim()
{
    const int riga = dbgLista[1]->RigaCorrente();
    if (riga < 0)
        return;
    const ModelloGriglia &m = griglia(1);
    // The dimensions are looked up by the line's RigDet; with no data for the line, no dialog
    // opens.
    const std::optional<DatiQtaDaDim> dati =
        m_ctl.DatiQtaDaDimRiga(m.Valore(riga, QStringLiteral("Anno")).toInteger(), m.Valore(riga, QStringLiteral("NumRif")).toLong(),
                               m.Valore(riga, QStringLiteral("RigDet")).toLong());
    if (!dati)
        return;
    frmCalcQtaDaDim dialogo(this);
    dialogo.osKeySec = m_ctl.osKeySec;
    dialogo.ofrmChiama = [this](double q) { m_ctl.AggQtaDaDim(q); };
    dialogo.mDati = *dati;
    // Held while the dialog runs, so ImpostaQtaDaEvaRigaCorrente writes to the row the dialog was
    // opened on; reset to -1 afterwards.
    m_rigaDimensioni = riga;
    dialogo.exec();
    m_rigaDimensioni = -1;
}

void FrmEvaManu::ImpostaQtaDaEvaRigaCorrente(double pdQta)
{
    // Outside the dialog, the grid's current row gets the quantity.
    const int riga = m_rigaDimensioni >= 0 ? m_rigaDimensioni : dbgLista[1]->RigaCorrente();
    ModelloGriglia &m = griglia(1);
    const int c = m.Colonna(QStringLiteral("QtaDaEva"));
    if (riga < 0 || c < 0)
        return;
    // as if the user had typed it: the cell rules apply; the row is saved when it is left
    m.setData(m.index(riga, c), Variant(pdQta).toString(), Qt::EditRole);
}

// ---------------------------------------------------------------- life of the form

void FrmEvaManu::Form_Load()
{
    // collegaGriglie connects signals on each call, so Form_Load must run once or every handler
    // would fire twice.
    m_ctl.Form_Load();
    InizMaschera(this, 0, 0, 0, 0, 0, 0, 0, -1, -1, QString());
    AdattaRisVid(this, 0, 0, 0, 0, 0, 0, 0, -1);
    collegaGriglie();
}

void FrmEvaManu::MostraCliente(const QString &testo) { lab[10]->setText(testo); }

void FrmEvaManu::MostraCambio(bool visibile, const QString &didascalia, const QString &cambio, const QString &dataCambio)
{
    Label1[20]->setText(didascalia);
    // The text is set before adattaCampoCambio so the width is measured on the new rate.
    txt20->setText(cambio);
    adattaCampoCambio();
    Label1[30]->setText(dataCambio);
    Label1[20]->setVisible(visibile);
    txt20->setVisible(visibile);
    Label1[30]->setVisible(visibile);
}

QString FrmEvaManu::TestoCambio() const { return txt20->text(); }

void FrmEvaManu::adattaCampoCambio()
{
    // a rate of many digits shows whole, from its first digit
    QStyleOptionFrame opzione;
    opzione.initFrom(txt20);
    // The text's width plus the line edit's margin on each side, turned by the style into the
    // field's full width.
    const QSize testo(txt20->fontMetrics().horizontalAdvance(txt20->text()) + 2 * kMargineTestoRiga, txt20->height());
    const int larghezza = txt20->style()->sizeFromContents(QStyle::CT_LineEdit, &opzione, testo, txt20).width();
    // If the style gives 160 pixels, minimum and maximum are both 160; if it gives 90, the minimum
    // is 0 and the maximum stays 110.
    txt20->setMinimumWidth(larghezza > kLarghezzaCambio ? larghezza : 0);
    txt20->setMaximumWidth(std::max(larghezza, kLarghezzaCambio));
    // Cursor at 0 so a rate too long for the field shows from its first digit.
    txt20->setCursorPosition(0);
}

void FrmEvaManu::PreparaCampoCambio()
{
    txt20->setFocus();
    // Everything selected, so the first key typed replaces the rate.
    txt20->selectAll();
}

void FrmEvaManu::MostraPulsLiv(bool visibile, const QString &didascalia)
{
    comLivelli->setText(didascalia);
    comLivelli->setVisible(visibile);
}

void FrmEvaManu::AbilitaPulsanti(bool abilitati)
{
    // comLivelli is left as it is; only Annulla and Prosegui follow the switch.
    ComAnnulla->setEnabled(abilitati);
    ComProsegui->setEnabled(abilitati);
}

void FrmEvaManu::SalvaModifichePendenti()
{
    // Each grid is saved in turn; an error in one is shown and the others are still saved.
    for (int i = 0; i < 3; ++i)
        SalvaRiga(i);
}

// Lets queued calls such as TornaAllaCella and rimetti run now, not after the caller returns.
void FrmEvaManu::ElaboraEventi() { QApplication::processEvents(); }

void FrmEvaManu::AdattaAlloSchermo()
{
    // Wide enough for the whole line grid ("Dt. Cons" and "Descrizione" are its last columns),
    // never beyond the screen, the window's frame included.
    const QScreen *schermo = screen();
    if (!schermo)
        return;
    const QRect disponibile = schermo->availableGeometry();
    const QMargins margini = layout() ? layout()->contentsMargins() : QMargins();
    const int serve = dbgLista[1]->LarghezzaIntera() + margini.left() + margini.right();
    // Allowance for the window's frame: 16 pixels in width, 40 in height for the title bar.
    constexpr int kBordoFinestra = 16, kTitoloFinestra = 40;
    // For example a line grid needing 1400 pixels on a screen 1280 wide gives a width of 1280 - 16
    // = 1264.
    const int larghezza = std::min(std::max(width(), serve), disponibile.width() - kBordoFinestra);
    const int altezza = std::min(height(), disponibile.height() - kTitoloFinestra);
    resize(larghezza, altezza);
    // The frame is estimated around the current position; if it does not fit the available area,
    // the window is centred there.
    const QRect finestra(pos(), QSize(larghezza + kBordoFinestra, altezza + kTitoloFinestra));
    if (!disponibile.contains(finestra))
        move(disponibile.left() + (disponibile.width() - finestra.width()) / 2,
             disponibile.top() + (disponibile.height() - finestra.height()) / 2);
}

void FrmEvaManu::Mostra()
{
    // The size is fixed before show, so the window appears at its final size; the focus is set
    // last.
    AdattaAlloSchermo();
    show();
    raise();
    activateWindow();
    FuocoSulPrimoOrdine();
}

void FrmEvaManu::FuocoSulPrimoOrdine()
{
    if (m_chiusa)
        return;
    dbgLista[0]->setFocus();
    // Only when ListaTesta has given positions for at least five standard fields is standard field
    // 4 used.
    if (griglia(0).rowCount() > 0 && m_ctl.miPosColTesta.size() > 4) {
        dbgLista[0]->setCurrentIndex(griglia(0).index(0, m_ctl.miPosColTesta[4]));
        dbgLista[0]->scrollToTop();
    }
}

void FrmEvaManu::Chiudi()
{
    if (m_chiusa)
        return;
    // The flag lets closeEvent through even while a hand-over is running.
    m_chiusuraDaCodice = true;
    close();
}

void FrmEvaManu::closeEvent(QCloseEvent *e)
{
    // the user cannot close the form under a hand-over; the hand-over itself closes it after
    // the last group
    if (m_ctl.mbProseguiInCorso && !m_chiusuraDaCodice) {
        e->ignore();
        return;
    }
    // Set before unbinding, so queued rebinds and focus moves arriving after this return at once.
    m_chiusa = true;
    // the grids let go of their record sets before the unload closes them; pending edits go
    for (int i = 0; i < 3; ++i) {
        // The timers stop first, so no flag switch runs against an unbound grid.
        TimSel[static_cast<size_t>(i)]->stop();
        griglia(i).AnnullaRiga();
        griglia(i).Imposta(nullptr);
    }
    // The controller unloads only after every grid has let go of its record set.
    m_ctl.Form_Unload();
    e->accept();
}
