// OK of the fulfilment dialog: each refusal in its order, the checked field being edited, the
// copy of the request into the engine and the hand-over to the manual picking; an error inside
// OK leaves the dialog usable.
#include "attese.h"
#include "colori.h"
#include "contesto.h"
#include "dialogoevasione.h"
#include "puntatore.h"
#include "scevaordven.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

// Compared as an exact string, so the space before the line break and the "\r\n" itself are part
// of what OK must show when the cash sale is ticked with no order type.
const QString kDueTipi = QStringLiteral("Vanno specificati i due tipi di documento (da evadere e d'evasione) \r\n"
                                        "oppure, per l'evasione con corrispettivo, è obbligatorio il tipo documento da "
                                        "evadere.");
// Expected by three warehouse cases, each of which sets the fulfilment date to 01/07/2024, one day
// past the 30/06/2024 date the dialog loads with.
const QString kDopoLavoro = QStringLiteral("La data evasione non può essere successiva a 30/06/2024");
// Expected when the cash sale is ticked on the default order type "OC" and nothing else is
// touched, so that type's warehouse causal is the only thing OK finds missing.
const QString kSenzaCausale =
    QStringLiteral("Nel tipo documento OC manca la causale di magazzino per evasione a corrispettivo");
// Shared by two cases: a reference "from" date (field 60) and a document "to" date (field 110)
// later than the fulfilment date both produce this same message.
const QString kDataDocumento =
    QStringLiteral("Non si possono evadere Ordini con data documento successiva alla data evasione");

// One row of the refusal table: a name for SCOPED_TRACE, a preparation run on a fresh dialog, and
// the messages OK must show, in order, with nothing else.
struct Rifiuto {
    const char *nome;
    std::function<void(DialogoEvasione &, ContestoDiProva &)> prepara;
    QStringList messaggi; // shown by OK, in order
    // Copied into the fixture's answers just before OK; every shown row leaves it empty, so no
    // queued answer can let a refused request go on.
    std::deque<int> risposte{};
};

// Makes scrivi public so the table's lambdas, which receive a plain DialogoEvasione, can cast back
// and use it; the cast holds only because the table is run from an OkEvasione test.
class OkEvasione : public DialogoEvasione {
public:
    // Gives the protected helpers to the table's preparations.
    using DialogoEvasione::scrivi;
    // Returns the current form by reference, so it must be called after the fixture or
    // nuovoDialogo has built one; the preparations call it only after nuovoDialogo.
    frmEvasOrd &dialogo() { return *form; }
};

// click toggles the box; each case starts from a fresh dialog, so a single call leaves it ticked.
void corrispettivo(frmEvasOrd &f) { f.CheCorrispettivo->click(); }

