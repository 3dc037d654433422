/*
 * Builds the letter-of-intent note for a customer account. TestoDichIntenti chooses the source.
 * When PdcDicIntenti exists, it reads the account row joined to its letters, or the letters alone
 * when the account row is missing. Without that table, it reads the single letter kept on
 * PianoConti. leggiLettere loads the letters into Lettera values. componiNota picks the template,
 * keeps or drops its sections by the number of letters, and expands each per-letter block through
 * SostituisciCampiDich, which also totals the amounts. The text "NO" means there is no letter to
 * cite.
 */
#include "dichintenti.h"

#include "apperror.h"
#include "connessionedb.h"
#include "contesto.h"
#include "dialoghi.h"
#include "gestrecordset.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "parametri.h"
#include "textcompare.h"
#include "transazioni.h"
#include "utilgenerali.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPrimaFrase = QStringLiteral("Oper. non imponib.ai sensi ART.8/C DPR 633/72 e succ.mod.");
// Markers of the per-letter block, searched without regard to case by componiNota.
const QString kRigIni = QStringLiteral("\u00a7RigIni\u00a7");
const QString kRigFin = QStringLiteral("\u00a7RigFin\u00a7");
// Frames the account's insert text and marks the slot for it in a template.
const QChar kSterlina(0x00a3);
// Opens and closes every tag and placeholder, and frames a whole template kept in
// PianoConti.DicIntenti.
const QChar kParagrafo(0x00a7);

// The fields of one letter as read, kept as Variants so that a blank field prints as nothing.
// rifComunic picks which of the Rif1..Rif3 sections survives.
struct Lettera {
    Variant codice, descrizione, protRicezione, dataRicAE, nrPrg, dataRicCom, nrDich, dataDich, importo, dataDa,
        dataA;
    int16_t rifComunic = 0;
};

// A whole number in plain digits, nothing for 0 or an empty value.
QString numero(const Variant &v)
{
    if (v.isBlank())
        return {};
    // Rounds to the nearest whole: 12.6 prints 13, while 0.4 rounds to 0 and prints nothing.
    const long long n = std::llround(v.toDouble());
    return n == 0 ? QString() : QString::number(n);
}

