// The fulfilment dialog and its rate window typed from the keyboard in the real program, as a
// clerk types them: dates in the Italian short forms, a refused date typed again, the rate
// window given up with Esc or refused a rate below zero or a rate that reads two ways, the
// cash-sale box ticked and unticked, a customer by the short code the picking shows, number
// fields read the Italian way and what OK names of a field it refuses.
#include "evasionereale.h"

#include <gtest/gtest.h>

namespace {

// One line, ART00001 10 x 38.25, of customer 2, in the currency given (the customer's own when
// none).
suite::OrderInput ordineDi(const QString &moneta = {})
{
    suite::OrderInput o;
    o.cliente = 2;
    o.moneta = moneta;
    o.righe = {{.articolo = art(1), .qta = 10, .prezzo = 38.25}};
    return o;
}

void nienteInSospeso(EvasioneReale &r)
{
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DocDaElab"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM LockGest"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM AppoggioTemp"), QStringList{"0"});
}

// The fulfilment date typed as day and month (the year of the work date, 30/06/2024) or as the
// digits of day, month and year is the date of the run's delivery note.
TEST(DialogoTastiera, TheFulfilmentDateIsTakenAsAClerkTypesIt)
{
    const struct {
        const char *digitata;
        const char *data;
    } casi[] = {{"30/6", "30/06/2024"}, {"280624", "28/06/2024"}, {"29062024", "29/06/2024"}};
    for (const auto &k : casi) {
        SCOPED_TRACE(k.digitata);
        EvasioneReale r(MotoreDb::SQLite);
        r.ordine(ordineDi());
        EXPECT_EQ(r.esegui(Richiesta{}.campo(10, QString::fromUtf8(k.digitata))), QStringList{"Elaborazione terminata"});
        EXPECT_EQ(r.righe("SELECT DataRif FROM DdtTest"), QStringList{k.data});
        EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"E"});
    }
}

// A fulfilment date after the work date is refused, and the keys are back on the date field:
// the date typed again there and OK again make the run.
TEST(DialogoTastiera, ARefusedFulfilmentDateHasTheKeysBack)
{
    EvasioneReale r(MotoreDb::SQLite);
    r.ordine(ordineDi());
    const QString ancora = Richiesta{}.campo(10, "29/06/2024").tasti();
    const QStringList testi = r.esegui(Richiesta{}.campo(10, "1/7/24").dopoOk(ancora.split(u',')));
    EXPECT_EQ(testi, (QStringList{"La data evasione non può essere successiva a 30/06/2024", "Elaborazione terminata"}));
    EXPECT_EQ(r.righe("SELECT DataRif FROM DdtTest"), QStringList{"29/06/2024"});
    nienteInSospeso(r);
}

// A day no calendar has is refused as no date, not as a date of another financial year. The
// message stays up until Esc closes it; the keys are then back on the field with its text
// selected, and the date typed over it makes the run.
TEST(DialogoTastiera, ADayThatDoesNotExistIsRefusedAsNoDate)
{
    EvasioneReale r(MotoreDb::SQLite);
    r.ordine(ordineDi());
    r.risposte({"aperta"});
    const QString ancora = Richiesta{}.campo(10, "28/06/2024").tasti();
    const QStringList testi =
        r.esegui(Richiesta{}.campo(10, "31/2").okConAltO().dopoOk(QStringList{"Escape"} + ancora.split(u',')));
    EXPECT_EQ(testi, (QStringList{"La data evasione \"31/2\" non è una data valida", "Elaborazione terminata"}));
    EXPECT_EQ(r.righe("SELECT DataRif FROM DdtTest"), QStringList{"28/06/2024"});
    nienteInSospeso(r);
}

