// The search of an open target header that the current order may join by its grouping rule.
#include "testataincorso.h"

#include "cambioordine.h"
#include "codiciblocco.h"
#include "connessionedb.h"
#include "contesto.h"
#include "evadoordtest.h"
#include "letteralisql.h"
#include "menuclient.h"
#include "parametri.h"
#include "raggruppamento.h"
#include "scevaordven.h"
#include "textcompare.h"
#include "utilgenerali.h"

namespace {

class Condizione {
public:
    explicit Condizione(scEvaOrdVen &eva) : m_eva(eva), m_rs(eva.mgRecs()) {}

    Variant ordine(QStringView campo) const { return m_rs.LeggiCampo(m_eva.msAliasOrd, campo); }

    void aggiungi(const QString &parte) { m_testo += parte; }

    // A grouping term on a text column. An order without the value joins a header without it,
    // whether that header holds Null or the empty text (headers copy the order's fields, and
    // other programs leave them Null).
    void uguale(const QString &colonna, const QString &valore)
    {
        if (valore.isEmpty())
            m_testo += QStringLiteral(" AND (") + colonna + QStringLiteral(" is null OR ") + colonna +
                       QStringLiteral(" =") + sqlEva::T(Variant(QString())) + QStringLiteral(")");
        else
            m_testo += QStringLiteral(" AND ") + colonna + QStringLiteral("=") + sqlEva::T(Variant(valore));
    }
    void ugualeOrdine(const QString &colonna) { uguale(colonna, ordine(QStringLiteral("OrdVenTest.") + colonna).text()); }

