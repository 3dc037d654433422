#include "datiordine.h"

#include "apperror.h"
#include "blocchi.h"
#include "cambioordine.h"
#include "comunirighe.h"
#include "connessionedb.h"
#include "contesto.h"
#include "importiriga.h"
#include "letteralisql.h"
#include "limitegestito.h"
#include "marcatorirun.h"
#include "menuclient.h"
#include "progressiviordine.h"
#include "raggruppamento.h"
#include "righearticolo.h"
#include "scevaordven.h"
#include "scorporavaloririga.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <QLocale>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace sqlEva;

namespace {

// The largest quantity or amount a run takes (the picking grids refuse a typed one beyond it).
constexpr double kLimite = kLimiteGestito;

double numero(const Variant &v) { return v.isNumber() ? v.toDouble() : UtilGenerali::ValoreNumerico(v); }

// A quantity or an amount, named as the reason names it.
struct Grandezza {
    QString nome;
    bool femminile; // "quantità non valida", "importo non valido"
};
const Grandezza kQuantita{QStringLiteral("quantità"), true}, kQuantitaEvasa{QStringLiteral("quantità evasa"), true},
    kQuantitaDaEvadere{QStringLiteral("quantità da evadere"), true}, kPrezzo{QStringLiteral("prezzo"), false},
    kImporto{QStringLiteral("importo"), false}, kImportoLire{QStringLiteral("importo in lire"), false},
    kImportoEuro{QStringLiteral("importo in euro"), false};

// What is wrong with a number: nothing for a finite value within the limit (Null for a value
// that may be missing).
std::optional<QString> controllaNumero(const Variant &v, const Grandezza &g, bool obbligatorio = false)
{
    const QString &cosa = g.nome;
    if (v.isBlank())
        return obbligatorio ? std::optional<QString>(cosa + QStringLiteral(" mancante")) : std::nullopt;
    // A number column may hand back a text it could not read as a number ("Infinity").
    const double d = v.isNumeric() ? numero(v) : std::nan("");
    if (!std::isfinite(d))
        return cosa + (g.femminile ? QStringLiteral(" non valida") : QStringLiteral(" non valido"));
    if (OltreLimiteGestito(d))
        return cosa + QStringLiteral(" oltre il limite gestito (") + QLocale(QLocale::Italian, QLocale::Italy).toString(d, 'g', 17)
               + QStringLiteral(")");
    return std::nullopt;
}

// The quantities and amounts of an order line or level, each with its Grandezza in numeri().
constexpr const char *kNumeri[] = {"Qta", "QtaEvasa", "ValUnitario", "ValTotale", "ValLire", "ValEuro"};

QString oltreLimiteImporto() { return QStringLiteral("importo oltre il limite gestito"); }

// The first text of the cursor's current row, among the fields of `tabella`, that a document
// cannot take as it is: a null character (which no statement can carry), or bytes another
// program stored that are not a text (read, they are no longer what is stored).
std::optional<QString> testoNonValido(GestRecordset &rs, const QString &alias, QStringView tabella)
{
    const Recordset &r = rs.Recordset(alias);
    const int riga = r.AbsolutePosition();
    for (int i = 0; i < r.FieldsCount(); ++i) {
        if (!eTesto(r.TipoDelCampo(i)))
            continue;
        const QString nome = r.NomeCampo(i);
        if (nome.size() <= tabella.size() || nome[tabella.size()] != QLatin1Char('.')
            || !nome.startsWith(tabella, Qt::CaseInsensitive))
            continue;
        const QString campo = nome.mid(tabella.size() + 1);
        if (!r.TestoIntegro(i))
            return QStringLiteral("caratteri non validi nel campo ") + campo;
        if (r.Valore(riga, i).text().contains(QChar(0)))
            return QStringLiteral("carattere nullo nel campo ") + campo;
    }
    return std::nullopt;
}

// A reason with the place it refers to.
std::optional<QString> in(const QString &dove, const std::optional<QString> &motivo)
{
    return motivo ? std::optional<QString>(dove + QStringLiteral(": ") + *motivo) : std::nullopt;
}

class ControlloOrdine {
public:
    ControlloOrdine(scEvaOrdVen &eva, bool soloASaldo, bool ripri)
        : m_eva(eva), m_ordine(eva.mgRecs()), m_ripri(ripri), m_soloASaldo(soloASaldo)
    {
    }

