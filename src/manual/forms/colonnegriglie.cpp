/*
 * Builds the column lists, SQL and column layouts of the three picking grids: order headers, order
 * lines and expenses. ListaTesta and ListaCorpo turn a user's column order into a select list,
 * putting listed fields first and the rest after. The SqlGriglia functions wrap each list in a
 * statement filtered on the user. The Layout functions then set captions, widths, locks, alignment
 * and formats on the loaded model. The header layout finds its columns through the positions
 * ListaTesta fills, the line layout by name and the expenses layout by fixed position.
 */
#include "colonnegriglie.h"

#include "letteralisql.h"
#include "modellogriglia.h"
#include "riepiloghilivelli.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <cmath>

namespace {

// Used for the flag columns and the other centred columns.
constexpr Qt::Alignment kCentro = Qt::AlignHCenter | Qt::AlignVCenter;

// A field of the line grid: its slot with and without levels (0 none), caption, width in twips.
struct CampoCorpo {
    const char *campo;
    // Slot used when the company handles levels, from 1 to 13. slotSenza is the slot without
    // levels, from 1 to 11, and 0 there drops Livello1 and Livello2.
    int16_t slotLivelli;
    int16_t slotSenza;
    const char *titolo;
    int16_t larghezza;
    // Only QtaDaEva and ASaldo are editable here; ValUnitario's lock is decided in LayoutCorpo.
    bool modificabile;
};
constexpr std::array<CampoCorpo, 13> kCorpo{{
    {"NumRif", 1, 1, "Nr.Rif.", 700, false},
    {"RigDet", 2, 2, "Riga", 570, false},
    {"Livello1", 3, 0, "Liv1", 500, false},
    {"Livello2", 4, 0, "Liv2", 1000, false}, // a colour of ten letters whole
    {"Articolo", 5, 3, "Cod. Articolo", 1300, false},
    {"UM", 6, 4, "UM", 430, false},
    {"Qta", 7, 5, "Qta Ord.", 870, false},
    {"QtaEvasa", 8, 6, "Qta Evasa", 900, false},
    {"QtaDaEva", 9, 7, "Da Evad.", 900, true},
    {"ASaldo", 10, 8, "A Saldo", 700, true},
    {"ValUnitario", 11, 9, "Val. Unitario", 1100, false},
    {"DataCons", 12, 10, "Dt. Cons", 950, false},
    {"Descrizione", 13, 11, "Descrizione", 5300, false},
}};

struct CampoSpesa {
    const char *titolo;
    int16_t larghezza;
};
// Positions 2 to 11 of the expenses grid.
constexpr std::array<CampoSpesa, 10> kSpese{{
    {"Nr.Rif.", 700}, {"Riga", 570}, {"Spesa", 650}, {"Descrizione", 2900}, {"Sel.", 570},
    {"Iva", 500}, {"%", 700}, {"Importo", 1250}, {"Importo Max.", 1250}, {"Importo Min.", 1250},
}};
// These are grid positions: Sel. is kSpese[4] and "%" is kSpese[6], since the first two columns
// are hidden keys.
constexpr int kPosSelSpese = 6;
constexpr int kPosPercentualeSpese = 8;
const QString kMascheraPercentuale = QStringLiteral("#,##0.00");

// A width of zero or less leaves the column's current width.
void larghezza(ColonnaGriglia &c, double twip, double fattore)
{
    if (twip > 0)
        c.larghezza = PixelDaTwip(twip, fattore);
}

} // namespace

