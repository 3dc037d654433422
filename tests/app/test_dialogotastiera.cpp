// The fulfilment dialog and its rate window typed from the keyboard in the real program, as a
// clerk types them: dates in the Italian short forms, a refused date typed again, the rate
// window given up with Esc or refused a rate below zero.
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
        EvasioneReale r(Engine::SQLite);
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
    EvasioneReale r(Engine::SQLite);
    r.ordine(ordineDi());
    const QString ancora = Richiesta{}.campo(10, "29/06/2024").tasti();
    const QStringList testi = r.esegui(Richiesta{}.campo(10, "1/7/24").dopoOk(ancora.split(u',')));
    EXPECT_EQ(testi, (QStringList{"La data evasione non può essere sucessiva a 30/06/2024", "Elaborazione terminata"}));
    EXPECT_EQ(r.righe("SELECT DataRif FROM DdtTest"), QStringList{"29/06/2024"});
    nienteInSospeso(r);
}

// An order in US dollars, whose rate is asked in the window "Cambi": Esc gives the request up as
// closing the window does. No run; the keys back on the dialog, whose "&Annulla" ends the
// program.
TEST(DialogoTastiera, EscInTheRateWindowGivesTheRequestUp)
{
    EvasioneReale r(Engine::SQLite);
    r.ordine(ordineDi("USD"));
    EXPECT_EQ(r.esegui(Richiesta{}.dopoOk({"Escape", "Tab", "Space"}, 0)), QStringList{});
    EXPECT_EQ(r.righe("SELECT COUNT(*) FROM DdtTest"), QStringList{"0"});
    EXPECT_EQ(r.righe("SELECT Stato FROM OrdVenTest"), QStringList{"null"});
    EXPECT_EQ(r.righe("SELECT QtaEvasa FROM OrdVenDett"), QStringList{"0"});
    nienteInSospeso(r);
}

// A rate below zero is refused saying so, the keys back on it; the rate typed again, 1,25, is the
// note's. Tab goes from the rate to "&Chiudi".
TEST(DialogoTastiera, ARateBelowZeroIsRefusedSayingSo)
{
    EvasioneReale r(Engine::SQLite);
    r.ordine(ordineDi("USD"));
    const QStringList cambi{"-", "1", "Return", "Tab", "Space",                // "&Chiudi": refused
                            "1", "Virgola", "2", "5", "Return", "Tab", "Space"}; // "&Chiudi"
    EXPECT_EQ(r.esegui(Richiesta{}.dopoOk(cambi)),
              (QStringList{"Il cambio della moneta USD deve essere maggiore di zero", "Elaborazione terminata"}));
    EXPECT_EQ(r.righe("SELECT Moneta, Cambio, TotMerce FROM DdtTest"), QStringList{"USD 1.25 382.5"});
    nienteInSospeso(r);
}

} // namespace