    std::optional<QString> motivo()
    {
        if (!m_soloASaldo) {
            if (auto m = testoNonValido(m_eva.mgRecs(), m_eva.msAliasOrd, u"OrdVenTest"))
                return m;
            if (auto m = moneta())
                return m;
            if (auto m = contoCliente())
                return m;
        }
        if (auto m = righe())
            return m;
        if (m_soloASaldo)
            return ProgressiviFuoriLimite(m_eva, m_movimenti, true);
        if (auto m = livelliSenzaArticolo())
            return m;
        if (!m_eva.obEvACorrisp) {
            if (auto m = spese())
                return m;
        }
        if (OltreLimiteGestito(m_totaleOrdine))
            return QStringLiteral("importi dell'ordine oltre il limite gestito");
        if (OltreLimiteGestito(m_ivaOrdine))
            return QStringLiteral("IVA dell'ordine oltre il limite gestito");
        if (!m_eva.obEvACorrisp) {
            if (auto m = documento())
                return m;
        }
        return ProgressiviFuoriLimite(m_eva, m_movimenti, false);
    }

private:
    Variant ordine(QStringView campo) const { return m_ordine.ValoreCampo(m_eva.msAliasOrd, campo); }

    std::optional<QString> moneta()
    {
        const QString codice = ordine(u"OrdVenTest.Moneta").text();
        if (codice.trimmed().isEmpty())
            return QStringLiteral("moneta mancante");
        if (ordine(u"Monete.Moneta").isBlank())
            return QStringLiteral("moneta inesistente (") + codice + QStringLiteral(")");
        // Read as the conversion reads them (a Null as 0).
        m_numDec = m_ordine.LeggiCampo(m_eva.msAliasOrd, u"Monete.NumDec").toInteger();
        m_numDecGest = m_ordine.LeggiCampo(m_eva.msAliasOrd, u"Monete.NumDecGest").toInteger();
        m_cambio.cambioOrdine = ordine(u"OrdVenTest.Cambio");
        m_cambio.operatore = ordine(u"Monete.Operatore").text();
        m_cambio.moneta = ordine(u"Monete.Moneta");
        // The rate of the document (a cash sale moves at the order's own). A rate the run lacks
        // is the header's to report.
        try {
            m_cambio.cambioDocumento = m_eva.obEvACorrisp ? m_cambio.cambioOrdine : Variant(CambioOrdine(m_eva));
            m_conCambio = true;
        } catch (const AppError &) {
            m_conCambio = false;
        }
        return std::nullopt;
    }

    // The customer's account, which the document or the movement carries: it must be in the chart
    // of accounts. An order without one (a cash sale to the run's own customer) has none to check.
    std::optional<QString> contoCliente()
    {
        const QString conto = ordine(u"OrdVenTest.GruppoCli").text() + QLatin1Char('-') + ordine(u"OrdVenTest.MastroCli").text()
                              + QLatin1Char('-') + ordine(u"OrdVenTest.ContoCli").text();
        if (ordine(u"OrdVenTest.ContoCli").text().trimmed().isEmpty() || m_eva.mContiClientiTrovati.contains(conto))
            return std::nullopt;
        if (!CiSonoRighe(QStringLiteral("From PianoConti Where PianoConti.Gruppo = ")
                         + T(ordine(u"OrdVenTest.GruppoCli").text()) + QStringLiteral(" And PianoConti.Mastro = ")
                         + T(ordine(u"OrdVenTest.MastroCli").text()) + QStringLiteral(" And PianoConti.Conto = ")
                         + T(ordine(u"OrdVenTest.ContoCli").text())))
            return QStringLiteral("conto del cliente inesistente (") + conto + QStringLiteral(")");
        m_eva.mContiClientiTrovati.insert(conto);
        return std::nullopt;
    }