// The header fields in default order: item, caption, width in twips, editable, centred. The first
// two are hidden keys. The user's column codes 1 to 27 reach entries 2 to 28, so code 3 is Selez.
// The header's miPosColTesta comment gives Selez position 4.
const std::array<CampoTesta, kCampiTesta> kTesta{{
    {"OrdVenEvaTest.Utente", "", 0, false, false},
    {"OrdVenEvaTest.Anno", "", 0, false, false},
    {"OrdVenEvaTest.NumRif", "Nr.Rif.", 700, false, false},
    {"OrdVenTest.DataRif", "Data Rif.", 1000, false, true},
    {"OrdVenEvaTest.Selez", "Sel.", 500, true, true},
    {"OrdVenEvaTest.EvadeTutto", "Tutto", 600, true, true},
    {"OrdVenTest.Descrizione", "Descrizione", 1900, false, false},
    {"OrdVenTest.Stato", "Stato", 600, false, false},
    {"OrdVenTest.RifCli", "Riferimento cliente", 1900, false, false},
    {"OrdVenTest.DataCons", "Dt.Cons.", 1000, false, false},
    {"OrdVenTest.ConsTotale", "Cons.Tot.", 900, false, false},
    {"OrdVenTest.OrdAperto", "Aperto", 700, false, false},
    {"OrdVenTest.Pagamento", "Pagam.", 1000, false, false},
    {"OrdVenTest.MagazzProv", "Magazzino", 950, false, false},
    {"OrdVenTest.IvaSosp", "Iva Diff.", 800, false, false},
    {"OrdVenTest.PrezziIvati", "Prz.Ivati", 800, false, false},
    {"OrdVenTest.Iva", "Iva", 600, false, false},
    {"OrdVenTest.Moneta", "Moneta", 800, false, false},
    {"OrdVenTest.ScontoPag", "Scon.Pag.", 1000, false, false},
    {"OrdVenTest.Banca", "Banca", 1200, false, false},
    {"OrdVenTest.IndSped", "Ind.Sped.", 900, false, false},
    {"OrdVenTest.Vettore", "Vettore", 800, false, false},
    {"OrdVenTest.Resa", "Resa", 600, false, false},
    {"OrdVenTest.Agente1", "Agente 1", 900, false, false},
    {"OrdVenTest.Agente2", "Agente 2", 900, false, false},
    {"OrdVenTest.MagazzDest", "Cliente ", 900, false, false},
    {"OrdVenTest.Lingua", "Lingua", 900, false, false},
    {"OrdVenTest.NumDoc", "Nr.Doc.", 700, false, false},
    {"OrdVenTest.DataDoc", "Data Doc.", 1000, false, true},
}};

// The F8 line is added only when the quantity from dimensions is enabled.
QString SuggerimentoDaEvadere(bool qtaDaDimensioni)
{
    QString testo = QStringLiteral("F9: tutta la quantità ancora da evadere");
    if (qtaDaDimensioni)
        testo += QStringLiteral("\nF8 o doppio clic: la quantità dal numero dei pezzi e dalle dimensioni della riga");
    return testo;
}

// A factor of zero or less counts as 1. For example, 700 twips at factor 1.5 gives 1050 / 12 =
// 87.5, rounded to 88 pixels.
int PixelDaTwip(double twip, double fattore)
{
    // 12 twips a pixel, not 15: today's fonts are a quarter wider than the design's
    return static_cast<int>(std::lround(twip * (fattore > 0 ? fattore : 1.0) / 12.0));
}

// Always under its name, between brackets: a name with blanks, or a source that names a table,
// is found in the grid by the name the layout gives.
static QString itemAggTesta(const CampoAggTesta &c)
{
    // For example, orig "T.Campo" with nome "Nome" gives "T.Campo as [Nome]".
    return c.orig + QStringLiteral(" as [") + c.nome + QLatin1Char(']');
}

