/*
 * Provides the helpers that the line converter shares: reading cursor fields, deciding from
 * quantities and flags whether a line or level still has something to deliver or only closes,
 * writing fulfilled quantities and states back to order rows, releasing commitments, numbering new
 * document lines, and retrying on lock conflicts. Quantities are compared after VersoOrdinata, so
 * lines ordered negative follow the same tests. The order's levels are held together under
 * alias::kLivelliOrdine, tagged with the connection's rollback count. They are read again after a
 * rollback, and a line listed in righeLivelliRiscritte reads its level alone. Cursor walks over a
 * line's rows put the cursor back where they found it.
 */
#include "comunirighe.h"

#include "apperror.h"
#include "campiriga.h"
#include "confrontaarrotondati.h"
#include "connessionedb.h"
#include "contesto.h"
#include "impegni.h"
#include "letteralisql.h"
#include "marcatorirun.h"
#include "righearticolo.h"
#include "riprovaconflitti.h"
#include "scevaordven.h"
#include "sqlrighe.h"
#include "textcompare.h"
#include "transazionecomune.h"
#include "ultimerighe.h"
#include "utilgenerali.h"

#include <QStringList>
#include <algorithm>
#include <limits>

QString FaseCreazione(const scEvaOrdVen &eva, bool livello)
{
    return QStringLiteral("Evasione dettagli: Creazione dettagli ") + eva.DocumentoEvaso() +
           (livello ? QStringLiteral(": Creazione livello") : QStringLiteral(": Creazione dettaglio"));
}

double Numero(const GestRecordset &recs, const QString &alias, QStringView campo)
{
    return UtilGenerali::ValoreNumerico(recs.LeggiCampo(alias, campo));
}

QString Testo(const GestRecordset &recs, const QString &alias, QStringView campo)
{
    return recs.LeggiCampo(alias, campo).text();
}

bool QtaZero(const Variant &qta)
{
    // Reads Null or empty as 0 before the rounded comparison, so a missing quantity counts as
    // zero.
    return ConfrontaArrotondati(Variant(UtilGenerali::ValoreNumerico(qta)), Variant(0.0), -8) == 0;
}

double VersoOrdinata(double quantita, double ordinata)
{
    // Makes a negative order read as positive: ordered -5 with -2 gives 2, so "at least" tests
    // work for both signs.
    return ordinata < 0 ? -quantita : quantita;
}

double QtaPresa(double ordinata, const Variant &aperta, const Variant &daEvadere)
{
    // A negative order takes the larger of the two values, capped at 0: open -3 and to deliver -5
    // give -3. A positive order takes the smaller, floored at 0: 3 and 5 give 3, and -1 and 5 give
    // 0.
    if (ordinata < 0)
        return std::min(0.0, UtilGenerali::ValoreNumerico(UtilGenerali::Massimo({aperta, daEvadere})));
    return std::max(0.0, UtilGenerali::ValoreNumerico(UtilGenerali::Minimo({aperta, daEvadere})));
}

bool Flag(const GestRecordset &recs, const QString &alias, QStringView campo, QStringView flag)
{
    return textEquals(Testo(recs, alias, campo), flag);
}

bool LivelliGestiti(const scEvaOrdVen &eva)
{
    return textEquals(eva.msGesTaglie, u"S");
}

QString SqlRigheControllo(scEvaOrdVen &eva, bool pbRipri)
{
    const QString sql = eva.PrepSqlDett(0, pbRipri);
    const qsizetype da = sql.indexOf(QLatin1String(" from"), 0, Qt::CaseInsensitive);
    // A statement that does not begin with "Select " or has no " from" is returned unchanged.
    // Otherwise only the field list is replaced and the from, where and order parts are kept.
    if (da < 0 || !sql.startsWith(QLatin1String("Select "), Qt::CaseInsensitive))
        return sql;
    // The lines and levels whole: the check looks at every text that goes into the document.
    QStringList campi{QStringLiteral("OrdVenDett.*")};
    if (LivelliGestiti(eva))
        campi << QStringLiteral("OrdVenLiv.*");
    campi << QStringLiteral("TabIva.Iva") << QStringLiteral("TabIva.TipoIva") << QStringLiteral("TabIva.Aliquota")
          << QStringLiteral("Articoli.Articolo")
          << QStringLiteral("Articoli.ArtMag");
    if (eva.obEvasManule)
        campi << QStringLiteral("OrdVenEvaDett.QtaDaEva") << QStringLiteral("OrdVenEvaDett.ValUnitario");
    return QStringLiteral("Select ") + campi.join(QStringLiteral(", ")) + sql.mid(da);
}