    // The lines the conversion takes, one cursor row per line or per level of a line: the
    // conversion's own statement, reading only the fields looked at here.
    std::optional<QString> righe()
    {
        GestRecordset &rs = m_eva.mgRecs();
        const QString c = RigheDaControllare(m_eva, m_ripri);
        std::optional<QString> trovato;
        for (; !trovato && !rs.Eof(c); rs.MoveNext(c))
            trovato = riga(rs, c);
        rs.Chiudi(c);
        return trovato;
    }

    std::optional<QString> riga(GestRecordset &rs, const QString &c)
    {
        const QString dove = QStringLiteral("riga ") + rs.LeggiCampo(c, u"OrdVenDett.RigDet").text();
        const bool conLivello = LivelliGestiti(m_eva) && !rs.LeggiCampo(c, u"OrdVenLiv.Livello1").text().isEmpty();
        const QString livello = !conLivello ? QString()
                                : QStringLiteral(", livello ") + rs.LeggiCampo(c, u"OrdVenLiv.Livello1").text()
                                      + (rs.LeggiCampo(c, u"OrdVenLiv.Livello2").text().trimmed().isEmpty()
                                             ? QString()
                                             : QStringLiteral("/") + rs.LeggiCampo(c, u"OrdVenLiv.Livello2").text());
        // Every line goes into the document with its texts, a description line too.
        if (!m_soloASaldo) {
            if (auto m = testoNonValido(rs, c, u"OrdVenDett"))
                return in(dove, m);
            if (conLivello) {
                if (auto m = testoNonValido(rs, c, u"OrdVenLiv"))
                    return in(dove + livello, m);
            }
        }
        if (!RigheArticolo::Articolo(rs.LeggiCampo(c, u"OrdVenDett.TipoRiga").text()))
            return std::nullopt;
        const auto valore = [&](QStringView campo) { return rs.ValoreCampo(c, campo); };
        if (auto m = numeri(rs, c, QStringLiteral("OrdVenDett")))
            return in(dove, m);
        if (auto m = segni(rs, c, QStringLiteral("OrdVenDett")))
            return in(dove, m);
        if (auto m = controllaNumero(valore(u"OrdVenEvaDett.QtaDaEva"), kQuantitaDaEvadere))
            return in(dove, m);
        const QString articolo = valore(u"OrdVenDett.Articolo").text();
        if (!m_soloASaldo) {
            const QString iva = valore(u"OrdVenDett.Iva").text();
            if (!iva.trimmed().isEmpty() && valore(u"TabIva.Iva").isBlank())
                return in(dove, QStringLiteral("codice IVA inesistente (") + iva + QStringLiteral(")"));
            // A closing bills nothing: a line of an article gone since may still be closed.
            if (!articolo.trimmed().isEmpty() && valore(u"Articoli.Articolo").isBlank())
                return in(dove, QStringLiteral("articolo inesistente (") + articolo + QStringLiteral(")"));
        }
        if (!LivelliGestiti(m_eva) && rigaConLivelli(rs.LeggiCampo(c, u"OrdVenDett.RigLiv").toLong()))
            return in(dove, QStringLiteral("livelli non gestiti dalla ditta (articolo ") + articolo + QStringLiteral(")"));

        // The cursor is this check's own: RigaConLivelli reads the engine's.
        if (!conLivello) {
            const std::optional<QString> m =
                m_soloASaldo ? std::nullopt : importiRiga(rs, c, numero(valore(u"OrdVenDett.Qta")));
            if (!m)
                movimento(rs, c, dove, false);
            return in(dove, m);
        }
        if (auto m = numeri(rs, c, QStringLiteral("OrdVenLiv")))
            return in(dove + livello, m);
        if (auto m = segni(rs, c, QStringLiteral("OrdVenLiv")))
            return in(dove + livello, m);
        if (!m_soloASaldo) {
            m_livelli.push_back({rs.LeggiCampo(c, u"OrdVenDett.Articolo").text(), dove + livello});
            if (auto m = importiLivello(rs, c))
                return in(dove + livello, m);
        }
        movimento(rs, c, dove + livello, true);
        return std::nullopt;
    }

