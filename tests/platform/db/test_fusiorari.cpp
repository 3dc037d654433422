// Dates and times are kept as written, whatever the program's time zone: a zone east of UTC,
// one west of it, each with its summer time, on every engine and route.
#include "errori.h"
#include "provadb.h"
#include "utilgenerali.h"

#include <cstdlib>
#include <ctime>

namespace {

using UtilGenerali::SqlValore;

// The process runs in another zone while it lives, as a program started there.
class ZonaDelProcesso {
public:
    explicit ZonaDelProcesso(const char *zona) : m_aveva(qEnvironmentVariableIsSet("TZ")), m_prima(qgetenv("TZ"))
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaDelProcesso()
    {
        if (m_aveva) qputenv("TZ", m_prima);
        else qunsetenv("TZ");
        tzset();
    }
    ZonaDelProcesso(const ZonaDelProcesso &) = delete;
    ZonaDelProcesso &operator=(const ZonaDelProcesso &) = delete;

private:
    bool m_aveva;
    QByteArray m_prima;
};

class FusiOrari : public ProvaDb {
protected:
    void SetUp() override
    {
        ProvaDb::SetUp();
        if (IsSkipped() || HasFailure()) return;
        crea(QStringLiteral("Orari"),
             {{"K", TipoCampo::Lungo}, {"Ora", TipoCampo::DataOra}, {"Giorno", TipoCampo::Data}, {"Utente", TipoCampo::Testo, 20}},
             {QStringLiteral("K")});
    }
};

struct Momento {
    Date ora;
    Date giorno;
};

// Midday in summer, the hour summer time skips in Italy and in New York, the hour New York
// lives twice, a time before the zones had their present offsets, the first and the last
// moment of a day.
std::vector<Momento> momenti()
{
    return {
        {Date::fromYmd(2024, 7, 1, 12, 0, 0), Date::fromYmd(2024, 7, 1)},
        {Date::fromYmd(2024, 3, 31, 2, 30, 0), Date::fromYmd(2024, 3, 31)},
        {Date::fromYmd(2024, 3, 10, 2, 30, 0), Date::fromYmd(2024, 3, 10)},
        {Date::fromYmd(2024, 11, 3, 1, 30, 0), Date::fromYmd(2024, 11, 3)},
        {Date::fromYmd(1900, 1, 1, 0, 30, 0), Date::fromYmd(1900, 1, 1)},
        {Date::fromYmd(2024, 1, 1, 0, 0, 0), Date::fromYmd(2023, 12, 31)},
        {Date::fromYmd(2024, 6, 30, 23, 59, 59), Date::fromYmd(2024, 12, 31)},
    };
}

TEST_P(FusiOrari, DatesAndTimesAreStoredReadAndComparedAsWritten)
{
    int k = 0;
    for (const char *zona : {"Europe/Rome", "America/New_York", "UTC"}) {
        SCOPED_TRACE(zona);
        ZonaDelProcesso z(zona);
        ConnessioneDb c;
        const QString n = c.Connetti(nomeConnessione(*scratch));
        GestRecordset g;
        for (const Momento &m : momenti()) {
            SCOPED_TRACE(m.ora.toString().toStdString());
            // Written through a record set, read back by it and by the engine.
            const int nuova = ++k;
            const QString a = g.Apri(c, n, QString(), QStringLiteral("Select * from Orari where 0=1"), false, dbOpenDynaset);
            g.AddNew(a);
            g.ScriviCampo(a, u"K", Variant(nuova));
            g.ScriviCampo(a, u"Ora", Variant(m.ora));
            g.ScriviCampo(a, u"Giorno", Variant(m.giorno));
            g.ScriviCampo(a, u"Utente", Variant("anna"));
            g.Update(a);
            g.Chiudi(a);
            // Written by a statement, read by a record set.
            const int scritta = ++k;
            c.Esegui(n, QStringLiteral("INSERT INTO Orari (K, Ora, Giorno, Utente) VALUES (%1, %2, %3, 'anna')")
                            .arg(scritta)
                            .arg(SqlValore(m.ora, 7), SqlValore(m.giorno, 7)));
            for (const int riga : {nuova, scritta}) {
                const QString dove = QStringLiteral("K = %1 AND Ora = %2 AND Giorno = %3").arg(riga).arg(SqlValore(m.ora, 7), SqlValore(m.giorno, 7));
                const QString r = g.Apri(c, n, QString(), QStringLiteral("Select Count(*) AS N from Orari where ") + dove, false, dbOpenSnapshot);
                EXPECT_EQ(g.LeggiCampo(r, u"N").toLong(), 1) << riga;
                g.Chiudi(r);
                const QString b = g.Apri(c, n, QString(), QStringLiteral("Select * from Orari where K = %1").arg(riga), false, dbOpenDynaset);
                EXPECT_EQ(g.LeggiCampo(b, u"Ora").toDate(), m.ora) << riga << " " << g.LeggiCampo(b, u"Ora").toDate().toString().toStdString();
                EXPECT_EQ(g.LeggiCampo(b, u"Giorno").toDate(), m.giorno) << riga;
                // Another field of the row rewritten: the row is found as it was read.
                g.Edit(b);
                g.ScriviCampo(b, u"Utente", Variant("mario"));
                EXPECT_EQ(numeroErrore([&] { g.Update(b); }), 0) << riga;
                g.Chiudi(b);
                const QString d = g.Apri(c, n, QString(), QStringLiteral("Select Count(*) AS N from Orari where Utente = 'mario' AND ") + dove,
                                         false, dbOpenSnapshot);
                EXPECT_EQ(g.LeggiCampo(d, u"N").toLong(), 1) << riga;
                g.Chiudi(d);
            }
        }
        g.ChiudiTutti();
        c.Chiudi();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FusiOrari, kBothEngines, engineParamName);

} // namespace