// For example, ordine {3, 101, 3} gives Utente, Anno, Selez, the first extra column and then the
// remaining standard fields in table order. The repeated 3 is skipped, and any unplaced extras
// come last. The codes 28 to 100, zero and negative codes are ignored. posizioni receives the
// zero-based column of each kTesta entry, and every entry is placed.
QString ListaTesta(const std::vector<int16_t> &ordine, const std::vector<CampoAggTesta> &agg,
                   std::array<int16_t, kCampiTesta> &posizioni)
{
    posizioni.fill(0);
    std::array<bool, kCampiTesta> posto{};
    std::vector<bool> postaAgg(agg.size(), false);
    QString lista;
    int16_t pos = 0;
    auto metti = [&](const QString &item) {
        lista += QLatin1Char(',') + item;
        // Returns the position before the increment, which is the column index of the item just
        // added.
        return pos++;
    };
    auto mettiCampo = [&](size_t k) {
        posizioni[k] = metti(QString::fromLatin1(kTesta[k].item));
        posto[k] = true;
    };
    // The key fields always take columns 0 and 1, whatever the order says. LayoutTesta hides these
    // two columns.
    mettiCampo(0);
    mettiCampo(1);
    for (const int16_t v : ordine) {
        if (v <= 100) {
            if (v >= 1 && v <= 27 && !posto[static_cast<size_t>(v + 1)])
                mettiCampo(static_cast<size_t>(v + 1));
        } else {
            const size_t k = static_cast<size_t>(v - 101);
            if (k < agg.size() && !postaAgg[k]) {
                metti(itemAggTesta(agg[k]));
                postaAgg[k] = true;
            }
        }
    }
    for (size_t k = 2; k < kTesta.size(); ++k)
        if (!posto[k])
            mettiCampo(k);
    for (size_t k = 0; k < agg.size(); ++k)
        if (!postaAgg[k])
            metti(itemAggTesta(agg[k]));
    // Drops the leading comma; the list is never empty because the two key fields are always
    // there.
    return lista.mid(1);
}

QString SqlGrigliaTesta(const QString &listaCampi, const QString &utente)
{
    // Rows are sorted by year, number and order date.
    return QStringLiteral("Select ") + listaCampi + QLatin1String(kDaTestata) + QStringLiteral(" Where OrdVenEvaTest.Utente = ") +
           sqlEva::T(utente) + QStringLiteral(" ORDER BY OrdVenEvaTest.Anno, OrdVenEvaTest.NumRif,OrdVenTest.DataRif");
}

// slot[n] holds the field of code n in the current mode, and index 0 is unused. Taking a slot
// clears it, so a repeated code is placed once. Without levels codes 12 and 13 find empty slots
// and are ignored. For example, without levels ordine {3} starts the list with Articolo.
QString ListaCorpo(bool livelli, const std::vector<int16_t> &ordine, const std::vector<CampoAggCorpo> &agg)
{
    std::array<QString, 14> slot;
    for (const CampoCorpo &c : kCorpo) {
        const int16_t s = livelli ? c.slotLivelli : c.slotSenza;
        if (s > 0)
            slot[static_cast<size_t>(s)] = QString::fromLatin1(c.campo);
    }
    std::vector<bool> posta(agg.size(), false);
    QString lista;
    for (const int16_t n : ordine) {
        if (n <= 100) {
            if (n >= 1 && n <= 13 && !slot[static_cast<size_t>(n)].isEmpty()) {
                lista += QLatin1Char(',') + slot[static_cast<size_t>(n)];
                slot[static_cast<size_t>(n)].clear();
            }
        } else {
            const size_t k = static_cast<size_t>(n - 101);
            if (k < agg.size() && !posta[k]) {
                lista += QLatin1Char(',') + agg[k].colonna;
                posta[k] = true;
            }
        }
    }
    for (size_t s = 1; s < slot.size(); ++s)
        if (!slot[s].isEmpty())
            lista += QLatin1Char(',') + slot[s];
    for (size_t k = 0; k < agg.size(); ++k)
        if (!posta[k])
            lista += QLatin1Char(',') + agg[k].colonna;
    // Key columns LayoutCorpo hides. Without levels Livello1 and Livello2 are still selected, at
    // the end, because the row's key needs them.
    lista += QStringLiteral(", Utente, Anno, RigLiv");
    if (!livelli)
        lista += QStringLiteral(", Livello1, Livello2");
    lista += QStringLiteral(", RigLivRAEE");
    return lista.mid(1);
}