    const QString &testoCondizione() const { return m_testo; }

private:
    scEvaOrdVen &m_eva;
    GestRecordset &m_rs;
    QString m_testo;
};

// From " Where" to the last term: the open headers of the run's kind, year and type whose
// grouping fields agree with the order's.
QString condizioneRicerca(scEvaOrdVen &eva, double cambioOrdine)
{
    Condizione c(eva);
    const QString &tabella = eva.msTabTesta;
    c.aggiungi(QStringLiteral(" Where") + DocumentoAperto(tabella));
    const QString raggrDataRif =
        LeggiParamPers(QStringLiteral("EvasioneOrd"), QStringLiteral("RaggrDataRif"), Variant(QString())).text();
    if (!textEquals(raggrDataRif, u"N"))
        c.aggiungi(QStringLiteral(" AND DataRif =") + sqlEva::D(eva.otDataEvasione));
    c.aggiungi(QStringLiteral(" and Anno =") + sqlEva::I(eva.oiAnno));
    c.uguale(QStringLiteral("FattDocumento"), eva.osTipoDocEva);
    // Without a destination code (Null or empty alike) the name and address stand for it.
    const QString indSped = c.ordine(u"OrdVenTest.IndSped").text();
    if (!indSped.isEmpty()) {
        c.uguale(QStringLiteral("IndSped"), indSped);
    } else {
        c.ugualeOrdine(QStringLiteral("RagSoc"));
        c.ugualeOrdine(QStringLiteral("IndirizzoSped"));
        c.uguale(QStringLiteral("IndSped"), QString());
    }
    c.ugualeOrdine(QStringLiteral("GruppoCli"));
    c.ugualeOrdine(QStringLiteral("MastroCli"));
    c.ugualeOrdine(QStringLiteral("ContoCli"));
    c.uguale(QStringLiteral("RagOrd"), eva.msRagOrd);
    c.ugualeOrdine(QStringLiteral("MagazzProv"));
    if (eva.oiSplitPay == 2)
        c.aggiungi(QStringLiteral(" AND IvaSosp='N'"));
    else
        c.ugualeOrdine(QStringLiteral("IvaSosp"));
    for (const char16_t *campo : {u"Iva", u"Pagamento", u"PrezziIvati", u"ScontoPag", u"Banca", u"Vettore", u"Resa",
                                  u"Agente1", u"Agente2", u"Moneta"})
        c.ugualeOrdine(QString::fromUtf16(campo));
    c.aggiungi(QStringLiteral(" AND Cambio=") + UtilGenerali::SqlValore(Variant(cambioOrdine), vbDouble));
    c.aggiungi(QStringLiteral(" AND Provenienza = ") + sqlEva::T(Variant(QStringLiteral("O"))));
    c.uguale(QStringLiteral("Lingua"), c.ordine(u"OrdVenTest.Lingua").text());
    const Variant percRitAcc = c.ordine(u"OrdVenTest.PercRitAcc");
    if (percRitAcc.toDouble() == 0.0)
        c.aggiungi(QStringLiteral(" AND (PercRitAcc=") + UtilGenerali::SqlValore(percRitAcc, vbDouble) +
                   QStringLiteral(" OR isnull(PercRitAcc))"));
    else
        c.aggiungi(QStringLiteral(" AND PercRitAcc=") + UtilGenerali::SqlValore(percRitAcc, vbDouble));
    if (UnisceStessoContratto(eva.msRagOrd))
        c.ugualeOrdine(QStringLiteral("Contratto"));
    if (UnisceStessoOrdine(eva.msRagOrd))
        c.aggiungi(QStringLiteral(" AND OrdAnno=") +
                   sqlEva::I(c.ordine(u"OrdVenTest.Anno").toInteger()) +
                   QStringLiteral(" AND OrdNumRif=") +
                   sqlEva::L(c.ordine(u"OrdVenTest.NumRif").toLong()));
    c.ugualeOrdine(QStringLiteral("CIG"));
    c.ugualeOrdine(QStringLiteral("CUP"));
    c.ugualeOrdine(QStringLiteral("ScoPagSuDett"));
    if (textEquals(eva.osDocEvaTipo, u"F"))
        c.aggiungi(QStringLiteral(" AND Riepilogativa = 'N'"));
    if (!eva.mgRecs().ValoreCampo(eva.msAliasOrd, u"OrdVenTest.PdcDicIntenti").isNull())
        c.aggiungi(QStringLiteral(" AND PdcDicIntenti=") +
                   sqlEva::I(c.ordine(u"OrdVenTest.PdcDicIntenti").toInteger()));
    else if (!textEquals(eva.msDicIntentiVerif, u"S"))
        c.aggiungi(QStringLiteral(" AND PdcDicIntenti is null"));
    return c.testoCondizione();
}

// The lock rows of a target document taken by a fulfilment run: written with the run's
// management code and the order as their parent, or held by a user who registered the document
// for a run. Any other holder is another program of the suite editing the document.
QString bloccoDiElaborazione(const scEvaOrdVen &eva, const QString &anno, const QString &numero)
{
    return QStringLiteral("Select LockGest.Utente From LockGest Where LockGest.Tipo = ") +
           sqlEva::T(Variant(eva.msTipoLockTes)) + QStringLiteral(" AND LockGest.Anno = ") + anno +
           QStringLiteral(" AND LockGest.NumReg = ") + numero +
           QStringLiteral(" AND ((LockGest.Gestione = ") + sqlEva::T(Variant(CodiceBlocco::Gestione())) +
           QStringLiteral(" AND LockGest.PadreTipo = ") + sqlEva::T(Variant(CodiceBlocco::Ordine())) +
           QStringLiteral(") OR EXISTS (Select * From "
                          "DocDaElab Where DocDaElab.Utente = LockGest.Utente AND DocDaElab.Anno = LockGest.Anno "
                          "AND DocDaElab.NumReg = LockGest.NumReg))");
}

// Documents that another user's run holds are not open to this order, nor those this search
// has already found taken.
QString esclusioni(const scEvaOrdVen &eva, const TestataInCorso &t)
{
    const QString &tabella = eva.msTabTesta;
    QString s = QStringLiteral(" AND NOT EXISTS (") +
                bloccoDiElaborazione(eva, tabella + QStringLiteral(".Anno"), tabella + QStringLiteral(".NumRif")) +
                QStringLiteral(" AND LockGest.Utente <> ") + sqlEva::T(Variant(ggMenuClient->NomeUtente())) +
                QStringLiteral(")");
    if (!t.passate.empty()) {
        QStringList numeri;
        for (const int32_t n : t.passate)
            numeri << QString::number(n);
        s += QStringLiteral(" AND ") + tabella + QStringLiteral(".NumRif Not In (") + numeri.join(QLatin1Char(',')) +
             QStringLiteral(")");
    }
    return s;
}

} // namespace