QString RigheDaControllare(scEvaOrdVen &eva, bool pbRipri)
{
    GestRecordset &recs = eva.mgRecs();
    const QString sql = SqlRigheControllo(eva, pbRipri);
    const QString &alias = alias::kRigheControllo;
    // The open set is reused only when the same statement was recorded and the alias is still
    // open. Clearing the record makes the reuse happen at most once, and the next call reads
    // again.
    const bool lette = eva.msRigheControllo == sql && recs.Aperto(alias);
    eva.msRigheControllo.clear();
    if (!lette)
        return recs.Apri(*ggDbAzienda, gsNomeConn, alias, sql, false, dbOpenSnapshot);
    // Reuse rewinds the cursor so the caller starts from the first row, as after a fresh open.
    if (!recs.NessunRecord(alias))
        recs.MoveFirst(alias);
    return alias;
}

bool OrdineAperto(const scEvaOrdVen &eva)
{
    return textEquals(eva.msOrdAperto, u"S");
}

bool RigaConLivelli(scEvaOrdVen &eva, const QString &cursore)
{
    // A cursor row belongs to a level only when levels are managed and its Livello1 is filled.
    return LivelliGestiti(eva) && !Testo(eva.mgRecs(), cursore, u"OrdVenLiv.Livello1").isEmpty();
}

namespace {

// Whether every cursor row of the current line, from the current one, meets `condizione`.
bool OgniRigaDellaLinea(GestRecordset &recs, const QString &cursore, const std::function<bool()> &condizione)
{
    // Stays true when the walk visits no rows, and stops at the first row that fails.
    bool tutte = true;
    RigheDellaRiga(recs, cursore, [&] {
        tutte = condizione();
        return tutte;
    });
    return tutte;
}

} // namespace

bool NienteRimasto(const GestRecordset &recs, const QString &cursore, const QString &tabella)
{
    const QString qta = tabella + QStringLiteral(".Qta");
    // A blank Qta, or nothing fulfilled yet, counts as something left. Qta 10 with 10 fulfilled
    // leaves 0 and returns true. Qta -10 with -4 fulfilled leaves 6 after the flip and returns
    // false.
    if (recs.ValoreCampo(cursore, qta).isBlank())
        return false;
    const double evasa = Numero(recs, cursore, QString(tabella + QStringLiteral(".QtaEvasa")));
    if (ConfrontaArrotondati(Variant(evasa), Variant(0.0), -8) == 0)
        return false;
    const double ordinata = Numero(recs, cursore, qta);
    return ConfrontaArrotondati(Variant(VersoOrdinata(ordinata - evasa, ordinata)), Variant(0.0), -8) <= 0;
}

void RigheDellaRiga(GestRecordset &recs, const QString &cursore, const std::function<bool()> &passo)
{
    // The walk covers the rows sharing the current RigLiv, from the current row on. The position
    // is restored even when passo stops early.
    const int32_t posizione = recs.AbsolutePosition(cursore);
    const Variant chiave = recs.LeggiCampo(cursore, u"OrdVenDett.RigLiv");
    for (; !recs.Eof(cursore) && recs.LeggiCampo(cursore, u"OrdVenDett.RigLiv").sameAs(chiave); recs.MoveNext(cursore))
        if (!passo())
            break;
    recs.VaiAPosizione(cursore, posizione);
}

bool LivelloChiuso(const scEvaOrdVen &eva, const GestRecordset &recs, const QString &cursore)
{
    // Only automatic runs treat a level in state E as closed.
    return !eva.obEvasManule && Flag(recs, cursore, u"OrdVenLiv.StatoRiga", u"E");
}

bool NienteDaConsegnare(scEvaOrdVen &eva, const QString &cursore)
{
    GestRecordset &recs = eva.mgRecs();
    // A manual run, or a line that is not an article, always has something to deliver.
    if (eva.obEvasManule || !RigheArticolo::Articolo(Testo(recs, cursore, u"OrdVenDett.TipoRiga")))
        return false;
    if (!RigaConLivelli(eva, cursore))
        return NienteRimasto(recs, cursore, QStringLiteral("OrdVenDett"));
    return OgniRigaDellaLinea(recs, cursore, [&] {
        return LivelloChiuso(eva, recs, cursore) || NienteRimasto(recs, cursore, QStringLiteral("OrdVenLiv"));
    });
}