// An empty date prints as nothing: an old letter without its dates must not cite a date zero.
QString data(const Variant &v)
{
    return UtilGenerali::Vuoto(v, vbDate) ? QString() : v.toDate().toQDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QString annoDi(const Variant &v)
{
    return UtilGenerali::Vuoto(v, vbDate) ? QString() : QString::number(v.toDate().year());
}

bool incorniciato(const QString &testo, QChar segno)
{
    // Two characters at least, so a lone sign is not taken as both frames.
    return testo.size() >= 2 && testo.front() == segno && testo.back() == segno;
}

QString tag(const QString &nome)
{
    return kParagrafo + nome + kParagrafo;
}

// The letters of the set, its fields named with `tabella` in front (empty for a set of the
// letters alone), those for which `tenuta` answers true.
std::vector<Lettera> leggiLettere(GestRecordset &recs, const QString &alias, const QString &tabella = {},
                                  const std::function<bool()> &tenuta = {})
{
    std::vector<Lettera> lettere;
    // MoveFirst lets the same set be walked again, as dalContoELettere does twice.
    for (recs.MoveFirst(alias); !recs.Eof(alias); recs.MoveNext(alias)) {
        // The filter reads the set's current row, so it is tested before any field is copied.
        if (tenuta && !tenuta())
            continue;
        const auto v = [&](const char16_t *campo) {
            return recs.ValoreCampo(alias, tabella + QString::fromUtf16(campo));
        };
        Lettera l{v(u"PdcDicIntenti"), v(u"Descrizione"), v(u"ProtRicezione"), v(u"DataRicAE"), v(u"NrPrgIntenti"),
                  v(u"DataRicComIntenti"), v(u"NrDichIntenti"), v(u"DataDichIntenti"), v(u"ImportoDichIntenti"),
                  v(u"DataDAIntenti"), v(u"DataAIntenti")};
        // Made integral so SostituisciCampiDich can compare it with 1, 2 and 3.
        l.rifComunic = UtilGenerali::ValoreIntero(v(u"RifComunicIntenti"));
        lettere.push_back(std::move(l));
    }
    return lettere;
}

QString modelloStandard(const Lettera &prima)
{
    // With a receipt protocol on the first letter, only that protocol is cited. Otherwise the
    // per-letter block lists each declaration and registration, and §M-UL§ puts a line break after
    // every letter except the last.
    if (!prima.protRicezione.text().isEmpty())
        return kPrimaFrase + kCrLf + QStringLiteral("Protocollo ricezione agenzia delle entrate: \u00a7ProtRicez\u00a7");
    return kPrimaFrase + kCrLf +
           QStringLiteral("\u00a7RigIni\u00a7Vostra dich. nr.\u00a7NrDich\u00a7 del  \u00a7DtDich\u00a7 - Nostra Reg. "
                          "\u00a7NrRic\u00a7 del \u00a7DtRic\u00a7\u00a7M-UL\u00a7") +
           kCrLf + QStringLiteral("\u00a7/M-UL\u00a7\u00a7RigFin\u00a7");
}

QString sostituisci(const QString &testo, const QString &segnaposto, const QString &valore)
{
    return UtilGenerali::Sostituisci(1, testo, tag(segnaposto), Variant(valore), 1);
}

// The text expanded once per letter; with pbPrimo the letters' amounts are added up.
QString SostituisciCampiDich(const QString &psTesto, const std::vector<Lettera> &lettere, bool pbPrimo,
                             double &pdTotale)
{
    const size_t n = lettere.size();
    const bool piu = n != 1;
    QString risultato;
    for (size_t k = 1; k <= n; ++k) {
        const Lettera &l = lettere[k - 1];
        QString t = psTesto;
        // Sections go before placeholders. With three letters: letter 1 keeps M1 and M-UL, letter
        // 2 keeps M2 and M-UL, and letter 3 keeps MUL and M2. With a single letter all four are
        // dropped.
        t = EstraiSezioneTag(t, QStringLiteral("M1"), k == 1 && piu);
        t = EstraiSezioneTag(t, QStringLiteral("MUL"), k == n && piu);
        t = EstraiSezioneTag(t, QStringLiteral("M2"), k > 1 && piu);
        t = EstraiSezioneTag(t, QStringLiteral("M-UL"), k < n && piu);
        // Only the Rif section equal to the letter's reference is kept; a reference of 0 drops all
        // three.
        for (int16_t r = 1; r <= 3; ++r)
            t = EstraiSezioneTag(t, QStringLiteral("Rif") + QString::number(r), l.rifComunic == r);
        // Placeholders are filled after every section is resolved, so a value containing § text is
        // not read as a section marker.
        t = sostituisci(t, QStringLiteral("Codice"), numero(l.codice));
        t = sostituisci(t, QStringLiteral("Descr"), l.descrizione.text());
        t = sostituisci(t, QStringLiteral("ProtRicez"), l.protRicezione.text());
        t = sostituisci(t, QStringLiteral("AnnoRicAgEn"), annoDi(l.dataRicAE));
        t = sostituisci(t, QStringLiteral("DtRicAgEn"), data(l.dataRicAE));
        t = sostituisci(t, QStringLiteral("NrRic"), numero(l.nrPrg));
        t = sostituisci(t, QStringLiteral("DtRic"), data(l.dataRicCom));
        t = sostituisci(t, QStringLiteral("NrDich"), numero(l.nrDich));
        t = sostituisci(t, QStringLiteral("DtDich"), data(l.dataDich));
        t = sostituisci(t, QStringLiteral("Importo"),
                        UtilGenerali::MascheraNumero(l.importo, giNumDecPrzEuro, {}, false, QStringLiteral("#,##0"),
                                                     false, {}, QStringLiteral("^")));
        t = sostituisci(t, QStringLiteral("DataDa"), data(l.dataDa));
        t = sostituisci(t, QStringLiteral("DataA"), data(l.dataA));
        risultato += t;
        // Only the first expanded block adds amounts, so a template with two per-letter blocks
        // does not count any letter twice.
        if (pbPrimo)
            pdTotale += l.importo.isBlank() ? 0.0 : l.importo.toDouble();
    }
    return risultato;
}

QString componiNota(const std::vector<Lettera> &lettere, const QString &psDicIntenti, const QString &psParamTesto,
                    const QString &psTestoDef, double &pdImporto)
{
    QString modello;
    const bool modelloDelConto = incorniciato(psDicIntenti, kParagrafo);
    // A template framed in § on the account replaces every other source, and its £ slot is not
    // looked at.
    if (modelloDelConto) {
        modello = psDicIntenti.mid(1, psDicIntenti.size() - 2);
    } else {
        modello = LeggiParamPers(QStringLiteral("Fatture"), psParamTesto, Variant(QString())).text();
        if (modello.isEmpty())
            modello = psTestoDef;
        // lettere.front() needs a letter, and both callers pass a non-empty list.
        if (modello.isEmpty())
            modello = modelloStandard(lettere.front());
        const QString inserto =
            incorniciato(psDicIntenti, kSterlina) ? psDicIntenti.mid(1, psDicIntenti.size() - 2) : QString();
        // Only the first two £ signs form the slot. "A £x£ B" with insert "Y" gives "A Y B".
        // Without an insert, every £ is removed and "A x B" remains.
        const qsizetype a = modello.indexOf(kSterlina);
        const qsizetype b = a < 0 ? -1 : modello.indexOf(kSterlina, a + 1);
        if (b >= 0)
            modello = inserto.isEmpty() ? QString(modello).remove(kSterlina)
                                        : modello.left(a) + inserto + modello.mid(b + 1);
    }
    const size_t n = lettere.size();
    // M0 and Mn are resolved once for the whole note, before any per-letter expansion.
    modello = EstraiSezioneTag(modello, QStringLiteral("M0"), n == 1);
    modello = EstraiSezioneTag(modello, QStringLiteral("Mn"), n > 1);

    // A template without §RigIni§ is expanded whole, once per letter.
    if (modello.indexOf(kRigIni, 0, Qt::CaseInsensitive) < 0)
        return SostituisciCampiDich(modello, lettere, true, pdImporto);
    QString risultato;
    QString testo = modello;
    bool primo = true;
    // Each pass keeps the text before a §RigIni§ as is and expands the block up to §RigFin§ once
    // per letter. For "A§RigIni§x§RigFin§B" with two letters, this gives A, then x filled twice,
    // then B. An opening with no closing expands all the remaining text.
    for (qsizetype p; (p = testo.indexOf(kRigIni, 0, Qt::CaseInsensitive)) >= 0; primo = false) {
        const qsizetype inizio = p + kRigIni.size();
        const qsizetype q = testo.indexOf(kRigFin, inizio, Qt::CaseInsensitive);
        if (q < 0) {
            risultato += SostituisciCampiDich(testo, lettere, primo, pdImporto);
            testo.clear();
        } else {
            risultato += testo.left(p) + SostituisciCampiDich(testo.mid(inizio, q - inizio), lettere, primo, pdImporto);
            testo = testo.mid(q + kRigFin.size());
        }
    }
    return risultato + testo;
}

// The account's own letter fields, selected both by the PianoConti-only query and by the joined
// one. dalContoLetto reads them under whichever prefix the set uses.
const QString kCampiPianoConti =
    QStringLiteral("PianoConti.DicIntenti, PianoConti.NrPrgIntenti,PianoConti.DataRicComIntenti,"
                   "PianoConti.NrDichIntenti,PianoConti.DataDichIntenti,PianoConti.ImportoDichIntenti");

QString dovePianoConti(const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    return QStringLiteral(" Where PianoConti.Gruppo = ") + sqlEva::T(psGruppo) +
           QStringLiteral(" And PianoConti.Mastro = ") + sqlEva::T(psMastro) +
           QStringLiteral(" And PianoConti.Conto = ") + sqlEva::T(psConto);
}

// The single letter kept on the account row of the set, its fields named with `tabella` in
// front: for a database without letters of its own.
QString dalContoLetto(GestRecordset &recs, const QString &alias, const QString &tabella, double &pdImporto)
{
    const auto v = [&](const char16_t *campo) { return recs.ValoreCampo(alias, tabella + QString::fromUtf16(campo)); };
    const QString dicIntenti = v(u"DicIntenti").text();
    // Text in DicIntenti takes precedence. It is printed between the Fat.MessDichIntenti parameter
    // and the DichIntentiDopo personal parameter, separated by spaces, and pdImporto is left as it
    // is.
    if (!dicIntenti.isEmpty())
        return ggMenuClient->LeggiParametro(QStringLiteral("Fat.MessDichIntenti"), QString()).text() +
               QLatin1Char(' ') + dicIntenti + QLatin1Char(' ') +
               LeggiParamPers(QStringLiteral("Fatture"), QStringLiteral("DichIntentiDopo"), Variant(QString())).text();
    // A registration number above zero cites the account's letter through the DichIntentiTesto
    // template. Only this path sets the amount.
    if (UtilGenerali::ValoreNumerico(v(u"NrPrgIntenti")) > 0) {
        QString t = LeggiParamPers(QStringLiteral("Fatture"), QStringLiteral("DichIntentiTesto"), Variant(QString())).text();
        t = sostituisci(t, QStringLiteral("NrRic"), numero(v(u"NrPrgIntenti")));
        t = sostituisci(t, QStringLiteral("DtRic"), data(v(u"DataRicComIntenti")));
        t = sostituisci(t, QStringLiteral("NrDich"), numero(v(u"NrDichIntenti")));
        t = sostituisci(t, QStringLiteral("DtDich"), data(v(u"DataDichIntenti")));
        pdImporto = UtilGenerali::ValoreNumerico(v(u"ImportoDichIntenti"));
        return t;
    }
    return QStringLiteral("NO");
}

// The single letter kept on the account row, for a database without letters of its own.
QString dalPianoConti(GestRecordset &recs, const QString &psGruppo, const QString &psMastro, const QString &psConto,
                      double &pdImporto)
{
    const QString sql = QStringLiteral("Select ") + kCampiPianoConti + QStringLiteral(" from PianoConti") +
                        dovePianoConti(psGruppo, psMastro, psConto);
    const QString alias = recs.Apri(*ggDbAzienda, gsNomeConn, QString(), sql, false, dbOpenSnapshot);
    if (recs.NessunRecord(alias))
        return QStringLiteral("NO");
    return dalContoLetto(recs, alias, QString(), pdImporto);
}

// The account row with every letter of the account in the letters' order (one row with Null
// letter fields when it has none); no row without the account row.
QString sqlContoELettere(const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    // A left join, so an account without letters still gives one row, and its Null letter code
    // tells dalContoELettere so.
    return QStringLiteral("Select ") + kCampiPianoConti + QStringLiteral(", PdcDicIntenti.*") +
           QStringLiteral(" from PianoConti Left Join PdcDicIntenti On PianoConti.Gruppo = PdcDicIntenti.Gruppo") +
           QStringLiteral(" And PianoConti.Mastro = PdcDicIntenti.Mastro And PianoConti.Conto = PdcDicIntenti.Conto") +
           dovePianoConti(psGruppo, psMastro, psConto) + QStringLiteral(" order by PdcDicIntenti.PdcDicIntenti");
}

// The note from the account row and its letters read together: the letters cited when the
// account has one (the one named, any state; else those in force), else the account's own.
// Without the letters' state (a company file may lack PdcDicIntenti.Attivo) every letter is in
// force.
QString dalContoELettere(GestRecordset &recs, const QString &alias, int16_t codice, const QString &psDicIntenti,
                         const QString &psParamTesto, const QString &psTestoDef, double &pdImporto)
{
    const bool conStato = recs.Recordset(alias).EsisteCampo(u"PdcDicIntenti.Attivo");
    const QString tabella = QStringLiteral("PdcDicIntenti.");
    // Holds for a real joined letter that is the one asked for, or for any letter when codice is
    // 0. A code matching no letter falls back to the account's own letter.
    const auto lettera = [&] {
        const Variant v = recs.ValoreCampo(alias, u"PdcDicIntenti.PdcDicIntenti");
        return !v.isNull() && (codice == 0 || v.toInteger() == codice);
    };
    // The first pass only asks whether such a letter exists. The set is then rewound, because
    // leggiLettere leaves it at its end.
    if (leggiLettere(recs, alias, tabella, lettera).empty()) {
        recs.MoveFirst(alias);
        return dalContoLetto(recs, alias, QStringLiteral("PianoConti."), pdImporto);
    }
    // Without a code, only letters with Attivo "S" are kept, when that column exists. A named
    // letter is taken whatever its state. If every matching letter is inactive, the note is "NO",
    // not the account's own letter.
    const std::vector<Lettera> lettere = leggiLettere(recs, alias, tabella, [&] {
        return lettera() && (codice != 0 || !conStato ||
                             textEquals(recs.ValoreCampo(alias, u"PdcDicIntenti.Attivo").text(), u"S"));
    });
    return lettere.empty() ? QStringLiteral("NO")
                           : componiNota(lettere, psDicIntenti, psParamTesto, psTestoDef, pdImporto);
}

} // namespace