// The table's order is the order of OK's checks: several rows break two rules at once and expect
// only the first rule's message, which proves which check runs before the other.
TEST_F(OkEvasione, RefusesInTheOrderOfItsChecks)
{
    using D = DialogoEvasione;
    // Casting back down is how the lambda reaches scrivi, which the base class keeps protected.
    auto scrivi = [](D &d, int i, const QString &t) { static_cast<OkEvasione &>(d).scrivi(i, t); };
    auto f = [](D &d) -> frmEvasOrd & { return static_cast<OkEvasione &>(d).dialogo(); };
    // In the first row the date is also empty, yet only the margin-scheme message appears, so the
    // margin check comes before the date checks.
    const Rifiuto casi[] = {
        {"margine, anche senza data",
         [&](D &d, ContestoDiProva &) {
             // "OCM" brings its own fulfilment type, so field 30 is overwritten next to make the
             // two margin-scheme flags differ.
             scrivi(d, 20, "OCM");
             scrivi(d, 30, "FAT");
             scrivi(d, 10, "");
         },
         {"Tipi documento con diversa gestione del regime del margine"}},
        {"data vuota", [&](D &d, ContestoDiProva &) { scrivi(d, 10, ""); }, {"La data evasione è obbligatoria"}},
        {"data inesistente", [&](D &d, ContestoDiProva &) { scrivi(d, 10, "31/2"); },
         {"La data evasione \"31/2\" non è una data valida"}},
        {"esercizio precedente", [&](D &d, ContestoDiProva &) { scrivi(d, 10, "15/03/2022"); },
         {"Data evasione precedente all'esercizio"}},
        {"esercizio successivo", [&](D &d, ContestoDiProva &) { scrivi(d, 10, "02/01/2026"); },
         {"Data evasione successiva all'esercizio"}},
        {"esercizio illeggibile", [&](D &, ContestoDiProva &ctx) { ctx.parametro("Mag.DataInizio", "mai"); },
         {"Data evasione di un esercizio errato (O errore nel controllo data esercizio)"}},
        {"corrispettivo con due tipi",
         [&](D &d, ContestoDiProva &) {
             // Ticking the box empties the fulfilment type, so writing "DDT" after it is what puts
             // a second type back and triggers the refusal.
             corrispettivo(f(d));
             scrivi(d, 30, "DDT");
         },
         {"Per evadere con corrispettivo è necessario sbiancare il Doc. di evasione"}},
        {"tipo d'evasione vuoto", [&](D &d, ContestoDiProva &) { scrivi(d, 30, ""); },
         {"E' possibile avere il Doc. di evasione sbiancato solo con l'evasione con corrispettivo"}},
        {"tipo ordine vuoto, con corrispettivo",
         [&](D &d, ContestoDiProva &) {
             // The box is ticked first; emptying the order type afterwards leaves neither type
             // set, which yields kDueTipi rather than the empty-fulfilment-type message.
             corrispettivo(f(d));
             scrivi(d, 20, "");
         },
         {kDueTipi}},
        // a cash sale the order type cannot make is refused without asking whether to go on
        {"magazzino: tipo senza causale", [&](D &d, ContestoDiProva &) { corrispettivo(f(d)); }, {kSenzaCausale}},
        {"magazzino: data dopo il lavoro",
         [&](D &d, ContestoDiProva &) {
             corrispettivo(f(d));
             scrivi(d, 10, "01/07/2024");
         },
         {kDopoLavoro}},
        {"magazzino: tipo con causale di rientro",
         [&](D &d, ContestoDiProva &) {
             // "OCR" has a causal, so the missing-causal refusal is passed and the later date
             // check is what refuses.
             scrivi(d, 20, "OCR");
             corrispettivo(f(d));
             scrivi(d, 10, "01/07/2024");
         },
         {kDopoLavoro}},
        {"magazzino non installato",
         [&](D &d, ContestoDiProva &ctx) {
             // With the warehouse not installed the date check still runs and refuses, the same as
             // in the previous row.
             ctx.parametro("Ditta.InstMaga", "N");
             corrispettivo(f(d));
             scrivi(d, 10, "01/07/2024");
         },
         {kDopoLavoro}},
        {"clienti",
         [&](D &d, ContestoDiProva &) {
             // Clients and articles are both reversed, yet only the clients message appears, so
             // clients are checked before articles.
             scrivi(d, 40, "14010005");
             scrivi(d, 50, "14010002");
             scrivi(d, 200, suite::articleCode(5));
             scrivi(d, 210, suite::articleCode(2));
         },
         {"Si prega di inserire i codici cliente in ordine crescente"}},
        {"riferimento dopo l'evasione", [&](D &d, ContestoDiProva &) { scrivi(d, 60, "01/07/2024"); }, {kDataDocumento}},
        {"articoli",
         [&](D &d, ContestoDiProva &) {
             // Articles and delivery dates are both reversed; only the articles message appears,
             // so articles come first.
             scrivi(d, 200, suite::articleCode(5));
             scrivi(d, 210, suite::articleCode(2));
             scrivi(d, 220, "10/06/2024");
             scrivi(d, 230, "01/06/2024");
         },
         {"Si prega di inserire i codici articolo in ordine crescente"}},
        {"consegna",
         [&](D &d, ContestoDiProva &) {
             // Delivery dates alone are reversed here, since the previous row showed the article
             // check shadowing them.
             scrivi(d, 220, "10/06/2024");
             scrivi(d, 230, "01/06/2024");
         },
         {"Si prega di inserire le date di consegna in ordine crescente"}},
        {"date di riferimento",
         [&](D &d, ContestoDiProva &) {
             scrivi(d, 60, "10/06/2024");
             scrivi(d, 70, "01/06/2024");
         },
         {"Si prega di inserire le date di inserimento in ordine crescente"}},
        {"numeri di riferimento",
         [&](D &d, ContestoDiProva &) {
             scrivi(d, 80, "10");
             scrivi(d, 90, "9");
         },
         {"Si prega di inserire i numeri di inserimento in ordine crescente"}},
        {"documento dopo l'evasione", [&](D &d, ContestoDiProva &) { scrivi(d, 110, "01/07/2024"); }, {kDataDocumento}},
        {"date documento",
         [&](D &d, ContestoDiProva &) {
             scrivi(d, 100, "10/06/2024");
             scrivi(d, 110, "01/06/2024");
         },
         {"Si prega di inserire le date ordini in ordine crescente"}},
        {"numeri documento",
         [&](D &d, ContestoDiProva &) {
             scrivi(d, 130, "10");
             scrivi(d, 150, "9");
         },
         {"Si prega di inserire i numeri documento in ordine crescente"}},
        {"campo rosso", [&](D &d, ContestoDiProva &) { scrivi(d, 230, "32/13/2024"); }, {"Data Errata o Campo Errato"}},
    };
    // Each row gets its parameters reset and a new dialog, because some preparations change
    // Mag.DataInizio or Ditta.InstMaga and later rows must not inherit that.
    for (const Rifiuto &k : casi) {
        SCOPED_TRACE(k.nome);
        c->parametro("Mag.DataInizio", "01/01/2024");
        c->parametro("Ditta.InstMaga", "S");
        // Built after the parameters are set, so the dialog's load reads the reset values.
        nuovoDialogo();
        k.prepara(*this, *c);
        // Cleared after the preparation, so only what OK itself shows is compared.
        messaggi->testi.clear();
        risposte = k.risposte;
        form->ComOk_Click();
        EXPECT_EQ(messaggi->testi, k.messaggi);
        // A refused OK must never reach the manual picking form and must give the mouse pointer
        // back.
        EXPECT_EQ(manuale.chiamate, 0);
        EXPECT_EQ(MousePointer(), kPuntatorePredefinito);
    }
}