bool SoloChiusura(scEvaOrdVen &eva, const QString &cursore)
{
    if (!eva.obEvasManule)
        return NienteDaConsegnare(eva, cursore);
    GestRecordset &recs = eva.mgRecs();
    // In a manual run a line of type D never counts as closing only. Otherwise every row must be
    // at balance with a zero staged quantity.
    if (Flag(recs, cursore, u"OrdVenDett.TipoRiga", u"D"))
        return false;
    return OgniRigaDellaLinea(recs, cursore, [&] {
        return Flag(recs, cursore, u"OrdVenEvaDett.ASaldo", u"S") &&
               QtaZero(recs.ValoreCampo(cursore, u"OrdVenEvaDett.QtaDaEva"));
    });
}

QString StatoEvasione(double qtaEvasa, double qta, bool aSaldo)
{
    // The state is E when the line is closed at balance or the fulfilled quantity reaches the
    // ordered one: 10 of 10 or -10 of -10 gives E, and 7 of 10 gives P.
    if (aSaldo || ConfrontaArrotondati(Variant(VersoOrdinata(qtaEvasa, qta)), Variant(VersoOrdinata(qta, qta)), -8) >= 0)
        return QStringLiteral("E");
    return QStringLiteral("P");
}

double ScriviEvaso(GestRecordset &recs, const QString &alias, const QString &tabella, const QString &cursore,
                   double qtaPresa)
{
    // Returns the fulfilled quantity before this delivery. The row is left in edit mode, so the
    // caller must Update it.
    const double prima = Numero(recs, alias, QString(tabella + QStringLiteral(".QtaEvasa")));
    recs.Edit(alias);
    recs.ScriviCampo(alias, u"QtaEvasa", Variant(prima + qtaPresa));
    recs.ScriviCampo(alias, u"StatoRiga",
                     Variant(StatoEvasione(Numero(recs, alias, QString(tabella + QStringLiteral(".QtaEvasa"))),
                                           Numero(recs, alias, QString(tabella + QStringLiteral(".Qta"))),
                                           Flag(recs, cursore, u"OrdVenEvaDett.ASaldo", u"S"))));
    return prima;
}

ImpegnoDaRilasciare ImpegnoDelCursore(const GestRecordset &recs, const QString &cursore, bool livello)
{
    // Reads the quantity and values from the level or the line, as chosen by livello. The level
    // names are filled only for a level.
    const QString t = livello ? QStringLiteral("OrdVenLiv.") : QStringLiteral("OrdVenDett.");
    ImpegnoDaRilasciare i;
    if (livello) {
        i.livello1 = Testo(recs, cursore, u"OrdVenLiv.Livello1");
        i.livello2 = Testo(recs, cursore, u"OrdVenLiv.Livello2");
    }
    i.qta = recs.LeggiCampo(cursore, QString(t + QStringLiteral("Qta")));
    i.valEuro = recs.LeggiCampo(cursore, QString(t + QStringLiteral("ValEuro")));
    i.valLire = recs.LeggiCampo(cursore, QString(t + QStringLiteral("ValLire")));
    return i;
}

