/*
 * Sets up and drives the fulfilment dialog for the dialog tests. `prepara` builds a company with
 * no orders and four extra document types on the chosen engine, installs a recording lookup
 * window, messages answered from a queue and a picking form that records the hand-over, then opens
 * a dialog. The helpers type into a field and move the focus to OK so that the field is left as a
 * user would leave it, and add orders or run SQL through a separate connection.
 */
#include "dialogoevasione.h"

#include "attese.h"
#include "../../../common/aiutodiprova.h"
#include "contesto.h"
#include "datiditta.h"
#include "rowwriter.h"
#include "scevaordven.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

void ManualeDiProva::EvasioneManuale()
{
    // Only records the count, key and engine at the moment of the hand-over; no picking is done.
    ++chiamate;
    keySec = osKeySec;
    motore = ogEvaOrd.get();
}

bool DialogoEvasione::prepara(MotoreDb motore)
{
    MenuConfig config;
    config.dataLavoro = Date::fromYmd(2024, 6, 30);
    // the menu names the user, without whom no request goes further than OK
    config.utente = QStringLiteral("mario");
    c = std::make_unique<ContestoDiProva>(config);
    db = ScratchDb::create(motore);
    // False when the engine's scratch database cannot be created.
    if (!db)
        return false;
    c->creaDitta(*db, suite::FixtureOptions{.orders = 0, .customers = 10, .articles = 8});
    CaricaDatiDitta();
    fixture = db->open(QStringLiteral("dialogo"));
    // Types of the tests: a delivery-note type whose Interno is Null, an invoice type and an
    // order type in the margin scheme, an order type with a return causal.
    const Variant n = Variant::null();
    suite::insertRow(fixture, QStringLiteral("FattDocumenti"),
                     {{"FattDocumento", "DDTN"}, {"Descrizione", "DDT senza flag interno"}, {"Tipo", "B"},
                      {"Segno", "+"}, {"Interno", n}, {"MagCausale", "VEN"}});
    suite::insertRow(fixture, QStringLiteral("FattDocumenti"),
                     {{"FattDocumento", "FATM"}, {"Descrizione", "Fattura regime del margine"}, {"Tipo", "F"},
                      {"Segno", "+"}, {"Interno", "N"}, {"RegimeMargine", "S"}, {"MagCausale", "VEN"},
                      {"PrefRegIva", "A"}, {"Causale", "FTV"}});
    suite::insertRow(fixture, QStringLiteral("FattDocumenti"),
                     {{"FattDocumento", "OCM"}, {"Descrizione", "Ordine regime del margine"}, {"Tipo", "O"},
                      {"Segno", "+"}, {"Interno", "N"}, {"RegimeMargine", "S"}, {"FattDocEvasione", "FATM"},
                      {"MagCausale", "VEN"}});
    suite::insertRow(fixture, QStringLiteral("FattDocumenti"),
                     {{"FattDocumento", "OCR"}, {"Descrizione", "Ordine con rientro"}, {"Tipo", "O"}, {"Segno", "+"},
                      {"Interno", "N"}, {"FattDocEvasione", "DDT"}, {"MagCausale", "VEN"},
                      {"MagCausaleRientro", "RES"}});

    auto f = std::make_unique<FinestraAiutoDiProva>();
    finestra = f.get();
    installaAiutoDiProva().ImpostaFinestra(std::move(f));
    auto d = std::make_unique<DialoghiEvasione>();
    messaggi = d.get();
    // `durante` runs before every answer; queued answers are used front first, then 1: with
    // `risposte` {2}, the first message gets 2 and later ones 1.
    messaggi->risposta = [this](const RichiestaMsgCom &) {
        if (durante)
            durante();
        if (risposte.empty())
            return 1;
        const int r = risposte.front();
        risposte.pop_front();
        return r;
    };
    m_dialoghiPrima = impostaDialoghi(std::move(d));
    // The dialog's picking form is the member `manuale`, so the hand-over is recorded on the
    // fixture.
    ImpostaFrmEvaManu([this]() -> FormEvasioneManuale & { return manuale; });
    nuovoDialogo();
    return true;
}

void DialogoEvasione::TearDown()
{
    // A dialog already destroyed leaves the QPointer null, and deleting null does nothing.
    delete form.data();
    ImpostaFrmEvaManu({});
    if (messaggi)
        impostaDialoghi(std::move(m_dialoghiPrima));
    if (fixture.isValid())
        fixture.close();
    fixture = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("dialogo"));
}

void DialogoEvasione::nuovoDialogo()
{
    // The previous dialog is destroyed before a new one replaces it.
    delete form.data();
    form = new frmEvasOrd;
    form->osKeySec = QStringLiteral("EVA2");
    form->Form_Load();
    form->show();
    QApplication::setActiveWindow(form);
    // Fails the test when the window does not become active within `kAttesaMassimaMs`.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, kAttesaMassimaMs));
}

void DialogoEvasione::scrivi(int indice, const QString &testo)
{
    // The focus arrives before the text is set and leaves for OK afterwards.
    form->txt[indice]->setFocus(Qt::TabFocusReason);
    form->txt[indice]->setText(testo);
    form->ComOk->setFocus(Qt::TabFocusReason);
}

void DialogoEvasione::lascia(int indice)
{
    // The same passage of focus, with the text left unchanged.
    form->txt[indice]->setFocus(Qt::TabFocusReason);
    form->ComOk->setFocus(Qt::TabFocusReason);
}

void DialogoEvasione::esegui(const QString &sql)
{
    suite::execSql(fixture, sql);
}

int32_t DialogoEvasione::ordine(suite::OrderInput o)
{
    return suite::addOrder(fixture, o);
}