    // What the line or level moves of its article's progressives: the share of its values that
    // the conversion releases from the commitments (the quantity taken, or what a closing at
    // balance leaves), and the values and quantity a cash-sale movement posts.
    void movimento(const GestRecordset &rs, const QString &c, const QString &dove, bool livello)
    {
        const auto valore = [&](const char *campo) {
            return numero(rs.ValoreCampo(c, QString::fromLatin1(livello ? "OrdVenLiv." : "OrdVenDett.") +
                                                QLatin1String(campo)));
        };
        MovimentoArticolo m;
        m.dove = dove;
        m.articolo = rs.LeggiCampo(c, u"OrdVenDett.Articolo").text();
        if (livello) {
            m.livello1 = rs.LeggiCampo(c, u"OrdVenLiv.Livello1").text();
            m.livello2 = rs.LeggiCampo(c, u"OrdVenLiv.Livello2").text();
        }
        m.magazzino = textEquals(rs.LeggiCampo(c, u"Articoli.ArtMag").text(), u"S");
        const double ordinata = valore("Qta"), aperta = ordinata - valore("QtaEvasa");
        m.qta = m_soloASaldo ? aperta : m_ultimaQta;
        const double fatCon = numero(rs.ValoreCampo(c, u"OrdVenDett.FatCon"));
        m.qtaMagazzino = fatCon > 0 ? m.qta * fatCon : m.qta;
        m.ordinata = ordinata;
        m.qtaImpegno = std::max(std::fabs(m.qta), std::fabs(aperta));
        m.scorporo = IvaDaScorporare(rs.LeggiCampo(c, u"TabIva.TipoIva").text(),
                                     m_ordine.LeggiCampo(m_eva.msAliasOrd, u"OrdVenTest.PrezziIvati").text());
        m.aliquota = rs.LeggiCampo(c, u"TabIva.Aliquota");
        m.valEuro = valore("ValEuro");
        m.valLire = valore("ValLire");
        if (!m_soloASaldo) {
            m.movEuro = m_ultimoEuro;
            m.movLire = m_ultimoLire;
        }
        m_movimenti.push_back(std::move(m));
    }

    // The quantities and amounts of an order line or level ("OrdVenDett", "OrdVenLiv"): a
    // quantity is needed where something is billed.
    std::optional<QString> numeri(const GestRecordset &rs, const QString &c, const QString &tabella) const
    {
        const Grandezza *grandezze[] = {&kQuantita, &kQuantitaEvasa, &kPrezzo, &kImporto, &kImportoLire, &kImportoEuro};
        for (size_t i = 0; i < std::size(kNumeri); ++i) {
            const QString nome = tabella + QLatin1Char('.') + QLatin1String(kNumeri[i]);
            if (auto m = controllaNumero(rs.ValoreCampo(c, nome), *grandezze[i], i == 0 && !m_soloASaldo))
                return m;
        }
        return std::nullopt;
    }

    // The signs of an order line or level ("OrdVenDett", "OrdVenLiv"): a quantity fulfilled
    // against the sign of the quantity ordered, or a negative quantity (a return) whose amount is
    // not negative too, would give a document line and a release of commitments that say the
    // opposite of the order.
    std::optional<QString> segni(const GestRecordset &rs, const QString &c, const QString &tabella) const
    {
        const auto valore = [&](const char *campo) {
            return numero(rs.ValoreCampo(c, QString(tabella + QLatin1Char('.') + QLatin1String(campo))));
        };
        const double qta = valore("Qta"), evasa = valore("QtaEvasa");
        if (qta >= 0 && evasa < 0)
            return QStringLiteral("quantità evasa negativa");
        if (qta < 0 && evasa > 0)
            return QStringLiteral("quantità evasa positiva su una quantità negativa");
        if (qta < 0 && valore("ValTotale") > 0)
            return QStringLiteral("quantità negativa con importo positivo");
        return std::nullopt;
    }