namespace {

// The order level of the cursor's row, updatable. The order's levels are read together when its
// first level needs them (the order is locked by the run, and each level is changed only while
// its line is converted), and each level is found among them by its key; they are read again
// after a rollback, which may have undone what the set holds. A level not among them, or one of
// a line whose levels a statement has changed since, is read alone.
QString livelloOrdine(scEvaOrdVen &eva, ConversioneRighe &c, const QString &cursore)
{
    GestRecordset &recs = eva.mgRecs();
    const int32_t rigLiv = recs.LeggiCampo(cursore, u"OrdVenLiv.RigLiv").toLong();
    const uint64_t annullamenti = ggDbAzienda->Annullamenti(gsNomeConn);
    // The held set counts only if it was read, no rollback happened since, and it is still open.
    const bool letti = c.livelliOrdineLetti && c.annullamentiLivelliOrdine == annullamenti &&
                       recs.Aperto(alias::kLivelliOrdine);
    // A line whose levels a statement rewrote is read alone, because the held copy no longer shows
    // the statement's changes.
    if (letti && c.righeLivelliRiscritte.contains(rigLiv))
        return recs.Apri(*ggDbAzienda, gsNomeConn, alias::kOrdLiv, eva.PrepSqlRilettOrdDettLiv(cursore), false,
                         dbOpenDynaset);
    // This is the first level needed, or the set is stale after a rollback. All levels of the
    // order are read in one statement, and the list of rewritten lines is emptied because the
    // fresh set already holds their changes.
    if (!letti) {
        const QString sql = QStringLiteral("SELECT OrdVenLiv.* From OrdVenLiv WHERE OrdVenLiv.Anno=") +
                            sqlEva::I(recs.LeggiCampo(cursore, u"OrdVenDett.Anno")) +
                            QStringLiteral(" AND OrdVenLiv.NumRif=") +
                            sqlEva::L(recs.LeggiCampo(cursore, u"OrdVenDett.NumRif"));
        recs.Apri(*ggDbAzienda, gsNomeConn, alias::kLivelliOrdine, sql, false, dbOpenDynaset);
        c.livelliOrdineLetti = true;
        c.annullamentiLivelliOrdine = annullamenti;
        c.righeLivelliRiscritte.clear();
    }
    const QString livello1 = Testo(recs, cursore, u"OrdVenLiv.Livello1");
    const QString livello2 = Testo(recs, cursore, u"OrdVenLiv.Livello2");
    const QString &tutti = alias::kLivelliOrdine;
    // Each level is matched on RigLiv, Livello1 and Livello2 together, since one line holds
    // several levels.
    for (recs.MoveFirst(tutti); !recs.Eof(tutti); recs.MoveNext(tutti)) {
        if (recs.LeggiCampo(tutti, u"RigLiv").toLong() == rigLiv && Testo(recs, tutti, u"Livello1") == livello1 &&
            Testo(recs, tutti, u"Livello2") == livello2)
            return tutti;
    }
    // A level that the held set lacks is read alone under alias::kOrdLiv.
    return recs.Apri(*ggDbAzienda, gsNomeConn, alias::kOrdLiv, eva.PrepSqlRilettOrdDettLiv(cursore), false,
                     dbOpenDynaset);
}

} // namespace

void AggiornaLivelloOrdine(scEvaOrdVen &eva, ConversioneRighe &c, const QString &cursore, double qtaPresa)
{
    GestRecordset &recs = eva.mgRecs();
    const QString liv = livelloOrdine(eva, c, cursore);
    const double prima = ScriviEvaso(recs, liv, QStringLiteral("OrdVenLiv"), cursore, qtaPresa);
    recs.ScriviCampo(liv, u"FlagStato", Variant(MarcatoreRun::LivelloTrasferito()));
    recs.Update(liv);
    // Only the single-level set is closed here; the held set stays open for the line's other
    // levels.
    if (liv == alias::kOrdLiv)
        recs.Chiudi(liv);

    // The order level's own values: they are those of its whole ordered quantity, of which the
    // release takes the share delivered.
    ImpegnoDaRilasciare i = ImpegnoDelCursore(recs, cursore, true);
    // Previously fulfilled 4 with 3 taken gives qtaEvasa 7, qtaEvasaPrec 4 and qtaMov 3.
    i.qtaEvasa = prima + qtaPresa;
    i.qtaEvasaPrec = prima;
    i.qtaMov = qtaPresa;
    RilasciaImpegni(eva, cursore, i);
}

void AzzeraMarcatoriRiga(scEvaOrdVen &eva, ConversioneRighe &c, const QString &cursore, const QString &ordDett)
{
    GestRecordset &recs = eva.mgRecs();
    // The held levels of the line no longer show their marker: they are read again if needed.
    const int32_t rigLiv = recs.LeggiCampo(cursore, u"OrdVenLiv.RigLiv").toLong();
    // RigLiv is recorded before the statement runs, so livelloOrdine reads this line's levels
    // alone from now on. Each line is listed only once.
    if (!c.righeLivelliRiscritte.contains(rigLiv))
        c.righeLivelliRiscritte.push_back(rigLiv);
    ggDbAzienda->Esegui(gsNomeConn, SqlAzzeraMarcatoriLivelli(recs.LeggiCampo(cursore, u"OrdVenDett.Anno"),
                                                              recs.LeggiCampo(cursore, u"OrdVenDett.NumRif"),
                                                              recs.LeggiCampo(cursore, u"OrdVenLiv.RigLiv")));
    recs.Edit(ordDett);
    recs.ScriviCampo(ordDett, u"FlagStato", Variant(MarcatoreRun::Libero()));
    recs.Update(ordDett);
}

void PerOgniLivello(GestRecordset &recs, const QString &cursore, const std::function<void()> &passo)
{
    const Variant chiave = recs.LeggiCampo(cursore, u"OrdVenLiv.RigLiv");
    // passo runs at least once, for the current row.
    do {
        passo();
        recs.MoveNext(cursore);
    } while (recs.LeggiCampo(cursore, u"OrdVenLiv.RigLiv").sameAs(chiave) && !recs.Eof(cursore));
    // The cursor ends on the line's last row, so the caller's MoveNext reaches the next line.
    if (recs.Eof(cursore))
        recs.MoveLast(cursore);
    else
        recs.MovePrevious(cursore);
}