// The margin-scheme refusal comes before the engine is created, so the first OK leaves the dialog
// without one.
TEST_F(OkEvasione, ADifferingMarginSchemeIsRefusedBeforeTheEngineExists)
{
    scrivi(20, "OCM");
    scrivi(30, "FAT");
    form->ComOk_Click();
    EXPECT_FALSE(form->motore());
}

TEST_F(OkEvasione, TheRegistrationDateToTakesTheFulfilmentDateAndKeepsIt)
{
    // The order of refusals lets this test see what OK has already done before the clients check
    // refuses: the registration "to" date and the engine exist, the criteria do not.
    scrivi(10, "20/06/2024");
    scrivi(40, "14010005");
    scrivi(50, "14010002");
    form->ComOk_Click();
    EXPECT_EQ(messaggi->testi, QStringList{"Si prega di inserire i codici cliente in ordine crescente"});
    EXPECT_EQ(form->txt[70]->text(), "20/06/2024");
    ASSERT_TRUE(form->motore());
    EXPECT_EQ(form->motore()->otDataEvasione, Date::fromYmd(2024, 6, 20));
    EXPECT_EQ(form->motore()->oiAnno, 2024);
    // The document type is copied only once every check has passed, so after a refusal it is still
    // empty.
    EXPECT_TRUE(form->motore()->osFattDocOrd.isEmpty()); // nothing copied yet
}

TEST_F(OkEvasione, AWrongFieldGetsTheFocusAndNothingIsCopied)
{
    // Set to 1 so that the warning request carries pbSuona, checked below.
    giSuonoAvviso = 1;
    scrivi(100, "31/02/2024");
    form->ComOk_Click();
    ASSERT_EQ(messaggi->richieste.size(), 1u);
    const RichiestaMsgCom &r = messaggi->richieste.front();
    EXPECT_EQ(r.psLabel, "Data Errata o Campo Errato");
    EXPECT_EQ(r.psCom1, "&Ok");
    EXPECT_TRUE(r.pbSuona);
    EXPECT_EQ(r.pvFontSize.toInteger(), 12);
    EXPECT_EQ(QApplication::focusWidget(), form->txt[100]);
    EXPECT_TRUE(form->motore()->osTipoDocEva.isEmpty());
}

