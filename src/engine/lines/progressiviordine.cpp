#include "progressiviordine.h"

#include "apperror.h"
#include "arrotondamento.h"
#include "calcoli.h"
#include "contesto.h"
#include "controllidocumento.h"
#include "currency.h"
#include "datimagazzino.h"
#include "gestrecordset.h"
#include "importiprogressivi.h"
#include "letteralisql.h"
#include "scevaordven.h"
#include "textcompare.h"
#include "utilgenerali.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr Int128 kMassimo = Currency::MaxUnits;
// How far from the edge a stored amount must be for a run not to look at it again: 100,000
// billion, more than any run moves.
constexpr Int128 kMargine = Int128{100'000'000'000'000} * Currency::Scale;

// What the run's margin counts of an amount: its magnitude in ten-thousandths, rounded up;
// beyond the range, more than the margin.
Int128 unita(double v)
{
    const std::optional<Currency> u = Currency::fromDoubleIf(std::fabs(v), RoundMode::Up);
    return u ? Int128{u->units()} : kMassimo + 1;
}

// One move of a stored value by a line: the most it may take the value up (0 or more) and down
// (0 or less), exact.
struct Passo {
    DecimalNumber su, giu;
};

// The moves of one stored value in the order of the lines, and the first line that moves it.
struct Spostamento {
    std::vector<Passo> passi;
    bool oltre = false; // a move no currency amount can hold
    QString dove;
};

// A move as the posting works it out, in magnitude; nullopt where the posting finds it beyond any
// currency amount.
template <typename Calcolo>
std::optional<DecimalNumber> modulo(Calcolo &&calcolo)
{
    try {
        DecimalNumber d = calcolo();
        if (d.mantissa < 0)
            d.mantissa = -d.mantissa;
        return d;
    } catch (const AppError &e) {
        if (e.number() != ErrNum::Overflow)
            throw;
        return std::nullopt;
    }
}

// A value of a movement row as the posting adds it: net of VAT at the movement row's decimals
// where the conversion takes the VAT out, as it does.
std::optional<DecimalNumber> importoRiga(const MovimentoArticolo &m, double v, int decimali)
{
    return modulo([&] {
        const double netto = m.scorporo ? ScorporaIva(Variant(v), m.aliquota, decimali).toDouble() : v;
        return ImportoRigaMovimento(netto);
    });
}

// One progressive row as stored, read on its key and kept with what the order does to it.
struct RigaProgressivi {
    int16_t anno = 0;
    QString magazzino, articolo, livello1, livello2;
    std::map<QString, std::optional<Int128>> valori; // nullopt: beyond what an amount holds
    double qtaIniziale = 0, valIniziale = 0, valInizialeLire = 0;
    std::map<QString, Spostamento> campi; // by field name
};

// The amounts of a progressive row that a conversion may move.
const char *const kCampi[] = {"ValImpCli", "ValImpCliLire", "ValCarico", "ValCaricoLire",
                              "ValScarico", "ValScaricoLire", "ValScaUC", "ValScaUCLire"};

bool stessa(const RigaProgressivi &r, const QString &magazzino, const QString &articolo, const QString &livello1,
            const QString &livello2)
{
    return textEquals(r.magazzino, magazzino) && textEquals(r.articolo, articolo) && textEquals(r.livello1, livello1) &&
           textEquals(r.livello2, livello2);
}

// `verso` +1 the value grows by at most `quanto`, -1 it falls, 0 either way.
void sposta(RigaProgressivi &r, const QString &campo, int verso, const std::optional<DecimalNumber> &quanto,
            const QString &dove)
{
    Spostamento &s = r.campi[campo];
    if (s.dove.isEmpty())
        s.dove = dove;
    if (!quanto) {
        s.oltre = true;
        return;
    }
    const DecimalNumber meno{-quanto->mantissa, quanto->exponent};
    s.passi.push_back({verso >= 0 ? *quanto : DecimalNumber{}, verso <= 0 ? meno : DecimalNumber{}});
}