    // With the company's levels switched off, whether the order line RigLiv holds level rows: their
    // commitments are booked by level, which a line without levels neither shows nor releases.
    bool rigaConLivelli(int32_t rigLiv)
    {
        if (!m_righeConLivelli) {
            m_righeConLivelli.emplace();
            GestRecordset rs;
            const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                      QStringLiteral("Select OrdVenLiv.RigLiv From OrdVenLiv Where OrdVenLiv.Anno = ")
                                          + I(ordine(u"OrdVenTest.Anno"))
                                          + QStringLiteral(" And OrdVenLiv.NumRif = ")
                                          + L(ordine(u"OrdVenTest.NumRif"))
                                          + QStringLiteral(" And LEN(OrdVenLiv.Livello1)>0"),
                                      false, dbOpenSnapshot);
            for (; !rs.Eof(a); rs.MoveNext(a))
                m_righeConLivelli->insert(rs.LeggiCampo(a, u"OrdVenLiv.RigLiv").toLong());
            rs.Chiudi(a);
        }
        return m_righeConLivelli->contains(rigLiv);
    }

    // The line's VAT code, for the VAT its amount bears.
    static std::pair<QString, Variant> aliquota(const GestRecordset &rs, const QString &c)
    {
        return {rs.LeggiCampo(c, u"OrdVenDett.Iva").text(), rs.ValoreCampo(c, u"TabIva.Aliquota")};
    }

    // The VAT an amount bears at its code's rate, added to the order's: a VAT beyond the limit
    // would stop the footer of the document, which would then be left without its totals.
    std::optional<QString> iva(double importo, const std::pair<QString, Variant> &codice)
    {
        if (codice.first.trimmed().isEmpty() || codice.second.isBlank())
            return std::nullopt;
        const double aliquota = numero(codice.second);
        const double imposta = std::fabs(importo) * std::fabs(aliquota) / 100;
        if (!std::isfinite(aliquota) || OltreLimiteGestito(imposta))
            return QStringLiteral("IVA oltre il limite gestito (codice ") + codice.first.trimmed()
                   + QStringLiteral(", aliquota ") + QLocale(QLocale::Italian, QLocale::Italy).toString(aliquota, 'g', 17)
                   + QStringLiteral("%)");
        m_ivaOrdine += imposta;
        return std::nullopt;
    }

    // The amounts the line gets, as the conversion works them out: the order's own when the line
    // goes whole, else recomputed for the quantity delivered; their twins at the document's rate.
    std::optional<QString> importi(bool copia, const Variant &totale, const Variant &lire, const Variant &euro,
                                   const Variant &prezzo, double qta, const QString &sconto,
                                   const std::pair<QString, Variant> &codiceIva)
    {
        try {
            double valore = 0;
            Variant valLire, valEuro;
            if (copia) {
                valore = numero(totale);
                if (m_conCambio)
                    GemelliDaOrdine(valore, m_cambio, lire, euro, valLire, valEuro);
            } else {
                valore = RicalcolaTotale(prezzo, qta, sconto, m_numDecGest, m_numDec);
                if (m_conCambio)
                    ConvertiTotale(valore, m_cambio, valLire, valEuro);
            }
            if (OltreLimiteGestito(valore) || OltreLimiteGestito(numero(valLire)) || OltreLimiteGestito(numero(valEuro)))
                return oltreLimiteImporto();
            if (auto m = iva(valore, codiceIva))
                return m;
            m_totaleOrdine += std::fabs(valore);
            m_ultimoLire = numero(valLire);
            m_ultimoEuro = numero(valEuro);
        } catch (const AppError &e) {
            if (e.number() != ErrNum::Overflow)
                throw;
            return oltreLimiteImporto();
        }
        return std::nullopt;
    }

    std::optional<QString> importiRiga(const GestRecordset &rs, const QString &c, double qta)
    {
        const auto valore = [&](QStringView campo) { return rs.ValoreCampo(c, campo); };
        const double daEvadere = m_eva.obEvasManule ? numero(valore(u"OrdVenEvaDett.QtaDaEva"))
                                                    : qta - numero(valore(u"OrdVenDett.QtaEvasa"));
        const Variant prezzo = valore(m_eva.mbDaOrdAperto ? u"OrdVenEvaDett.ValUnitario" : u"OrdVenDett.ValUnitario");
        m_ultimaQta = daEvadere;
        return importi(PrendeImportiOrdine(daEvadere, qta, m_eva.mbDaOrdAperto), valore(u"OrdVenDett.ValTotale"),
                       valore(u"OrdVenDett.ValLire"), valore(u"OrdVenDett.ValEuro"), prezzo, daEvadere,
                       rs.LeggiCampo(c, u"OrdVenDett.ScontoTot").text(), aliquota(rs, c));
    }

