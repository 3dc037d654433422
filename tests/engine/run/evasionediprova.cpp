/*
 * Implements the shared run-test fixture: dialogs that record every text and answer through the
 * test, and conversion services that record each call together with whether a run was active, then
 * either delegate to the real temporary-request functions or do the least a run needs to go on.
 * SetUp builds a company with no orders on the parameter's engine, skipping when it cannot,
 * installs the recording dialogs and progress view, wires the services into `eva` and sets the
 * base request. TearDown restores the previous dialogs and releases locks and recordsets. Tests
 * add orders and locks through the second connection `fixture` and read results back through the
 * company connection.
 */
#include "evasionediprova.h"

#include "../../common/aiutodiprova.h"
#include "appoggiotemp.h"
#include "blocchi.h"
#include "connessionedb.h"
#include "contesto.h"
#include "elaborazione.h"
#include "gestrecordset.h"
#include "presentazione.h"
#include "sessioneprocesso.h"
#include "rowwriter.h"
#include "utilgenerali.h"

int DialoghiEvasione::msgCom(const RichiestaMsgCom &r)
{
    testi << r.psLabel;
    richieste.push_back(r);
    // With no `risposta` set every message is answered 1, the first button; otherwise the test's
    // function decides, after the request has already been recorded.
    return risposta ? risposta(r) : 1;
}

int DialoghiEvasione::MsgBox(const QString &testo, PulsantiMsg, IconaMsg, const QString &)
{
    testi << testo;
    // Recorded and answered Ok whatever buttons or icon were asked for.
    return RispostaMsg::Ok;
}

std::optional<QString> DialoghiEvasione::InputBox(const QString &prompt, const QString &, const QString &)
{
    testi << prompt;
    // The prompt is recorded and no value is returned, whatever the prompt.
    return std::nullopt;
}

void ServiziDiProva::registra(scEvaOrdVen &eva, const QString &nome)
{
    // The number is read only when an order alias is set and its recordset is open; otherwise the
    // call is recorded by name alone, so "ChiudiFatBolle" carries no number while "EvadoOrdTest 3"
    // does.
    const QString numero = eva.msAliasOrd.isEmpty() || !eva.mgRecs().Aperto(eva.msAliasOrd)
                               ? QString()
                               : eva.mgRecs().LeggiCampo(eva.msAliasOrd, u"OrdVenTest.NumRif").text();
    chiamate << (numero.isEmpty() ? nome : nome + QStringLiteral(" ") + numero);
    // One entry per call, kept parallel to `chiamate`.
    inCorso.push_back(ElaborazioneAttiva());
}

void ServiziDiProva::EvadoOrdTest(scEvaOrdVen &eva, bool &)
{
    registra(eva, QStringLiteral("EvadoOrdTest"));
    // One document per order, registered once in the run's DocDaElab rows.
    GestRecordset &rs = eva.mgRecs();
    // The document number is the order's NumRif plus 1000, so order 3 registers NumReg 1003 and
    // each order gets a distinct row.
    const int32_t numero = rs.LeggiCampo(eva.msAliasOrd, u"OrdVenTest.NumRif").toLong() + 1000;
    rs.AddNew(eva.msAliasDocDaElab);
    rs.ScriviCampo(eva.msAliasDocDaElab, u"Utente", Variant(kUtente));
    // Programma is the concatenation, "EvaOrdEvOr" under this fixture's SetUp.
    rs.ScriviCampo(eva.msAliasDocDaElab, u"Programma", Variant(gsProgramma + gsProgrammaPar));
    rs.ScriviCampo(eva.msAliasDocDaElab, u"Anno", Variant(eva.oiAnno));
    rs.ScriviCampo(eva.msAliasDocDaElab, u"NumReg", Variant(numero));
    rs.ScriviCampo(eva.msAliasDocDaElab, u"Comando", Variant("C"));
    rs.Update(eva.msAliasDocDaElab);
    eva.msAliasTesDoc = QStringLiteral("TestataDiProva");
}

void ServiziDiProva::EvadoOrdSpese(scEvaOrdVen &eva, bool &) { registra(eva, QStringLiteral("EvadoOrdSpese")); }