// How the run changes a stored value: the posting of a movement rounds it at the price decimals
// of its currency; a commitment is added as it is, and a commitment whose quantity comes to 0 or
// below keeps no value.
struct Regola {
    int decimali = 4;
    bool azzerabile = false;
};

Regola regola(const QString &campo)
{
    if (campo.startsWith(QLatin1String("ValImpCli")))
        return {4, true};
    return {campo.endsWith(QLatin1String("Lire")) ? giNumDecPrzLire : giNumDecPrzEuro, false};
}

int segno(double v)
{
    return v < 0 ? -1 : 1;
}

// The stock causal of a cash sale: what its movement does to the warehouses it names.
struct Causale {
    QString carScar, segno, tipoMov, prov, dest, valorizza;
};

Causale leggiCausale(const QString &codice)
{
    Causale c;
    GestRecordset rs;
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                              QStringLiteral("Select * From MagCausali Where MagCausale = ") +
                                  sqlEva::T(codice),
                              false, dbOpenSnapshot);
    if (!rs.NessunRecord(a)) {
        const auto t = [&](const char *campo) { return rs.LeggiCampo(a, QString::fromLatin1(campo)).text().trimmed(); };
        c = {t("CarScar").toUpper(), t("Segno"), t("TipoMov"), t("Prov"), t("Dest"), t("ValorizzScarico")};
    }
    rs.Chiudi(a);
    return c;
}

class Verifica {
public:
    Verifica(scEvaOrdVen &eva, bool soloASaldo) : m_eva(eva), m_soloASaldo(soloASaldo) {}

    std::optional<QString> motivo(const std::vector<MovimentoArticolo> &movimenti)
    {
        QStringList articoli;
        for (const MovimentoArticolo &m : movimenti) {
            if (m.magazzino && !articoli.contains(m.articolo, Qt::CaseInsensitive))
                articoli << m.articolo;
        }
        if (articoli.isEmpty())
            return std::nullopt;
        const GestRecordset &ord = m_eva.mgRecs();
        m_annoOrdine = ord.LeggiCampo(m_eva.msAliasOrd, u"OrdVenTest.Anno").toInteger();
        m_magazzino = ord.LeggiCampo(m_eva.msAliasOrd, u"OrdVenTest.MagazzProv").text();
        m_impegni = !textEquals(m_eva.msCarScar, u"N");
        m_movimento = m_eva.obEvACorrisp && !m_soloASaldo;
        int16_t primo = m_annoOrdine;
        bool aCosto = false;
        if (m_movimento) {
            QString nonUsato;
            ControllaDataEsercizio(Variant(m_eva.otDataEvasione), m_annoMovimento, nonUsato);
            m_causale = leggiCausale(m_eva.msCausaleCorr);
            primo = std::min(primo, m_annoMovimento);
            aCosto = valutaACosto();
        }
        // A value farther from the edge than the run's margin cannot be taken beyond it while the
        // run's moves stay within the margin: only the articles with a value nearer the edge are
        // read again, order by order (an issue valued at cost moves by the costs: always read).
        scEvaOrdVen::ProgressiviAlLimite &stato = m_eva.mProgressiviAlLimite;
        if (!stato.letti) {
            stato.articoli = articoliAlLimite();
            stato.letti = true;
        }
        Int128 quanto = 0;
        for (const MovimentoArticolo &m : movimenti) {
            if (m.magazzino) {
                const double rapporto = m.ordinata == 0 ? 1.0 : m.qtaImpegno / std::fabs(m.ordinata);
                quanto += unita(m.valEuro * rapporto) + unita(m.valLire * rapporto) + unita(m.movEuro) +
                          unita(m.movLire);
            }
        }
        const bool tutti = aCosto || stato.mossi + quanto > kMargine;
        QStringList daLeggere;
        for (const QString &a : articoli) {
            if (tutti || stato.articoli.contains(a.toUpper()))
                daLeggere << a;
        }
        if (!daLeggere.isEmpty()) {
            QStringList magazzini{m_magazzino};
            if (m_movimento && textEquals(m_causale.dest, u"M"))
                magazzini << destinazione();
            leggiRighe(daLeggere, magazzini, primo);
        }
        for (const MovimentoArticolo &m : movimenti) {
            if (!m.magazzino)
                continue;
            if (m_impegni)
                impegni(m);
            if (m_movimento)
                movimento(m);
        }
        std::optional<QString> motivo = fuoriLimite();
        if (!motivo)
            stato.mossi += quanto;
        return motivo;
    }

private:
    bool valutaACosto() const
    {
        const QString &v = m_causale.valorizza;
        return !v.isEmpty() && !textEquals(v, u"N");
    }