    std::optional<QString> importiLivello(const GestRecordset &rs, const QString &c)
    {
        const auto valore = [&](QStringView campo) { return rs.ValoreCampo(c, campo); };
        const double qtaLivello = numero(valore(u"OrdVenLiv.Qta"));
        const double residuo = qtaLivello - numero(valore(u"OrdVenLiv.QtaEvasa"));
        // what the conversion will take of it (a return level its negative quantity)
        double qta = QtaPresa(qtaLivello, Variant(residuo), Variant()), presa = qta;
        if (m_eva.obEvasManule) {
            qta = numero(valore(u"OrdVenEvaDett.QtaDaEva"));
            presa = QtaPresa(qtaLivello, Variant(residuo), Variant(qta));
        }
        const bool copia = PrendeImportiOrdine(qta, qtaLivello, m_eva.mbDaOrdAperto)
                           && PrendeImportiOrdine(presa, qtaLivello, m_eva.mbDaOrdAperto);
        const Variant prezzo = valore(m_eva.mbDaOrdAperto ? u"OrdVenEvaDett.ValUnitario" : u"OrdVenLiv.ValUnitario");
        m_ultimaQta = qta;
        return importi(copia, valore(u"OrdVenLiv.ValTotale"), valore(u"OrdVenLiv.ValLire"),
                       valore(u"OrdVenLiv.ValEuro"), prezzo, qta, rs.LeggiCampo(c, u"OrdVenDett.ScontoTot").text(),
                       aliquota(rs, c));
    }