std::optional<QString> ElaborazioneTitolare(scEvaOrdVen &eva, int32_t numRif)
{
    GestRecordset &rs = eva.mgRecs();
    const QString alias = rs.Apri(*ggDbAzienda, gsNomeConn, QString(),
                                  bloccoDiElaborazione(eva, sqlEva::I(eva.oiAnno),
                                                       sqlEva::L(numRif)));
    std::optional<QString> utente;
    if (!rs.NessunRecord(alias))
        utente = rs.LeggiCampo(alias, u"Utente").text();
    rs.Chiudi(alias);
    return utente;
}

void CercaTestata(scEvaOrdVen &eva, TestataInCorso &t, bool soloNuova)
{
    GestRecordset &rs = eva.mgRecs();
    const bool raggruppa = UnisceDocumentoAperto(eva.msRagOrd) && !soloNuova;
    t.sqlRicerca = raggruppa ? condizioneRicerca(eva, t.cambioOrdine) + esclusioni(eva, t) : QString();
    // Opened updatable also when nothing is searched: the new header is added through it.
    const QString sql = raggruppa ? QStringLiteral("select top 1 * from ") + eva.msTabTesta + t.sqlRicerca +
                                        QStringLiteral(" Order by NumRif")
                                  : QStringLiteral("select * from ") + eva.msTabTesta + QStringLiteral(" where 1=2");
    eva.msAliasTesDoc = rs.Apri(*ggDbAzienda, gsNomeConn, eva.msAliasTesDoc, sql, false, dbOpenDynaset);
    t.nuova = !raggruppa || rs.NessunRecord(eva.msAliasTesDoc);
    t.numRif = t.nuova ? 0 : rs.LeggiCampo(eva.msAliasTesDoc, u"NumRif").toLong();
}

bool TestataAncoraValida(scEvaOrdVen &eva, const TestataInCorso &t)
{
    // Another user may have closed, changed or removed the header while we waited for its lock.
    GestRecordset &rs = eva.mgRecs();
    const QString sql = QStringLiteral("select * from ") + eva.msTabTesta + t.sqlRicerca +
                        QStringLiteral(" AND NumRif=") + sqlEva::L(t.numRif);
    eva.msAliasTesDoc = rs.Apri(*ggDbAzienda, gsNomeConn, eva.msAliasTesDoc, sql, false, dbOpenDynaset);
    return !rs.NessunRecord(eva.msAliasTesDoc);
}

int32_t TestataRegistrataDellOrdine(scEvaOrdVen &eva)
{
    GestRecordset &rs = eva.mgRecs();
    const QString &tabella = eva.msTabTesta;
    const QString registrate = QStringLiteral(" AND NumRif In (Select NumReg From DocDaElab Where Utente = ") +
                               sqlEva::T(Variant(ggMenuClient->NomeUtente())) + QStringLiteral(" AND Programma = ") +
                               sqlEva::T(Variant(eva.ProgrammaRun())) + QStringLiteral(" AND Anno = ") +
                               sqlEva::I(eva.oiAnno) + QStringLiteral(")");
    const auto cerca = [&](const QString &condizione) {
        eva.msAliasTesDoc = rs.Apri(*ggDbAzienda, gsNomeConn, eva.msAliasTesDoc,
                                    QStringLiteral("select top 1 * from ") + tabella + condizione + registrate +
                                        QStringLiteral(" Order by NumRif"),
                                    false, dbOpenDynaset);
        return rs.NessunRecord(eva.msAliasTesDoc) ? 0 : rs.LeggiCampo(eva.msAliasTesDoc, u"NumRif").toLong();
    };
    // The header registered for this very order, which the run stopped before it got a line: it
    // names the order and holds no line of any. Whatever the rule, the order goes there, so that
    // no number is left without its document.
    const int32_t propria = cerca(
        QStringLiteral(" Where OrdAnno = ") +
        sqlEva::I(rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.Anno")) + QStringLiteral(" AND OrdNumRif = ") +
        sqlEva::L(rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.NumRif")) + QStringLiteral(" AND NOT EXISTS (Select * From ") +
        eva.msTabDett + QStringLiteral(" Where ") + eva.msTabDett + QStringLiteral(".Anno = ") + tabella +
        QStringLiteral(".Anno AND ") + eva.msTabDett + QStringLiteral(".NumRif = ") + tabella +
        QStringLiteral(".NumRif AND ") + eva.msTabDett + QStringLiteral(".TipoProv = 'O')"));
    if (propria != 0 || !UnisceDocumentoAperto(eva.msRagOrd))
        return propria;
    return cerca(condizioneRicerca(eva, CambioOrdine(eva)));
}