// OK pressed by its key while a field is being edited: the field is checked first, so a wrong
// date is refused instead of being dropped from the request.
TEST_F(OkEvasione, OkByItsKeyChecksTheFieldBeingEdited)
{
    // Typed without leaving the field, so its leave check has not run yet when OK is pressed.
    form->txt[230]->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->txt[230], "32/13/2024");
    // Alt+O presses OK through the dialog's key rather than through ComOk_Click, which is the path
    // where the edited field could be skipped.
    QTest::keyClick(form, Qt::Key_O, Qt::AltModifier);
    // The message may arrive after the key event returns, so the test waits for it up to the usual
    // limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messaggi->testi.isEmpty(); }, kAttesaMassimaMs));
    EXPECT_EQ(messaggi->testi, QStringList{"Data Errata o Campo Errato"});
    EXPECT_EQ(BackColor(form->txt[230]), glColErrore);
    EXPECT_EQ(manuale.chiamate, 0);
}

TEST_F(OkEvasione, TheManualRequestGoesToThePickingFormWithEveryCriterion)
{
    // Field index and text pairs covering every criterion; the dates are written in short and long
    // forms, so reading them is also checked.
    const std::pair<int, const char *> campi[] = {
        {190, "Euro"},     {40, "14010001"},   {50, "14010004"},   {200, "ART00001"},  {210, "ART00008"},
        {220, "1/6/2024"}, {230, "30/06/2024"}, {60, "01/01/2024"}, {70, "29/06/2024"}, {80, "1"},
        {90, "50"},        {100, "02/01/2024"}, {110, "28/06/2024"}, {130, "3"},        {150, "40"},
        {240, "Ordine"},   {160, "C"},          {170, "6"},          {180, "2024"}};
    for (const auto &[indice, testo] : campi)
        scrivi(indice, testo);
    form->ComOk_Click();
    ASSERT_TRUE(messaggi->testi.isEmpty()) << messaggi->testi.join(" | ").toStdString();
    ASSERT_EQ(manuale.chiamate, 1);
    EXPECT_EQ(manuale.keySec, "EVA2");
    ASSERT_TRUE(form->motore());
    // The picking form gets the dialog's own engine object, not a copy.
    EXPECT_EQ(manuale.motore, form->motore().get());
    EXPECT_EQ(MousePointer(), kPuntatorePredefinito);

    const scEvaOrdVen &e = *form->motore();
    // Builds a Variant date in 2024 from day and month, so that sameAs compares like with like.
    const auto data = [](int g, int m) { return Variant(Date::fromYmd(2024, m, g)); };
    EXPECT_EQ(e.otDataEvasione, Date::fromYmd(2024, 6, 30));
    EXPECT_EQ(e.oiAnno, 2024);
    EXPECT_TRUE(e.obEvasManule);
    EXPECT_EQ(e.osFattDocOrd, "OC");
    EXPECT_EQ(e.osTipoDocEva, "DDT");
    EXPECT_FALSE(e.obEvACorrisp);
    EXPECT_EQ(e.osCliDa, "14-01-0001");
    EXPECT_EQ(e.osCliA, "14-01-0004");
    EXPECT_EQ(e.osArticoloDa, "ART00001");
    EXPECT_EQ(e.osArticoloA, "ART00008");
    EXPECT_TRUE(e.ovDataConsDa.sameAs(data(1, 6)));
    EXPECT_TRUE(e.ovDataConsA.sameAs(data(30, 6)));
    EXPECT_TRUE(e.ovDataRifDa.sameAs(data(1, 1)));
    EXPECT_TRUE(e.ovDataRifA.sameAs(data(29, 6)));
    EXPECT_EQ(e.olNumRifDa, 1);
    EXPECT_EQ(e.olNumRifA, 50);
    EXPECT_TRUE(e.ovDataDocDa.sameAs(data(2, 1)));
    EXPECT_TRUE(e.ovDataDocA.sameAs(data(28, 6)));
    EXPECT_EQ(e.olNumDocDa, 3);
    EXPECT_EQ(e.olNumDocA, 40);
    EXPECT_EQ(e.oiPerIvaMese, 6);
    EXPECT_EQ(e.oiPerIvaAnno, 2024);
    EXPECT_EQ(e.osInDesc, "Ordine");
    EXPECT_EQ(e.osPrefDoc, "C");
    EXPECT_EQ(e.osMoneta, "Euro");
    EXPECT_EQ(e.osRegimeMargine, "N");
    EXPECT_EQ(e.oiSplitPay, 0);

    // A later request rewrites every criterion on the same engine: empty ranges, an invoice
    // type with its split-payment mode.
    const scEvaOrdVen *primo = form->motore().get();
    // Every field is emptied except the prefix, which is rewritten each time the fulfilment type
    // changes.
    for (const auto &[indice, testo] : campi)
        if (indice != 160) // the prefix follows the type
            scrivi(indice, "");
    struct Caso {
        const char *tipo;
        int16_t split;
    } tipi[] = {{"FAT", 1}, {"FATSP", 2}, {"DDTN", 0}};
    for (const Caso &k : tipi) {
        scrivi(20, "OCF");
        scrivi(30, k.tipo);
        form->ComOk_Click();
        ASSERT_TRUE(messaggi->testi.isEmpty()) << messaggi->testi.join(" | ").toStdString();
        EXPECT_EQ(form->motore().get(), primo);
        EXPECT_EQ(e.oiSplitPay, k.split) << k.tipo;
        EXPECT_EQ(e.osTipoDocEva, k.tipo);
    }
    // One hand-over from the first request plus one for each of the three types gives 4.
    EXPECT_EQ(manuale.chiamate, 4);
    EXPECT_EQ(e.osFattDocOrd, "OCF");
    EXPECT_TRUE(e.osCliDa.isEmpty());
    EXPECT_TRUE(e.ovDataConsDa.isNull());
    // The emptied registration "to" date is refilled with the fulfilment date, 30/06/2024, exactly
    // as in the test above.
    EXPECT_TRUE(e.ovDataRifA.sameAs(data(30, 6))); // defaulted to the fulfilment date
    EXPECT_TRUE(e.ovDataDocA.isNull());
    EXPECT_EQ(e.olNumRifA, 0);
    EXPECT_EQ(e.oiPerIvaMese, 0);
    // Field 160 was not cleared; the last type change left "B" in it, and that is what was copied.
    EXPECT_EQ(e.osPrefDoc, "B");
}