void ServiziDiProva::ChiudiFatBolle(scEvaOrdVen &eva, QString &psAliasDocDaElab, bool &pbEsci, AvanzamentoElab &avanzamento)
{
    registra(eva, QStringLiteral("ChiudiFatBolle"));
    // A test's `chiusura` replaces the default closing entirely, including the deletion of the
    // registered rows.
    if (chiusura) {
        chiusura(eva, pbEsci);
        return;
    }
    GestRecordset &rs = eva.mgRecs();
    // With no registered documents nothing is deleted and the progress does not advance.
    if (rs.NessunRecord(psAliasDocDaElab))
        return;
    // Each registered row advances the progress by the incremented `mlContaAvanz` and is deleted;
    // the loop stops as soon as `pbEsci` is set.
    for (rs.MoveFirst(psAliasDocDaElab); !rs.Eof(psAliasDocDaElab) && !pbEsci; rs.MoveNext(psAliasDocDaElab)) {
        avanzamento.Avanza(Variant(++eva.mlContaAvanz));
        rs.Delete(psAliasDocDaElab);
    }
}

int16_t ServiziDiProva::CreaAppoggioTemp(scEvaOrdVen &eva)
{
    registra(eva, QStringLiteral("CreaAppoggioTemp"));
    // The `::` qualifier calls the free function of the same name rather than this override, which
    // would recurse.
    return ::CreaAppoggioTemp(eva);
}

Variant ServiziDiProva::CancellaAppoggioTemp(scEvaOrdVen &eva, const QString &psUtente, const QString &psProgramma)
{
    registra(eva, QStringLiteral("CancellaAppoggioTemp"));
    return ::CancellaAppoggioTemp(eva, psUtente, psProgramma);
}

int16_t ServiziDiProva::ImportaAppoggioTemp(scEvaOrdVen &eva, const QString &psTerminaleMenu)
{
    registra(eva, QStringLiteral("ImportaAppoggioTemp"));
    return ::ImportaAppoggioTemp(eva, psTerminaleMenu);
}

void ServiziDiProva::evadiTutto(scEvaOrdVen &eva, bool &, int16_t &piRigheCreate)
{
    // The lines are marked first and read afterwards, so the read returns the lines the run has
    // just marked.
    ggDbAzienda->Esegui(gsNomeConn, eva.PrepSqlDett(1, false));
    GestRecordset letto;
    // Read through its own recordset, leaving `eva`'s recordsets untouched.
    const QString a = letto.Apri(*ggDbAzienda, gsNomeConn, {}, eva.PrepSqlDett(0, false));
    for (; !letto.Eof(a); letto.MoveNext(a)) {
        // Each read line is closed whole and unmarked, keyed by Anno, NumRif and RigLiv; three
        // lines read give `piRigheCreate` 3.
        ggDbAzienda->Esegui(gsNomeConn,
                            QStringLiteral("Update OrdVenDett Set QtaEvasa = Qta, StatoRiga = 'E', FlagStato = '0'"
                                           " Where Anno = %1 And NumRif = %2 And RigLiv = %3")
                                .arg(letto.LeggiCampo(a, u"OrdVenDett.Anno").toLong())
                                .arg(letto.LeggiCampo(a, u"OrdVenDett.NumRif").toLong())
                                .arg(letto.LeggiCampo(a, u"OrdVenDett.RigLiv").toLong()));
        ++piRigheCreate;
    }
}

void ServiziDiProva::EvadoOrdDett(scEvaOrdVen &eva, bool &pbEsci, int16_t &piRigheCreate, bool)
{
    registra(eva, QStringLiteral("EvadoOrdDett"));
    // Reset before either path so the count is of this order alone.
    piRigheCreate = 0;
    if (righe)
        righe(eva, pbEsci, piRigheCreate);
    else
        evadiTutto(eva, pbEsci, piRigheCreate);
}

void ServiziDiProva::EvadeDettSoloASaldo(scEvaOrdVen &eva, bool &pbEsci)
{
    registra(eva, QStringLiteral("EvadeDettSoloASaldo"));
    // Without `righe` nothing is converted; the count a replacement produces is discarded.
    int16_t nessuna = 0;
    if (righe)
        righe(eva, pbEsci, nessuna);
}

void ServiziDiProva::EvadeDettCorrisp(scEvaOrdVen &eva, bool &pbEsci, bool)
{
    registra(eva, QStringLiteral("EvadeDettCorrisp"));
    int16_t nessuna = 0;
    if (righe)
        righe(eva, pbEsci, nessuna);
}

void EvasioneDiProva::SetUp()
{
    contesto = std::make_unique<ContestoDiProva>();
    contesto->menu().responder().setUtente(kUtente);
    db = ScratchDb::create(GetParam());
    // Skipped when the engine's server is missing or an earlier step already skipped.
    if (IsSkipped() || !db)
        GTEST_SKIP();
    // No orders: every test builds its own with `ordine` or `ordineSemplice`.
    contesto->creaDitta(*db, suite::FixtureOptions{.orders = 0, .customers = 4, .articles = 8});
    installaAiutoDiProva();
    gsProgramma = QStringLiteral("EvaOrd");
    gsProgrammaPar = QStringLiteral("EvOr");
    fixture = db->open(QStringLiteral("seconda"));

    auto d = std::make_unique<DialoghiEvasione>();
    dialoghi = d.get();
    m_dialoghiPrima = impostaDialoghi(std::move(d));
    // The view handed to the engine is `vista`, so every maximum it is given ends up in `massimi`.
    impostaPresentazioneEvasione({{}, [this] { return static_cast<VistaAvanzamento *>(&vista); }});
    // The services must be installed before any run so every conversion step goes through the
    // recording fakes.
    eva.ImpostaServizi(&servizi);
    richiestaBase();
}