QString SqlGrigliaCorpo(const QString &listaCampi, const QString &utente, bool livelli, bool mostraLivelli)
{
    QString sql = QStringLiteral("Select ") + listaCampi + QStringLiteral(" FROM OrdVenEvaDett") +
                  QStringLiteral(" Where OrdVenEvaDett.Utente = ") + sqlEva::T(utente);
    // With levels, shown levels keep rows whose Livello1 is not the summary marker, and hidden
    // levels keep only summary rows. Rows with both levels blank are kept either way. Without
    // levels no filter on the levels is added.
    if (livelli)
        sql += (mostraLivelli ? QStringLiteral(" and (Livello1 <> ") : QStringLiteral(" and (Livello1 = ")) +
               sqlEva::T(LivelloRiepilogo()) + QStringLiteral(" or (Livello1 = ' ' And Livello2 = ' '))");
    return sql + QStringLiteral(" ORDER BY OrdVenEvaDett.Anno, OrdVenEvaDett.NumRif") +
           QStringLiteral(" ,OrdVenEvaDett.RigDet,OrdVenEvaDett.Livello1,OrdVenEvaDett.Livello2");
}

QString SqlGrigliaSpese(const QString &utente)
{
    // The column order must match LayoutSpese's fixed positions: Utente 0, Anno 1, Selez 6,
    // Percentuale 8 and the three amounts 9 to 11.
    return QStringLiteral("Select OrdVenEvaSpese.Utente,OrdVenEvaSpese.Anno, OrdVenEvaSpese.NumRif") +
           QStringLiteral(",OrdVenEvaSpese.Riga,OrdVenSpese.Spesa") +
           QStringLiteral(",Spese.Descrizione,OrdVenEvaSpese.Selez,OrdVenSpese.Iva") +
           QStringLiteral(",OrdVenSpese.Percentuale,OrdVenSpese.Importo") +
           QStringLiteral(",OrdVenSpese.ImportoMax,OrdVenSpese.ImportoMin") +
           QStringLiteral(" FROM (OrdVenEvaSpese LEFT JOIN OrdVenSpese") +
           QStringLiteral(" ON OrdVenSpese.Anno = OrdVenEvaSpese.Anno") +
           QStringLiteral(" AND OrdVenSpese.NumRif = OrdVenEvaSpese.NumRif") +
           QStringLiteral(" AND OrdVenSpese.Riga = OrdVenEvaSpese.Riga)") + QStringLiteral(" LEFT JOIN Spese") +
           QStringLiteral(" ON Spese.Spesa = OrdVenSpese.Spesa") + QStringLiteral(" Where OrdVenEvaSpese.Utente = ") +
           sqlEva::T(utente) + QStringLiteral(" ORDER BY OrdVenEvaSpese.Anno, OrdVenEvaSpese.NumRif") +
           QStringLiteral(" ,OrdVenEvaSpese.Riga");
}

namespace {

// A user's extra column: read-only, with its caption, width and format.
void colonnaAggiunta(ModelloGriglia &m, const QString &colonna, const QString &titolo, double larg,
                     const QString &formato, double fattore)
{
    const int c = m.Colonna(colonna);
    // A column the grid did not load is skipped.
    if (c < 0)
        return;
    ColonnaGriglia &col = m.colonna(c);
    col.intestazione = titolo;
    larghezza(col, larg, fattore);
    if (!formato.isEmpty())
        col.formato = formato;
    // Extra columns are always read-only.
    col.bloccata = true;
}

} // namespace