// For "a§X§b§/X§c", keeping gives "abc" and dropping gives "ac". Each opening is paired with the
// first closing that follows it.
QString EstraiSezioneTag(const QString &psTesto, const QString &psTag, bool pbTieni)
{
    const QString apri = tag(psTag);
    // The closing tag is the name after a slash: X gives §X§ and §/X§.
    const QString chiudi = tag(QLatin1Char('/') + psTag);
    QString testo = psTesto;
    qsizetype da = 0;
    for (;;) {
        const qsizetype a = testo.indexOf(apri, da, Qt::CaseInsensitive);
        if (a < 0)
            break;
        const qsizetype inizio = a + apri.size();
        const qsizetype b = testo.indexOf(chiudi, inizio, Qt::CaseInsensitive);
        if (b < 0)
            break;
        const QString contenuto = pbTieni ? testo.mid(inizio, b - inizio) : QString();
        testo = testo.left(a) + contenuto + testo.mid(b + chiudi.size());
        // A kept block may hold another block of the same tag: look again from its start.
        da = a;
    }
    return testo;
}

QString TestoDichIntenti(const QString &psGruppo, const QString &psMastro, const QString &psConto,
                         const QString &psDicIntenti, const QString &psParamTesto, const QString &psTestoDef,
                         double &pdImporto, const Variant &pvCodice, ErroreDichIntenti *errore)
{
    pdImporto = 0;
    GestRecordset recs;
    try {
        // A blank code and a code of 0 both mean no letter is named.
        const int16_t codice = pvCodice.isBlank() ? int16_t{0} : pvCodice.toInteger();
        QString sql = QStringLiteral("Select * from PdcDicIntenti") + QStringLiteral(" Where Gruppo = ") +
                      sqlEva::T(psGruppo) + QStringLiteral(" And Mastro = ") + sqlEva::T(psMastro) +
                      QStringLiteral(" And Conto = ") + sqlEva::T(psConto);
        if (codice != 0)
            sql += QStringLiteral(" And PdcDicIntenti = ") + sqlEva::I(codice);
        QString alias;
        bool dallaTabella = false, conStato = false;
        QString risultato;
        // Without PdcDicIntenti, the account row is the only place where a letter can be.
        if (EsisteTabella(Variant(QStringLiteral("PdcDicIntenti")))) {
            alias = recs.Apri(*ggDbAzienda, gsNomeConn, alias, sqlContoELettere(psGruppo, psMastro, psConto), false,
                              dbOpenSnapshot);
            // The join yields a row whenever the account exists, so every existing account ends
            // here, with the sets closed first.
            if (!recs.NessunRecord(alias)) {
                risultato = dalContoELettere(recs, alias, codice, psDicIntenti, psParamTesto, psTestoDef, pdImporto);
                recs.ChiudiTutti();
                return risultato;
            }
            // No account row: its letters alone.
            alias = recs.Apri(*ggDbAzienda, gsNomeConn, alias, sql, false, dbOpenSnapshot);
            // Tells whether the account has letters of its own. The state column is checked on
            // this first set.
            dallaTabella = !recs.NessunRecord(alias);
            conStato = dallaTabella && recs.Recordset(alias).EsisteCampo(u"Attivo");
        }
        if (dallaTabella) {
            // Only a listing filters on Attivo in SQL; a named letter is read whatever its state.
            if (codice == 0 && conStato)
                sql += QStringLiteral(" And Attivo = 'S'");
            sql += QStringLiteral(" order by PdcDicIntenti");
            // Reopened on the same alias with the ordered query, so the letters follow their
            // codes.
            alias = recs.Apri(*ggDbAzienda, gsNomeConn, alias, sql, false, dbOpenSnapshot);
            const std::vector<Lettera> lettere = leggiLettere(recs, alias);
            risultato = lettere.empty() ? QStringLiteral("NO")
                                        : componiNota(lettere, psDicIntenti, psParamTesto, psTestoDef, pdImporto);
        } else {
            // Reached without the table, or when neither the account row nor its letters exist. In
            // that case dalPianoConti answers "NO".
            risultato = dalPianoConti(recs, psGruppo, psMastro, psConto, pdImporto);
        }
        recs.ChiudiTutti();
        return risultato;
    } catch (const AppError &e) {
        // The sets are closed before the error is reported.
        recs.ChiudiTutti();
        if (errore) {
            *errore = {UtilGenerali::NumeroErrore(e), e.description()};
        } else {
            // A failure of the dialog itself is absorbed, so the caller still gets the empty text.
            try {
                frmMsgCom::MsgErrfrm(e);
            } catch (const AppError &) {
                // Nothing more can be told.
            }
        }
        return {};
    }
}