void EvasioneDiProva::TearDown()
{
    impostaPresentazioneEvasione({});
    // Dialogs are restored only when SetUp got far enough to replace them.
    if (m_dialoghiPrima || dialoghi)
        impostaDialoghi(std::move(m_dialoghiPrima));
    // Locks are closed and the last lock forgotten so the next test starts with none held.
    ggRecLock().ChiudiTutti();
    gsUltLock.clear();
    eva.RilasciaRecordset();
    if (fixture.isValid())
        fixture.close();
    fixture = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("seconda"));
}

void EvasioneDiProva::richiestaBase()
{
    eva.oiAnno = 2024;
    eva.otDataEvasione = Date::fromYmd(2024, 6, 30);
    eva.osFattDocOrd = QStringLiteral("OC");
    eva.osTipoDocEva = QStringLiteral("DDT");
    eva.obEvasManule = false;
    eva.obEvACorrisp = false;
    eva.obSoloASaldo = false;
    eva.ovDataConsDa = eva.ovDataConsA = eva.ovDataRifDa = eva.ovDataRifA = Variant::null();
    eva.ovDataDocDa = eva.ovDataDocA = Variant::null();
}

int32_t EvasioneDiProva::ordine(suite::OrderInput o)
{
    return suite::addOrder(fixture, o);
}

int32_t EvasioneDiProva::ordineSemplice(int32_t numRif, std::vector<double> quantita)
{
    suite::OrderInput o;
    o.numRif = numRif;
    o.cliente = 1;
    for (const double q : quantita)
        o.righe.push_back({.articolo = suite::articleCode(1), .qta = q, .prezzo = 2});
    return ordine(o);
}

void EvasioneDiProva::esegui(const QString &sql)
{
    suite::execSql(fixture, sql);
}

QStringList EvasioneDiProva::righe(const QString &sql)
{
    GestRecordset rs;
    // Read through the company connection the engine writes on, so its own writes are seen.
    const QString a = rs.Apri(*ggDbAzienda, gsNomeConn, {}, sql);
    QStringList out;
    const int n = rs.Recordset(a).FieldsCount();
    for (; !rs.Eof(a); rs.MoveNext(a)) {
        QStringList campi;
        for (int i = 0; i < n; ++i)
            campi << rs.Recordset(a).Valore(rs.AbsolutePosition(a), i).text();
        out << campi.join(QLatin1Char('|'));
    }
    return out;
}

void EvasioneDiProva::lockDellaSelezione(int32_t numRif)
{
    // The parent 'V' lock, year 0 and number 1, under this process's session identity, is inserted
    // only once; every order lock points at it through the Padre fields, so several orders share
    // one parent.
    if (righe("Select NumReg from LockGest Where Tipo = 'V'").isEmpty())
        suite::insertRow(fixture, QStringLiteral("LockGest"),
                         {{"Tipo", "V"}, {"Anno", static_cast<int16_t>(0)}, {"NumReg", 1}, {"Utente", kUtente},
                          {"Stato", "1"}, {"Gestione", "3"}, {"Varie", IdentitaSessione()}});
    suite::insertRow(fixture, QStringLiteral("LockGest"),
                     {{"Tipo", "O"}, {"Anno", static_cast<int16_t>(2024)}, {"NumReg", numRif}, {"Utente", kUtente},
                      {"Stato", "0"}, {"Gestione", "3"}, {"PadreTipo", "V"}, {"PadreAnno", static_cast<int16_t>(0)},
                      {"PadreNumReg", 1}, {"Ora", Date::fromYmd(2024, 6, 1)}});
}

void EvasioneDiProva::lockDi(const QString &utente, int32_t numRif, const QString &tipo)
{
    // No parent and no session: a plain lock of the given user, as another process would hold it.
    suite::insertRow(fixture, QStringLiteral("LockGest"),
                     {{"Tipo", tipo}, {"Anno", static_cast<int16_t>(2024)}, {"NumReg", numRif}, {"Utente", utente},
                      {"Stato", "0"}, {"Gestione", "3"}, {"Ora", Date::fromYmd(2024, 6, 1)}});
}