void LayoutTesta(ModelloGriglia &m, const std::array<int16_t, kCampiTesta> &posizioni,
                 const std::vector<CampoAggTesta> &agg, double fattore)
{
    const int n = m.columnCount();
    for (size_t k = 0; k < kTesta.size(); ++k) {
        // Positions come from ListaTesta, and one outside the model's columns is skipped.
        const int c = posizioni[k];
        if (c < 0 || c >= n)
            continue;
        ColonnaGriglia &col = m.colonna(c);
        if (k < 2) {
            col.visibile = false;
            continue;
        }
        col.intestazione = QString::fromLatin1(kTesta[k].titolo);
        larghezza(col, kTesta[k].larghezza, fattore);
        col.bloccata = !kTesta[k].modificabile;
        if (kTesta[k].centrato)
            col.allineamento = kCentro;
    }
    // headed by its name as written (a server may give the column's name in lower case)
    for (const CampoAggTesta &a : agg)
        colonnaAggiunta(m, a.nome, a.nome, a.larg, a.formato, fattore);
    m.LayoutCambiato();
}

void LayoutCorpo(ModelloGriglia &m, const OpzioniCorpo &o, const std::vector<CampoAggCorpo> &agg, double fattore)
{
    for (const char *nascosta : {"Utente", "Anno", "RigLiv", "RigLivRAEE"}) {
        const int c = m.Colonna(QString::fromLatin1(nascosta));
        if (c >= 0)
            m.colonna(c).visibile = false;
    }
    for (const CampoCorpo &cc : kCorpo) {
        const QString campo = QString::fromLatin1(cc.campo);
        const int c = m.Colonna(campo);
        if (c < 0)
            continue;
        ColonnaGriglia &col = m.colonna(c);
        col.intestazione = QString::fromLatin1(cc.titolo);
        larghezza(col, cc.larghezza, fattore);
        col.bloccata = !cc.modificabile;
        // The three quantity columns share the company's quantity mask.
        if (campo == QLatin1String("Qta") || campo == QLatin1String("QtaEvasa") || campo == QLatin1String("QtaDaEva"))
            col.formato = o.mascheraQta;
        if (campo == QLatin1String("QtaDaEva"))
            col.suggerimento = SuggerimentoDaEvadere(o.qtaDaDimensioni);
        if (campo == QLatin1String("ASaldo"))
            col.allineamento = kCentro;
        if (campo == QLatin1String("ValUnitario")) {
            col.formato = o.mascheraPrezzo;
            // These options override the table's lock for the unit value, so they must come after
            // the lock above.
            col.bloccata = !o.prezzoModificabile;
            col.visibile = !o.prezzoNascosto;
        }
        // The level fields are selected even without levels, so they are hidden here.
        if (cc.slotSenza == 0 && !o.livelli)
            col.visibile = false;
        // the last and widest column: its caption at its start, where a narrow screen still shows it
        if (campo == QLatin1String("Descrizione"))
            col.allineamentoIntestazione = Qt::AlignLeft | Qt::AlignVCenter;
    }
    for (const CampoAggCorpo &a : agg)
        colonnaAggiunta(m, a.colonna, a.titolo, a.larg, a.formato, fattore);
    m.LayoutCambiato();
}

void LayoutSpese(ModelloGriglia &m, const QString &mascheraImporti, double fattore)
{
    const int n = m.columnCount();
    // Every expense column is locked, and only the first two are hidden.
    for (int c = 0; c < n; ++c) {
        ColonnaGriglia &col = m.colonna(c);
        col.bloccata = true;
        if (c < 2) {
            col.visibile = false;
            continue;
        }
        // Columns past position 11 keep only the lock.
        if (c - 2 >= static_cast<int>(kSpese.size()))
            continue;
        const CampoSpesa &s = kSpese[static_cast<size_t>(c - 2)];
        col.intestazione = QString::fromLatin1(s.titolo);
        larghezza(col, s.larghezza, fattore);
        if (c == kPosSelSpese)
            col.allineamento = kCentro;
        if (c == kPosPercentualeSpese)
            col.formato = kMascheraPercentuale;
        // Positions 9 to 11 are the amount, maximum and minimum amount.
        if (c >= 9)
            col.formato = mascheraImporti;
    }
    m.LayoutCambiato();
}