// A number field whose text is no number of its kind would turn into 0 and drop its criterion
// (every order fulfilled): it is marked when left, and OK names it, with how to write it, and
// puts the keys on it.
TEST_F(OkEvasione, ANumberFieldHoldingNoNumberIsRefusedByName)
{
    // Suffix shared by every "not a whole number" message; the range messages have their own
    // wording.
    const QString comeScriverlo =
        QStringLiteral(" non è un numero intero.\r\nScriverlo con le sole cifre e il punto solo per le migliaia (1000 "
                       "oppure 1.000)");
    struct Caso {
        int indice;
        const char *testo;
        QString messaggio;
    };
    const Caso casi[] = {
        {80, "x", QStringLiteral("Riferimento, numero dal: \"x\"") + comeScriverlo},
        {80, "1O", QStringLiteral("Riferimento, numero dal: \"1O\"") + comeScriverlo},
        {90, "-3", QString::fromUtf8("Riferimento, numero al: \"-3\" non è tra 0 e 2.147.483.647")},
        {130, "1,5", QStringLiteral("Documento, numero dal: \"1,5\"") + comeScriverlo},
        {150, "99999999999", QString::fromUtf8("Documento, numero al: \"99999999999\" non è tra 0 e 2.147.483.647")},
        {170, "13", QString::fromUtf8("Periodo Iva, mese: \"13\" non è tra 1 e 12")},
        {170, "0", QString::fromUtf8("Periodo Iva, mese: \"0\" non è tra 1 e 12")},
        {170, "x", QStringLiteral("Periodo Iva, mese: \"x\"") + comeScriverlo},
        {180, "x", QStringLiteral("Periodo Iva, anno: \"x\"") + comeScriverlo},
        {180, "20244", QString::fromUtf8("Periodo Iva, anno: \"20244\" non è tra 1 e 9999")},
    };
    for (const Caso &k : casi) {
        messaggi->testi.clear();
        scrivi(k.indice, k.testo);
        form->ComOk_Click();
        EXPECT_EQ(messaggi->testi, QStringList{k.messaggio}) << k.indice << " " << k.testo;
        EXPECT_EQ(BackColor(form->txt[k.indice]), glColErrore) << k.indice << " " << k.testo;
        EXPECT_EQ(QApplication::focusWidget(), form->txt[k.indice]) << k.indice << " " << k.testo;
        EXPECT_EQ(manuale.chiamate, 0) << k.indice << " " << k.testo;
        // All number fields are emptied after each row, so a wrong text left from one row cannot
        // refuse the next.
        for (int i : {80, 90, 130, 150, 170, 180})
            scrivi(i, "");
    }
    // a wrong "from" number is not copied into the empty "to" field; corrected, it is
    scrivi(130, "7x");
    // "7x" is no number, so the empty "to" field stays empty instead of receiving it.
    EXPECT_EQ(form->txt[150]->text(), "");
    scrivi(130, "7");
    EXPECT_EQ(form->txt[150]->text(), "7");
    EXPECT_EQ(BackColor(form->txt[150]), glColNormale);
    scrivi(130, "");
    scrivi(150, "");

    messaggi->testi.clear();
    // " 3 " has spaces around it and "1.200" uses the thousands point; both must be taken, as 3
    // and 1200.
    for (const auto &[indice, testo] : {std::pair{80, " 3 "}, {90, "1.200"}, {170, "12"}, {180, "2024"}})
        scrivi(indice, testo);
    EXPECT_EQ(form->txt[90]->text(), "1200"); // read the Italian way, shown as taken
    form->ComOk_Click();
    EXPECT_TRUE(messaggi->testi.isEmpty()) << messaggi->testi.join(" | ").toStdString();
    ASSERT_EQ(manuale.chiamate, 1);
    EXPECT_EQ(form->motore()->olNumRifDa, 3);
    EXPECT_EQ(form->motore()->olNumRifA, 1200);
    EXPECT_EQ(form->motore()->oiPerIvaMese, 12);
    EXPECT_EQ(form->motore()->oiPerIvaAnno, 2024);
}