// An order in US dollars, whose rate is asked in the window "Cambi": Esc gives the request up as
// closing the window does. No run; the keys back on the dialog, whose "&Annulla" ends the
// program.
TEST(DialogoTastiera, EscInTheRateWindowGivesTheRequestUp)
{
    EvasioneReale r(MotoreDb::SQLite);
    r.ordine(ordineDi("USD"));
    EXPECT_EQ(r.esegui(Richiesta{}.dopoOk({"Escape", "Tab", "Space"}, 0)), QStringList{});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtTest"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"null"});
    EXPECT_EQ(r.righe("SELECT QtaEvasa FROM OrdVenDett"), QStringList{"0"});
    nienteInSospeso(r);
}

// A rate is read the Italian way, as the grids read a number: "1.450" is refused, since one
// used to the decimal point reads it 1,45; the keys are back on it, its text selected, and 1450
// typed over it is the note's rate. "1.234,5" reads one way only, and shows as it will be stored.
// A rate of a thousand million million, typed or the company's own, shows in full: the window
// takes what it shows.
TEST(DialogoTastiera, ARateIsReadTheItalianWayAndOneThatReadsTwoWaysIsRefused)
{
    const QString dueModi = QString::fromUtf8("Il cambio della moneta USD \"1.450\" si può leggere in due modi: 1450 oppure "
                                              "1,45.\r\nScriverlo senza il punto (1450) oppure con la virgola per i decimali "
                                              "(1,45)");
    const struct {
        const char *nome;
        QStringList cambi;
        QStringList testi;
        const char *cambio;
        const char *salvato = nullptr; // the company's rate of the dollar, which the window shows
    } casi[] = {
        {"1.450, then 1450", tastiTesto("1.450") + QStringList{"Return"} + tastiTesto("1450") + QStringList{"Tab", "Space"},
         {dueModi, "Elaborazione terminata"}, "1450"},
        {"1.234,5", tastiTesto("1.234,5") + QStringList{"Tab", "Space"}, {"Elaborazione terminata"}, "1234.5"},
        {"a thousand million million typed", tastiTesto("1.000.000.000.000.000") + QStringList{"Return", "Tab", "Space"},
         {"Elaborazione terminata"}, "1e+15"},
        {"a thousand million million stored", {"Tab", "Space"}, {"Elaborazione terminata"}, "1e+15", "1e15"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(MotoreDb::SQLite);
        r.ordine(ordineDi("USD"));
        if (k.salvato)
            r.esegui(QStringLiteral("INSERT INTO Cambi (Moneta, Data, Cambio) VALUES ('USD', '2024-06-01', %1)").arg(k.salvato));
        EXPECT_EQ(r.esegui(Richiesta{}.dopoOk(k.cambi)), k.testi);
        EXPECT_EQ(r.righe("SELECT Moneta, Cambio, TotMerce FROM DdtTest"), QStringList{QStringLiteral("USD ") + k.cambio + " 382.5"});
        nienteInSospeso(r);
    }
}

// "-2", Tab to "&Chiudi" and Space: the message stays on the screen until Esc closes it; the keys
// are then back on the rate with its text selected, so 1,1 typed replaces it, and Alt+C closes
// the window with it.
TEST(DialogoTastiera, AfterARefusedRateTheKeysAreBackOnItsText)
{
    EvasioneReale r(MotoreDb::SQLite);
    r.ordine(ordineDi("USD"));
    r.risposte({"aperta"}); // the message stays up until Esc closes it
    const QStringList cambi{"-", "2", "Tab", "Space", // "&Chiudi": refused
                            "Escape",                 // the message closed
                            "1", "Virgola", "1", "Alt+C"};
    EXPECT_EQ(r.esegui(Richiesta{}.dopoOk(cambi)),
              (QStringList{"Il cambio della moneta USD deve essere maggiore di zero", "Elaborazione terminata"}));
    EXPECT_EQ(r.righe("SELECT Moneta, Cambio FROM DdtTest"), QStringList{"USD 1.1"});
    nienteInSospeso(r);
}

// A rate below zero is refused saying so, the keys back on it; the rate typed again, 1,25, is the
// note's. Tab goes from the rate to "&Chiudi".
TEST(DialogoTastiera, ARateBelowZeroIsRefusedSayingSo)
{
    EvasioneReale r(MotoreDb::SQLite);
    r.ordine(ordineDi("USD"));
    const QStringList cambi{"-", "1", "Return", "Tab", "Space",                // "&Chiudi": refused
                            "1", "Virgola", "2", "5", "Return", "Tab", "Space"}; // "&Chiudi"
    EXPECT_EQ(r.esegui(Richiesta{}.dopoOk(cambi)),
              (QStringList{"Il cambio della moneta USD deve essere maggiore di zero", "Elaborazione terminata"}));
    EXPECT_EQ(r.righe("SELECT Moneta, Cambio, TotMerce FROM DdtTest"), QStringList{"USD 1.25 382.5"});
    nienteInSospeso(r);
}

// "Evasione con corrispettivo" ticked and unticked again by Space: the document type it took
// away is back, and OK makes the delivery note.
TEST(DialogoTastiera, UntickingTheCashSaleGivesTheDocumentTypeBack)
{
    EvasioneReale r(MotoreDb::SQLite);
    r.ordine(ordineDi());
    EXPECT_EQ(r.esegui(Richiesta{}.corrispettivoTolto()), QStringList{"Elaborazione terminata"});
    EXPECT_EQ(r.righe("SELECT FattDocumento, PreDoc FROM DdtTest"), QStringList{"DDT B"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM MovMagTes"), QStringList{"0"});
    nienteInSospeso(r);
}

// A cash sale of an order type without a stock causal for it cannot be made: OK says so at once,
// without first asking whether to go on without issuing the stock. Tab and Space on "&Annulla"
// end the program.
TEST(DialogoTastiera, ACashSaleTheOrderTypeCannotMakeIsRefusedBeforeAnyQuestion)
{
    EvasioneReale r(MotoreDb::SQLite);
    r.ordine(ordineDi());
    EXPECT_EQ(r.esegui(Richiesta{}.corrispettivo().dopoOk({"Tab", "Space"}, 0)),
              QStringList{"Nel tipo documento OC manca la causale di magazzino per evasione a corrispettivo"});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM MovMagTes"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"null"});
    nienteInSospeso(r);
}

// Order and document numbers, the VAT period's month and year are read as every number typed:
// "1.000" in "Numero dal:" is a thousand (copied into "al:"), so order 1000 alone is delivered.
// A text that is no such number, or a month that is none, is named at OK with the keys back on
// it; the number typed over it, and Alt+O, make the run.
TEST(DialogoTastiera, ANumberFieldIsReadTheItalianWayOrNamedWithHowToWriteIt)
{
    const struct {
        const char *nome;
        int campo;
        const char *digitato;
        QStringList testi;
        const char *corretto; // typed over the refused text
        QStringList stati;     // NumRif and Stato of orders 999 and 1000
    } casi[] = {
        {"1.000", 80, "1.000", {"Elaborazione terminata"}, nullptr, {"999 null", "1000 E"}},
        {"1.5", 80, "1.5",
         {QString::fromUtf8("Riferimento, numero dal: \"1.5\" non è un numero intero.\r\nScriverlo con le sole cifre e il "
                            "punto solo per le migliaia (1000 oppure 1.000)"),
          "Elaborazione terminata"},
         "999", {"999 E", "1000 null"}},
        {"al: 1,5", 90, "1,5",
         {QString::fromUtf8("Riferimento, numero al: \"1,5\" non è un numero intero.\r\nScriverlo con le sole cifre e il "
                            "punto solo per le migliaia (1000 oppure 1.000)"),
          "Elaborazione terminata"},
         "1.000", {"999 E", "1000 E"}},
        {"month 13", 170, "13", {QString::fromUtf8("Periodo Iva, mese: \"13\" non è tra 1 e 12"), "Elaborazione terminata"},
         "6", {"999 E", "1000 E"}},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(MotoreDb::SQLite);
        for (const int numero : {999, 1000}) {
            suite::OrderInput o = ordineDi();
            o.numRif = numero;
            r.ordine(o);
        }
        Richiesta richiesta;
        richiesta.campo(k.campo, QString::fromUtf8(k.digitato));
        if (k.corretto)
            richiesta.dopoOk(tastiTesto(QString::fromUtf8(k.corretto)) + QStringList{"Alt+O"});
        EXPECT_EQ(r.esegui(richiesta), k.testi);
        EXPECT_EQ(r.righe("SELECT NumRif, Stato FROM OrdVenTest ORDER BY NumRif"), k.stati);
        nienteInSospeso(r);
    }
}

// A customer's last part names a customer only when one customer of the orders has it: one that
// none has (customer 14-01-0006 has no orders) or two share is not compared, as text, with a
// whole account, but named at OK with the keys back on it; the whole account typed over it and
// Alt+O make the run of the range.
TEST(DialogoTastiera, ACustomerCodeThatNamesNoCustomerOfTheOrdersIsNamed)
{
    const QString comeScriverlo =
        QStringLiteral(".\r\nScrivere il conto intero del cliente (gruppo, mastro e conto) o sceglierlo con F2");
    const struct {
        const char *nome;
        bool condiviso; // an order of 14-02-0006 too
        QString testo;
        QStringList stati;
    } casi[] = {
        {"no customer of the orders", false,
         QStringLiteral("Cliente a: nessun cliente degli ordini ha il codice \"0006\"") + comeScriverlo,
         {"01 0002 E", "01 0005 E", "01 0007 null"}},
        {"two customers of the orders", true,
         QString::fromUtf8("Cliente a: il codice \"0006\" è di più clienti degli ordini (14-01-0006, 14-02-0006)") +
             comeScriverlo,
         {"01 0002 E", "01 0005 E", "01 0006 E", "01 0007 null", "02 0006 null"}},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.nome);
        EvasioneReale r(MotoreDb::SQLite);
        for (const int cliente : {2, 5, 7}) {
            suite::OrderInput o = ordineDi();
            o.cliente = cliente;
            r.ordine(o);
        }
        if (k.condiviso) {
            suite::OrderInput o = ordineDi();
            o.cliente = 6;
            r.ordine(o);
            o.extra = {{QStringLiteral("MastroCli"), Variant("02")}};
            r.ordine(o);
        }
        const QStringList ancora = tastiTesto("14010006") + QStringList{"Alt+O"};
        EXPECT_EQ(r.esegui(Richiesta{}.cliente("0002", "0006").dopoOk(ancora)), (QStringList{k.testo, "Elaborazione terminata"}));
        EXPECT_EQ(r.righe("SELECT MastroCli, ContoCli, Stato FROM OrdVenTest ORDER BY MastroCli, ContoCli"), k.stati);
        nienteInSospeso(r);
    }
}

// The picking names customer 14-01-0006 "Cliente 0006": its last part typed in "Cliente  da:"
// is taken for that customer (and copied into "a:"), so only its order is delivered.
TEST(DialogoTastiera, ACustomerIsTakenByTheShortCodeThePickingShows)
{
    EvasioneReale r(MotoreDb::SQLite);
    r.ordine(ordineDi());
    suite::OrderInput o = ordineDi();
    o.cliente = 6;
    r.ordine(o);
    EXPECT_EQ(r.esegui(Richiesta{}.campo(40, "0006")), QStringList{"Elaborazione terminata"});
    EXPECT_EQ(r.righe("SELECT GruppoCli, MastroCli, ContoCli FROM DdtTest"), QStringList{"14 01 0006"});
    EXPECT_EQ(r.righe("SELECT ContoCli, Stato FROM OrdVenTest ORDER BY ContoCli"), (QStringList{"0002 null", "0006 E"}));
    nienteInSospeso(r);
}

} // namespace