    // Level rows on an article that the company keeps without levels: its stock and commitments
    // have no such level, and the rows carry no amounts of their own.
    std::optional<QString> livelliSenzaArticolo()
    {
        if (m_livelli.empty())
            return std::nullopt;
        QStringList codici;
        for (const Livello &l : m_livelli)
            codici << T(l.articolo);
        GestRecordset rs;
        const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                  QStringLiteral("Select Articoli.Articolo, Articoli.LivGruppo1 From Articoli")
                                      + QStringLiteral(" Where Articoli.Articolo In (") + codici.join(u',')
                                      + QStringLiteral(")"),
                                  false, dbOpenSnapshot);
        QStringList senzaLivelli;
        for (; !rs.Eof(a); rs.MoveNext(a)) {
            if (rs.LeggiCampo(a, u"Articoli.LivGruppo1").text().trimmed().isEmpty())
                senzaLivelli << rs.LeggiCampo(a, u"Articoli.Articolo").text();
        }
        rs.Chiudi(a);
        for (const Livello &l : m_livelli) {
            for (const QString &articolo : senzaLivelli) {
                if (textEquals(articolo, l.articolo))
                    return l.dove + QStringLiteral(": l'articolo ") + l.articolo + QStringLiteral(" non ha livelli");
            }
        }
        return std::nullopt;
    }

    // The expenses that go into the document: every one of an automatic run, the picked ones of
    // a manual run.
    std::optional<QString> spese()
    {
        const Variant anno = ordine(u"OrdVenTest.Anno"), numRif = ordine(u"OrdVenTest.NumRif");
        QString sql = QStringLiteral("Select OrdVenSpese.Spesa, OrdVenSpese.Importo, OrdVenSpese.Percentuale, OrdVenSpese.Iva,"
                                     " TabIva.Iva, TabIva.Aliquota, Spese.TipoAddebito")
                      + QStringLiteral(" From (OrdVenSpese left join TabIva on OrdVenSpese.Iva = TabIva.Iva)")
                      + QStringLiteral(" left join Spese on OrdVenSpese.Spesa = Spese.Spesa")
                      + QStringLiteral(" Where OrdVenSpese.Anno = ") + I(anno)
                      + QStringLiteral(" And OrdVenSpese.NumRif = ") + L(numRif);
        if (m_eva.obEvasManule)
            sql += QStringLiteral(" And Exists (Select OrdVenEvaSpese.Anno From OrdVenEvaSpese")
                   + QStringLiteral(" Where OrdVenEvaSpese.Anno = OrdVenSpese.Anno And OrdVenEvaSpese.NumRif = OrdVenSpese.NumRif")
                   + QStringLiteral(" And OrdVenEvaSpese.Riga = OrdVenSpese.Riga And OrdVenEvaSpese.Utente = ")
                   + T(ggMenuClient->NomeUtente()) + QStringLiteral(" And OrdVenEvaSpese.Selez = 'S')");
        GestRecordset rs;
        const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, dbOpenSnapshot);
        std::optional<QString> trovato;
        // a percentage expense is charged on the goods
        const double merce = m_totaleOrdine;
        for (; !trovato && !rs.Eof(a); rs.MoveNext(a)) {
            const QString dove = QStringLiteral("spesa ") + rs.LeggiCampo(a, u"OrdVenSpese.Spesa").text();
            const Variant importo = rs.ValoreCampo(a, u"OrdVenSpese.Importo");
            trovato = in(dove, controllaNumero(importo, kImporto));
            const QString iva = rs.LeggiCampo(a, u"OrdVenSpese.Iva").text();
            if (!trovato && !iva.trimmed().isEmpty() && rs.ValoreCampo(a, u"TabIva.Iva").isBlank())
                trovato = in(dove, QStringLiteral("codice IVA inesistente (") + iva + QStringLiteral(")"));
            double valore = numero(importo);
            if (!trovato && textEquals(rs.LeggiCampo(a, u"Spese.TipoAddebito").text(), u"P")) {
                const double perc = numero(rs.ValoreCampo(a, u"OrdVenSpese.Percentuale"));
                valore = merce * std::fabs(perc) / 100;
                if (!std::isfinite(valore) || OltreLimiteGestito(valore))
                    trovato = in(dove, QStringLiteral("importo oltre il limite gestito (percentuale ")
                                           + QLocale(QLocale::Italian, QLocale::Italy).toString(perc, 'g', 17)
                                           + QStringLiteral("%)"));
            }
            if (!trovato)
                trovato = in(dove, this->iva(valore, {iva, rs.ValoreCampo(a, u"TabIva.Aliquota")}));
            if (!trovato)
                m_totaleOrdine += std::fabs(valore);
        }
        if (!m_eva.obEvasManule)
            m_eva.mOrdineSenzaSpese = {static_cast<int16_t>(anno.toInteger()), numRif.toLong(), rs.NessunRecord(a)};
        rs.Chiudi(a);
        return trovato;
    }

    // An order joining an open document of its customer: the document's lines and expenses with
    // the order's must stay within the limit. Every open document of the customer that the run
    // could find is counted, as the search is the header's. Only a large order is looked at: a
    // document could pass the limit through smaller ones only after ten thousand of them.
    std::optional<QString> documento()
    {
        const QString &ragOrd = m_eva.msRagOrd;
        if (m_totaleOrdine <= kLimite / 10000 || !UnisceDocumentoAperto(ragOrd))
            return std::nullopt;
        const QString &t = m_eva.msTabTesta;
        const QString aperti = QStringLiteral(" In (Select ") + t + QStringLiteral(".NumRif From ") + t
                               + QStringLiteral(" Where ") + t + QStringLiteral(".Anno = ")
                               + I(m_eva.oiAnno) + QStringLiteral(" And")
                               + DocumentoAperto(t) + QStringLiteral(" And ") + t
                               + QStringLiteral(".GruppoCli = ") + T(ordine(u"OrdVenTest.GruppoCli").text())
                               + QStringLiteral(" And ") + t + QStringLiteral(".MastroCli = ")
                               + T(ordine(u"OrdVenTest.MastroCli").text()) + QStringLiteral(" And ") + t
                               + QStringLiteral(".ContoCli = ") + T(ordine(u"OrdVenTest.ContoCli").text())
                               + QStringLiteral(")");
        std::map<int32_t, double> somme;
        const auto somma = [&](const QString &tabella, const QString &campo) {
            GestRecordset rs;
            const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                      QStringLiteral("Select ") + tabella + QStringLiteral(".NumRif, Sum(Abs(") + tabella
                                          + QStringLiteral(".") + campo + QStringLiteral(")) As Somma From ") + tabella
                                          + QStringLiteral(" Where ") + tabella + QStringLiteral(".Anno = ")
                                          + I(m_eva.oiAnno) + QStringLiteral(" And ")
                                          + tabella + QStringLiteral(".NumRif") + aperti + QStringLiteral(" Group By ")
                                          + tabella + QStringLiteral(".NumRif"),
                                      false, dbOpenSnapshot);
            for (; !rs.Eof(a); rs.MoveNext(a))
                somme[rs.LeggiCampo(a, u"NumRif").toLong()] += numero(rs.LeggiCampo(a, u"Somma"));
            rs.Chiudi(a);
        };
        somma(m_eva.msTabDett, QStringLiteral("ValTotale"));
        somma(m_eva.msTabSpese, QStringLiteral("Importo"));
        for (const auto &[numRif, valore] : somme) {
            if (OltreLimiteGestito(valore + m_totaleOrdine))
                return QStringLiteral("importo del documento n.rif ") + QString::number(numRif)
                       + QStringLiteral(" oltre il limite gestito");
        }
        return std::nullopt;
    }

    struct Livello {
        QString articolo;
        QString dove;
    };

    scEvaOrdVen &m_eva;
    const GestRecordset &m_ordine;
    const bool m_ripri;
    const bool m_soloASaldo;
    int16_t m_numDec = 0, m_numDecGest = 0;
    CambioRiga m_cambio;
    bool m_conCambio = false;
    double m_totaleOrdine = 0; // what the order brings to its document, in the order's currency
    double m_ivaOrdine = 0;    // the VAT of it, at the codes' rates
    std::vector<Livello> m_livelli;
    std::optional<std::set<int32_t>> m_righeConLivelli; // read when first asked
    // the quantity and the twins of the values the last line or level takes
    double m_ultimaQta = 0, m_ultimoLire = 0, m_ultimoEuro = 0;
    std::vector<MovimentoArticolo> m_movimenti;
};