// A fulfilment type that the field's lookup would not offer (no such code, an internal type, an
// order type) is refused at OK as an unknown order type is.
TEST_F(OkEvasione, AnUnknownFulfilmentTypeIsRefused)
{
    // Three kinds of unknown: a code that does not exist, an internal type, and an order type in
    // place of a fulfilment type.
    for (const char *tipo : {"XYZ", "DDTI", "OC"}) {
        messaggi->testi.clear();
        scrivi(30, tipo);
        EXPECT_EQ(form->lab[30]->text(), "** INESISTENTE **") << tipo;
        form->ComOk_Click();
        EXPECT_EQ(messaggi->testi, QStringList{QStringLiteral("tipo documento di evasione %1 non trovato").arg(tipo)});
        EXPECT_EQ(manuale.chiamate, 0) << tipo;
    }
    messaggi->testi.clear();
    scrivi(30, "DDT");
    form->ComOk_Click();
    EXPECT_TRUE(messaggi->testi.isEmpty()) << messaggi->testi.join(" | ").toStdString();
    EXPECT_EQ(manuale.chiamate, 1);
}

TEST_F(OkEvasione, TheEnginesRefusalOfTheTypesIsShown)
{
    // A new order type whose warehouse causal "ZZZ" is not found; it is the engine, not the
    // dialog, that refuses it, naming ZZZ in the message.
    suite::insertRow(fixture, QStringLiteral("FattDocumenti"),
                     {{"FattDocumento", "OCX"}, {"Descrizione", "Ordine senza causale"}, {"Tipo", "O"}, {"Segno", "+"},
                      {"Interno", "N"}, {"FattDocEvasione", "DDT"}, {"MagCausale", "ZZZ"}});
    scrivi(20, "OCX");
    form->ComOk_Click();
    ASSERT_EQ(messaggi->testi.size(), 1);
    EXPECT_TRUE(messaggi->testi.front().contains("ZZZ")) << messaggi->testi.front().toStdString();
    EXPECT_EQ(manuale.chiamate, 0);
}

TEST_F(OkEvasione, AnErrorInsideOkIsShownAndTheDialogStaysUsable)
{
    // With an empty provider, OK fails while handing over to the manual form; the message must
    // start with "Errore(91): " and the pointer must still be reset.
    ImpostaFrmEvaManu({});
    form->ComOk_Click();
    ASSERT_EQ(messaggi->testi.size(), 1);
    EXPECT_TRUE(messaggi->testi.front().startsWith("Errore(91): ")) << messaggi->testi.front().toStdString();
    EXPECT_EQ(MousePointer(), kPuntatorePredefinito);

    messaggi->testi.clear();
    // Putting the provider back shows that the same dialog works again after the error.
    ImpostaFrmEvaManu([this]() -> FormEvasioneManuale & { return manuale; });
    form->ComOk_Click();
    EXPECT_TRUE(messaggi->testi.isEmpty());
    EXPECT_EQ(manuale.chiamate, 1);
}

} // namespace