void NumeraNuovaRiga(scEvaOrdVen &eva, ConversioneRighe &c, int16_t &piRigheCreate)
{
    int32_t rigDet = 0, rigLiv = 0;
    // A resumption finds the lines an interrupted run left: it reads them every time.
    if (c.pbRipri)
        DimenticaUltimeRighe(eva, c.numRifDoc);
    // Any later Successivo or Incrementa failure raises an AppError before a row is written.
    CercaUltRigDetLiv(eva, rigDet, rigLiv, c.numRifDoc);
    // The new numbers are the highest found plus one: a highest RigDet of 12 gives 13.
    c.ultimoRigDet = Successivo(rigDet);
    c.ultimoRigLiv = Successivo(rigLiv);
    Incrementa(piRigheCreate);
}

void RilasciaImpegni(scEvaOrdVen &eva, const QString &cursore, const ImpegnoDaRilasciare &i)
{
    GestRecordset &recs = eva.mgRecs();
    // An explicit aSaldo in i takes precedence over the staged flag on the cursor.
    const QString aSaldo = i.aSaldo.isEmpty() ? Testo(recs, cursore, u"OrdVenEvaDett.ASaldo") : i.aSaldo;
    const double rilascio =
        textEquals(aSaldo, u"S") ? UtilGenerali::ValoreNumerico(i.qta) - i.qtaEvasaPrec : i.qtaMov;
    // A line or level ordered with no quantity commits only its values: they go whole, the first
    // time it is converted or closed.
    const bool soloValori = QtaZero(i.qta) && QtaZero(Variant(i.qtaEvasaPrec));
    // Nothing is released when the amount, read in the order's direction, is zero or less, unless
    // the line commits only values.
    if (ConfrontaArrotondati(Variant(VersoOrdinata(rilascio, UtilGenerali::ValoreNumerico(i.qta))), Variant(0.0), -8) <= 0 &&
        !soloValori)
        return;
    AggiornaImpegni(true, recs.LeggiCampo(cursore, u"OrdVenDett.Anno").toInteger(),
                    Testo(recs, eva.msAliasOrd, u"OrdVenTest.MagazzProv"), Testo(recs, cursore, u"OrdVenDett.Articolo"),
                    i.livello1, i.livello2, i.qta, Variant(i.qtaEvasa), Variant(i.qtaEvasaPrec), Variant(i.qtaMov),
                    i.valEuro, i.valLire, aSaldo, false,
                    Testo(recs, cursore, u"TabIva.TipoIva"), recs.LeggiCampo(cursore, u"TabIva.Aliquota"),
                    Testo(recs, eva.msAliasOrd, u"OrdVenTest.PrezziIvati"), Testo(recs, cursore, u"Articoli.ArtMag"),
                    eva.msCarScar, eva.msCausaleDiBa, eva.msScaricoComp, false, false);
}

void ConvertiRigaRiprovando(scEvaOrdVen &eva, const QString &cursore, const std::function<void()> &converti,
                            const std::function<void()> &ripristina)
{
    GestRecordset &recs = eva.mgRecs();
    // The position is taken before the first attempt, so each retry restarts from the same cursor
    // row after ripristina.
    const int32_t posizione = recs.AbsolutePosition(cursore);
    RiprovaSuConflitto(converti, [&] {
        ripristina();
        recs.VaiAPosizione(cursore, posizione);
    });
}

void Incrementa(int16_t &contatore)
{
    // Raises instead of wrapping past the largest int16_t.
    if (contatore == std::numeric_limits<int16_t>::max())
        throw AppError::standard(6);
    ++contatore;
}

int32_t Successivo(int32_t numero)
{
    // Raises instead of wrapping past the largest int32_t.
    if (numero == std::numeric_limits<int32_t>::max())
        throw AppError::standard(6);
    return numero + 1;
}

void SegnaRigheOrdine(scEvaOrdVen &eva)
{
    // lines another program holds past the wait for locks are marked again, as they are converted
    RiprovaSuConflitto(
        [&] {
            // The markers are committed only when SegnaDettagli returns; a conflict rolls them
            // back, so the retry has nothing to restore.
            TransazioneComune segni(true);
            eva.SegnaDettagli();
            segni.conferma();
        },
        [] {});
}