QString testoOrdineRifiutato(scEvaOrdVen &eva, const QString &motivo)
{
    const GestRecordset &rs = eva.mgRecs();
    return QStringLiteral("Ordine n.rif ") + rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.NumRif").text()
           + QStringLiteral(" anno ") + rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.Anno").text()
           + QStringLiteral(" non evaso, ") + motivo;
}

// The markers "4" of the order's lines and levels back to "0".
void togliMarcatori(scEvaOrdVen &eva)
{
    const GestRecordset &rs = eva.mgRecs();
    MarcatoreRun::LiberaOrdine(rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.Anno").toInteger(),
                               rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.NumRif").toLong(), true, LivelliGestiti(eva));
}

} // namespace

std::optional<QString> MotivoOrdineNonConvertibile(scEvaOrdVen &eva, bool pbSoloASaldo, bool pbRipri)
{
    eva.msFase = QStringLiteral("Evasione Ordini vendita: Controllo dei dati dell'ordine");
    return ControlloOrdine(eva, pbSoloASaldo, pbRipri).motivo();
}

void RifiutaOrdine(scEvaOrdVen &eva, const QString &psErrore, bool pbRipri)
{
    eva.AccodaErroreEva(0, psErrore);
    if (pbRipri)
        togliMarcatori(eva);
    SbloccaRecord(eva.msAliasLockOrd, true);
}

bool OrdineConvertibile(scEvaOrdVen &eva, bool pbSoloASaldo)
{
    const std::optional<QString> motivo = MotivoOrdineNonConvertibile(eva, pbSoloASaldo, false);
    if (motivo)
        RifiutaOrdine(eva, testoOrdineRifiutato(eva, *motivo), false);
    return !motivo;
}