    // The articles that have a stored amount nearer the edge than the margin, in capitals.
    static QSet<QString> articoliAlLimite()
    {
        const Currency soglia = Currency::fromUnits(static_cast<int64_t>(kMassimo - kMargine));
        const QString sopra = UtilGenerali::SqlValore(Variant(soglia), vbCurrency);
        const QString sotto = UtilGenerali::SqlValore(Variant(-soglia), vbCurrency);
        QStringList oltre;
        for (const char *campo : kCampi) {
            const QString c = QStringLiteral("ArticoliProg.") + QString::fromLatin1(campo);
            oltre << c + QStringLiteral(" > ") + sopra << c + QStringLiteral(" < ") + sotto;
        }
        QSet<QString> articoli;
        GestRecordset rs;
        const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                  QStringLiteral("Select Distinct ArticoliProg.Articolo From ArticoliProg Where ") +
                                      oltre.join(QStringLiteral(" Or ")),
                                  false, dbOpenSnapshot);
        for (; !rs.Eof(a); rs.MoveNext(a))
            articoli.insert(rs.LeggiCampo(a, u"Articolo").text().toUpper());
        rs.Chiudi(a);
        return articoli;
    }

    // The progressive rows of the articles in the warehouses from the year given. The years are
    // named one by one, so that the rows are sought on their key.
    void leggiRighe(const QStringList &articoli, const QStringList &magazzini, int16_t daAnno)
    {
        GestRecordset rs;
        const QString u = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                  QStringLiteral("Select Max(ArticoliProg.Anno) As Ultimo From ArticoliProg"), false,
                                  dbOpenSnapshot);
        const Variant ultimo = rs.ValoreCampo(u, u"Ultimo");
        rs.Chiudi(u);
        if (ultimo.isBlank() || ultimo.toInteger() < daAnno)
            return;
        // Years far apart (a row of a mistaken year) are taken as a range.
        QString anni = QStringLiteral("ArticoliProg.Anno >= ") + QString::number(daAnno);
        if (ultimo.toInteger() - daAnno < 20) {
            QStringList elencoAnni;
            for (int anno = daAnno; anno <= ultimo.toInteger(); ++anno)
                elencoAnni << QString::number(anno);
            anni = QStringLiteral("ArticoliProg.Anno In (") + elencoAnni.join(u',') + QStringLiteral(")");
        }
        const auto elenco = [](const QStringList &testi) {
            QStringList letterali;
            for (const QString &t : testi)
                letterali << sqlEva::T(t);
            return letterali.join(u',');
        };
        QStringList campi{QStringLiteral("Anno"), QStringLiteral("Magazzino"), QStringLiteral("Articolo"),
                          QStringLiteral("Livello1"), QStringLiteral("Livello2"), QStringLiteral("QtaIniziale"),
                          QStringLiteral("ValIniziale"), QStringLiteral("ValInizialeLire")};
        for (const char *campo : kCampi)
            campi << QStringLiteral("ArticoliProg.") + QString::fromLatin1(campo);
        const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                  QStringLiteral("Select ") + campi.join(QStringLiteral(", ")) +
                                      QStringLiteral(" From ArticoliProg Where ") + anni +
                                      QStringLiteral(" And ArticoliProg.Magazzino In (") +
                                      elenco(magazzini) + QStringLiteral(") And ArticoliProg.Articolo In (") +
                                      elenco(articoli) + QStringLiteral(")"),
                                  false, dbOpenSnapshot);
        const auto numero = [&](const char *campo) {
            return UtilGenerali::ValoreNumerico(rs.LeggiCampo(a, QString::fromLatin1(campo)), true);
        };
        for (; !rs.Eof(a); rs.MoveNext(a)) {
            RigaProgressivi r;
            r.anno = rs.LeggiCampo(a, u"Anno").toInteger();
            r.magazzino = rs.LeggiCampo(a, u"Magazzino").text();
            r.articolo = rs.LeggiCampo(a, u"Articolo").text();
            r.livello1 = rs.LeggiCampo(a, u"Livello1").text();
            r.livello2 = rs.LeggiCampo(a, u"Livello2").text();
            for (const char *campo : kCampi)
                r.valori[QString::fromLatin1(campo)] = memorizzato(rs, a, QString::fromLatin1(campo));
            r.qtaIniziale = numero("QtaIniziale");
            r.valIniziale = numero("ValIniziale");
            r.valInizialeLire = numero("ValInizialeLire");
            m_righe.push_back(std::move(r));
        }
        rs.Chiudi(a);
    }

    // A stored amount in ten-thousandths (Null as 0); nullopt when no currency amount can hold it.
    static std::optional<Int128> memorizzato(const GestRecordset &rs, const QString &alias, const QString &campo)
    {
        Variant v;
        try {
            v = rs.ValoreCampo(alias, campo);
        } catch (const AppError &e) {
            if (e.number() != ErrNum::Overflow)
                throw;
            return std::nullopt;
        }
        if (v.isBlank())
            return Int128{0};
        if (v.type() == Variant::Type::Currency)
            return Int128{v.toCurrency().units()};
        const std::optional<Currency> u = Currency::fromDoubleIf(UtilGenerali::ValoreNumerico(v, true));
        if (!u)
            return std::nullopt;
        return Int128{u->units()};
    }

    // The order line or level gives back what it commits: the values fall by its share of the
    // ordered values (rise, for a return), in the order's year and every later one.
    void impegni(const MovimentoArticolo &m)
    {
        const QString livello1 = m.livello1.isEmpty() ? LivelloVuoto : m.livello1;
        const QString livello2 = m.livello1.isEmpty() || m.livello2.isEmpty() ? LivelloVuoto : m.livello2;
        for (RigaProgressivi &r : m_righe) {
            if (r.anno < m_annoOrdine || !stessa(r, m_magazzino, m.articolo, livello1, livello2))
                continue;
            sposta(r, QStringLiteral("ValImpCli"), -segno(m.valEuro), quotaImpegno(m, m.valEuro, giNumDecPrzEuro), m.dove);
            sposta(r, QStringLiteral("ValImpCliLire"), -segno(m.valLire), quotaImpegno(m, m.valLire, giNumDecPrzLire),
                   m.dove);
        }
    }

    // The cash-sale movement posts the row into the warehouses of its causal.
    void movimento(const MovimentoArticolo &m)
    {
        const Causale &c = m_causale;
        if (textEquals(c.tipoMov, u"O") || textEquals(c.tipoMov, u"D") || textEquals(c.tipoMov, u"V"))
            return;
        const bool prov = textEquals(c.prov, u"M"), dest = textEquals(c.dest, u"M");
        if (prov)
            magazzino(m, m_magazzino, c.carScar);
        if (dest) {
            QString carScar = c.carScar;
            if (prov)
                carScar = carScar == QLatin1String("C") ? QStringLiteral("S")
                          : carScar == QLatin1String("S") ? QStringLiteral("C")
                                                         : carScar;
            magazzino(m, destinazione(), carScar);
        }
    }

    // The destination warehouse the cash-sale header is given.
    QString destinazione() const
    {
        if (!textEquals(m_eva.msDestCorr, u"C"))
            return QString();
        const GestRecordset &ord = m_eva.mgRecs();
        const QString &o = m_eva.msAliasOrd;
        QString conto = ord.LeggiCampo(o, u"OrdVenTest.ContoCli").text();
        if (conto.isEmpty())
            return m_eva.msGruppoCliCorr + m_eva.msMastroCliCorr + m_eva.msContoCliCorr;
        return ord.LeggiCampo(o, u"OrdVenTest.GruppoCli").text() + ord.LeggiCampo(o, u"OrdVenTest.MastroCli").text() +
               conto;
    }

    void magazzino(const MovimentoArticolo &m, const QString &codice, const QString &carScar)
    {
        if (carScar != QLatin1String("C") && carScar != QLatin1String("S"))
            return;
        const int verso = m_causale.segno == QLatin1String("-") ? -1 : 1;
        const QString campo = carScar == QLatin1String("C") ? QStringLiteral("ValCarico") : QStringLiteral("ValScarico");
        const bool aCosto = valutaACosto();
        // The level fields as the posting selects its row: the levels of the row as they are.
        const QString livello1 = m.livello1.isEmpty() ? LivelloVuoto : m.livello1;
        const QString livello2 = m.livello1.isEmpty() ? LivelloVuoto : m.livello2;
        for (RigaProgressivi &r : m_righe) {
            if (r.anno != m_annoMovimento || !stessa(r, codice, m.articolo, livello1, livello2))
                continue;
            sposta(r, campo, verso * segno(m.movEuro), importoRiga(m, m.movEuro, giNumDecPrzEuro), m.dove);
            sposta(r, campo + QStringLiteral("Lire"), verso * segno(m.movLire), importoRiga(m, m.movLire, giNumDecPrzLire),
                   m.dove);
            if (aCosto) {
                const auto [lire, euro] = costoUnitario(m);
                sposta(r, QStringLiteral("ValScaUC"), 0, valoreACosto(euro, giNumDecImpEuro, m.qtaMagazzino), m.dove);
                sposta(r, QStringLiteral("ValScaUCLire"), 0, valoreACosto(lire, giNumDecImpLire, m.qtaMagazzino),
                       m.dove);
            }
        }
    }

    // The largest unit cost the posting may value the issue at, in lire and in euro: any of the
    // article's costs of the year, or its opening average.
    std::pair<double, double> costoUnitario(const MovimentoArticolo &m)
    {
        for (const auto &[articolo, costo] : m_costi) {
            if (textEquals(articolo, m.articolo))
                return costo;
        }
        double lire = 0, euro = 0;
        const auto prendi = [](double &massimo, double v) {
            massimo = std::isfinite(v) ? std::max(massimo, std::fabs(v)) : std::numeric_limits<double>::infinity();
        };
        const auto numero = [](const GestRecordset &rs, const QString &a, const char *campo) {
            return UtilGenerali::ValoreNumerico(rs.LeggiCampo(a, QString::fromLatin1(campo)), true);
        };
        GestRecordset rs;
        const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                  QStringLiteral("Select * From ArticoliCosti Where Anno = ") +
                                      sqlEva::I(m_annoMovimento) +
                                      QStringLiteral(" And Articolo = ") + sqlEva::T(m.articolo),
                                  false, dbOpenSnapshot);
        for (; !rs.Eof(a); rs.MoveNext(a)) {
            const double qtaMedio = numero(rs, a, "QtaMedioC");
            if (qtaMedio != 0) {
                prendi(lire, numero(rs, a, "ValMedioCLire") / qtaMedio);
                prendi(euro, numero(rs, a, "ValMedioC") / qtaMedio);
            }
            prendi(lire, numero(rs, a, "MedioPonderaleLire"));
            prendi(euro, numero(rs, a, "MedioPonderale"));
            prendi(lire, numero(rs, a, "CostoUltimoLire"));
            prendi(euro, numero(rs, a, "CostoUltimo"));
        }
        rs.Chiudi(a);
        for (const RigaProgressivi &r : m_righe) {
            if (r.qtaIniziale != 0 && textEquals(r.articolo, m.articolo)) {
                prendi(lire, r.valInizialeLire / r.qtaIniziale);
                prendi(euro, r.valIniziale / r.qtaIniziale);
            }
        }
        m_costi.emplace_back(m.articolo, std::make_pair(lire, euro));
        return {lire, euro};
    }

    // The value that the release of the line's commitment moves, at most: the share of the larger
    // of the quantity taken and the quantity left open, net of VAT, as the release works it out.
    static std::optional<DecimalNumber> quotaImpegno(const MovimentoArticolo &m, double valore, int decimali)
    {
        const auto importo = [](double v) { return Currency::fromDoubleIf(std::fabs(v)); };
        const auto q = importo(m.qtaImpegno), ordinata = importo(m.ordinata), v = importo(valore);
        if (!q || !ordinata || !v)
            return std::nullopt;
        return modulo([&] { return ValoreImpegno(*q, *ordinata, *v, m.scorporo, m.aliquota, decimali).toDecimal(); });
    }

    // The issue valued at cost, at most: the largest unit cost and the quantity in the stock unit
    // rounded as the posting rounds them (at the amount and the quantity decimals), multiplied as
    // the posting multiplies them.
    static std::optional<DecimalNumber> valoreACosto(double unitario, int decimali, double qta)
    {
        if (!std::isfinite(unitario) || !std::isfinite(qta))
            return std::nullopt;
        return modulo([&] {
            return ProdottoMovimento(arrotondaDecimali(std::fabs(unitario), decimali),
                                     arrotondaDecimali(std::fabs(qta), giNumDecQta));
        });
    }

    // The first stored value the order would take out of range, or that is out of range already.
    // The moves are followed in the order of the lines, each rounded as the run stores it: once
    // each taking the value as far up as it may, once as far down. Rounding keeps the order of
    // two values, so that whatever the lines do the stored values stay between the two.
    std::optional<QString> fuoriLimite() const
    {
        for (const RigaProgressivi &r : m_righe) {
            for (const auto &[campo, s] : r.campi) {
                const std::optional<Int128> &valore = r.valori.at(campo);
                if (!valore)
                    return testo(r, campo, s, QStringLiteral(" è oltre il limite gestito"));
                if (s.oltre || !nelLimite(*valore, s, regola(campo)))
                    return testo(r, campo, s, QStringLiteral(" andrebbe oltre il limite gestito"));
            }
        }
        return std::nullopt;
    }

    static bool nelLimite(Int128 valore, const Spostamento &s, const Regola &regola)
    {
        Int128 alto = valore, basso = valore;
        for (const Passo &p : s.passi) {
            alto = SommaProgressivo(alto, p.su, regola.decimali);
            basso = SommaProgressivo(basso, p.giu, regola.decimali);
            if (regola.azzerabile) {
                alto = std::max(alto, Int128{0});
                basso = std::min(basso, Int128{0});
            }
            if (!Currency::inRange(alto) || !Currency::inRange(basso))
                return false;
        }
        return true;
    }

    static QString testo(const RigaProgressivi &r, const QString &campo, const Spostamento &s, const QString &perche)
    {
        QString dove = QStringLiteral("magazzino ") + r.magazzino + QStringLiteral(", anno ") + QString::number(r.anno);
        if (!textEquals(r.livello1, LivelloVuoto))
            dove = QStringLiteral("livello ") + r.livello1 +
                   (textEquals(r.livello2, LivelloVuoto) || r.livello2.trimmed().isEmpty() ? QString()
                                                                                            : QStringLiteral("/") + r.livello2) +
                   QStringLiteral(", ") + dove;
        return s.dove + QStringLiteral(": il progressivo ") + campo + QStringLiteral(" dell'articolo ") + r.articolo +
               QStringLiteral(" (") + dove + QStringLiteral(")") + perche;
    }

    scEvaOrdVen &m_eva;
    const bool m_soloASaldo;
    std::vector<RigaProgressivi> m_righe;
    int16_t m_annoOrdine = 0, m_annoMovimento = 0;
    QString m_magazzino;
    bool m_impegni = false, m_movimento = false;
    Causale m_causale;
    std::vector<std::pair<QString, std::pair<double, double>>> m_costi; // by article, once read
};

} // namespace

std::optional<QString> ProgressiviFuoriLimite(scEvaOrdVen &eva, const std::vector<MovimentoArticolo> &pMovimenti,
                                              bool pbSoloASaldo)
{
    Verifica v(eva, pbSoloASaldo);
    return v.motivo(pMovimenti);
}
